#pragma once

// A list view of the property-level points that the map-data manager holds in memory. Creation takes the
// point table from the held property data once and keeps it alive for as long as the view lives.
// Immutable; any thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/data/VLMapPoint.h"
#include "engine/map-data/models/property/PropertyPoints.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLPropertyPoints : public PlatformObject {
  public:
    explicit VLPropertyPoints(std::shared_ptr<VelnoraCpp::PropertyPoints> propertyPoints)
        : propertyPoints_(std::move(propertyPoints)) {}
    ~VLPropertyPoints() override = default;

    // The held property's point table; null, after an error line, when the data or the table is missing.
    static std::shared_ptr<VLPropertyPoints> initWithPropertyId(int64_t propertyId);

    const std::shared_ptr<VelnoraCpp::PropertyPoints>& propertyPoints() const { return propertyPoints_; }

    // The point as the manager holds it (VLMapPoint::initWithPropertyId_pointId), or null.
    std::shared_ptr<VLMapPoint> pointWithPointId(int64_t pointId) const;
    // One view per point of the table, in its (unspecified) order.
    std::vector<std::shared_ptr<VLMapPoint>> points() const;

  private:
    const std::shared_ptr<VelnoraCpp::PropertyPoints> propertyPoints_;
};

}  // namespace Velnora
