// The orchestrator's stored-data operations against a real map-data store in a scratch sandbox (the
// engine's version pulls, the update marks with the progress registry, the data maps), and its content
// objects and views over the engine's test venue.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/data/VLParsedDataResponse.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/PlatformResources.h"
#include "platform/PlatformSandbox.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/api/core/VLCoreRequestSources.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/content/CMSManager.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/network/VLNetworkRequestBase.h"
#include "sdk/network/VLNetworkRequestFactory.h"
#include "sdk/network/VLNetworkRequestSources.h"
#include "sdk/network/VLNetworkStatus.h"
#include "sdk/store/VLPropertyDataType.h"
#include "tests/bridge/views/ViewTestVenue.h"
#include "tests/platform/ImageBytes.h"
#include "tests/sdk/files/CountingNotifications.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace Velnora {
namespace {

using StoreTest::bytesOf;
using StoreTest::dataOf;
using StoreTest::entry;
using StoreTest::gzip;

// Builds a response holding a single file of type 600, the gzipped bytes of "polygons". The same
// version goes to the file and to the response, so stored(5, 3) is owner 5 at version 3. It serves
// for properties and buildings alike, since the store call decides which is meant.
std::shared_ptr<VLParsedDataResponse> stored(int64_t ownerId, int64_t version) {
    VLParsedDataResponse::Items items{VLParsedDataItem::initWithDataId_dataType_dataVersion_compressedData(
        ownerId, 600, version, dataOf(gzip(bytesOf("polygons"))))};
    return VLParsedDataResponse::initWithDataId_version_dataItems(ownerId, version, std::move(items));
}

// Gives each test a fresh store, orchestrator and progress registry. The last two are shared by
// the process, so they are reset both before and after a test.
class StoredInformation : public StoreTest::StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // Follows the base set-up, so the orchestrator used by a test is made after the store's
        // environment is ready. TearDown goes the other way and drops the orchestrator before that
        // environment.
        VelnoraCoreSyncApi::resetSharedForTesting();
        VLNetworkStatus::shared().resetForTesting();
    }
    void TearDown() override {
        VLNetworkStatus::shared().resetForTesting();
        VelnoraCoreSyncApi::resetSharedForTesting();
        StoreFixture::TearDown();
    }
    // Asks for the shared object at every call instead of keeping a reference, which would dangle
    // after a reset.
    static VelnoraCoreSyncApi& api() { return *VelnoraCoreSyncApi::shared(); }
};

// Every version lookup without a result answers -1, whether the owner is unknown or just the
// language is missing. Owners 5 and 12 are stored with different versions, 3 and 8, so mixing up
// the two lookups would show.
TEST_F(StoredInformation, VersionsTheStoreCannotGiveAreAnsweredAsInvalid) {
    store().insertOrUpdateProperty(*stored(5, 3));
    store().insertOrUpdateBuilding(*stored(12, 8));

    EXPECT_EQ(api().propertyVersionInternal(5), 3);
    EXPECT_EQ(api().buildingVersionInternal(12), 8);
    // Stored, but without a file of that language.
    EXPECT_EQ(api().languageVersionForPropertyDataInternal(5, 2), -1);
    EXPECT_EQ(api().languageVersionForBuildingDataInternal(12, 2), -1);
    // Never stored.
    EXPECT_EQ(api().propertyVersionInternal(6), -1);
    EXPECT_EQ(api().buildingVersionInternal(13), -1);
    EXPECT_EQ(api().languageVersionForBuildingDataInternal(13, 1), -1);
    EXPECT_EQ(api().versionForMarketingContent(1, 2, 5, "key"), -1);
}

TEST_F(StoredInformation, AnUpdateMarkRecordsThatNoDownloadRuns) {
    store().insertOrUpdateProperty(*stored(5, 3));
    store().insertOrUpdateBuilding(*stored(12, 8));
    // Starts a download at 40 so that the mark has something to end. The fatal check after it
    // proves the starting state; without it, the later check that no download runs could pass for
    // nothing.
    VLNetworkStatus::shared().updateProgress(5, 40, VLRequestType::propertyData);
    ASSERT_TRUE(api().isDownloadingProperty(5));

    api().propertyHasUpdate(5);
    api().buildingHasUpdate(12);

    EXPECT_FALSE(api().isDownloadingProperty(5));
    // The orchestrator reports a missing progress as -1, while the registry itself, asked directly
    // below, answers with an empty optional.
    EXPECT_EQ(api().propertyDownloadProgress(5), -1);
    // The registry keeps no building entries.
    EXPECT_EQ(VLNetworkStatus::shared().getProgress(12, VLRequestType::buildingData), std::nullopt);
}

