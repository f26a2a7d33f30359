/*
 * Looks up single members of JSON objects, checks type and range, and stores a value only once it
 * has passed. Plain readers reach the member through findMember, directly or by way of readTyped,
 * which takes the type test and the conversion as arguments. Logging overloads wrap a plain read
 * in a lambda and hand it to readLogged, which settles absent members and writes the error line.
 * Readers of several numbers collect them in locals first, so a refusal leaves no half result.
 * Writers emit the key, then the value, and stop at the first refusal.
 */
#include "engine/utils/helpers/JsonMember.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// RapidJSON's FindMember asserts on anything but an object, so the type test has to come first.
// Null covers both a value that is no object and a missing key; a member holding JSON null is
// found and gives a non-null pointer. The pointer is borrowed from `obj`.
const rapidjson::Value* findMember(const rapidjson::Value& obj, const char* key) {
    if (!obj.IsObject()) return nullptr;
    const auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

// The logging form of a read: an absent optional member is accepted untouched; otherwise `read` (the
// plain form) decides, and a refusal is logged.
template <typename Read>
bool readLogged(const rapidjson::Value& obj, const char* key, const JsonMember::Log& log,
                JsonMember::Presence presence, Read read) {
    // An `obj` that is not an object also counts as lacking the member, so an optional read of it
    // succeeds. In {"a": null} the member is present, so an optional number read of "a" goes on to
    // `read` and is refused.
    if (presence == JsonMember::Presence::kOptional && findMember(obj, key) == nullptr) return true;
    if (read()) return true;
    // A string_view need not end in NUL, so the tag is printed with its length as the precision,
    // which has to be an int.
    debugLog.e("%.*s Failed to deserialize %s", static_cast<int>(log.tag.size()), log.tag.data(),
               log.name != nullptr ? log.name : key);
    return false;
}

// The member `key` converted by `get` when it has the type that `is` tests.
template <typename T, typename Get>
bool readTyped(const rapidjson::Value& obj, const char* key, T* out, bool (rapidjson::Value::*is)() const,
               Get get) {
    const rapidjson::Value* value = findMember(obj, key);
    // RapidJSON's typed getters assert on a value of another type, so `get` may run only after
    // `is` has accepted the member.
    if (value == nullptr || !(value->*is)()) return false;
    *out = get(*value);
    return true;
}

// Conversion for arrays and objects: it hands out the address of the member itself, so nothing is
// copied. The parameter must stay a reference, or the address would be that of a temporary.
const rapidjson::Value* itself(const rapidjson::Value& value) { return &value; }

}  // namespace

bool JsonMember::readDouble(const rapidjson::Value& obj, const char* key, double* out) {
    const rapidjson::Value* value = findMember(obj, key);
    if (value == nullptr || !value->IsNumber()) return false;
    // The parser can turn a literal beyond the double range (such as 10e308) into an infinity, which is
    // not a JSON number and could never be written back.
    const double d = value->GetDouble();
    if (!std::isfinite(d)) return false;
    *out = d;
    return true;
}

// Narrows what readDouble accepts. 1e39 is finite as a double but above FLT_MAX, so it is refused;
// 1e-50 is within the range and is stored as 0.
bool JsonMember::readFloat(const rapidjson::Value& obj, const char* key, float* out) {
    double d = 0.0;
    if (!readDouble(obj, key, &d)) return false;
    // A double outside the single-precision range has no float value to become.
    if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) return false;
    *out = static_cast<float>(d);
    return true;
}

bool JsonMember::readFloat(const rapidjson::Value& obj, const char* key, float* out, const Log& log,
                           Presence presence) {
    return readLogged(obj, key, log, presence, [&] { return readFloat(obj, key, out); });
}

bool JsonMember::readInt32(const rapidjson::Value& obj, const char* key, int32_t* out) {
    return readTyped(obj, key, out, &rapidjson::Value::IsInt,
                     [](const rapidjson::Value& v) { return v.GetInt(); });
}

bool JsonMember::readInt32(const rapidjson::Value& obj, const char* key, int32_t* out, const Log& log,
                           Presence presence) {
    return readLogged(obj, key, log, presence, [&] { return readInt32(obj, key, out); });
}

