#pragma once

// A list view of the property-level polylines that the map-data manager holds in memory. Creation takes
// the polyline table from the held property data once and keeps it alive for as long as the view lives.
// Immutable; any thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/data/VLMapPolyline.h"
#include "engine/map-data/models/property/PropertyPolylines.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLPropertyPolylines : public PlatformObject {
  public:
    explicit VLPropertyPolylines(std::shared_ptr<VelnoraCpp::PropertyPolylines> propertyPolylines)
        : propertyPolylines_(std::move(propertyPolylines)) {}
    ~VLPropertyPolylines() override = default;

    // The held property's polyline table; null, after an error line, when the data or the table is
    // missing.
    static std::shared_ptr<VLPropertyPolylines> initWithPropertyId(int64_t propertyId);

    const std::shared_ptr<VelnoraCpp::PropertyPolylines>& propertyPolylines() const {
        return propertyPolylines_;
    }

    // The polyline as the manager holds it (VLMapPolyline::initWithPropertyId_polylineId), or null.
    std::shared_ptr<VLMapPolyline> polylineWithPolylineId(int64_t polylineId) const;
    // One view per polyline of the table, in its (unspecified) order.
    std::vector<std::shared_ptr<VLMapPolyline>> polylines() const;

  private:
    const std::shared_ptr<VelnoraCpp::PropertyPolylines> propertyPolylines_;
};

}  // namespace Velnora