TEST_F(StoredInformation, DataMapsAreTheStoredFilesAndTheGlobalCategoriesHaveTheirOwnRow) {
    store().insertOrUpdateProperty(*stored(5, 3));
    // The tree is stored compressed like the files, and the maps below must hold the plain bytes,
    // so reading includes the decompression.
    store().insertOrUpdateCategory(dataOf(gzip(bytesOf("tree"))));

    EXPECT_EQ(*entry(api().objectDataMapForPropertyDataInternal(5), 600), bytesOf("polygons"));
    // Building 12 was never stored in this test. The answer is still an object with an empty map,
    // not a null pointer, so it can be read without a check.
    EXPECT_TRUE(api().objectDataMapForBuildingDataInternal(12)->getDataMap().empty());
    EXPECT_TRUE(api().objectDataMapForPropertyLanguageInternal(5, 1)->getDataMap().empty());
    const auto global = api().objectDataMapForGlobalCategoriesInternal()->getDataMap();
    // Fatal, because begin() of an empty map must not be dereferenced in the lines below.
    ASSERT_EQ(global.size(), 1u);
    EXPECT_EQ(global.begin()->first, VLPropertyDataType::CategoryTree);
    EXPECT_EQ(*global.begin()->second, bytesOf("tree"));
    // The tree is no file of property 1.
    EXPECT_TRUE(api().objectDataMapForPropertyDataInternal(1)->getDataMap().empty());

    // After removal the property looks as if it had never been stored: its map is empty and its
    // version is -1 again.
    api().removePropertyData(5);
    EXPECT_TRUE(api().objectDataMapForPropertyDataInternal(5)->getDataMap().empty());
    EXPECT_EQ(api().propertyVersionInternal(5), -1);
}

// Sets the orchestrator and the content manager afresh around each test. The venue is set up first
// and torn down last, so both exist only while the engine's test venue does.
class ContentViews : public VelnoraCpp::TestSupport::ViewTestVenue {
  protected:
    void SetUp() override {
        ViewTestVenue::SetUp();
        CMSManager::resetSharedForTesting();
        VelnoraCoreSyncApi::resetSharedForTesting();
    }
    void TearDown() override {
        VelnoraCoreSyncApi::resetSharedForTesting();
        CMSManager::resetSharedForTesting();
        ViewTestVenue::TearDown();
    }
    static VelnoraCoreSyncApi& api() { return *VelnoraCoreSyncApi::shared(); }
};

TEST_F(ContentViews, EveryDescribedPropertyIsListedInTheEnginesOrderAndParsedDataWaitsForTheParse) {
    using VelnoraCpp::TestSupport::rect;
    ASSERT_NE(VelnoraCpp::TestSupport::installVenueDescription(venue_), nullptr);
    // A second property, 9, with building 30, so the list has an order to check. Its area starts
    // at x = 300.
    VelnoraCpp::TestSupport::VenueBuilder other(9);
    other.boundary(rect(300.0, 0.0, 600.0, 300.0));
    other.building(30).outline(rect(300.0, 0.0, 350.0, 50.0)).floor(1);
    ASSERT_NE(VelnoraCpp::TestSupport::installVenueDescription(other), nullptr);

    std::vector<int64_t> listed;
    for (const auto& info : api().propertyInfos()) listed.push_back(info->getPropertyId());
    std::vector<int64_t> engine;
    for (const auto& view : VLVelnoraLib::sharedInstance()->getPropertyInfos())
        engine.push_back(view->propertyId());
    // The size is checked on its own because two empty lists would also be equal. The order is
    // compared with what the engine returns now, so no fixed order is written into the test.
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed, engine);

    ASSERT_NE(api().propertyInfo(9), nullptr);
    ASSERT_NE(api().buildingInfo(30), nullptr);
    EXPECT_EQ(api().buildingInfo(30)->getBuildingId(), 30);
    EXPECT_EQ(api().propertyInfo(77), nullptr);
    EXPECT_EQ(api().buildingInfo(77), nullptr);
    // Described, not parsed.
    EXPECT_EQ(api().buildingData(kBuilding), nullptr);
    // Parses the first venue, after which its building data can be read. Property 9 stays merely
    // described, so its information is found while its parsed data is still null.
    install();
    ASSERT_NE(api().buildingData(kBuilding), nullptr);
    EXPECT_EQ(api().buildingData(kBuilding)->buildingId(), kBuilding);
    EXPECT_EQ(api().propertyData(9), nullptr);
    // Parsing the property list takes the engine's descriptions whatever identifier is given.
    EXPECT_TRUE(api().deserializePropertyInfosSync(9));
    EXPECT_TRUE(api().deserializePropertyInfosSync(-12345));
}

