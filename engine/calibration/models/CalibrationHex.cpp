/*
 * Merges scan counts into a hexagon entry and converts the entry to and from JSON, deriving the z
 * index on reading.
 */
#include "engine/calibration/models/CalibrationHex.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

void CalibrationHex::incrementHex(int32_t numWifi, int32_t numBle) {
    // The larger count wins and nothing is summed: a held 5 stays 5 when given 3 and becomes 8
    // when given 8, so repeating a call changes nothing.
    numWifi_ = std::max(numWifi_, numWifi);
    numBle_ = std::max(numBle_, numBle);
}

bool CalibrationHex::deserializeFromObj(const rapidjson::Value& obj) {
    int32_t floorId = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t wifi = 0;
    int32_t ble = 0;
    if (!JsonMember::readInt32(obj, "FloorId", &floorId) || !JsonMember::readInt32(obj, "XIdx", &x) ||
        !JsonMember::readInt32(obj, "YIdx", &y) || !JsonMember::readInt32(obj, "NumWifi", &wifi) ||
        !JsonMember::readInt32(obj, "NumBle", &ble)) {
        return false;
    }
    // Widened before negating, since the 32-bit sum could overflow; x -3 and y 5 give z -2. The
    // fields are assigned only after this check, which keeps a refused object from being half
    // read.
    const int64_t z = -static_cast<int64_t>(x) - static_cast<int64_t>(y);
    if (z < std::numeric_limits<int32_t>::min() || z > std::numeric_limits<int32_t>::max()) return false;
    floorId_ = floorId;
    xIdx_ = x;
    yIdx_ = y;
    zIdx_ = static_cast<int32_t>(z);
    numWifi_ = wifi;
    numBle_ = ble;
    return true;
}

bool CalibrationHex::serializeToWriter(Writer* writer) const {
    if (!writer->StartObject()) return false;
    // The chain stops at the first failed write, leaving the object open in the writer.
    return JsonMember::writeInt32(writer, "FloorId", floorId_) &&
           JsonMember::writeInt32(writer, "XIdx", xIdx_) && JsonMember::writeInt32(writer, "YIdx", yIdx_) &&
           JsonMember::writeInt32(writer, "NumWifi", numWifi_) &&
           JsonMember::writeInt32(writer, "NumBle", numBle_) && writer->EndObject();
}

}  // namespace VelnoraCpp
