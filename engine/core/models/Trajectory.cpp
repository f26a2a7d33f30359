/*
 * Keeps an ordered list of positions and moves it to and from a JSON array, leaving the form of
 * each element to Position. Reading gathers elements in a local list and appends them to the
 * member only at the end, so a failed read keeps the earlier positions and two successful reads
 * add up.
 */
#include "engine/core/models/Trajectory.h"

#include <limits>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

Trajectory::Trajectory(const std::vector<Position>& positions) : positions_(positions) {}

void Trajectory::add(const IPosition& position) { positions_.push_back(Position::clone(position)); }

bool Trajectory::deserialize(const std::string& text) {
    rapidjson::Document document;
    if (!initDocument(text, document) || !document.IsArray()) return false;
    std::vector<Position> read;
    for (const rapidjson::Value& element : document.GetArray()) {
        Position position;
        if (position.deserializeFromObj(element)) read.push_back(position);
    }
    // A path of which no element could be read is a failed read, not an empty path.
    if (read.empty() && !document.Empty()) {
        const rapidjson::SizeType size = document.Size();
        // SizeType is unsigned, so a larger size is capped at the int maximum to suit the %d of
        // the log call.
        const int loggedSize = size > static_cast<rapidjson::SizeType>(std::numeric_limits<int>::max())
                                   ? std::numeric_limits<int>::max()
                                   : static_cast<int>(size);
        debugLog.e("%s deserialize failed: no element of the array is a position (size: %d)", kLogTag,
                   loggedSize);
        return false;
    }
    positions_.insert(positions_.end(), read.begin(), read.end());
    return true;
}

bool Trajectory::deserializeFromObj(const rapidjson::Value& /*obj*/) { return false; }

bool Trajectory::serializeToWriter(Writer* writer) const {
    if (!writer->StartArray()) return false;
    for (const Position& position : positions_) {
        // The first refused position ends the writing with the array still open, so the writer's
        // output is then incomplete JSON.
        if (!position.serializeToWriter(writer)) return false;
    }
    return writer->EndArray();
}

}  // namespace VelnoraCpp
