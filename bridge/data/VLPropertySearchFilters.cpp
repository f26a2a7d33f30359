#include "bridge/data/VLPropertySearchFilters.h"

#include <cinttypes>

#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLCachedMapData.h"

namespace Velnora {

namespace {

constexpr int64_t kError = 3;

}  // namespace

std::shared_ptr<VLPropertySearchFilters> VLPropertySearchFilters::initWithPropertyId(int64_t propertyId) {
    if (!VLCachedMapData::property(propertyId)) {
        VLBridgeServices::objcP(kError, "-[VLPropertySearchFilters initWithPropertyId:]",
                                "propertyId: %" PRId64
                                ", do not have propertyData. Have you deserialized property data first?",
                                propertyId);
        return nullptr;
    }
    return std::shared_ptr<VLPropertySearchFilters>(new VLPropertySearchFilters(propertyId));
}

}  // namespace Velnora
