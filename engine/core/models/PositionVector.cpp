/*
 * Reads a JSON array into a list of shared positions and writes the list back as an array. Each
 * element is handled by Position's own reader or writer. Reading is lenient towards single bad
 * elements but fails if none is usable, and a successful read adds to what the list already holds.
 */
#include "engine/core/models/PositionVector.h"

#include <limits>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

const char* yesNo(bool value) { return value ? "Yes" : "No"; }

}  // namespace

bool PositionVector::deserializeFromObj(const rapidjson::Value& obj) {
    const bool isArray = obj.IsArray();
    // isArray is tested first because rapidjson allows Empty() and Size() on arrays only.
    if (isArray && !obj.Empty()) {
        std::vector<std::shared_ptr<Position>> read;
        for (const rapidjson::Value& element : obj.GetArray()) {
            // Skipped before any member lookup, which rapidjson permits only on objects. From
            // [{valid}, 7, {valid}] two positions are appended.
            if (!element.IsObject()) continue;
            auto position = std::make_shared<Position>();
            if (position->deserializeFromObj(element)) read.push_back(std::move(position));
        }
        // A path of which no element could be read is a failed read, not an empty path.
        if (!read.empty()) {
            positions_.insert(positions_.end(), read.begin(), read.end());
            return true;
        }
    }
    // Also reached by a non-empty array without a readable position; the logged size is then above
    // 0. The size is unsigned, so it is capped at the largest int to suit %d.
    const rapidjson::SizeType size = isArray ? obj.Size() : 0;
    const int loggedSize = size > static_cast<rapidjson::SizeType>(std::numeric_limits<int>::max())
                               ? std::numeric_limits<int>::max()
                               : static_cast<int>(size);
    debugLog.e("%s deserialize failed due to non-array or size zero json.\nIsObj: %s, IsArray: %s (size: %d)",
               kLogTag, yesNo(obj.IsObject()), yesNo(isArray), loggedSize);
    return false;
}

bool PositionVector::serializeToWriter(JSONBase::Writer* writer) const {
    if (!writer->StartArray()) return false;
    for (const auto& position : positions_) {
        // Null entries can get in through the mutable getPositions() and are left out. An empty
        // list gives [], which deserializeFromObj rejects.
        if (position != nullptr && !position->serializeToWriter(writer)) return false;
    }
    return writer->EndArray();
}

}  // namespace VelnoraCpp