// The orchestrator's image store, over the test venue (building 30 of property 9) and a loopback image
// server, and the host's category registry.
class StoredImages : public ContentViews {
  protected:
    void SetUp() override {
        ContentViews::SetUp();
        // Sends the documents folder, and with it images.json, into the scratch folder, before the
        // orchestrator that will use it is made.
        PlatformSandbox::setRoot(folder_.string());
        // The pattern accepts any image name, so "logo" and "abc" both get the same 6 by 4
        // picture. Tests therefore tell fetches apart by the request count and the index, not by
        // the picture.
        server_.server().Get(R"(/api/v1/interface/image/(.*))",
                             [this](const httplib::Request&, httplib::Response& response) {
                                 {
                                     // Requests are handled on the server's threads while the test
                                     // reads the count from its own, hence the lock. The inner
                                     // block releases it before the picture is built.
                                     std::lock_guard<std::mutex> lock(mutex_);
                                     ++requests_;
                                 }
                                 const std::vector<uint8_t> png = test::pngBytes(6, 4);
                                 response.set_content(std::string(png.begin(), png.end()), "image/png");
                             });
        server_.start();
        VLImageFileManager::setImageUrl(server_.url("/api/v1/interface/image"));
        BridgeVLCoreNotificationManager::install(notifications_);
        // The orchestrator's store takes the image base when it is made.
        VelnoraCoreSyncApi::resetSharedForTesting();
    }
    void TearDown() override {
        // Comes first because jobs still queued may need the server, the notifications and the
        // sandbox, which are taken away in the lines that follow.
        VelnoraCoreSyncApi::resetSharedForTesting();  // its store's queue finishes its jobs
        BridgeVLCoreNotificationManager::install(nullptr);
        VLImageFileManager::resetImageUrlForTesting();
        server_.stop();
        PlatformSandbox::reset();
        ContentViews::TearDown();
    }
    int requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // The last argument turns exceptions off, so a missing or malformed file gives a discarded
    // value instead of a throw.
    static nlohmann::json indexFile() {
        std::ifstream in(std::filesystem::path(PlatformSandbox::documentsDirectory()) / "images.json");
        return nlohmann::json::parse(in, nullptr, false);
    }

    VelnoraCpp::TestSupport::ScratchFolder folder_{"velnora-images"};
    test::LoopbackServer server_;
    std::shared_ptr<test::CountingNotifications> notifications_ =
        std::make_shared<test::CountingNotifications>();
    // Guards requests_. Members are destroyed in reverse order, so the lock goes before server_;
    // TearDown must have stopped the server by then, or a handler could use a destroyed lock.
    std::mutex mutex_;
    int requests_ = 0;
};

