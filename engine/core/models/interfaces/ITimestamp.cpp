#include "engine/core/models/interfaces/ITimestamp.h"

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

bool ITimestamp::appendSerialize(const ITimestamp& value, JSONBase::Writer* writer) {
    return JsonMember::writeDouble(writer, "timestamp", value.getTimestamp());
}

bool ITimestamp::deserializeFromObj(ITimestamp& value, const rapidjson::Value& obj) {
    double timestamp = 0.0;
    if (!JsonMember::readDouble(obj, "timestamp", &timestamp)) return false;
    value.setTimestamp(timestamp);
    return true;
}

}  // namespace VelnoraCpp
