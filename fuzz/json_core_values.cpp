// Reads arbitrary bytes as the JSON text of each core value class (zones, accuracies, timed points,
// positions and position lists). Nothing may crash, and a text that a class accepted and wrote out again
// must read back into an equal value: the same text once more.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/models/AccuracyTime.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/PositionVector.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/models/Zone.h"

namespace {

using VelnoraCpp::JSONBase;

template <typename T, typename Make>
void roundTrip(const std::string& text, const char* name, Make make) {
    T value = make();
    if (!value.deserialize(text)) return;
    const std::string written = value.serialize();
    if (written.empty()) {
        std::fprintf(stderr, "%s: accepted text could not be written\n", name);
        std::abort();
    }
    T again = make();
    if (!again.deserialize(written) || again.serialize() != written) {
        std::fprintf(stderr, "%s: %s does not read back equal\n", name, written.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    using namespace VelnoraCpp;
    roundTrip<Zone>(text, "Zone", [] { return Zone(); });
    roundTrip<MercatorZone>(text, "MercatorZone", [] { return MercatorZone(); });
    roundTrip<EntityZone>(text, "EntityZone", [] { return EntityZone(-1, -1, -1, -1); });
    roundTrip<AccuracyTime>(text, "AccuracyTime", [] { return AccuracyTime(); });
    roundTrip<PointAccuracy>(text, "PointAccuracy", [] { return PointAccuracy(0.0, 0.0, 0.0f, 0.0f, 0.0f); });
    roundTrip<MercatorTime>(text, "MercatorTime", [] { return MercatorTime(0.0, 0.0); });
    roundTrip<Position>(text, "Position", [] { return Position(); });
    roundTrip<PositionWeight>(text, "PositionWeight", [] { return PositionWeight(); });
    roundTrip<PositionVector>(text, "PositionVector", [] { return PositionVector(); });
    return 0;
}