bool JsonMember::readString(const rapidjson::Value& obj, const char* key, std::string* out) {
    return readTyped(obj, key, out, &rapidjson::Value::IsString, [](const rapidjson::Value& v) {
        return std::string(v.GetString(), v.GetStringLength());
    });
}

bool JsonMember::readString(const rapidjson::Value& obj, const char* key, std::string* out, const Log& log,
                            Presence presence) {
    return readLogged(obj, key, log, presence, [&] { return readString(obj, key, out); });
}

bool JsonMember::readBool(const rapidjson::Value& obj, const char* key, bool* out) {
    return readTyped(obj, key, out, &rapidjson::Value::IsBool,
                     [](const rapidjson::Value& v) { return v.GetBool(); });
}

bool JsonMember::readBool(const rapidjson::Value& obj, const char* key, bool* out, const Log& log,
                          Presence presence) {
    return readLogged(obj, key, log, presence, [&] { return readBool(obj, key, out); });
}

bool JsonMember::readArray(const rapidjson::Value& obj, const char* key, const rapidjson::Value** out) {
    return readTyped(obj, key, out, &rapidjson::Value::IsArray, itself);
}

bool JsonMember::readArray(const rapidjson::Value& obj, const char* key, const rapidjson::Value** out,
                           const Log& log, Presence presence) {
    return readLogged(obj, key, log, presence, [&] { return readArray(obj, key, out); });
}

bool JsonMember::readObject(const rapidjson::Value& obj, const char* key, const rapidjson::Value** out) {
    return readTyped(obj, key, out, &rapidjson::Value::IsObject, itself);
}

bool JsonMember::readObject(const rapidjson::Value& obj, const char* key, const rapidjson::Value** out,
                            const Log& log, Presence presence) {
    return readLogged(obj, key, log, presence, [&] { return readObject(obj, key, out); });
}

bool JsonMember::readPoint(const rapidjson::Value& obj, double* x, double* y) {
    // Both parts go into locals so that {"x": 1}, which fails on "y", does not change the caller's
    // `x`.
    double readX = 0.0;
    double readY = 0.0;
    if (!readDouble(obj, "x", &readX) || !readDouble(obj, "y", &readY)) return false;
    *x = readX;
    *y = readY;
    return true;
}

bool JsonMember::readPoint(const rapidjson::Value& obj, const char* key, double* x, double* y, const Log& log,
                           Presence presence) {
    return readLogged(obj, key, log, presence, [&] {
        const rapidjson::Value* point = findMember(obj, key);
        // A required member that is absent ends here as a refusal. A member that is not an object
        // fails in the plain form, and the log line names `key`, not "x" or "y".
        return point != nullptr && readPoint(*point, x, y);
    });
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

bool JsonMember::readInt32Name(const rapidjson::Value& name, int32_t* out) {
    if (!name.IsString()) return false;
    const char* begin = name.GetString();
    const char* end = begin + name.GetStringLength();
    if (begin == end) return false;
    int32_t value = 0;
    // from_chars skips no spaces, takes no plus sign and needs no terminating NUL. Leading zeros
    // are accepted, so "7" and "07" give the same number.
    const auto result = std::from_chars(begin, end, value);
    // The end check refuses trailing text: for "12a" parsing succeeds with 12 but stops at the
    // "a". "2147483648" sets an out-of-range error instead.
    if (result.ec != std::errc() || result.ptr != end) return false;
    *out = value;
    return true;
}

// The key goes out before the value is tried, so after a refused value the writer already holds a
// key without one. A false result therefore concerns the whole output, not just this member.
bool JsonMember::writeDouble(JSONBase::Writer* writer, const char* key, double value) {
    return writer->Key(key) && writer->Double(value);
}

bool JsonMember::writeFloat(JSONBase::Writer* writer, const char* key, float value) {
    return writer->Key(key) && writer->Double(static_cast<double>(value));
}

bool JsonMember::writeInt32(JSONBase::Writer* writer, const char* key, int32_t value) {
    return writer->Key(key) && writer->Int(value);
}

}  // namespace VelnoraCpp
