/*
 * Turns a JSON array of marks into shared GroundTruthEvent objects and back; reading appends to
 * the list already held, so a second read keeps the earlier marks as well.
 */
#include "engine/calibration/events/GroundTruthEventVector.h"

#include <algorithm>
#include <limits>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

bool GroundTruthEventVector::deserializeFromObj(const rapidjson::Value& obj) {
    const bool isArray = obj.IsArray();
    // The type test must come first, because RapidJSON's Empty may be called only on an array.
    if (!isArray || obj.Empty()) {
        const rapidjson::SizeType size = isArray ? obj.Size() : 0;
        debugLog.e(
            "%s deserialize failed due to non-array or size zero json.\nIsObj: %s, IsArray: %s (size: %d)",
            kLogTag, obj.IsObject() ? "Yes" : "No", isArray ? "Yes" : "No",
            static_cast<int>(std::min<rapidjson::SizeType>(size, std::numeric_limits<int>::max())));
        return false;
    }
    for (const rapidjson::Value& element : obj.GetArray()) {
        if (!element.IsObject()) continue;
        auto event = std::make_shared<GroundTruthEvent>();
        if (event->deserializeFromObj(element)) events_.push_back(std::move(event));
    }
    return true;
}

bool GroundTruthEventVector::serializeToWriter(Writer* writer) const {
    if (!writer->StartArray()) return false;
    for (const std::shared_ptr<GroundTruthEvent>& event : events_) {
        // A null entry is passed over; a mark that fails to write ends the call with the array
        // still open in the writer.
        if (event != nullptr && !event->serializeToWriter(writer)) return false;
    }
    return writer->EndArray();
}

}  // namespace VelnoraCpp
