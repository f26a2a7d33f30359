/*
 * Holds a colour as four signed 16-bit channels and converts it to and from a JSON object with the
 * members r, g, b and a. Channels are limited to the 16-bit range, not to 0 to 255.
 */
#include "engine/dev-tools/visualization/models/Colour.h"

#include <cmath>
#include <limits>

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

namespace {

// opacity × 255 truncated toward zero, without the undefined conversion of NaN or out-of-range values.
int16_t alphaOfOpacity(float opacity) {
    // An opacity of 0.4 gives 102, and 0.5 gives 127 from 127.5. An opacity of 2 passes through as
    // 510, since the clamps below act only at the 16-bit limits.
    const float alpha = opacity * 255.0f;
    if (std::isnan(alpha)) return 0;
    if (alpha >= static_cast<float>(std::numeric_limits<int16_t>::max()))
        return std::numeric_limits<int16_t>::max();
    if (alpha <= static_cast<float>(std::numeric_limits<int16_t>::min()))
        return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(alpha);
}

bool readInt16(const rapidjson::Value& obj, const char* key, int16_t* out) {
    int32_t value = 0;
    if (!JsonMember::readInt32(obj, key, &value)) return false;
    // Checked before the cast, which would otherwise turn 70000 into 4464.
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return false;
    *out = static_cast<int16_t>(value);
    return true;
}

}  // namespace

Colour::Colour(int16_t r, int16_t g, int16_t b, int16_t a) : r_(r), g_(g), b_(b), a_(a) {}

Colour::Colour(const Colour& colour, float opacity)
    : r_(colour.r_), g_(colour.g_), b_(colour.b_), a_(alphaOfOpacity(opacity)) {}

bool Colour::deserializeFromObj(const rapidjson::Value& obj) {
    // Read into locals first, so a missing or out-of-range member leaves the colour unchanged.
    int16_t r = 0;
    int16_t g = 0;
    int16_t b = 0;
    int16_t a = 0;
    if (!readInt16(obj, "r", &r) || !readInt16(obj, "g", &g) || !readInt16(obj, "b", &b) ||
        !readInt16(obj, "a", &a)) {
        return false;
    }
    r_ = r;
    g_ = g;
    b_ = b;
    a_ = a;
    return true;
}

bool Colour::serializeToWriter(Writer* writer) const {
    return writer->StartObject() && appendSerialize(*this, writer) && writer->EndObject();
}

// Writes the members without the enclosing braces, so the writer must already be inside an object;
// the first failed write skips the rest.
bool Colour::appendSerialize(const Colour& colour, Writer* writer) {
    return JsonMember::writeInt32(writer, "r", colour.r_) && JsonMember::writeInt32(writer, "g", colour.g_) &&
           JsonMember::writeInt32(writer, "b", colour.b_) && JsonMember::writeInt32(writer, "a", colour.a_);
}

}  // namespace VelnoraCpp
