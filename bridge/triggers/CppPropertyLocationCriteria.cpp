/*
 * Makes property criteria; an id beyond 32 bits is not refused at creation but yields nothing when
 * the engine's form is asked for.
 */
#include "bridge/triggers/CppPropertyLocationCriteria.h"

#include "bridge/utils/VLIdentifierRange.h"

namespace Velnora {

std::shared_ptr<CppPropertyLocationCriteria> CppPropertyLocationCriteria::initWithPropertyId(
    int64_t propertyId) {
    return std::make_shared<CppPropertyLocationCriteria>(propertyId);
}

std::optional<int32_t> CppPropertyLocationCriteria::getPropertyId() const {
    return VLIdentifierRange::narrow(vPropertyId_);
}

}  // namespace Velnora
