#pragma once

// The search entities of one property, from the content layer (BridgeCMSManagerSearch). Made only for a
// property whose map data the map-data manager holds. The list is fetched on first use and kept; that
// fetch takes no lock, so two threads asking at once may both fetch (each gets a complete list, and the
// last one is kept).

#include <cstdint>
#include <memory>

#include "bridge/support/VelnoraSearchEntity.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLPropertySearchEntities : public PlatformObject {
  public:
    ~VLPropertySearchEntities() override = default;

    // Null, with an error line, when the property's map data is not in memory.
    static std::shared_ptr<VLPropertySearchEntities> initWithPropertyId(int64_t propertyId);

    int64_t propertyId() const { return propertyId_; }
    // The content's list, fetched on the first call and kept; null while no content layer is installed.
    std::shared_ptr<PropertySearchEntities> propertySearchEntities() const;

  private:
    explicit VLPropertySearchEntities(int64_t propertyId) : propertyId_(propertyId) {}

    const int64_t propertyId_;
    mutable AtomicSharedPtr<PropertySearchEntities> propertySearchEntities_;
};

}  // namespace Velnora
