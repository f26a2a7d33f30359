#pragma once

#include <cstdint>

#include "engine/core/params/DataFusionConfig.h"
#include "engine/core/params/InjectionConfig.h"
#include "engine/core/params/MotionModelConfig.h"
#include "engine/core/params/PredictedPathConfig.h"
#include "engine/core/params/RelativeMagFieldConfig.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The algorithm part of a building's parameters for the running device: which optional sources the
// building wants processed, where positions are valid, and the tuning of predicted paths, the motion
// model, data fusion, relative magnetic-field matching and injection. Read-only once built; copies share
// the per-floor maps.
class AlgorithmConfigParams {
  public:
    // Where positions count as valid.
    enum ValidPositioningAreas : int32_t {
        CALIBRATED_AREAS_AND_PATHWAYS = 0,
        PATHWAYS_ONLY = 1,
        ACCESSIBLE_AREAS = 2,
    };

    // Switches through BuildingParams::doesOsProcessingTypeMatch (IMDF on when the message does not say);
    // the valid areas of the first pair for the running device (Current::device_type), else PATHWAYS_ONLY on
    // iOS and CALIBRATED_AREAS_AND_PATHWAYS elsewhere; absent configurations give their defaults.
    explicit AlgorithmConfigParams(const PositioningProto::AlgorithmConfigParams& message);
    virtual ~AlgorithmConfigParams() = default;

    bool processGps() const { return process_gps_; }
    bool processWifiConnectivity() const { return process_wifi_connectivity_; }
    bool processApHandOff() const { return process_ap_hand_off_; }
    bool processBleAdHoc() const { return process_ble_ad_hoc_; }
    bool processImdf() const { return process_imdf_; }
    ValidPositioningAreas getValidPositioningAreas() const { return valid_positioning_areas_; }

    const PredictedPathConfig& getPredictedPathConfig() const { return predicted_path_; }
    const MotionModelConfig& getMotionModelConfig() const { return motion_model_; }
    const DataFusionConfig& getDataFusionConfig() const { return data_fusion_; }
    const RelativeMagFieldConfig& getRelativeMagFieldConfig() const { return relative_mag_field_; }
    const InjectionConfig& getInjectionConfig() const { return injection_; }

    // The per-floor values in force on `floor` (a floor id greater than 0 with an entry gets the entry,
    // any other id the building value).
    bool usePredictedPath(int32_t floor) const { return getPredictedPathParams(floor).isEnabled(); }
    const PredictedPathParams& getPredictedPathParams(int32_t floor) const {
        return predicted_path_.getPredictedPathParams(floor);
    }
    const MotionModelParams& getMotionModelParams(int32_t floor) const {
        return motion_model_.getMotionModelParams(floor);
    }
    const DataFusionParams& getDataFusionParams(int32_t floor) const {
        return data_fusion_.getDataFusionParams(floor);
    }
    InjectionConfig::InjectionLevel getInjectionLevel(int32_t floor) const {
        return injection_.getInjectionLevel(floor);
    }

    // The areas of a message value: 10 PATHWAYS_ONLY, 30 ACCESSIBLE_AREAS, any other value
    // CALIBRATED_AREAS_AND_PATHWAYS.
    static ValidPositioningAreas convertValidPositioningAreas(PositioningProto::ValidPositioningAreas areas);

  private:
    bool process_gps_;
    bool process_wifi_connectivity_;
    bool process_ap_hand_off_;
    bool process_ble_ad_hoc_;
    bool process_imdf_;
    ValidPositioningAreas valid_positioning_areas_;
    PredictedPathConfig predicted_path_;
    MotionModelConfig motion_model_;
    DataFusionConfig data_fusion_;
    RelativeMagFieldConfig relative_mag_field_;
    InjectionConfig injection_;
};

}  // namespace VelnoraCpp
