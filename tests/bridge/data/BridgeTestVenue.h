#pragma once

// A small venue for the bridge data classes' map-data look-ups: property 5 with an outdoor point, and
// building 12 whose floor 121 holds a pathway, a room (polygon), a point of interest and a railing
// (polyline). The room's entity also names the point of interest's point, so it has a polygon and a
// point. Every test starts and ends with an empty map-data manager; `install` seeds it.

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "engine/map-data/models/general/Entity.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

class BridgeTestVenue : public MapDataFixture {
  protected:
    static constexpr int kProperty = 5;
    static constexpr int kBuilding = 12;
    static constexpr int kFloor = 121;

    void SetUp() override {
        MapDataFixture::SetUp();
        venue_.boundary(rect(-100.0, -100.0, 200.0, 200.0));
        venue_.outdoorPoint({-50.0, -40.0}, "Fountain");
        outdoorPoint_ = venue_.lastEntityId();
        auto& building = venue_.building(kBuilding).name("Tower").outline(rect(0.0, 0.0, 100.0, 60.0));
        auto& floor = building.floor(1);
        floor.pathway(rect(0.0, 0.0, 100.0, 60.0), {{5.0, 50.0}, {95.0, 50.0}});
        floor.room(rect(10.0, 10.0, 40.0, 40.0), "Room", XY{25.0, 45.0});
        room_ = floor.lastEntityId();
        floor.pointOfInterest({70.0, 20.0}, "Kiosk");
        poi_ = floor.lastEntityId();
        floor.railing({{80.0, 30.0}, {90.0, 30.0}});
        railing_ = floor.lastEntityId();
        building.floor(2).pathway(rect(0.0, 0.0, 100.0, 60.0));
    }

    // Puts the property's and the building's data into the manager.
    void install() {
        const int room = room_;
        const int poi = poi_;
        building_ =
            installVenueBuilding(venue_, kBuilding, [room, poi](int32_t id, PositioningProto::Entity& e) {
                if (id == room) e.set_pointid(poi);
            });
        ASSERT_NE(building_, nullptr);
        ASSERT_NE(building_->getEntity(room_)->getPoint(), nullptr);
        ASSERT_NE(building_->getEntity(room_)->getPolygon(), nullptr);
    }

    VenueBuilder venue_{kProperty};
    std::shared_ptr<TestBuildingDataUI> building_;
    int outdoorPoint_ = 0;
    int room_ = 0;
    int poi_ = 0;
    int railing_ = 0;
};

}  // namespace VelnoraCpp::TestSupport
