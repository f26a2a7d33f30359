// The image store with its index: fetches from a loopback server into a scratch sandbox, the index file
// and its owners, the lookups through the index and the memory cache, and identifiers that are no plain
// file names.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "platform/PlatformSandbox.h"
#include "sdk/files/VLFileManager.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/files/VLImageIndexItem.h"
#include "tests/platform/ImageBytes.h"
#include "tests/sdk/files/ImageServerFixture.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"
#include "tests/support/LogText.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ImageIndexTest : public test::ImageServerFixture {
  protected:
    // Runs a fetch and waits for its completion; answers the job's result.
    static bool fetch(const VLImageFileManager& store, const VLImageFileManager::UrlMap& urlMap,
                      int64_t dataId, VLDataType type) {
        std::promise<bool> done;
        store.fetchImagesFromServerAsync(urlMap, dataId, type,
                                         [&done](bool result) { done.set_value(result); });
        return done.get_future().get();
    }
    // The index file as JSON (null when missing).
    static json indexFile() {
        std::ifstream in(fs::path(PlatformSandbox::documentsDirectory()) / "images.json");
        if (!in) return nullptr;
        return json::parse(in, nullptr, false);
    }
    static json owners(std::initializer_list<std::pair<int64_t, int64_t>> pairs) {
        json list = json::array();
        for (const auto& [propertyId, buildingId] : pairs)
            list.push_back({{"propertyId", propertyId}, {"buildingId", buildingId}});
        return list;
    }
    static fs::path imageFile(const std::string& name) {
        return fs::path(VLImageFileManager::imagesDirectory()) / name;
    }
};

TEST_F(ImageIndexTest, AFetchStoresIndexesAndAnnouncesItsImages) {
    const VLImageFileManager store;
    store.setup();
    EXPECT_TRUE(fs::is_directory(VLImageFileManager::imagesDirectory()));

    // A relative location goes after the image base; an absolute one is taken as it is.
    EXPECT_TRUE(
        fetch(store, {{"abc", "abc"}, {"logo-2", server_.url("/cdn/logo-2")}}, 12, VLDataType::property));

    EXPECT_EQ(notifications_->posted(BridgeVLCoreNotificationManager::kImageFetched, 1), 1);
    EXPECT_TRUE(fs::exists(imageFile("abc")));
    EXPECT_TRUE(fs::exists(imageFile("logo-2")));
    const json expected = {
        {"abc", {{"imageId", "abc"}, {"imageName", "abc"}, {"owners", owners({{12, -1}})}}},
        {"logo-2", {{"imageId", "logo-2"}, {"imageName", "logo-2"}, {"owners", owners({{12, -1}})}}}};
    EXPECT_EQ(indexFile(), expected);
    const auto image = store.getImage("abc");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 8);

    // A new store set up from the index file finds the images again.
    const VLImageFileManager later;
    later.setup();
    EXPECT_NE(later.getImage("logo-2"), nullptr);
}

TEST_F(ImageIndexTest, OwnersAccumulateAndAnIndexedImageIsFetchedAgainOnlyWithoutItsFile) {
    const VLImageFileManager store;
    store.setup();
    ASSERT_TRUE(fetch(store, {{"abc", "abc"}}, 12, VLDataType::property));

    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(fetch(store, {{"abc", "abc"}}, 7, VLDataType::building));
    EXPECT_TRUE(fetch(store, {{"abc", "abc"}}, 12, VLDataType::property));  // already an owner
    EXPECT_TRUE(fetch(store, {{"abc", "abc"}}, 9, VLDataType::building));   // a building nobody knows
    EXPECT_TRUE(fetch(store, {{"abc", "abc"}}, 3, VLDataType::searchTag));  // no owner at all
    const std::string log = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(requested(), std::vector<std::string>{"abc"});
    EXPECT_EQ(indexFile()["abc"]["owners"], owners({{12, -1}, {12, 7}, {-1, 9}, {-1, -1}}));
    EXPECT_EQ(VelnoraCpp::TestSupport::countOf(log, "Do not have BuildingInfo for buildingId: 9"), 1u);
    EXPECT_EQ(VelnoraCpp::TestSupport::countOf(log, "Unknown data type"), 1u);

    // A lost file is downloaded again on the next fetch, keeping every owner; a failed download of it
    // reports false and keeps the entry.
    fs::remove(imageFile("abc"));
    EXPECT_EQ(store.getImage("abc"), nullptr);
    EXPECT_TRUE(fetch(store, {{"abc", "abc"}}, 12, VLDataType::property));
    EXPECT_EQ(requested().size(), 2u);
    EXPECT_TRUE(fs::exists(imageFile("abc")));
    EXPECT_EQ(indexFile()["abc"]["owners"], owners({{12, -1}, {12, 7}, {-1, 9}, {-1, -1}}));
    EXPECT_NE(store.getImage("abc"), nullptr);

    ASSERT_TRUE(fetch(store, {{"lost", "abc"}}, 12, VLDataType::property));
    fs::remove(imageFile("lost"));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(fetch(store, {{"lost", "missing-1"}}, 7, VLDataType::building));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(indexFile()["lost"]["owners"], owners({{12, -1}, {12, 7}}));
    EXPECT_FALSE(fs::exists(imageFile("lost")));

    // A removal makes the next fetch download the image again, with a fresh owner list.
    store.removeImages({{"abc", "abc"}});
    const size_t before = requested().size();
    EXPECT_TRUE(fetch(store, {{"abc", "abc"}}, 12, VLDataType::property));
    EXPECT_EQ(requested().size(), before + 1);
    EXPECT_EQ(indexFile()["abc"]["owners"], owners({{12, -1}}));
}

