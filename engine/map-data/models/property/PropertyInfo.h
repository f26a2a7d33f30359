#pragma once

#include <cstdint>

#include "engine/map-data/models/property/GeoMagneticInfo.h"

namespace VelnoraCpp {

// The description of one property (venue) as the host's store hands it over. Read-only once built and
// shared through shared pointers, so any number of threads may read it without a lock.
//
// This form carries the property's identifier and its geomagnetic information with the real-to-map
// scale; the reading of the description JSON, with its buildings, floors, extent and positioning modes,
// joins it with the map-data loading.
class PropertyInfo {
  public:
    // Property id -1 and the default geomagnetic information (scale 1.0).
    PropertyInfo() = default;
    virtual ~PropertyInfo() = default;

    // The property's identifier, -1 until known.
    int32_t getPropertyId() const { return propertyId_; }
    // The property's magnetic field and map scale.
    GeoMagneticInfo getGeoMagneticInfo() const { return geoMagneticInfo_; }
    // Map metres per real metre at the property (single precision).
    float getRealToMap() const { return geoMagneticInfo_.getRealToMap(); }
    // Real metres per map metre at the property.
    float getMapToReal() const { return geoMagneticInfo_.getMapToReal(); }

  protected:
    int32_t propertyId_ = -1;
    GeoMagneticInfo geoMagneticInfo_;
};

}  // namespace VelnoraCpp
