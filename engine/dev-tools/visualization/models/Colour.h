#pragma once

#include <cstdint>

#include <rapidjson/document.h>

#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A display colour of the developer plots: red, green, blue and alpha (the opacity, 255 opaque), each a
// signed 16-bit component whose values in use lie in 0 to 255. Its JSON form is {"r","g","b","a"} with
// JSON integers. A value without a lock; colours shared between threads are never changed.
class Colour : public JSONBase {
  public:
    Colour(int16_t r, int16_t g, int16_t b, int16_t a);
    // Red, green and blue of `colour`; alpha = opacity × 255 truncated toward zero (0.5 gives 127). An
    // opacity that is not a number gives 0; a product beyond the 16-bit range is held at its limit.
    Colour(const Colour& colour, float opacity);
    Colour(const Colour&) = default;
    Colour& operator=(const Colour&) = default;
    virtual ~Colour() = default;

    int16_t getR() const { return r_; }
    int16_t getG() const { return g_; }
    int16_t getB() const { return b_; }
    int16_t getA() const { return a_; }

    // Reads the integer members "r", "g", "b" and "a". False, and the colour unchanged, when one is
    // missing, not an integer, or outside the signed 16-bit range.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes one object {"r","g","b","a"}.
    bool serializeToWriter(Writer* writer) const override;

    // Writes the members "r", "g", "b" and "a" of `colour` into the object the writer is in.
    static bool appendSerialize(const Colour& colour, Writer* writer);

  private:
    int16_t r_;
    int16_t g_;
    int16_t b_;
    int16_t a_;
};

}  // namespace VelnoraCpp
