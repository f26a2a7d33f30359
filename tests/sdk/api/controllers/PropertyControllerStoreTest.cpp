// The shared property controller over the real orchestrator, a real map-data store in a scratch sandbox
// and the engine's map-data manager: what is stored, what is loaded and what deleting changes are
// independent.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "bridge/data/VLParsedDataResponse.h"
#include "sdk/api/controllers/PropertyController.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/content/CMSManager.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace Velnora {
namespace {

constexpr int kProperty = 5;

class PropertyControllerStoreTest : public StoreTest::StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        CMSManager::resetSharedForTesting();
        VelnoraCoreSyncApi::resetSharedForTesting();
        PropertyController::resetSharedForTesting();
        venue_.boundary(VelnoraCpp::TestSupport::rect(-100.0, -100.0, 200.0, 200.0));
        venue_.building(12).outline(VelnoraCpp::TestSupport::rect(0.0, 0.0, 60.0, 60.0)).floor(1);
        ASSERT_NE(VelnoraCpp::TestSupport::installVenueDescription(venue_), nullptr);
    }
    void TearDown() override {
        PropertyController::resetSharedForTesting();
        VelnoraCoreSyncApi::resetSharedForTesting();
        CMSManager::resetSharedForTesting();
        StoreFixture::TearDown();
    }
    // Stores one map-data file of the property at `version`.
    static void storeProperty(int64_t version) {
        VLParsedDataResponse::Items items{
            VLParsedDataItem::initWithDataId_dataType_dataVersion_compressedData(
                kProperty, 600, version, StoreTest::dataOf(StoreTest::gzip(StoreTest::bytesOf("polygons"))))};
        store().insertOrUpdateProperty(
            *VLParsedDataResponse::initWithDataId_version_dataItems(kProperty, version, std::move(items)));
    }

    VelnoraCpp::TestSupport::ScopedMapData mapData_;
    VelnoraCpp::TestSupport::VenueBuilder venue_{kProperty};
};

class RecordingAction : public PropertyActionCompleteListener {
  public:
    void completed(PropertyAction action, int64_t, bool sucessfully,
                   const std::optional<std::string>&) override {
        ++calls;
        deleted = action == PropertyAction::Delete && sucessfully;
    }
    int calls = 0;
    bool deleted = false;
};

TEST_F(PropertyControllerStoreTest, DeletingLeavesNothingStoredButKeepsTheLoadedData) {
    PropertyController& controller = *PropertyController::shared();
    const int64_t newest = controller.getInfo(kProperty)->dataMaxVersion();
    ASSERT_GT(newest, 1);
    EXPECT_EQ(controller.getDownloadStatus(kProperty), DownloadStatus::NotDownloaded);
    storeProperty(newest - 1);
    EXPECT_EQ(controller.getDownloadStatus(kProperty), DownloadStatus::UpdateAvailable);
    storeProperty(newest);
    EXPECT_EQ(controller.getDownloadStatus(kProperty), DownloadStatus::Downloaded);
    ASSERT_NE(VelnoraCpp::TestSupport::installVenueProperty(venue_), nullptr);
    ASSERT_EQ(controller.getCachedIds(), std::set<int64_t>{kProperty});

    const auto listener = std::make_shared<RecordingAction>();
    controller.delete_(kProperty, listener);

    EXPECT_EQ(listener->calls, 1);
    EXPECT_TRUE(listener->deleted);
    EXPECT_EQ(controller.getDownloadStatus(kProperty), DownloadStatus::NotDownloaded);
    EXPECT_EQ(controller.getCachedIds(), std::set<int64_t>{kProperty});
}

}  // namespace
}  // namespace Velnora