TEST_F(ImageIndexTest, LoggedAddressesCarryNoKeyValue) {
    const VLImageFileManager store;
    store.setup();
    const std::string secret = "SECRET_READ_KEY_VALUE";
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(fetch(store, {{"gone", server_.url("/cdn/missing-2?key=" + secret + "&id=gone")}}, 12,
                       VLDataType::property));
    EXPECT_TRUE(fetch(store, {{"odd", "http://?key=" + secret}}, 12, VLDataType::property));
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find(secret), std::string::npos) << log;
    EXPECT_NE(log.find("Cannot fetch data from " + server_.url("/cdn/missing-2?key=***&id=gone")),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Wrong url: http://?key=***"), std::string::npos) << log;
}

TEST_F(ImageIndexTest, AFailedDownloadMakesTheResultFalseOtherFailuresOnlySkip) {
    const VLImageFileManager store;
    store.setup();
    struct Case {
        VLImageFileManager::UrlMap urlMap;
        bool result;
        std::vector<std::string> indexed;
    };
    ::testing::internal::CaptureStdout();
    const std::vector<Case> cases = {
        {{{"missing-1", "missing-1"}, {"good-1", "good-1"}}, false, {"good-1"}},
        {{{"empty-1", "empty-1"}}, false, {}},
        // The stored bytes need not be an image to be indexed.
        {{{"text-1", "text-1"}}, true, {"text-1"}},
        // Not a URL, and identifiers that are no plain file names: skipped, the result unchanged.
        {{{"bad-url", "http://"}}, true, {}},
        {{{"../evil", "good-2"}, {"a/b", "good-3"}, {"/etc/x", "good-4"}, {"..", "good-5"}}, true, {}},
        // An empty map still writes the index, completes and announces.
        {{}, true, {}},
    };
    int fetches = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(fetch(store, c.urlMap, 12, VLDataType::property), c.result) << fetches;
        ++fetches;
        for (const std::string& id : c.indexed) EXPECT_TRUE(indexFile().contains(id)) << id;
    }
    const std::string log = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(indexFile().size(), 2u);  // good-1 and text-1
    EXPECT_EQ(notifications_->posted(BridgeVLCoreNotificationManager::kImageFetched, fetches), fetches);
    EXPECT_NE(log.find("Wrong url: http://, base = " + server_.url("/api/v1/interface/image")),
              std::string::npos);
    EXPECT_NE(log.find("Cannot store image for imageName: ../evil"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(PlatformSandbox::documentsDirectory()) / "evil"));
    EXPECT_FALSE(fs::exists(fs::path(PlatformSandbox::root()) / "evil"));

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(store.getImage("text-1"), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(
                  "Image index exists, but can not get image with id: text-1"),
              std::string::npos);
}

