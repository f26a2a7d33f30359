/*
 * Reads ids, landmarks and a landmark name from an entity zone. Both getNearbyLandmarkName forms
 * take the same path: fill the landmark list, let setNearbyLandmarkName search it unless a name is
 * stored, then read the stored name back. getName runs the same search with the caller's getter
 * and leaves the stored name alone.
 */
#include "sdk/extensions/VLEntityZoneExtension.h"

#include <utility>

#include "bridge/utils/VLIdText.h"
#include "platform/DispatchQueue.h"

namespace Velnora {

std::shared_ptr<VLZone> VLEntityZoneExtension::zoneValue(const VLEntityZone& self) {
    return VLZone::initWithPropertyId_buildingId_floorId(self.propertyId(), self.buildingId(),
                                                         self.floorId());
}

std::string VLEntityZoneExtension::getZoneString(const VLEntityZone& self) {
    return VLIdText::joined({self.propertyId(), self.buildingId(), self.floorId()}) + "=" +
           std::to_string(self.entityId());
}

std::vector<int64_t> VLEntityZoneExtension::allNearbyLandmarks(const VLEntityZone& self) {
    const auto ids = self.landmarkEntityIds();
    // The range constructor widens each 32-bit id to 64 bits.
    return ids ? std::vector<int64_t>(ids->begin(), ids->end()) : std::vector<int64_t>();
}

std::string VLEntityZoneExtension::getNearbyLandmarkName(VLEntityZone& self) {
    // The list has to be filled before the name is computed: setNearbyLandmarkName only reads it,
    // and with the list still absent it would store "", which later calls then accept as the name.
    self.getNearbyLandmarkIds();
    setNearbyLandmarkName(self);
    return self.nearbyLandmarkName().value_or(std::string());
}

void VLEntityZoneExtension::getNearbyLandmarkName(std::shared_ptr<VLEntityZone> self,
                                                  std::function<void(const std::string&)> completion) {
    // With a null zone nothing is queued and the completion is not called.
    if (!self) return;
    DispatchQueue::global(DispatchQos::UserInitiated)
        .async([self = std::move(self), completion = std::move(completion)]() mutable {
            self->getNearbyLandmarkIds();
            setNearbyLandmarkName(*self);
            std::string name = self->nearbyLandmarkName().value_or(std::string());
            DispatchQueue::main().async([completion = std::move(completion), name = std::move(name)] {
                if (completion) completion(name);
            });
        });
}

void VLEntityZoneExtension::setNearbyLandmarkName(VLEntityZone& self) {
    if (self.nearbyLandmarkName()) return;
    const auto getter = VLLandmarkNames::entityNameGetterOf(self.mapDataType());
    const auto ids = self.landmarkEntityIds();
    // A missing getter (other data type) or a missing list also stores "", which marks the name as
    // computed.
    self.setNearbyLandmarkName(getter && ids ? VLLandmarkNames::first(*ids, self, getter) : std::string());
}

void VLEntityZoneExtension::getName(const VLEntityZone& self, const std::string&,
                                    const VLLandmarkNames::NameGetter& nameGetter,
                                    const std::function<void(const std::string&)>& completion) {
    const auto ids = self.landmarkEntityIds();
    const std::string name = ids ? VLLandmarkNames::first(*ids, self, nameGetter) : std::string();
    if (completion) completion(name);
}

bool VLEntityZoneExtension::isSameZoneAs(const VLEntityZone& self, const VLEntityZone& otherZone) {
    // The entity id must match too: 3:40:401=17 and 3:40:401=18 lie in the same zone but give
    // false.
    return self.propertyId() == otherZone.propertyId() && self.buildingId() == otherZone.buildingId() &&
           self.floorId() == otherZone.floorId() && self.entityId() == otherZone.entityId();
}

}  // namespace Velnora
