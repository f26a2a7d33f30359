/*
 * Makes building criteria and gives their stored 64-bit id back in the engine's 32-bit form, or
 * nothing when it does not fit.
 */
#include "bridge/triggers/CppBuildingLocationCriteria.h"

#include "bridge/utils/VLIdentifierRange.h"

namespace Velnora {

std::shared_ptr<CppBuildingLocationCriteria> CppBuildingLocationCriteria::initWithBuildingId(
    int64_t buildingId) {
    return std::make_shared<CppBuildingLocationCriteria>(buildingId);
}

std::optional<int32_t> CppBuildingLocationCriteria::getBuildingId() const {
    return VLIdentifierRange::narrow(vBuildingId_);
}

}  // namespace Velnora
