#pragma once

// Implemented by the host application to learn that an action on a property's stored data has ended.

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/store/PropertyAction.h"

namespace Velnora {

class PropertyActionCompleteListener {
  public:
    virtual ~PropertyActionCompleteListener() = default;

    // `action` on property `propertyId` ended; `sucessfully` tells whether it did what it should, and
    // `error` describes the failure when there is one.
    virtual void completed(PropertyAction action, int64_t propertyId, bool sucessfully,
                           const std::optional<std::string>& error) = 0;
};

}  // namespace Velnora
