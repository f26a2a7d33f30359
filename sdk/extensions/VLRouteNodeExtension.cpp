#include "sdk/extensions/VLRouteNodeExtension.h"

#include <optional>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/data/VelnoraRouteInstructionType.h"
#include "sdk/content/CMSManager.h"
#include "sdk/utility/VelnoraRouteInstructionTypeExtension.h"

namespace Velnora {

std::string VLRouteNodeExtension::instruction(const VLRouteNode& self) {
    return getDescription(static_cast<VelnoraRouteInstructionType>(self.instructionType()),
                          landmarkName(self), buildingName(self), floorName(self), name(self));
}

std::string VLRouteNodeExtension::landmarkName(const VLRouteNode& self) {
    const auto getter = VLLandmarkNames::entityNameGetterOf(self.mapDataType());
    return getter ? getName(self, "", getter) : "Unknown";
}

std::string VLRouteNodeExtension::buildingName(const VLRouteNode& self) {
    const VLEntityZone& zone = *self.entityZone();
    const auto building =
        CMSManager::shared()->getBuildingInfo(zone.propertyId(), zone.buildingId(), std::nullopt);
    return building ? building->longName() : "";
}

std::string VLRouteNodeExtension::floorName(const VLRouteNode& self) {
    const VLEntityZone& zone = *self.entityZone();
    return CMSManager::getFloorName(zone.propertyId(), zone.buildingId(),
                                    self.transitionDestinationFloorId());
}

std::string VLRouteNodeExtension::name(const VLRouteNode& self) {
    if (!self.cppLandmarkName().empty()) return self.cppLandmarkName();
    const VLEntityZone& zone = *self.entityZone();
    switch (self.mapDataType()) {
        case static_cast<int64_t>(VLDataType::property): {
            const auto entity = CMSManager::getEntityForProperty(zone.propertyId(), zone.entityId());
            return entity ? entity->longName() : "";
        }
        case static_cast<int64_t>(VLDataType::building): {
            const auto entity =
                CMSManager::getEntityForBuilding(zone.propertyId(), zone.buildingId(), zone.entityId());
            return entity ? entity->longName() : "";
        }
        default:
            return {};
    }
}

std::string VLRouteNodeExtension::propertyName(const VLRouteNode& self) {
    const auto property = CMSManager::shared()->getPropertyInfo(self.entityZone()->propertyId());
    return property ? property->longName() : "";
}

std::string VLRouteNodeExtension::getName(const VLRouteNode& self, const std::string&,
                                          const VLLandmarkNames::NameGetter& nameGetter) {
    return VLLandmarkNames::first(self.landmarkEntityIds(), *self.entityZone(), nameGetter);
}

}  // namespace Velnora
