#pragma once

// A view of the display part of one building's map data as the map-data manager holds it in memory: the
// entry point to the list views of the building's entities, polygons, points and polylines. Creation looks
// the data up once, never loading, and keeps it alive for as long as the view lives; every list view is
// made anew on each call and takes its own part of the data from the manager. Immutable; any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLLayerStyle.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLBuildingEntities;
class VLBuildingPoints;
class VLBuildingPolygons;
class VLBuildingPolylines;
class VLBuildingSearchEntities;
class VLMapPolygon;

class VLBuildingData : public PlatformObject {
  public:
    explicit VLBuildingData(std::shared_ptr<VelnoraCpp::BuildingDataUI> cppBuildingData)
        : cppBuildingData_(std::move(cppBuildingData)) {}
    ~VLBuildingData() override = default;

    // The building's display data as the manager holds it; null, after an error line, when it is not held.
    static std::shared_ptr<VLBuildingData> initWithBuildingId(int64_t buildingId);

    const std::shared_ptr<VelnoraCpp::BuildingDataUI>& cppBuildingData() const { return cppBuildingData_; }

    int64_t propertyId() const { return cppBuildingData_->getPropertyId(); }
    int64_t buildingId() const { return cppBuildingData_->getBuildingId(); }
    // The content layer's category identifier and name of an entity of this building; empty while no
    // content layer is installed.
    std::string entityCategoryUid(int64_t entityId) const;
    std::string entityCategoryName(int64_t entityId) const;
    // New list views (each `initWithBuildingId` with this building's id), or null.
    std::shared_ptr<VLBuildingEntities> entities() const;
    std::shared_ptr<VLBuildingPolygons> polygons() const;
    std::shared_ptr<VLBuildingPolylines> polylines() const;
    std::shared_ptr<VLBuildingPoints> points() const;
    // The building's search entities, a new list made by `initWithBuildingId` with this building's id;
    // null when the manager no longer holds the data or no content layer gives the list.
    std::shared_ptr<VLBuildingSearchEntities> searchEntities() const;
    // Always empty: the map data carries no layer styles.
    std::vector<std::shared_ptr<VLLayerStyle>> layerStyleWithFloorId(int64_t) const { return {}; }
    // The building's outline (VLMapPolygon::initWithBoundingBuildingId), or null.
    std::shared_ptr<VLMapPolygon> boundingPolygon() const;
    // The file-storage id of the building's map-style archive; empty when the data has none.
    std::string getCartoCSSFilerId() const { return cppBuildingData_->getCartoCssFilerId(); }

  private:
    const std::shared_ptr<VelnoraCpp::BuildingDataUI> cppBuildingData_;
};

}  // namespace Velnora
