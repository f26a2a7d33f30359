#include "engine/core/models/interfaces/IPositionWeight.h"

namespace VelnoraCpp {

bool IPositionWeight::appendSerialize(const IPositionWeight& value, JSONBase::Writer* writer) {
    return IPosition::appendSerialize(value, writer) && IWeight::appendSerialize(value, writer);
}

}  // namespace VelnoraCpp
