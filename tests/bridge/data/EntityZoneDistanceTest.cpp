/*
 * Checks that a distance object holds on to the zone and distance it was made with, while its
 * search entity starts as null and can be set, replaced or cleared afterwards.
 */
#include "bridge/data/EntityZoneDistance.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/bridge/route/RouteTestDoubles.h"

namespace Velnora {
namespace {

TEST(EntityZoneDistanceTest, KeepsItsZoneAndDistanceAndTakesASearchEntityLater) {
    const auto zone = VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(1, 2, 3, 40);
    const auto distance = EntityZoneDistance::initWithZone_distance(zone, 7.25);
    // Compares pointers, so the same zone object must come back, not an equal copy.
    EXPECT_EQ(distance->getZone(), zone);
    EXPECT_EQ(distance->getDistance(), 7.25);
    EXPECT_EQ(distance->getEntity(), nullptr);

    const auto entity = VLSearchEntity::initWithSearchEntity(
        std::make_shared<VelnoraCpp::TestSupport::PlainSearchEntity>(1, 2, 3, 40, 2));
    ASSERT_NE(entity, nullptr);
    distance->setEntity(entity);
    EXPECT_EQ(distance->getEntity(), entity);
    // Null is an accepted value that clears the entity and leaves the zone untouched.
    distance->setEntity(nullptr);
    EXPECT_EQ(distance->getEntity(), nullptr);
    EXPECT_EQ(distance->getZone(), zone);
}

}  // namespace
}  // namespace Velnora
