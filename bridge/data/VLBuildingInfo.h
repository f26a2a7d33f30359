#pragma once

// A view of the engine's description of one building, as the map-data manager holds it. Creation looks
// the building up once and keeps the engine object alive for as long as the view lives; every accessor
// reads it on demand (the view never refreshes). Immutable; any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLFloorInfo;

class VLBuildingInfo : public PlatformObject {
  public:
    // Wraps a building description already at hand (never null).
    explicit VLBuildingInfo(std::shared_ptr<VelnoraCpp::BuildingInfo> buildingInfo)
        : buildingInfo_(std::move(buildingInfo)) {}
    ~VLBuildingInfo() override = default;

    // The building as the manager describes it (loading the property list only when the building's
    // property is known but not listed); null, after an error line, when it does not describe it.
    static std::shared_ptr<VLBuildingInfo> initWithBuildingId(int64_t buildingId);
    // The manager's description of the building, or null after the not-found line written for the bridge
    // method named `function`. Shared by the floor view's creation.
    static std::shared_ptr<VelnoraCpp::BuildingInfo> lookUp(int64_t buildingId, const char* function);

    const std::shared_ptr<VelnoraCpp::BuildingInfo>& buildingInfo() const { return buildingInfo_; }

    std::string defaultName() const;
    int64_t propertyId() const { return buildingInfo_->getPropertyId(); }
    int64_t buildingId() const { return buildingInfo_->getBuildingId(); }
    int64_t defaultFloorId() const { return buildingInfo_->getDefaultFloorId(); }
    // A new point at the building's centroid, map metres.
    std::shared_ptr<VLMercator> centroid() const;
    // The floor of this building as the manager describes it (VLFloorInfo::initWithBuildingId_floorId).
    std::shared_ptr<VLFloorInfo> floorInfoWithFloorId(int64_t floorId) const;
    // One view per floor of the held description, in its floor map's (unspecified) order.
    std::vector<std::shared_ptr<VLFloorInfo>> floorInfos() const;
    // The floor ids in the description's order (highest floor number first), duplicates kept.
    std::vector<int32_t> floorIds() const { return buildingInfo_->getFloorIds(); }
    // The newest data version of the building's positioning mode, -1 when none.
    int32_t getBuildingDataMaxVersion() const { return buildingInfo_->getBuildingDataMaxVersion(); }
    // The building's positioning mode as the engine numbers it; logs it at debug level.
    int32_t getValidationType() const;

  private:
    const std::shared_ptr<VelnoraCpp::BuildingInfo> buildingInfo_;
};

}  // namespace Velnora
