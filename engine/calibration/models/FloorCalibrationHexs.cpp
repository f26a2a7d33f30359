/*
 * Turns Wi-Fi and BLE scan counts per hexagon into a capped score, and those scores into a
 * coloured heat map. Counts enter through the five-argument addOrUpdateCalibrationHex, which
 * writes the two count layers and then has updateCombinedScore derive the score from them. Scores
 * are stored, not computed on reading, so a change to a count must be followed by
 * updateCombinedScore for the same hexagon. getFloorHeatMap reads only the score layer.
 */
#include "engine/calibration/models/FloorCalibrationHexs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/calibration/models/CalibrationHex.h"
#include "engine/dev-tools/visualization/HeatMapHelper.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/FloorHeatMap.h"
#include "engine/map-data/models/building/HeatMapItem.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The largest BLE term before weighting: BLE scans alone never make a hexagon fully calibrated.
constexpr float kMaxBleTerm = 0.5f;
// The Wi-Fi term has no cap of its own: 2 Wi-Fi scans already give 0.8 x 2 = 1.6, which is stored
// as 1.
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
        // With both indices at 2000000000, z would be -4000000000, which does not fit in 32 bits.
        // Such a hexagon is left out and the rest still load.
        if (z < INT32_MIN || z > INT32_MAX) continue;
        // Adding counts of 0 still writes all three layers, which is what makes the hexagon a
        // member. One listed twice ends up the same.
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
    // Must follow both count writes, since the score is read back from the layers.
    updateCombinedScore(hex);
}

void FloorCalibrationHexs::addOrUpdateCalibrationHex(const CalibrationHex& hex) {
    if (hex.getFloorId() != floorId_) return;
    addOrUpdateCalibrationHex(hex.getXIdx(), hex.getYIdx(), hex.getZIdx(),
                              static_cast<float>(hex.getNumWifi()), static_cast<float>(hex.getNumBle()));
}

void FloorCalibrationHexs::updateCombinedScore(const HexCube& hex) {
    const float w = wifiCountLayer_->getValue(hex) / wifiNormaliser_;
    const float b = std::min(bleCountLayer_->getValue(hex) / bleNormaliser_, kMaxBleTerm);
    // With 1 Wi-Fi and 10 BLE scans, w = 1, b = 10 / 25 = 0.4 and the score is 0.8 + 0.2 x 0.4 =
    // 0.88. BLE alone stops at 0.2 x 0.5 = 0.1, reached from 13 scans on.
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
    // A copy, so a caller that changes it leaves the layer's grid as it is.
    return std::make_shared<HexGridParams>(combinedScoreLayer_->getGridParams());
}

std::shared_ptr<FloorHeatMap> FloorCalibrationHexs::getFloorHeatMap(int32_t propertyId,
                                                                    int32_t buildingId) const {
    auto heatMap = std::make_shared<FloorHeatMap>(propertyId, buildingId, floorId_);
    if (combinedScoreLayer_ == nullptr) return heatMap;
    const ParentMercatorOffset offset(propertyId, buildingId, floorId_, 0.0, 0.0);
    // The result is a layer of its own, so smoothing does not feed back into the stored scores.
    const HexLayer smoothed = combinedScoreLayer_->gaussianConvolution(heatMapRadius_, heatMapSigma_);
    const HexGridParams& grid = smoothed.getGridParams();
    for (const auto& [hex, score] : smoothed.getValues()) {
        auto polygon = std::make_shared<MapPolygon>(offset);
        polygon->addBoundary(hex.toPolygon(grid));
        auto centre = std::make_shared<Mercator>(hex.toMercator(grid));
        // Only the colour and the log use the scaled score. A smoothed 0.3 is coloured as 0.6, but
        // the item keeps 0.3.
        const float enhanced = heatMapScoreFactor_ * score;
        if (score > 0.5f) {
            debugLog.v("%s pId: %d -> xIdx,yIdx: (%d, %d), score: %.2f, enhancedScore: %.2f", kLogTag,
                       floorId_, hex.getXIdx(), hex.getYIdx(), static_cast<double>(score),
                       static_cast<double>(enhanced));
        }
        auto colour =
            HeatMapHelper::getColourFromScore(HeatMapHelper::Calibration, enhanced, heatMapOpacity_);
        heatMap->addHeatMapItem(std::make_shared<HeatMapItem>(offset, centre, polygon, score, colour));
    }
    return heatMap;
}

}  // namespace VelnoraCpp
