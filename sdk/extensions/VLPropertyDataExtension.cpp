#include "sdk/extensions/VLPropertyDataExtension.h"

#include "sdk/api/CoreApi.h"
#include "sdk/api/PropertyControllerInterface.h"

namespace Velnora {

std::shared_ptr<PropertyInfo> VLPropertyDataExtension::getPropertyInfo(const VLPropertyData& self) {
    return CoreApi::PropertyManager()->getInfo(self.propertyId());
}

}  // namespace Velnora
