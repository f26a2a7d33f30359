#pragma once

// A property's search filters. Made only for a property whose map data the map-data manager holds; it
// carries no filter content. Immutable.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/PlatformObject.h"

namespace Velnora {

class VLPropertySearchFilters : public PlatformObject {
  public:
    ~VLPropertySearchFilters() override = default;

    // Null, with an error line, when the property's map data is not in memory.
    static std::shared_ptr<VLPropertySearchFilters> initWithPropertyId(int64_t propertyId);

    // The property the filters were made for.
    int64_t propertyId() const { return propertyId_; }
    // The filters in display order: none are defined, so a new empty list.
    std::vector<std::shared_ptr<PlatformObject>> searchFilterDisplayOrder() const { return {}; }
    int64_t dataType() const { return 0; }

  private:
    explicit VLPropertySearchFilters(int64_t propertyId) : propertyId_(propertyId) {}

    const int64_t propertyId_;
};

}  // namespace Velnora
