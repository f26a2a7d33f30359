// Point JSON arrives from the host and from files. Arbitrary text is read as each point class; text
// that is accepted must write again (the values read are finite), and that writing must read back to
// the same coordinates, bit for bit, and write the same text again. The sanitizers catch any fault.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/geometry/models/core-models/Point.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <typename PointType>
void roundTrip(const std::string& text) {
    PointType point(0.0, 0.0, 3.0);
    if (!point.deserialize(text)) {
        return;
    }
    const std::string written = point.serialize();
    if (written.empty()) {
        std::abort();
    }
    PointType again(1.0, 1.0);
    if (!again.deserialize(written) || !sameBits(again.getX(), point.getX()) ||
        !sameBits(again.getY(), point.getY()) || again.serialize() != written) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    roundTrip<VelnoraCpp::Point>(text);
    roundTrip<VelnoraCpp::Mercator>(text);
    return 0;
}
