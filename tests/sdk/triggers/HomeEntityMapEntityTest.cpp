// A home entity's map entity comes from the property's data for building -1 and else from the building's.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "sdk/search/HomeEntity.h"
#include "tests/bridge/data/BridgeTestVenue.h"
#include "tests/support/RecordingBridgeServices.h"

namespace Velnora {
namespace {

// Resolves home entities against a test venue and checks which map entity each one yields, if any.
// Building -1 selects the property's own data, and 0 already counts as a building.
class HomeEntityMapEntityTest : public VelnoraCpp::TestSupport::BridgeTestVenue {
  protected:
    VelnoraCpp::TestSupport::ScopedBridgeServices services_;
};

TEST_F(HomeEntityMapEntityTest, BuildingMinusOneReadsThePropertyAndAnyOtherBuildingReadsThatBuilding) {
    install();
    struct Case {
        const char* name;
        HomeEntity home;
        // The id expected on the map entity; empty when mapEntity() must return null.
        std::optional<int32_t> entity;
    };
    // The second case passes 999 where the others pass kProperty and still expects the room, so a
    // building entity is found without a matching property.
    const Case cases[] = {
        {"property entity", HomeEntity{std::nullopt, kProperty, -1, std::nullopt, outdoorPoint_},
         outdoorPoint_},
        {"building entity, floor unused", HomeEntity{"x", 999, kBuilding, 0, room_}, room_},
        {"building 0 is a building, not the property",
         HomeEntity{std::nullopt, kProperty, 0, std::nullopt, outdoorPoint_}, std::nullopt},
        {"entity the building lacks", HomeEntity{std::nullopt, kProperty, kBuilding, std::nullopt, 99999},
         std::nullopt},
        {"no entity id although the floor is known",
         HomeEntity{std::nullopt, kProperty, kBuilding, 121, std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<VLMapEntity> entity = c.home.mapEntity();
        ASSERT_EQ(entity != nullptr, c.entity.has_value());
        if (entity) {
            EXPECT_EQ(entity->entity()->getEntityId(), *c.entity);
            // Each call makes a new object; `entity` is still held here, so its address cannot be
            // reused.
            EXPECT_NE(entity, c.home.mapEntity());
        }
    }
}

}  // namespace
}  // namespace Velnora
