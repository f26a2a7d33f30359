/*
 * Checks that a SelectNearbyEntityList keeps entries in insertion order until sortByDistance()
 * puts the nearest first, with entries whose distance is NaN at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/models/EntityZone.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"

namespace VelnoraCpp {
namespace {

// Reads the distances in the list's present order, so the same helper serves before and after
// sorting.
std::vector<float> distancesOf(const SelectNearbyEntityList& list) {
    std::vector<float> distances;
    for (const EntityZoneDistance& entry : list.getEntityZoneDistances())
        distances.push_back(entry.getDistance());
    return distances;
}

TEST(SelectNearbyEntityListTest, InsertAppendsAndSortOrdersByDistance) {
    SelectNearbyEntityList list;
    EXPECT_TRUE(list.empty());
    list.insert(EntityZone(1, 1, 10, 1005), 7.5f);
    list.insert(EntityZone(1, 1, 10, 1004), 2.0f);
    list.insert(EntityZone(1, 1, 11, 1104), 4.25f);
    EXPECT_FALSE(list.empty());
    EXPECT_EQ(distancesOf(list), (std::vector<float>{7.5f, 2.0f, 4.25f}));

    list.sortByDistance();
    EXPECT_EQ(distancesOf(list), (std::vector<float>{2.0f, 4.25f, 7.5f}));
    // Each distance stays with its entity.
    EXPECT_EQ(list.getEntityZoneDistances()[0].getEntityZone(), EntityZone(1, 1, 10, 1004));
    EXPECT_EQ(list.getEntityZoneDistances()[1].getEntityZone(), EntityZone(1, 1, 11, 1104));
    EXPECT_EQ(list.getEntityZoneDistances()[2].getEntityZone(), EntityZone(1, 1, 10, 1005));
}

TEST(SelectNearbyEntityListTest, DistancesThatAreNotNumbersSortLast) {
    // Enough entries for std::sort's partitioning, which a comparison that is not a strict weak order
    // can drive out of the range.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SelectNearbyEntityList list;
    // Every third entry, from 0 to 63, is NaN, which makes 22. The others get 64 - i, so they go
    // in from far to near (63, 62, 60 and so on) and sorting has to reverse them.
    for (int32_t i = 0; i < 64; ++i) {
        list.insert(EntityZone(1, 1, 10, i), i % 3 == 0 ? nan : static_cast<float>(64 - i));
    }
    list.sortByDistance();
    const std::vector<float> distances = distancesOf(list);
    ASSERT_EQ(distances.size(), 64u);
    size_t firstNan = 0;
    while (firstNan < distances.size() && !std::isnan(distances[firstNan])) ++firstNan;
    // The 42 real distances must fill the front without a gap, as the search stops at the first
    // NaN.
    EXPECT_EQ(firstNan, 64u - 22u);  // 22 of the 64 are NaN
    // NaN compares false with everything, so the order is checked only up to the first one; the
    // loop after it checks that nothing but NaN follows.
    for (size_t i = 1; i < firstNan; ++i) EXPECT_LE(distances[i - 1], distances[i]);
    for (size_t i = firstNan; i < distances.size(); ++i) EXPECT_TRUE(std::isnan(distances[i]));
}

}  // namespace
}  // namespace VelnoraCpp
