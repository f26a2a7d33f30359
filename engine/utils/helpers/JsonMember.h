#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// Checked reads and writes of single members of JSON objects: the one place where the engine's JSON
// readers find a member, check its type and report a refusal. Readers never assert on a missing or
// mistyped member: they return false and leave the output untouched; a value that is not an object has
// no members. Writers return false when the writer refuses a value (non-finite numbers are not valid
// JSON). Stateless: any thread may call them.
//
// Each reader comes in two forms. The plain form is silent, for readers that refuse a whole value at
// once. The form that takes a `Log` also writes "<tag> Failed to deserialize <name>" at error level when
// it refuses the member, for readers that name every member they could not read, and can accept an
// absent member.
class JsonMember {
  public:
    JsonMember() = delete;

    // How a logging form names a refused member in its error line: the reader's log tag, and the name the
    // line gives the member (the key when null).
    struct Log {
        std::string_view tag;
        const char* name = nullptr;
    };
    // Whether a logging form accepts an absent member. An absent optional member reads as true with the
    // output untouched; a present member of another type is refused, and logged, either way.
    enum class Presence { kRequired, kOptional };

    // The member `key` of `obj` as a double: false unless `obj` is an object holding a finite JSON number
    // there.
    static bool readDouble(const rapidjson::Value& obj, const char* key, double* out);
    // The member `key` as a single-precision value: false unless it is a JSON number within the
    // single-precision range.
    static bool readFloat(const rapidjson::Value& obj, const char* key, float* out);
    static bool readFloat(const rapidjson::Value& obj, const char* key, float* out, const Log& log,
                          Presence presence = Presence::kRequired);
    // The member `key` as a 32-bit signed identifier: false unless it is a JSON integer (no fraction or
    // exponent form) within the signed 32-bit range.
    static bool readInt32(const rapidjson::Value& obj, const char* key, int32_t* out);
    static bool readInt32(const rapidjson::Value& obj, const char* key, int32_t* out, const Log& log,
                          Presence presence = Presence::kRequired);
    // The member `key` as a JSON string, copied whole (embedded NUL characters included).
    static bool readString(const rapidjson::Value& obj, const char* key, std::string* out);
    static bool readString(const rapidjson::Value& obj, const char* key, std::string* out, const Log& log,
                           Presence presence = Presence::kRequired);
    // The member `key` as a JSON true or false.
    static bool readBool(const rapidjson::Value& obj, const char* key, bool* out);
    static bool readBool(const rapidjson::Value& obj, const char* key, bool* out, const Log& log,
                         Presence presence = Presence::kRequired);
    // The member `key` when it is a JSON array, or a JSON object: `*out` points at the member inside
    // `obj`, valid as long as the document that holds `obj`.
    static bool readArray(const rapidjson::Value& obj, const char* key, const rapidjson::Value** out);
    static bool readArray(const rapidjson::Value& obj, const char* key, const rapidjson::Value** out,
                          const Log& log, Presence presence = Presence::kRequired);
    static bool readObject(const rapidjson::Value& obj, const char* key, const rapidjson::Value** out);
    static bool readObject(const rapidjson::Value& obj, const char* key, const rapidjson::Value** out,
                           const Log& log, Presence presence = Presence::kRequired);

    // The members "x" and "y" of `obj` as doubles; false, and nothing written, unless both are finite
    // numbers.
    static bool readPoint(const rapidjson::Value& obj, double* x, double* y);
    // The same of the object at the member `key` of `obj`.
    static bool readPoint(const rapidjson::Value& obj, const char* key, double* x, double* y, const Log& log,
                          Presence presence = Presence::kRequired);
    // The members "varX", "varY", "covXY" as single-precision values; false, and nothing written, unless
    // all three are numbers within the single-precision range.
    static bool readAccuracy(const rapidjson::Value& obj, float* varX, float* varY, float* covXY);

    // A member name that spells a 32-bit signed integer in plain base 10 ("12", "-3"), as the keys of the
    // JSON maps keyed by identifier do; false for anything else ("", "+1", " 1", "1.0", overflow).
    static bool readInt32Name(const rapidjson::Value& name, int32_t* out);

    // Writes `key` and the double `value` into the object the writer is in.
    static bool writeDouble(JSONBase::Writer* writer, const char* key, double value);
    // Writes `key` and the single-precision `value` as the double of that number (0.1f as
    // 0.10000000149011612), so that reading it back into single precision is exact.
    static bool writeFloat(JSONBase::Writer* writer, const char* key, float value);
    // Writes `key` and the integer `value`.
    static bool writeInt32(JSONBase::Writer* writer, const char* key, int32_t value);
};

}  // namespace VelnoraCpp
