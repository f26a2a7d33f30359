#include "engine/core/models/interfaces/IWeight.h"

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

bool IWeight::appendSerialize(const IWeight& value, JSONBase::Writer* writer) {
    return JsonMember::writeFloat(writer, "weight", value.getWeight());
}

bool IWeight::deserializeFromObj(IWeight& value, const rapidjson::Value& obj) {
    float weight = 0.0f;
    if (!JsonMember::readFloat(obj, "weight", &weight)) return false;
    value.setWeight(weight);
    return true;
}

}  // namespace VelnoraCpp
