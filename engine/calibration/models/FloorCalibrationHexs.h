#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/HexLayer.h"

namespace CalibrationProto {
class FloorCalibrationHexes;
}  // namespace CalibrationProto

namespace VelnoraCpp {

class CalibrationHex;
class FloorHeatMap;

// The calibration hexes of one floor: per hexagon a Wi-Fi scan count, a BLE scan count and a combined
// score between 0 and 1, in three layers on one hex grid. A hexagon belongs to the floor's calibration
// hexes exactly when the combined score layer holds it. No lock: built on the map-data loading thread;
// later updates need the caller's exclusion from readers.
class FloorCalibrationHexs {
  public:
    static constexpr char kLogTag[] = "FloorCalibrationHexes:";

    // The floor's grid from the message's grid parameters, and every listed hexagon with counts 0 and
    // score 0 (the hex kind is not read).
    FloorCalibrationHexs(int32_t floorId, const CalibrationProto::FloorCalibrationHexes& message);
    // Empty layers on `gridParams`.
    FloorCalibrationHexs(int32_t floorId, const HexGridParams& gridParams);
    virtual ~FloorCalibrationHexs() = default;

    int32_t getFloorId() const { return floorId_; }

    // Adds `wifi` and `ble` scans to the hexagon (x, y, z) and updates its combined score; a hexagon not
    // held yet joins all three layers.
    void addOrUpdateCalibrationHex(int32_t x, int32_t y, int32_t z, float wifi, float ble);
    // The same with a record's indices and counts, when the record is for this floor; records for other
    // floors change nothing.
    void addOrUpdateCalibrationHex(const CalibrationHex& hex);
    // Recomputes the hexagon's combined score from its counts:
    // min(0.8 x wifi / 1 + 0.2 x min(ble / 25, 0.5), 1).
    void updateCombinedScore(const HexCube& hex);
    // Whether the hexagon is one of the floor's calibration hexes.
    bool containsHex(const HexCube& hex) const;
    // The hexagon's combined score; 0 when it is not held.
    float getCombinedScore(const HexCube& hex) const;
    // The grid of the floor's layers.
    std::shared_ptr<HexGridParams> getHexGridParams() const;
    // The floor's Wi-Fi and BLE scan counts at the hexagon; 0 when it is not held.
    float getWifiCount(const HexCube& hex) const { return wifiCountLayer_->getValue(hex); }
    float getBleCount(const HexCube& hex) const { return bleCountLayer_->getValue(hex); }
    // The developer heat map of the floor for the building (propertyId, buildingId): the combined scores
    // smoothed with a Gaussian of radius 2, one coloured hexagon per smoothed value.
    std::shared_ptr<FloorHeatMap> getFloorHeatMap(int32_t propertyId, int32_t buildingId) const;

  private:
    int32_t floorId_;
    std::shared_ptr<HexLayer> wifiCountLayer_;
    std::shared_ptr<HexLayer> bleCountLayer_;
    float wifiNormaliser_ = 1.0f;
    float bleNormaliser_ = 25.0f;
    float wifiWeight_ = 0.8f;
    float bleWeight_ = 0.2f;
    std::shared_ptr<HexLayer> combinedScoreLayer_;
    int32_t heatMapRadius_ = 2;
    float heatMapSigma_ = 5.0f;
    float heatMapOpacity_ = 0.255f;
    float heatMapScoreFactor_ = 2.0f;
};

}  // namespace VelnoraCpp
