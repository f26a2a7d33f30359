#pragma once

// The SDK's reading of a property data view: the property's object from the SDK's property controller.

#include <memory>

#include "bridge/data/VLPropertyData.h"
#include "sdk/objects/PropertyInfo.h"

namespace Velnora {

class VLPropertyDataExtension {
  public:
    // CoreApi::PropertyManager()'s object for the view's property; null when the controller has none.
    static std::shared_ptr<PropertyInfo> getPropertyInfo(const VLPropertyData& self);
};

}  // namespace Velnora
