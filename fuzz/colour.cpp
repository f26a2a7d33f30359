// The developer plots' colours are read from JSON objects {"r","g","b","a"} inside larger texts. Arbitrary
// text is parsed, and every value in it (the root and each nested value, up to a bound) is read as a
// colour. Nothing may crash; a value that is not read leaves the colour as it was; a colour that is read
// writes a text that reads back to the same colour; fading a read colour with any opacity (NaN, the
// infinities and huge values included) keeps its red, green and blue. The whole text is also read through
// Colour::deserialize.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/dev-tools/visualization/models/Colour.h"
#include "engine/utils/helpers/JSONBase.h"

namespace {

using VelnoraCpp::Colour;
using VelnoraCpp::JSONBase;

// At most this many values of one text are read as colours, so that a deep or long text stays quick.
constexpr size_t kMaxValues = 256;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "colour: %s\n", what);
        std::abort();
    }
}

bool same(const Colour& a, const Colour& b) {
    return a.getR() == b.getR() && a.getG() == b.getG() && a.getB() == b.getB() && a.getA() == b.getA();
}

void readColour(const rapidjson::Value& value) {
    const Colour untouched(-7, 300, 0, 12);
    Colour colour = untouched;
    if (!colour.deserializeFromObj(value)) {
        check(same(colour, untouched), "a failed read changed the colour");
        return;
    }
    const std::string written = colour.serialize();
    check(!written.empty(), "a read colour is not written");
    Colour again = untouched;
    check(again.deserialize(written) && same(again, colour), "the written colour does not read back equal");

    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (const float opacity :
         {0.0f, 0.5f, 1.0f, -1.0f, 128.5f, 1e30f, -1e30f, kInf, -kInf,
          std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()}) {
        const Colour faded(colour, opacity);
        check(faded.getR() == colour.getR() && faded.getG() == colour.getG() && faded.getB() == colour.getB(),
              "fading changed red, green or blue");
        if (std::isnan(opacity)) check(faded.getA() == 0, "a NaN opacity does not give alpha 0");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Colour whole(1, 2, 3, 4);
    whole.deserialize(text);

    rapidjson::Document document;
    if (!JSONBase::initDocument(text, document)) return 0;
    // Breadth first over the tree, from the root.
    std::vector<const rapidjson::Value*> pending = {&document};
    for (size_t next = 0; next < pending.size() && next < kMaxValues; ++next) {
        const rapidjson::Value& value = *pending[next];
        readColour(value);
        if (value.IsObject()) {
            for (const auto& member : value.GetObject()) pending.push_back(&member.value);
        } else if (value.IsArray()) {
            for (const auto& element : value.GetArray()) pending.push_back(&element);
        }
    }
    return 0;
}
