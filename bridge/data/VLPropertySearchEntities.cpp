/*
 * Checks that a property is held, then fetches its search entities from the content layer on first
 * use and keeps them.
 */
#include "bridge/data/VLPropertySearchEntities.h"

#include <cinttypes>

#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLCachedMapData.h"

namespace Velnora {

namespace {

constexpr int64_t kError = 3;

}  // namespace

std::shared_ptr<VLPropertySearchEntities> VLPropertySearchEntities::initWithPropertyId(int64_t propertyId) {
    // Only presence is tested; the data is not kept, so this object goes on working after the
    // manager drops the property.
    if (!VLCachedMapData::property(propertyId)) {
        VLBridgeServices::objcP(kError, "-[VLPropertySearchEntities initWithPropertyId:]",
                                "PropertyId: %" PRId64
                                ", do not have PropertyData. Have you deserialized Property data first?",
                                propertyId);
        return nullptr;
    }
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    return std::shared_ptr<VLPropertySearchEntities>(new VLPropertySearchEntities(propertyId));
}

std::shared_ptr<PropertySearchEntities> VLPropertySearchEntities::propertySearchEntities() const {
    if (auto list = propertySearchEntities_.load()) return list;
    const auto content = BridgeCMSManagerSearch::installed();
    // Nothing is stored here, so a call made after a content layer is installed still fetches the
    // list.
    if (!content) return nullptr;
    auto list = content->getPropertySearchEntities(propertyId_);
    // A null list leaves the slot empty, and the next call fetches again.
    propertySearchEntities_.store(list);
    return list;
}

}  // namespace Velnora