TEST_F(ImageIndexTest, LocationsAndIdentifiersBecomeAddressesAndFileNames) {
    const VLImageFileManager store;
    store.setup();
    // Only a lower-case "http" prefix makes a location absolute: "HTTP..." goes after the image base.
    EXPECT_TRUE(fetch(store, {{"caps", "HTTP-caps"}}, 12, VLDataType::property));
    EXPECT_EQ(requested(), std::vector<std::string>{"HTTP-caps"});
    EXPECT_TRUE(indexFile().contains("caps"));

    // Integer identifiers are their decimal text.
    std::promise<bool> done;
    store.fetchImagesFromServerAsync(VLImageFileManager::IntegerUrlMap{{12, "abc"}}, 5, VLDataType::property,
                                     [&done](bool result) { done.set_value(result); });
    EXPECT_TRUE(done.get_future().get());
    EXPECT_TRUE(fs::exists(imageFile("12")));
    EXPECT_TRUE(indexFile().contains("12"));

    const std::string root = fs::absolute(VLImageFileManager::imagesDirectory()).string();
    EXPECT_EQ(store.getImageFileUrl("12"), "file://" + root + "/12");
    EXPECT_EQ(store.getImageFileUrl("never-stored"), "file://" + root + "/never-stored");
    for (const char* id : {"../x", "a/b", "/etc/passwd", "", ".."})
        EXPECT_EQ(store.getImageFileUrl(id), std::nullopt) << id;
}

TEST_F(ImageIndexTest, LookupsGoThroughTheIndexAndTheMemoryCache) {
    const VLImageFileManager store;
    store.setup();
    ASSERT_TRUE(store.storeImage(png_, "loose"));
    // Stored but not indexed: only a look-up by file name finds it.
    EXPECT_EQ(store.getImage("loose"), nullptr);
    EXPECT_NE(store.getImage("loose", false), nullptr);

    ASSERT_TRUE(fetch(store, {{"abc", "abc"}}, 12, VLDataType::property));
    EXPECT_EQ(VLImageFileManager::cropCacheKey("abc", 40, 30), "abc40.0x30.0");
    EXPECT_EQ(VLImageFileManager::cropCacheKey("abc", 12.5, 30), "abc12.5x30.0");
    const auto whole = store.getImage("abc");
    const auto crop = store.getImageWithSize("abc", 4, 3);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(crop, nullptr);
    EXPECT_NE(whole, crop);
    EXPECT_EQ(crop->pixelWidth(), 4);

    // Once decoded, images and crops are served from memory, also when the file is gone.
    fs::remove(imageFile("abc"));
    EXPECT_EQ(store.getImage("abc"), whole);
    EXPECT_EQ(store.getImageWithSize("abc", 4, 3), crop);
    // A second size is a crop of its own.
    const auto other = store.getImageWithSize("abc", 2, 3);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->pixelWidth(), 2);
    // Under memory pressure everything goes, and the missing file gives nothing.
    store.evictAll();
    EXPECT_EQ(store.getImage("abc"), nullptr);
    EXPECT_EQ(store.getImageWithSize("abc", 4, 3), nullptr);
    // A store of its own has its own memory: it reads the disk.
    const VLImageFileManager fresh;
    fresh.setup();
    EXPECT_EQ(fresh.getImage("abc"), nullptr);

    // A removed image takes its crops with it, also while its file is still there.
    ASSERT_TRUE(fetch(store, {{"abc", "abc"}}, 12, VLDataType::property));
    ASSERT_NE(store.getImageWithSize("abc", 4, 3), nullptr);
    ASSERT_NE(store.getImage("abc"), nullptr);
    store.removeImages({{"abc", "abc"}});
    // The removal is queued; a fetch after it on the same queue has waited for it.
    ASSERT_TRUE(fetch(store, {{"loose", "abc"}}, 12, VLDataType::property));
    EXPECT_TRUE(fs::exists(imageFile("abc")));
    EXPECT_EQ(store.getImageWithSize("abc", 4, 3), nullptr);
    EXPECT_EQ(store.getImage("abc"), nullptr);
}

TEST_F(ImageIndexTest, AnIndexFileThatIsNoStoreOrNamesNoPlainFileGivesNothing) {
    const fs::path documents = PlatformSandbox::documentsDirectory();
    fs::create_directories(documents);
    const VLImageFileManager writer;
    ASSERT_TRUE(writer.storeImage(png_, "abc"));
    const json good = {{"abc", {{"imageId", "abc"}, {"imageName", "abc"}, {"owners", owners({{1, -1}})}}}};
    struct Case {
        std::string text;
        bool loaded;
    };
    const std::vector<Case> cases = {
        {good.dump(), true},
        {json::array({good["abc"]}).dump(), false},
        // One bad item beside a good one: the whole file loads nothing.
        {"{\"abc\": " + good["abc"].dump() + ", \"xyz\": {\"imageId\": 7}}", false},
        {"{\"abc\": {\"imageId\": \"abc\", \"imageName\": \"abc\"}}", false},
        {"{\"abc\": {\"imageId\": \"abc\", \"imageName\": \"abc\", \"owners\": [{\"propertyId\": 1}]}}",
         false},
        {"{\"abc\": ", false},
        {"", false},
        // A recorded file name that leaves the images folder is never opened.
        {"{\"abc\": {\"imageId\": \"abc\", \"imageName\": \"../Documents/images/abc\", \"owners\": []}}",
         false},
    };
    for (const Case& c : cases) {
        std::ofstream(documents / "images.json", std::ios::trunc) << c.text;
        const VLImageFileManager store;
        ::testing::internal::CaptureStdout();
        store.setup();
        const bool found = store.getImage("abc") != nullptr;
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(found, c.loaded) << c.text;
    }
}

