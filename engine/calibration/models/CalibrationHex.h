#pragma once

#include <cstdint>

#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// One hexagon's entry of a hex-score update: the floor, the hexagon's cube indices and the Wi-Fi and BLE
// scan counts to add there. Written as {"FloorId","XIdx","YIdx","NumWifi","NumBle"}; the z index is not
// written and reads as -XIdx - YIdx. A plain value; not synchronised.
class CalibrationHex : public JSONBase {
  public:
    // Floor and indices -1, counts 0.
    CalibrationHex() = default;
    // Floor and indices -1.
    CalibrationHex(int32_t numWifi, int32_t numBle) : numWifi_(numWifi), numBle_(numBle) {}
    CalibrationHex(int32_t floorId, int32_t xIdx, int32_t yIdx, int32_t zIdx, int32_t numWifi, int32_t numBle)
        : floorId_(floorId), xIdx_(xIdx), yIdx_(yIdx), zIdx_(zIdx), numWifi_(numWifi), numBle_(numBle) {}
    virtual ~CalibrationHex() = default;

    int32_t getFloorId() const { return floorId_; }
    int32_t getXIdx() const { return xIdx_; }
    int32_t getYIdx() const { return yIdx_; }
    int32_t getZIdx() const { return zIdx_; }
    int32_t getNumWifi() const { return numWifi_; }
    int32_t getNumBle() const { return numBle_; }
    void setFloorId(int32_t floorId) { floorId_ = floorId; }
    void setXIdx(int32_t xIdx) { xIdx_ = xIdx; }
    void setYIdx(int32_t yIdx) { yIdx_ = yIdx; }
    void setZIdx(int32_t zIdx) { zIdx_ = zIdx; }
    void setNumWifi(int32_t numWifi) { numWifi_ = numWifi; }
    void setNumBle(int32_t numBle) { numBle_ = numBle; }
    // Raises each count to the given one when that is larger.
    void incrementHex(int32_t numWifi, int32_t numBle);

    // Needs all five members as 32-bit integers; the z index becomes -XIdx - YIdx, and indices whose
    // sum leaves the 32-bit range are refused. A refused object is left unchanged.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    bool serializeToWriter(Writer* writer) const override;

  private:
    int32_t floorId_ = -1;
    int32_t xIdx_ = -1;
    int32_t yIdx_ = -1;
    int32_t zIdx_ = -1;
    int32_t numWifi_ = 0;
    int32_t numBle_ = 0;
};

}  // namespace VelnoraCpp
