#pragma once

// The property and building of a place (no floor). Ids are signed 64-bit, -1 meaning not set; the
// default constructor gives 0s. Compares and hashes by the two ids. No lock.

#include <cstdint>
#include <memory>

#include "platform/PlatformObject.h"

namespace Velnora {

class VLPbZone : public PlatformObject {
  public:
    // A zone with ids 0, 0.
    VLPbZone() = default;
    VLPbZone(int64_t propertyId, int64_t buildingId) : propertyId_(propertyId), buildingId_(buildingId) {}
    ~VLPbZone() override = default;

    // A new zone with the two ids.
    static std::shared_ptr<VLPbZone> initWithPropertyId_buildingId(int64_t propertyId, int64_t buildingId);

    int64_t propertyId() const { return propertyId_; }
    void setPropertyId(int64_t propertyId) { propertyId_ = propertyId; }
    int64_t buildingId() const { return buildingId_; }
    void setBuildingId(int64_t buildingId) { buildingId_ = buildingId; }

    // 0 without a property, 2 with a building (id 0 counts as set), else 1. Logs nothing.
    int64_t type() const;

    // True when `other` is a VLPbZone with the same two ids; false for null.
    bool isEqual(const PlatformObject* other) const override;
    // A hash of the two ids.
    size_t hash() const override;

  private:
    int64_t propertyId_ = 0;
    int64_t buildingId_ = 0;
};

}  // namespace Velnora
