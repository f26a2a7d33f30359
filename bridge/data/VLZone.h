#pragma once

// The property, building and floor of a place, as the bridge carries it between the engine and the SDK
// layer. Each id is signed 64-bit, -1 meaning not set; a zone made by the default constructor holds 0s.
// Zones compare by their three ids, and equal zones hash alike. No lock: a zone is built on one thread
// and handed on; its setters are for the thread that owns it.

#include <cstdint>
#include <memory>

#include "platform/PlatformObject.h"

namespace Velnora {

class VLZone : public PlatformObject {
  public:
    // A zone with ids 0, 0, 0.
    VLZone() = default;
    VLZone(int64_t propertyId, int64_t buildingId, int64_t floorId);
    ~VLZone() override = default;

    // A new zone with the three ids.
    static std::shared_ptr<VLZone> initWithPropertyId_buildingId_floorId(int64_t propertyId,
                                                                         int64_t buildingId, int64_t floorId);
    // A new zone with the three ids that `zone` reports.
    static std::shared_ptr<VLZone> initWithZone(const VLZone& zone);

    int64_t propertyId() const { return propertyId_; }
    void setPropertyId(int64_t propertyId) { propertyId_ = propertyId; }
    int64_t buildingId() const { return buildingId_; }
    void setBuildingId(int64_t buildingId) { buildingId_ = buildingId; }
    int64_t floorId() const { return floorId_; }
    void setFloorId(int64_t floorId) { floorId_ = floorId; }

    // The zone's kind: 0 without a property, 2 with a building and a floor, else 1. A floor without a
    // building is logged as an error, a building without a floor at verbose level; both are kind 1.
    int64_t type() const;

    // True when `other` is a zone (an entity zone or a labelled zone included) with the same property,
    // building and floor ids; false for null.
    bool isEqual(const PlatformObject* other) const override;
    // A hash of the three ids, so that equal zones hash alike.
    size_t hash() const override;

  private:
    int64_t propertyId_ = 0;
    int64_t buildingId_ = 0;
    int64_t floorId_ = 0;
};

}  // namespace Velnora
