#include "engine/core/models/interfaces/IPosition.h"

namespace VelnoraCpp {

bool IPosition::appendSerialize(const IPosition& value, JSONBase::Writer* writer) {
    return IZone::appendSerialize(value, writer) && IMercatorTime::appendSerialize(value, writer);
}

}  // namespace VelnoraCpp
