// The surveyor's ground-truth marks as the host hands them over: arbitrary text read as a list of marks.
// Nothing may crash, and a list that reads with at least one mark is written and read back to the same
// text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/calibration/events/GroundTruthEventVector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using VelnoraCpp::GroundTruthEventVector;
    const std::string text(reinterpret_cast<const char*>(data), size);
    GroundTruthEventVector marks;
    if (!marks.deserialize(text) || marks.getEvents().empty()) return 0;
    const std::string written = marks.serialize();
    GroundTruthEventVector again;
    if (written.empty() || !again.deserialize(written) || again.serialize() != written) {
        std::fprintf(stderr, "ground_truth_json: %s does not read back equal\n", written.c_str());
        std::abort();
    }
    return 0;
}
