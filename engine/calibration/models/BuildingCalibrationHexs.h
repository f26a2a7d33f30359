#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/calibration/models/FloorCalibrationHexs.h"
#include "engine/calibration/models/LinkedPoint.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/utils/data-structures/HashMap.h"

namespace CalibrationProto {
class BuildingCalibrationHexes;
}  // namespace CalibrationProto

namespace VelnoraCpp {

class CalibrationHex;
class IPoint;
class MercatorZone;

// The calibration hexes of one building: one FloorCalibrationHexs per floor id, built from the stored
// calibration message (building data code 301) by the building data's calibration part. No lock: built on
// the map-data loading thread; later updates need the caller's exclusion from readers.
//
// As a graph, each hexagon is a point named "<floor>_<x>_<y>" (for example "12_-3_5"), linked to the
// neighbouring hexagons that the floor holds; the penalty of a pair is the sum of their combined scores,
// plus 1000 across floors, so better covered hexagons cost more.
class BuildingCalibrationHexs : public LinkedPointCollection<std::string>,
                                public LinkedPenaltyCollection<std::string> {
  public:
    // Penalty and distance for what is not on a known floor, and the extra penalty across floors.
    static constexpr float kUnknownCost = 1000.0f;

    // One hexagon of a floor of a building, as a linked point.
    class Point : public LinkedPoint<std::string> {
      public:
        // `building` (not owned, may be null) must outlive the point.
        Point(const BuildingCalibrationHexs* building, int32_t floorId, int32_t x, int32_t y);
        ~Point() override = default;

        // Half the cell size of this point's floor grid plus, for another Point, half that of its floor;
        // 1000 for a missing building or floor.
        float distanceTo(const LinkedPoint<std::string>& other) const override;
        std::string getId() const override;
        // The identifiers of the hexagon's neighbours that its floor holds, in the neighbours' order.
        std::shared_ptr<std::unordered_set<std::string>> getLinkedIds() const override;
        // The floor's combined score of the hexagon; 1000 without building, floor or scores.
        float getCombinedScore() const;
        int32_t getFloorId() const { return floorId_; }
        const HexCube& getHexCube() const { return hex_; }

      private:
        // Half the cell size of the floor's grid, or 1000 when the floor is unknown.
        float halfCellOf(int32_t floorId) const;

        const BuildingCalibrationHexs* building_;
        int32_t floorId_;
        HexCube hex_;
    };

    // The property id is `propertyId` (the message's own is not read); the building id is the message's.
    // One floor per `floorhexes` entry, in order; a repeated floor id replaces the earlier floor.
    BuildingCalibrationHexs(int32_t propertyId, const CalibrationProto::BuildingCalibrationHexes& message);
    BuildingCalibrationHexs(const BuildingCalibrationHexs&) = delete;
    BuildingCalibrationHexs& operator=(const BuildingCalibrationHexs&) = delete;
    ~BuildingCalibrationHexs() override = default;

    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }

    // The floor's calibration hexes; null when the building has none for that floor.
    std::shared_ptr<FloorCalibrationHexs> getFloorCalibrationHexs(int32_t floorId) const {
        return floors_.get(floorId);
    }
    // Floor id to the floor's calibration hexes.
    const HashMap<int32_t, FloorCalibrationHexs>& getFloorCalibrationHexsMap() const { return floors_; }

    // Adds the counts to the hexagon of the floor; an unknown floor is ignored.
    void updateCalHex(int32_t floorId, int32_t x, int32_t y, int32_t z, float wifi, float ble);
    void updateCalHex(const CalibrationHex& hex);
    // The hexagon of the floor's grid that holds the map point; null for an unknown floor.
    std::shared_ptr<HexCube> getHexCube(int32_t floorId, const IPoint& point) const;

    // "<floorId>_<x>_<y>" in decimal.
    static std::string convertHexToStringId(int32_t floorId, int32_t x, int32_t y);
    // The point of an identifier of exactly three "_"-separated decimal integers; null otherwise.
    std::shared_ptr<Point> convertStringIdToHex(const std::string& id) const;
    // The centre of the identifier's hexagon with this building's ids; null when the identifier is
    // invalid or names an unknown floor.
    std::shared_ptr<MercatorZone> convertStringIdToLocation(const std::string& id) const;
    std::shared_ptr<LinkedPoint<std::string>> getLinkedPoint(std::string id) const override;
    // The combined scores of both hexagons (0 for an unknown floor, nothing for an invalid id), plus
    // 1000 when both are valid and on different floors.
    float getPenalty(std::string idA, std::string idB) const override;

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    HashMap<int32_t, FloorCalibrationHexs> floors_;
};

}  // namespace VelnoraCpp
