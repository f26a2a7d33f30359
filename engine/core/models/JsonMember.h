#pragma once

#include <cstdint>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace VelnoraCpp {

// Checked reads and writes of single members of the JSON objects of the core value classes. Readers
// never assert on a missing or mistyped member: they answer false and leave the output untouched.
// Writers answer false when the writer refuses a value (non-finite numbers are not valid JSON).
class JsonMember {
  public:
    JsonMember() = delete;

    // The member `key` of `obj` as a double: false unless `obj` is an object holding a finite JSON number
    // there.
    static bool readDouble(const rapidjson::Value& obj, const char* key, double* out);
    // The member `key` as a single-precision value: false unless it is a JSON number within the
    // single-precision range.
    static bool readFloat(const rapidjson::Value& obj, const char* key, float* out);
    // The member `key` as a 32-bit signed identifier: false unless it is a JSON integer (no fraction or
    // exponent form) within the signed 32-bit range.
    static bool readInt32(const rapidjson::Value& obj, const char* key, int32_t* out);

    // The members "x" and "y" as doubles; false, and nothing written, unless both are numbers.
    static bool readPoint(const rapidjson::Value& obj, double* x, double* y);
    // The members "varX", "varY", "covXY" as single-precision values; false, and nothing written, unless
    // all three are numbers within the single-precision range.
    static bool readAccuracy(const rapidjson::Value& obj, float* varX, float* varY, float* covXY);

    // Writes `key` and the double `value` into the object the writer is in.
    static bool writeDouble(rapidjson::Writer<rapidjson::StringBuffer>* writer, const char* key,
                            double value);
    // Writes `key` and the single-precision `value` as the double of that number (0.1f as
    // 0.10000000149011612), so that reading it back into single precision is exact.
    static bool writeFloat(rapidjson::Writer<rapidjson::StringBuffer>* writer, const char* key, float value);
    // Writes `key` and the integer `value`.
    static bool writeInt32(rapidjson::Writer<rapidjson::StringBuffer>* writer, const char* key,
                           int32_t value);
};

}  // namespace VelnoraCpp
