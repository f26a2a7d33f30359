#pragma once

// A view of the engine's description of one floor, as the map-data manager holds it. Creation looks the
// floor up once and keeps the engine object alive for as long as the view lives; every accessor reads it
// on demand, so the view keeps answering with the data it was made with even after the manager drops or
// replaces it. Immutable; any thread.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/building/FloorInfo.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLFloorInfo : public PlatformObject {
  public:
    // Wraps a floor description already at hand (never null).
    explicit VLFloorInfo(std::shared_ptr<VelnoraCpp::FloorInfo> floorInfo)
        : floorInfo_(std::move(floorInfo)) {}
    ~VLFloorInfo() override = default;

    // The floor of the building that the manager describes; null, after an error line, when the manager
    // does not describe the building or the building has no such floor.
    static std::shared_ptr<VLFloorInfo> initWithBuildingId_floorId(int64_t buildingId, int64_t floorId);

    const std::shared_ptr<VelnoraCpp::FloorInfo>& floorInfo() const { return floorInfo_; }

    int64_t propertyId() const { return floorInfo_->getPropertyId(); }
    int64_t buildingId() const { return floorInfo_->getBuildingId(); }
    int64_t floorId() const { return floorInfo_->getFloorId(); }
    int64_t floorNumber() const { return floorInfo_->getFloorNumber(); }
    // The floor's short label.
    std::string floorNameCode() const;
    // The floor's height in map metres; the engine places every floor at 0.
    float height() const { return floorInfo_->getZ(); }

  private:
    const std::shared_ptr<VelnoraCpp::FloorInfo> floorInfo_;
};

}  // namespace Velnora
