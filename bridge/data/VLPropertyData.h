#pragma once

// A view of the map data of one property as the map-data manager holds it in memory: the entry point to
// the list views of the property's entities, polygons, points and polylines, and the property-wide
// queries. Creation looks the data up once, never loading, and keeps it alive for as long as the view
// lives; every list view is made anew on each call and takes its own part of the data from the manager.
// Immutable; any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLLayerStyle.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLMapPolygon;
class VLPropertyEntities;
class VLPropertyPoints;
class VLPropertyPolygons;
class VLPropertyPolylines;
class VLPropertySearchEntities;
class VLPropertySearchFilters;

class VLPropertyData : public PlatformObject {
  public:
    explicit VLPropertyData(std::shared_ptr<VelnoraCpp::PropertyData> propertyData)
        : propertyData_(std::move(propertyData)) {}
    ~VLPropertyData() override = default;

    // The property's data as the manager holds it; null, without a line, when it is not held.
    static std::shared_ptr<VLPropertyData> initWithPropertyId(int64_t propertyId);

    const std::shared_ptr<VelnoraCpp::PropertyData>& propertyData() const { return propertyData_; }

    int64_t propertyId() const { return propertyData_->getPropertyId(); }
    // New list views (each `initWithPropertyId` with this property's id), or null.
    std::shared_ptr<VLPropertyEntities> entities() const;
    std::shared_ptr<VLPropertyPolygons> polygons() const;
    std::shared_ptr<VLPropertyPolylines> polylines() const;
    std::shared_ptr<VLPropertyPoints> points() const;
    // Always empty: the map data carries no layer styles.
    std::vector<std::shared_ptr<VLLayerStyle>> layerStyles() const { return {}; }
    // The property's search entities and its search filters, each a new object made by
    // `initWithPropertyId` with this property's id; null only when the manager no longer holds the data.
    std::shared_ptr<VLPropertySearchEntities> searchEntities() const;
    std::shared_ptr<VLPropertySearchFilters> propertySearchFilters() const;
    // Whether the point (x and y) lies inside the property's outline by the even-odd test; false without
    // an outline.
    bool isPointInsideProperty(const VLMercator& point) const;
    // The ids of the buildings with polygons within 70 map metres of the point (x and y), in no order.
    std::vector<int32_t> getLocalBuildingIds(const VLMercator& point) const;
    // The property's outline (VLMapPolygon::initWithBoundingPropertyId), or null.
    std::shared_ptr<VLMapPolygon> boundingPolygon() const;
    // The file-storage id of the property's map-style archive; empty when the data has none.
    std::string getCartoCSSFilerId() const { return propertyData_->getCartoCssFilerId(); }

  private:
    const std::shared_ptr<VelnoraCpp::PropertyData> propertyData_;
};

}  // namespace Velnora