// A store of plain items for the generic file item store.
class NoteItem : public VLFileItem {
  public:
    explicit NoteItem(std::string id) : id_(std::move(id)) {}
    std::string getId() const override { return id_; }
    json toJson() const override { return {{"id", id_}}; }
    static std::optional<NoteItem> fromJson(const json& value) {
        if (!value.is_object() || !value.contains("id") || !value["id"].is_string()) return std::nullopt;
        return NoteItem(value["id"].get<std::string>());
    }

  private:
    std::string id_;
};

class NoteStore : public VLFileManager<NoteItem> {
  public:
    std::string filename() const override { return "notes.json"; }
};

class UnnamedStore : public VLFileManager<NoteItem> {};

TEST_F(ImageIndexTest, TheFileItemStoreSavesWhatItHoldsUnderItsKeys) {
    NoteStore store;
    ::testing::internal::CaptureStdout();
    store.setup();  // no file yet
    store.remove("absent");
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("do you have files stored in local? Filename: notes.json"), std::string::npos);
    EXPECT_NE(log.find("remove item id: absent, but item not exists"), std::string::npos);

    store.save();  // an empty store is an empty object, read back without a warning
    NoteStore empty;
    ::testing::internal::CaptureStdout();
    empty.setup();
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("Filename"), std::string::npos);

    store.insert(NoteItem("a"));
    store.insert(NoteItem("a"));
    store.set("other-key", NoteItem("b"));
    store.save();
    NoteStore reread;
    reread.setup();
    EXPECT_TRUE(reread.get("a").has_value());
    ASSERT_TRUE(reread.get("other-key").has_value());
    EXPECT_EQ(reread.get("other-key")->getId(), "b");
    EXPECT_FALSE(reread.get("b").has_value());

    UnnamedStore unnamed;
    ::testing::internal::CaptureStdout();
    unnamed.save();
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("override filename required."),
              std::string::npos);
    EXPECT_TRUE(fs::exists(fs::path(PlatformSandbox::documentsDirectory()) / "default"));
}

TEST_F(ImageIndexTest, TheFileItemStoreListsCopiesAndMakesFolders) {
    NoteStore store;
    store.insert(NoteItem("a"));
    store.set("k", NoteItem("b"));
    std::vector<std::string> ids;
    for (const NoteItem& item : store.getAll()) ids.push_back(item.getId());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));

    const fs::path documents = *store.getDocumentDirURL();
    const fs::path from = documents / "from.txt";
    const fs::path to = documents / "to.txt";
    std::ofstream(from) << "new";
    std::ofstream(to) << "old and longer";
    EXPECT_TRUE(store.exists(from.string()));
    EXPECT_TRUE(store.exists(documents.string()));
    EXPECT_FALSE(store.exists((documents / "none").string()));

    // A copy replaces what is at the target, a file or a folder.
    EXPECT_TRUE(store.copy(from.string(), to.string()));
    std::ifstream copied(to);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "new");
    fs::create_directories(documents / "folder" / "inner");
    EXPECT_TRUE(store.copy(from.string(), (documents / "folder").string()));
    EXPECT_TRUE(fs::is_regular_file(documents / "folder"));

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(store.copy((documents / "none").string(), (documents / "copy").string()));
    store.createSubfolder((documents / "made" / "deep").string());
    store.createSubfolder((documents / "made" / "deep").string());  // existing: no failure
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(VelnoraCpp::TestSupport::countOf(log, "File copied failed. "), 1u);
    EXPECT_EQ(log.find("Cannot create subfolder"), std::string::npos);
    EXPECT_FALSE(fs::exists(documents / "copy"));
    EXPECT_TRUE(fs::is_directory(documents / "made" / "deep"));

    ::testing::internal::CaptureStdout();
    store.createSubfolder((from / "under-a-file").string());
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Cannot create subfolder"), std::string::npos);
}

}  // namespace
}  // namespace Velnora
