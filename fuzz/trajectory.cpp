// A developer plot's path is read back from JSON text (a file or the host). Arbitrary text is read as a
// trajectory. Nothing may crash; a text that is not read leaves the list as it was; a text that is read
// appends its readable positions, and writing the list gives a text that reads back, into an empty
// trajectory, to the same text, and that appends the same positions once more to a full one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "engine/core/models/Position.h"
#include "engine/core/models/Trajectory.h"

namespace {

using VelnoraCpp::Position;
using VelnoraCpp::Trajectory;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "trajectory: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // A trajectory that already holds a position: reads append, failed reads change nothing.
    Trajectory trajectory({Position(1, 2, 3, 10.0, 20.0, 0.0, 1.0f, 1.0f, 0.0f, 1000.0)});
    const std::string before = trajectory.serialize();
    check(!before.empty(), "the held position is not written");
    if (!trajectory.deserialize(text)) {
        check(trajectory.getTrajectory().size() == 1 && trajectory.serialize() == before,
              "a failed read changed the list");
        return 0;
    }
    const size_t count = trajectory.getTrajectory().size();
    const std::string written = trajectory.serialize();
    check(!written.empty(), "a read list is not written");

    Trajectory again;
    check(again.deserialize(written), "the written list is not read");
    check(again.getTrajectory().size() == count && again.serialize() == written,
          "the written list does not read back equal");
    check(again.deserialize(written) && again.getTrajectory().size() == 2 * count,
          "a second read does not append");

    rapidjson::Document document;
    check(!Trajectory().deserializeFromObj(document), "a trajectory read from an object");
    return 0;
}
