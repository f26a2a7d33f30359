/*
 * Checks one contract of ThreadSafeDistanceMaps, reading, creating, adding and removing maps by
 * id, on the property maps and the building maps alike. A MapKind holds the five member functions
 * of one kind, the fixture calls them through its short helpers, and the suite is instantiated
 * once per kind. A separate plain test uses both kinds on one object to show that equal ids do not
 * mix.
 */
#include "engine/map-routing/ThreadSafeDistanceMaps.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace VelnoraCpp {
namespace {

// The property maps and the building maps promise the same behaviour; every case runs on both.
struct MapKind {
    std::string name;
    // Pointers to member functions let one test body drive either kind. The signatures must match
    // the class exactly, const included, or the two tables below do not compile.
    bool (ThreadSafeDistanceMaps::*has)(int) const;
    std::optional<float> (ThreadSafeDistanceMaps::*get)(int, int, int) const;
    void (ThreadSafeDistanceMaps::*init)(int);
    void (ThreadSafeDistanceMaps::*add)(int, int, int, float);
    void (ThreadSafeDistanceMaps::*remove)(int);
};

// Names the kind in test output instead of dumping the struct's bytes.
void PrintTo(const MapKind& kind, std::ostream* out) { *out << kind.name; }

// The entries are matched to MapKind by position. Since both kinds have the same signatures, a
// building function put here by mistake would still compile and the test would run on mixed kinds.
const MapKind kPropertyMaps{"Property",
                            &ThreadSafeDistanceMaps::hasProperty,
                            &ThreadSafeDistanceMaps::getPropertyLink,
                            &ThreadSafeDistanceMaps::initProperty,
                            &ThreadSafeDistanceMaps::addToProperty,
                            &ThreadSafeDistanceMaps::removeProperty};
const MapKind kBuildingMaps{"Building",
                            &ThreadSafeDistanceMaps::hasBuilding,
                            &ThreadSafeDistanceMaps::getBuildingLink,
                            &ThreadSafeDistanceMaps::initBuilding,
                            &ThreadSafeDistanceMaps::addToBuilding,
                            &ThreadSafeDistanceMaps::removeBuilding};

class ThreadSafeDistanceMapsTest : public ::testing::TestWithParam<MapKind> {
  protected:
    // The inner parentheses are needed because a call binds tighter than the .* operator.
    // GetParam() gives the kind of the running test instance.
    bool has(int id) const { return (maps_.*GetParam().has)(id); }
    std::optional<float> get(int id, int a, int b) const { return (maps_.*GetParam().get)(id, a, b); }
    void init(int id) { (maps_.*GetParam().init)(id); }
    void add(int id, int a, int b, float d) { (maps_.*GetParam().add)(id, a, b, d); }
    void remove(int id) { (maps_.*GetParam().remove)(id); }

    // GoogleTest builds a new fixture for each test, so every case starts without any maps.
    ThreadSafeDistanceMaps maps_;
};

TEST_P(ThreadSafeDistanceMapsTest, MissingMapReadsEmptyAndCreatesNothing) {
    EXPECT_FALSE(has(7));
    EXPECT_EQ(get(7, 1, 2), std::nullopt);
    // Asked a second time because the read in between must not have created map 7 as a side
    // effect.
    EXPECT_FALSE(has(7));
}

TEST_P(ThreadSafeDistanceMapsTest, InitCreatesAnEmptyMapAndLeavesAnExistingOneAlone) {
    init(7);
    EXPECT_TRUE(has(7));
    // Only has() can tell an empty map from a missing one; get() gives nullopt for both.
    EXPECT_EQ(get(7, 1, 2), std::nullopt);

    add(7, 1, 2, 4.5f);
    init(7);
    EXPECT_EQ(get(7, 1, 2), 4.5f);
    EXPECT_FALSE(has(8));
}

TEST_P(ThreadSafeDistanceMapsTest, AddCreatesTheMapAndKeepsPairsDirectedAndIdsApart) {
    add(7, 1, 2, 4.5f);
    EXPECT_TRUE(has(7));
    EXPECT_EQ(get(7, 1, 2), 4.5f);
    EXPECT_EQ(get(7, 2, 1), std::nullopt);
    EXPECT_EQ(get(8, 1, 2), std::nullopt);

    add(7, 2, 1, 6.0f);
    add(8, 1, 2, 1.0f);
    // A repeated add for the same pair replaces the cost, so 4.5 becomes 3.0 while the reverse
    // pair keeps 6.0.
    add(7, 1, 2, 3.0f);
    EXPECT_EQ(get(7, 1, 2), 3.0f);
    EXPECT_EQ(get(7, 2, 1), 6.0f);
    EXPECT_EQ(get(8, 1, 2), 1.0f);
}

TEST_P(ThreadSafeDistanceMapsTest, RemoveDropsOneMapAndALaterAddStartsAfresh) {
    add(7, 1, 2, 4.5f);
    add(7, 3, 4, 2.0f);
    add(8, 1, 2, 1.0f);
    remove(7);
    EXPECT_FALSE(has(7));
    EXPECT_EQ(get(7, 1, 2), std::nullopt);
    EXPECT_EQ(get(8, 1, 2), 1.0f);

    // Only one of the two old pairs is written again, so the read of 1 to 2 below would reveal old
    // contents that came back with the map.
    add(7, 3, 4, 9.0f);
    EXPECT_TRUE(has(7));
    EXPECT_EQ(get(7, 3, 4), 9.0f);
    EXPECT_EQ(get(7, 1, 2), std::nullopt);

    remove(9);  // an id without a map
    EXPECT_FALSE(has(9));
    EXPECT_TRUE(has(8));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ThreadSafeDistanceMapsTest,
                         ::testing::Values(kPropertyMaps, kBuildingMaps),
                         [](const ::testing::TestParamInfo<MapKind>& info) { return info.param.name; });

// One id may be both a property and a building; the two kinds never see each other's maps.
TEST(ThreadSafeDistanceMapsKindsTest, PropertyAndBuildingMapsAreSeparate) {
    ThreadSafeDistanceMaps maps;
    maps.addToProperty(5, 1, 2, 3.0f);
    EXPECT_FALSE(maps.hasBuilding(5));
    EXPECT_EQ(maps.getBuildingLink(5, 1, 2), std::nullopt);

    maps.addToBuilding(5, 1, 2, 8.0f);
    EXPECT_EQ(maps.getPropertyLink(5, 1, 2), 3.0f);
    EXPECT_EQ(maps.getBuildingLink(5, 1, 2), 8.0f);

    maps.removeBuilding(5);
    EXPECT_TRUE(maps.hasProperty(5));
    EXPECT_EQ(maps.getPropertyLink(5, 1, 2), 3.0f);
    maps.removeProperty(5);
    EXPECT_FALSE(maps.hasProperty(5));
}

}  // namespace
}  // namespace VelnoraCpp
