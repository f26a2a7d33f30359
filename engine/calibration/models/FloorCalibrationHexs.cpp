#include "engine/calibration/models/FloorCalibrationHexs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/proto/CalibrationProto.pb.h"

namespace VelnoraCpp {

namespace {

// The largest BLE term before weighting: BLE scans alone never make a hexagon fully calibrated.
constexpr float kMaxBleTerm = 0.5f;
constexpr float kMaxScore = 1.0f;

}  // namespace

FloorCalibrationHexs::FloorCalibrationHexs(int32_t floorId,
                                           const CalibrationProto::FloorCalibrationHexes& message)
    : floorId_(floorId),
      wifiCountLayer_(std::make_shared<HexLayer>(message.gridparams())),
      bleCountLayer_(std::make_shared<HexLayer>(message.gridparams())),
      combinedScoreLayer_(std::make_shared<HexLayer>(message.gridparams())) {
    for (const CalibrationProto::CalibrationHex& hex : message.hexes()) {
        // -x - y in 64 bits: indices near the int limits must not overflow.
        const int64_t z = -static_cast<int64_t>(hex.xidx()) - static_cast<int64_t>(hex.yidx());
        if (z < INT32_MIN || z > INT32_MAX) continue;
        addOrUpdateCalibrationHex(hex.xidx(), hex.yidx(), static_cast<int32_t>(z), 0.0f, 0.0f);
    }
}

FloorCalibrationHexs::FloorCalibrationHexs(int32_t floorId, const HexGridParams& gridParams)
    : floorId_(floorId),
      wifiCountLayer_(std::make_shared<HexLayer>(gridParams)),
      bleCountLayer_(std::make_shared<HexLayer>(gridParams)),
      combinedScoreLayer_(std::make_shared<HexLayer>(gridParams)) {}

void FloorCalibrationHexs::addOrUpdateCalibrationHex(int32_t x, int32_t y, int32_t z, float wifi, float ble) {
    const HexCube hex(x, y, z);
    wifiCountLayer_->setValue(hex, wifiCountLayer_->getValue(hex) + wifi);
    bleCountLayer_->setValue(hex, bleCountLayer_->getValue(hex) + ble);
    updateCombinedScore(hex);
}

void FloorCalibrationHexs::updateCombinedScore(const HexCube& hex) {
    const float w = wifiCountLayer_->getValue(hex) / wifiNormaliser_;
    const float b = std::min(bleCountLayer_->getValue(hex) / bleNormaliser_, kMaxBleTerm);
    const float score = std::min(std::fma(wifiWeight_, w, bleWeight_ * b), kMaxScore);
    combinedScoreLayer_->setValue(hex, score);
}

bool FloorCalibrationHexs::containsHex(const HexCube& hex) const {
    return combinedScoreLayer_ != nullptr && combinedScoreLayer_->contains(hex);
}

float FloorCalibrationHexs::getCombinedScore(const HexCube& hex) const {
    return combinedScoreLayer_ == nullptr ? 0.0f : combinedScoreLayer_->getValue(hex);
}

std::shared_ptr<HexGridParams> FloorCalibrationHexs::getHexGridParams() const {
    if (combinedScoreLayer_ == nullptr) return nullptr;
    return std::make_shared<HexGridParams>(combinedScoreLayer_->getGridParams());
}

}  // namespace VelnoraCpp
