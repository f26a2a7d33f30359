/*
 * Checks that a RoutingManager owns its distance caches: they start empty, keep what is written
 * while the manager lives and are not shared with a second manager, although both are built on the
 * same MapDataManager instance. Costs go in through getDistanceMaps() and are read back after
 * unloadProperty() or unloadBuilding() to see which entries are gone.
 */
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"

#include <gtest/gtest.h>

#include <optional>

namespace VelnoraCpp {

namespace {

TEST(RoutingManagerTest, StartsWithEmptyCachesThatLastAsLongAsTheManager) {
    RoutingManager manager{MapDataManager::getInstance()};
    EXPECT_FALSE(manager.getDistanceMaps().hasProperty(1));
    EXPECT_FALSE(manager.getDistanceMaps().hasBuilding(1));

    manager.getDistanceMaps().addToBuilding(10, 1, 2, 4.0f);
    // Reading through a const reference must reach the same caches as the write above, so it finds
    // 4.0.
    const RoutingManager& constManager = manager;
    EXPECT_EQ(constManager.getDistanceMaps().getBuildingLink(10, 1, 2), 4.0f);
    // A second manager has caches of its own.
    RoutingManager other{MapDataManager::getInstance()};
    EXPECT_FALSE(other.getDistanceMaps().hasBuilding(10));
}

TEST(RoutingManagerTest, UnloadDropsOnlyTheNamedPropertyOrBuilding) {
    RoutingManager manager{MapDataManager::getInstance()};
    // This reference is used across all the unloads below, so they have to change the manager's
    // caches in place and not replace the object.
    ThreadSafeDistanceMaps& maps = manager.getDistanceMaps();
    maps.addToProperty(1, 1, 2, 3.0f);
    maps.addToProperty(2, 1, 2, 5.0f);
    maps.addToBuilding(1, 1, 2, 7.0f);
    maps.addToBuilding(10, 1, 2, 9.0f);

    manager.unloadProperty(1);
    EXPECT_FALSE(maps.hasProperty(1));
    EXPECT_EQ(maps.getPropertyLink(1, 1, 2), std::nullopt);
    EXPECT_EQ(maps.getPropertyLink(2, 1, 2), 5.0f);
    EXPECT_EQ(maps.getBuildingLink(1, 1, 2), 7.0f);  // a building with the same id is not the property

    manager.unloadBuilding(10);
    EXPECT_FALSE(maps.hasBuilding(10));
    EXPECT_EQ(maps.getBuildingLink(1, 1, 2), 7.0f);
    EXPECT_EQ(maps.getPropertyLink(2, 1, 2), 5.0f);

    // Unloading what was never cached, or twice, changes nothing.
    manager.unloadProperty(1);
    manager.unloadBuilding(99);
    EXPECT_TRUE(maps.hasBuilding(1));
    EXPECT_TRUE(maps.hasProperty(2));
}

}  // namespace
}  // namespace VelnoraCpp
