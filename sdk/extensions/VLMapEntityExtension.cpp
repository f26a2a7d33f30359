#include "sdk/extensions/VLMapEntityExtension.h"

#include "bridge/converter/VLEnumConverter.h"
#include "sdk/content/CMSManager.h"

namespace Velnora {

std::shared_ptr<CMSEntityInfo> VLMapEntityExtension::cmsEntityInfo(const VLMapEntity& self) {
    if (auto attached = std::dynamic_pointer_cast<CMSEntityInfo>(self.getCMSEntityInfo())) return attached;
    switch (self.dataType()) {
        case static_cast<int64_t>(VLDataType::property):
            return CMSManager::getEntityForProperty(self.propertyId(), self.entityId());
        case static_cast<int64_t>(VLDataType::building):
            return CMSManager::getEntityForBuilding(self.propertyId(), self.buildingId(), self.entityId());
        default:
            return nullptr;
    }
}

std::string VLMapEntityExtension::name(const VLMapEntity& self) {
    const auto info = cmsEntityInfo(self);
    if (!info) return {};
    std::string shortName = info->shortName();
    return shortName.empty() ? info->longName() : shortName;
}

}  // namespace Velnora
