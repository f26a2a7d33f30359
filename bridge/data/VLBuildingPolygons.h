#pragma once

// A list view of the polygons of one building, floor by floor, with the building's outline, as the
// map-data manager holds them in memory. Creation takes the polygon table from the building's held display
// data once and keeps it alive for as long as the view lives. Immutable; any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLMapPolygon.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLBuildingPolygons : public PlatformObject {
  public:
    explicit VLBuildingPolygons(std::shared_ptr<VelnoraCpp::BuildingPolygons> buildingPolygons)
        : buildingPolygons_(std::move(buildingPolygons)) {}
    ~VLBuildingPolygons() override = default;

    // The held building's polygon table; null, after an error line, when the data or the table is missing.
    static std::shared_ptr<VLBuildingPolygons> initWithBuildingId(int64_t buildingId);

    const std::shared_ptr<VelnoraCpp::BuildingPolygons>& buildingPolygons() const {
        return buildingPolygons_;
    }

    int64_t propertyId() const { return buildingPolygons_->getPropertyId(); }
    int64_t buildingId() const { return buildingPolygons_->getBuildingId(); }
    // The polygon as the manager holds it (VLMapPolygon::initWithBuildingId_floorId_polygonId), or null.
    std::shared_ptr<VLMapPolygon> polygonWithFloorId_polygonId(int64_t floorId, int64_t polygonId) const;
    // One view per entity polygon, respectively per boundary outline, of the floor, in the floor's
    // (unspecified) order; nothing, after an error line, when the table has no entry for the floor (a
    // floor with no polygons gives an empty list).
    std::optional<std::vector<std::shared_ptr<VLMapPolygon>>> floorPolygonsWithFloorId(int64_t floorId) const;
    std::optional<std::vector<std::shared_ptr<VLMapPolygon>>> floorBoundary(int64_t floorId) const;
    // The building's outline; null when the table has none.
    std::shared_ptr<VLMapPolygon> buildingBoundary() const;
    // The outline as the manager holds it (VLMapPolygon::initWithBoundingBuildingId), or null.
    std::shared_ptr<VLMapPolygon> boundingPolygon() const;
    // Whether the point (x and y) lies inside the building's outline by the even-odd test; false without
    // an outline. The two forms give the same answer.
    bool isPointInBuildingBoundary(const VLMercator& point) const;
    bool isPointInsideBuilding(const VLMercator& point) const;
    // Whether the point (x and y) lies inside one of the floor's boundary outlines; false for a floor the
    // table lacks.
    bool isPoint_insideFloor(const VLMercator& point, int64_t floorId) const;

  private:
    const std::shared_ptr<VelnoraCpp::BuildingPolygons> buildingPolygons_;
};

}  // namespace Velnora