TEST_F(StoredImages, FetchesRunInCallOrderAndTheImagesAreServedByIdentifier) {
    ASSERT_NE(VelnoraCpp::TestSupport::installVenueDescription(venue_), nullptr);
    const int64_t building = static_cast<int64_t>(VLDataType::building);
    const int64_t property = static_cast<int64_t>(VLDataType::property);

    // A building's image is owned by the building and the property the building's content names.
    api().fetchPropertyInfoImagesFromServerAsync({{"logo", "logo"}}, kBuilding, building);
    // The pair is an identifier and a name: 77 is the key in the index and in later lookups, not
    // "abc".
    api().fetchImagesFromServerAsync({{77, "abc"}}, 9, property);
    // Removed, then fetched again: downloaded a second time. The engine's entries, with no image handlers
    // set, reach the same store.
    BridgeVelnoraCoreSyncApi::shared()->removeImages({{"logo", "logo"}});
    BridgeVelnoraCoreSyncApi::shared()->fetchPropertyInfoImagesFromServerAsync({{"logo", "logo"}}, 9,
                                                                               property);
    // Fetches are asynchronous, so the index and the images are read after three fetch
    // notifications: "logo", "77" and "logo" again. It is fatal because the checks below depend on
    // all three.
    ASSERT_EQ(notifications_->posted(BridgeVLCoreNotificationManager::kImageFetched, 3), 3);

    EXPECT_EQ(requests(), 3);
    // Just the owner from the second fetch remains. The building named by the first fetch went
    // with the removal, and -1 stands for no building.
    EXPECT_EQ(indexFile()["logo"]["owners"],
              nlohmann::json::parse(R"([{"propertyId": 9, "buildingId": -1}])"));
    EXPECT_EQ(indexFile()["77"]["owners"], nlohmann::json::parse(R"([{"propertyId": 9, "buildingId": -1}])"));
    ASSERT_NE(api().image("logo"), nullptr);
    EXPECT_EQ(api().image("logo")->pixelWidth(), 6);
    ASSERT_NE(api().imageWithSize("77", 3, 2), nullptr);
    // Asks for a width below the full 6 pixels without fixing the exact result of scaling to 3 by
    // 2.
    EXPECT_LT(api().imageWithSize("77", 3, 2)->pixelWidth(), 6);
    EXPECT_EQ(api().image("never-fetched"), nullptr);

    const std::string root = std::filesystem::absolute(VLImageFileManager::imagesDirectory()).string();
    EXPECT_EQ(api().imageFileUrl("logo"), "file://" + root + "/logo");
    // An identifier that would step out of the images folder gets no address at all, although a
    // "logo" image exists.
    EXPECT_EQ(api().imageFileUrl("../logo"), std::nullopt);
    EXPECT_EQ(api().globalCategories(), CMSCategories::shared());
}

TEST_F(StoredImages, ABuildingImageNamesTheBuildingsProperty) {
    ASSERT_NE(VelnoraCpp::TestSupport::installVenueDescription(venue_), nullptr);
    // The call names the building alone. The owner's property must come from the description
    // installed above, so that step cannot be left out.
    api().fetchPropertyInfoImagesFromServerAsync({{"logo", "logo"}}, kBuilding,
                                                 static_cast<int64_t>(VLDataType::building));
    ASSERT_EQ(notifications_->posted(BridgeVLCoreNotificationManager::kImageFetched, 1), 1);
    const auto owners = indexFile()["logo"]["owners"];
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(owners[0]["buildingId"], kBuilding);
    EXPECT_EQ(owners[0]["propertyId"], kProperty);
}

TEST(ClientKey, RequestBodiesCarryTheKeyTheApplicationConfigured) {
    VelnoraCpp::TestSupport::ScratchFolder app{"velnora-client-key"};
    // This test has no fixture, so it remembers the resource folder itself and puts it back at the
    // end. Later tests would otherwise read from a scratch folder that is gone.
    const std::string resources = PlatformResources::resourceDirectory();
    PlatformResources::setResourceDirectory(app.string());
    VLNetworkRequestSources::install(std::make_shared<VLCoreRequestSources>());

    // None configured: the empty key.
    EXPECT_EQ(VLNetworkRequestBase().parameters()["licenceId"], "");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the next line reads it. It is written after the request sources were installed, which
    // shows that the key is looked up when a body is built.
    std::ofstream(std::filesystem::path(app.string()) / "Info.json") << R"({"VLLicenceId": "host-key-7"})";
    EXPECT_EQ(VLNetworkRequestBase().parameters()["licenceId"], "host-key-7");
    // The same key appears under two spellings, "licenceId" in the base parameters and "LicenceId"
    // in this request.
    EXPECT_EQ(VLNetworkRequestFactory().createRequestForBuildingDataList(5, {}).toDict()["LicenceId"],
              "host-key-7");

    VLNetworkRequestSources::install(nullptr);
    VLVelnoraLib::resetSharedInstanceForTesting();
    PlatformResources::setResourceDirectory(resources);
}

}  // namespace
}  // namespace Velnora
