#include "engine/core/models/interfaces/IMercatorZone.h"

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

bool IMercatorZone::appendSerialize(const IMercatorZone& zone,
                                    rapidjson::Writer<rapidjson::StringBuffer>* writer) {
    return IZone::appendSerialize(zone, writer) && IPoint::appendSerialize(zone, writer);
}

}  // namespace VelnoraCpp
