#pragma once

// A map point with its zone: property, building and floor ids (signed 64-bit, -1 not set) and x, y, z
// in spherical Mercator metres. Immutable once made. It is not a zone: it compares by identity.

#include <cstdint>
#include <memory>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLZone.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLMercatorZone : public PlatformObject {
  public:
    // Ids and coordinates 0.
    VLMercatorZone() = default;
    VLMercatorZone(int64_t propertyId, int64_t buildingId, int64_t floorId, double x, double y, double z)
        : propertyId_(propertyId), buildingId_(buildingId), floorId_(floorId), x_(x), y_(y), z_(z) {}
    ~VLMercatorZone() override = default;

    // A new point from the engine's 32-bit ids, widened with their sign; z 0.
    static std::shared_ptr<VLMercatorZone> initWithPropertyId_buildingId_floorId_x_y(int32_t propertyId,
                                                                                     int32_t buildingId,
                                                                                     int32_t floorId,
                                                                                     double x, double y);
    // As above, with z.
    static std::shared_ptr<VLMercatorZone> initWithPropertyId_buildingId_floorId_x_y_z(
        int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, double z);
    // The ids of `zone` and the coordinates of `mercator`.
    static std::shared_ptr<VLMercatorZone> initWithZone_andMercator(const VLZone& zone,
                                                                    const VLMercator& mercator);

    int64_t propertyId() const { return propertyId_; }
    int64_t buildingId() const { return buildingId_; }
    int64_t floorId() const { return floorId_; }
    double x() const { return x_; }
    double y() const { return y_; }
    double z() const { return z_; }

  private:
    int64_t propertyId_ = 0;
    int64_t buildingId_ = 0;
    int64_t floorId_ = 0;
    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
};

}  // namespace Velnora
