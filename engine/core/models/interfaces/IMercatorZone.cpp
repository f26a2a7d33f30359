#include "engine/core/models/interfaces/IMercatorZone.h"

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

bool IMercatorZone::appendSerialize(const IMercatorZone& zone, JSONBase::Writer* writer) {
    return IZone::appendSerialize(zone, writer) && IPoint::appendSerialize(zone, writer);
}

}  // namespace VelnoraCpp
