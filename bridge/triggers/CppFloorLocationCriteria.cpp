/*
 * Makes floor criteria; the floor id is kept in 64 bits as given and is checked against the
 * engine's range only when read.
 */
#include "bridge/triggers/CppFloorLocationCriteria.h"

#include "bridge/utils/VLIdentifierRange.h"

namespace Velnora {

std::shared_ptr<CppFloorLocationCriteria> CppFloorLocationCriteria::initWithFloorId(int64_t floorId) {
    return std::make_shared<CppFloorLocationCriteria>(floorId);
}

std::optional<int32_t> CppFloorLocationCriteria::getFloorId() const {
    return VLIdentifierRange::narrow(vFloorId_);
}

}  // namespace Velnora
