#pragma once

// The map data of the calibration manager's tests: property 5 with building 7, whose floor 70 has the
// calibration hexagons (0, 0) and (1, -1) on a grid of cell size 1; property 6 with building 9, which
// has no calibration data.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "tests/support/GraphTestData.h"
#include "tests/support/MapDataSeeding.h"

namespace VelnoraCpp::TestSupport {

inline constexpr int32_t kSurveyedProperty = 5;
inline constexpr int32_t kSurveyedBuilding = 7;
inline constexpr int32_t kSurveyedFloor = 70;
inline constexpr int32_t kUnsurveyedProperty = 6;

// Installs both properties and building 7's calibration data in the map-data manager.
inline void seedSurveyedVenue() {
    MapDataManager& mapData = *MapDataManager::getInstance();
    ::testing::internal::CaptureStdout();
    mapData.putPropertyInfo(kSurveyedProperty,
                            readPropertyInfo(propertyDescriptionJson(
                                kSurveyedProperty, {{kSurveyedBuilding, {{kSurveyedFloor, 0}}}})));
    mapData.putPropertyInfo(kUnsurveyedProperty,
                            readPropertyInfo(propertyDescriptionJson(kUnsurveyedProperty, {{9, {{90, 0}}}})));
    ::testing::internal::GetCapturedStdout();
    auto building = std::make_shared<BuildingData>(kSurveyedBuilding, 1);
    CalibrationProto::BuildingCalibrationHexes hexes;
    hexes.set_buildingid(kSurveyedBuilding);
    auto* floor = hexes.add_floorhexes();
    floor->set_key(kSurveyedFloor);
    floor->mutable_value()->mutable_gridparams()->set_size(1.0);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, -1}}) {
        auto* hex = floor->mutable_value()->add_hexes();
        hex->set_xidx(x);
        hex->set_yidx(y);
    }
    HashMap<int32_t, ByteArray> items;
    items.set(301, bytesOf(hexes));
    building->setCalibration(std::make_shared<BuildingDataCal>(building.get(), items));
    mapData.putBuildingData(kSurveyedBuilding, building);
}

}  // namespace VelnoraCpp::TestSupport
