/*
 * Moves single members between JSON objects and plain numbers, reporting every failure as false.
 * The scalar readers share one lookup, and the point and accuracy readers are built on the scalar
 * ones, so range and type checks stay in one place.
 */
#include "engine/core/models/JsonMember.h"

#include <cfloat>
#include <cmath>

namespace VelnoraCpp {

namespace {

// Null stands for both a non-object and an absent key. The pointer refers into `obj` and lasts
// only while that value is left unmodified.
const rapidjson::Value* findMember(const rapidjson::Value& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    const auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

bool JsonMember::readDouble(const rapidjson::Value& obj, const char* key, double* out) {
    const rapidjson::Value* value = findMember(obj, key);
    // Integers count as numbers too, so 5 reads as 5.0.
    if (value == nullptr || !value->IsNumber()) return false;
    // The parser can turn a literal beyond the double range (such as 10e308) into an infinity, which is
    // not a JSON number and could never be written back.
    const double d = value->GetDouble();
    if (!std::isfinite(d)) return false;
    *out = d;
    return true;
}

bool JsonMember::readFloat(const rapidjson::Value& obj, const char* key, float* out) {
    double d = 0.0;
    // Goes through double so the range can be tested before narrowing: 1e39 is refused, while
    // 1e-50 passes and becomes 0.
    if (!readDouble(obj, key, &d)) return false;
    // A double outside the single-precision range has no float value to become.
    if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) return false;
    *out = static_cast<float>(d);
    return true;
}

bool JsonMember::readInt32(const rapidjson::Value& obj, const char* key, int32_t* out) {
    const rapidjson::Value* value = findMember(obj, key);
    // 2147483647 is accepted; 2147483648 and 5.0 are not.
    if (value == nullptr || !value->IsInt()) return false;
    *out = value->GetInt();
    return true;
}

bool JsonMember::readPoint(const rapidjson::Value& obj, double* x, double* y) {
    double readX = 0.0;
    double readY = 0.0;
    // Both reads finish before either output is written, so a bad "y" cannot leave a new x beside
    // an old y.
    if (!readDouble(obj, "x", &readX) || !readDouble(obj, "y", &readY)) return false;
    *x = readX;
    *y = readY;
    return true;
}

bool JsonMember::readAccuracy(const rapidjson::Value& obj, float* varX, float* varY, float* covXY) {
    float readVarX = 0.0f;
    float readVarY = 0.0f;
    float readCovXY = 0.0f;
    if (!readFloat(obj, "varX", &readVarX) || !readFloat(obj, "varY", &readVarY) ||
        !readFloat(obj, "covXY", &readCovXY)) {
        return false;
    }
    *varX = readVarX;
    *varY = readVarY;
    *covXY = readCovXY;
    return true;
}

bool JsonMember::writeDouble(rapidjson::Writer<rapidjson::StringBuffer>* writer, const char* key,
                             double value) {
    // A non-finite value fails after the key is already in the buffer, so the output must be
    // discarded on false.
    return writer->Key(key) && writer->Double(value);
}

bool JsonMember::writeFloat(rapidjson::Writer<rapidjson::StringBuffer>* writer, const char* key,
                            float value) {
    return writer->Key(key) && writer->Double(static_cast<double>(value));
}

bool JsonMember::writeInt32(rapidjson::Writer<rapidjson::StringBuffer>* writer, const char* key,
                            int32_t value) {
    return writer->Key(key) && writer->Int(value);
}

}  // namespace VelnoraCpp
