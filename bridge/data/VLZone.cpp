#include "bridge/data/VLZone.h"

#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLHashCombine.h"

namespace Velnora {

namespace {

constexpr char kTypeFunction[] = "-[VLZone type]";

}  // namespace

VLZone::VLZone(int64_t propertyId, int64_t buildingId, int64_t floorId)
    : propertyId_(propertyId), buildingId_(buildingId), floorId_(floorId) {}

std::shared_ptr<VLZone> VLZone::initWithPropertyId_buildingId_floorId(int64_t propertyId, int64_t buildingId,
                                                                      int64_t floorId) {
    return std::make_shared<VLZone>(propertyId, buildingId, floorId);
}

std::shared_ptr<VLZone> VLZone::initWithZone(const VLZone& zone) {
    return std::make_shared<VLZone>(zone.propertyId(), zone.buildingId(), zone.floorId());
}

int64_t VLZone::type() const {
    if (propertyId_ == -1) return 0;
    if (buildingId_ == -1) {
        if (floorId_ != -1) {
            VLBridgeServices::objcP(3, kTypeFunction, "floorId is %ld, but buildingId is not found",
                                    static_cast<long>(floorId_));
        }
        return 1;
    }
    if (floorId_ != -1) return 2;
    VLBridgeServices::objcP(0, kTypeFunction, "buildingId is %ld, but floorId is not found",
                            static_cast<long>(buildingId_));
    return 1;
}

bool VLZone::isEqual(const PlatformObject* other) const {
    const auto* zone = dynamic_cast<const VLZone*>(other);
    return zone != nullptr && zone->propertyId() == propertyId_ && zone->buildingId() == buildingId_ &&
           zone->floorId() == floorId_;
}

size_t VLZone::hash() const { return VLHashCombine::of({propertyId_, buildingId_, floorId_}); }

}  // namespace Velnora
