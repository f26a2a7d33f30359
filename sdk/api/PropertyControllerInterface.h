#pragma once

// The SDK's property controller as its other parts see it: the property objects of the properties the
// engine has loaded. Implementations are called from any thread.

#include <cstdint>
#include <memory>

#include "sdk/objects/PropertyInfo.h"

namespace Velnora {

class PropertyControllerInterface {
  public:
    virtual ~PropertyControllerInterface() = default;

    // The property's object, or null when the engine has not loaded the property.
    virtual std::shared_ptr<PropertyInfo> getInfo(int64_t propertyId) const = 0;

  protected:
    PropertyControllerInterface() = default;
};

}  // namespace Velnora
