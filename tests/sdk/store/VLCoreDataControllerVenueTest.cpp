// Whether a property is downloaded as a whole depends on the engine's description of it: its own files
// and those of each building the description gives a data version of 0 or more.

#include <gtest/gtest.h>

#include "sdk/store/VLCoreDataController.h"
#include "tests/sdk/store/StoreTestSupport.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace Velnora::StoreTest {
namespace {

using VelnoraCpp::TestSupport::installVenueDescription;
using VelnoraCpp::TestSupport::rect;
using VelnoraCpp::TestSupport::ScopedMapData;
using VelnoraCpp::TestSupport::VenueBuilder;

constexpr int64_t kProperty = 9;

// Property 9 has one file of its own, p9, and two buildings with one listed file each: b30 in
// building 30, described with version 2, and b31 in building 31, described with version -1. SetUp
// downloads none of the three, so each test decides what arrives.
class PropertyDownloadedAsAWhole : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        VenueBuilder venue(kProperty);
        venue.boundary(rect(0.0, 0.0, 300.0, 300.0));
        venue.building(30).outline(rect(0.0, 0.0, 50.0, 50.0)).version(2).floor(1);
        venue.building(31).outline(rect(100.0, 0.0, 150.0, 50.0)).version(-1).floor(1);
        ASSERT_NE(installVenueDescription(venue), nullptr);

        store().insertOrUpdateProperty({{kProperty, dataOf(bytesOf("{}"))}});
        VLMapDataResponse files;
        files.dataItems.push_back({0, 600, 1, 0, "p9", 1, 1});
        store().storePropertyFiles(kProperty, files);
        // Only the first pair is spelled out: the list's element type is deduced from it, and the
        // second converts to it.
        for (const auto& [buildingId, fileId] : {std::pair<int64_t, const char*>{30, "b30"}, {31, "b31"}}) {
            BuildingDataListItemResponse list;
            list.buildingId = buildingId;
            list.dataItems.push_back({1700, fileId, 1});
            store().storeBuildingFileList(kProperty, buildingId, list);
        }
    }
    void download(const std::string& fileId) {
        store().updateDownloadData({"", fileId, 1, -1}, gzip(bytesOf("x")));
    }

    // As a member it exists from before SetUp until after TearDown.
    ScopedMapData mapData_;
};

TEST_F(PropertyDownloadedAsAWhole, ItWaitsForEveryBuildingWithAVersionAndSkipsTheOthers) {
    download("p9");
    EXPECT_TRUE(store().propertyDataDownloaded(kProperty));
    EXPECT_FALSE(store().isPropertyDownloadedInternal(kProperty));  // building 30 still pending
    download("b30");
    EXPECT_TRUE(store().isPropertyDownloadedInternal(kProperty));  // building 31 has no version: skipped
    // b31 never arrived, so the true answer above comes from leaving building 31 out, not from its
    // file being there.
    EXPECT_FALSE(store().buildingDataDownloaded(31));
}

TEST_F(PropertyDownloadedAsAWhole, APropertyTheEngineDoesNotHoldIsNotDownloaded) {
    // A new list replaces the old one, so 9 is named again to stay listed beside 10.
    store().insertOrUpdateProperty({{kProperty, dataOf(bytesOf("{}"))}, {10, dataOf(bytesOf("{}"))}});
    VLMapDataResponse files;
    files.dataItems.push_back({0, 600, 1, 0, "p10", 1, 1});
    store().storePropertyFiles(10, files);
    download("p10");
    // Property 10's own file is complete, so the false below comes from the venue, which describes
    // property 9 alone.
    EXPECT_TRUE(store().propertyDataDownloaded(10));
    EXPECT_FALSE(store().isPropertyDownloadedInternal(10));
}

}  // namespace
}  // namespace Velnora::StoreTest
