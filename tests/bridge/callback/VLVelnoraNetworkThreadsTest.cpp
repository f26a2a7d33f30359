// A property download whose end comes from a download thread of its own, while the engine thread that
// asked waits inside the map-data manager's load.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "tests/bridge/callback/MapDataPullFixture.h"

namespace Velnora {
namespace {

using VLVelnoraNetworkThreadsTest = MapDataPullFixture;

TEST_F(VLVelnoraNetworkThreadsTest, ADownloadThreadReadingTheHeldMapDataDoesNotWaitForTheLoadThatWaitsForIt) {
    // What the SDK's download does with the engine's held data before it reports its end (building views
    // of the property, finding a building's property): reads that never take the load's lock.
    std::atomic<bool> sawDescription{false};
    std::atomic<int> propertyOfBuilding{-2};
    store_->setOnDownloadThread([&] {
        sawDescription = manager().getCachedPropertyInfo(kProperty) != nullptr;
        propertyOfBuilding = manager().getPropertyIdByBuildingId(StandardVenue::kBuilding1);
    });
    store_->setDownloadEnd(ScriptedMapDataStore::DownloadEnd::STORES_ON_ANOTHER_THREAD);

    EXPECT_NE(manager().getOrDownloadPropertyData(kProperty), nullptr);
    EXPECT_EQ(store_->countCalls(kDownload), 1);
    EXPECT_TRUE(sawDescription);
    EXPECT_EQ(propertyOfBuilding, kProperty);
}

}  // namespace
}  // namespace Velnora
