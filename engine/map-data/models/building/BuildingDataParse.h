#pragma once

#include <google/protobuf/arena.h>

#include <cstdint>
#include <memory>

#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/DebugLog.h"

namespace google::protobuf {
class MessageLite;
}  // namespace google::protobuf

namespace VelnoraCpp {

// The data-type codes of a building's stored map-data items that the building data and its parts read.
namespace BuildingDataCode {
inline constexpr int32_t kAccessPointInfos = 50;
inline constexpr int32_t kBarometerLandmarks = 150;
inline constexpr int32_t kBeaconInfos = 200;
// The calibration hexes lie outside the building data-type enumeration.
inline constexpr int32_t kCalibrationHexes = 301;
inline constexpr int32_t kCartoCssZipFile = 480;
inline constexpr int32_t kClusters = 600;
inline constexpr int32_t kEntities = 800;
inline constexpr int32_t kEntrances = 900;
inline constexpr int32_t kMagneticMap = 1203;
inline constexpr int32_t kMixedHexGrid = 1301;
inline constexpr int32_t kNodes = 1400;
inline constexpr int32_t kParams = 1500;
inline constexpr int32_t kPoints = 1600;
inline constexpr int32_t kPolygons = 1700;
inline constexpr int32_t kPolylines = 1800;
inline constexpr int32_t kRssClusterMap = 1900;
inline constexpr int32_t kTransitions = 2500;
}  // namespace BuildingDataCode

// Reads one stored map-data item of a building into `message` and returns whether it holds a message.
// An empty item is the encoding of a message without fields (a building without points, say) and reads
// as the default message; any other bytes that the parser rejects give false, and the caller then
// builds nothing from them, so the part that needed them fails its validation.
inline bool parseBuildingDataItem(ByteArray& bytes, google::protobuf::MessageLite& message) {
    return bytes.getLength() == 0 || bytes.parseToProtobuf(message);
}

// A new `Built` made from the item read as `Message` (see parseBuildingDataItem); null when the item does
// not read.
template <typename Message, typename Built>
std::shared_ptr<Built> makeFromBuildingDataItem(ByteArray& bytes) {
    // Parsed on an arena: a large item holds hundreds of thousands of small objects, which the arena
    // allocates in a few blocks and frees at once. The models copy what they keep.
    google::protobuf::Arena arena;
    Message& message = *google::protobuf::Arena::CreateMessage<Message>(&arena);
    return parseBuildingDataItem(bytes, message) ? std::make_shared<Built>(message) : nullptr;
}

// Calls `visit(code, bytes)` for every item of `byteArrays` in the map's order; a null item is logged at
// error level with `nullItemText` and skipped.
template <typename Visit>
void forEachBuildingDataItem(const HashMap<int32_t, ByteArray>& byteArrays, const char* nullItemText,
                             Visit visit) {
    for (const auto& [code, bytes] : byteArrays) {
        if (bytes == nullptr) {
            debugLog.e("%s", nullItemText);
            continue;
        }
        visit(code, *bytes);
    }
}

}  // namespace VelnoraCpp
