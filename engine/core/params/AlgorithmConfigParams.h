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

    bool processGps() const { return processGps_; }
    bool processWifiConnectivity() const { return processWifiConnectivity_; }
    bool processApHandOff() const { return processApHandOff_; }
    bool processBleAdHoc() const { return processBleAdHoc_; }
    bool processImdf() const { return process_imdf_; }
    ValidPositioningAreas getValidPositioningAreas() const { return validPositioningAreas_; }

    const PredictedPathConfig& getPredictedPathConfig() const { return predictedPath_; }
    const MotionModelConfig& getMotionModelConfig() const { return motionModel_; }
    const DataFusionConfig& getDataFusionConfig() const { return dataFusion_; }
    const RelativeMagFieldConfig& getRelativeMagFieldConfig() const { return relativeMagField_; }
    const InjectionConfig& getInjectionConfig() const { return injection_; }

    // The per-floor values in force on `floor` (a floor id greater than 0 with an entry gets the entry,
    // any other id the building value).
    bool usePredictedPath(int32_t floor) const { return getPredictedPathParams(floor).isEnabled(); }
    const PredictedPathParams& getPredictedPathParams(int32_t floor) const {
        return predictedPath_.getPredictedPathParams(floor);
    }
    const MotionModelParams& getMotionModelParams(int32_t floor) const {
        return motionModel_.getMotionModelParams(floor);
    }
    const DataFusionParams& getDataFusionParams(int32_t floor) const {
        return dataFusion_.getDataFusionParams(floor);
    }
    InjectionConfig::InjectionLevel getInjectionLevel(int32_t floor) const {
        return injection_.getInjectionLevel(floor);
    }

    // The areas of a message value: 10 PATHWAYS_ONLY, 30 ACCESSIBLE_AREAS, any other value
    // CALIBRATED_AREAS_AND_PATHWAYS.
    static ValidPositioningAreas convertValidPositioningAreas(PositioningProto::ValidPositioningAreas areas);

  private:
    bool processGps_;
    bool processWifiConnectivity_;
    bool processApHandOff_;
    bool processBleAdHoc_;
    bool process_imdf_;
    ValidPositioningAreas validPositioningAreas_;
    PredictedPathConfig predictedPath_;
    MotionModelConfig motionModel_;
    DataFusionConfig dataFusion_;
    RelativeMagFieldConfig relativeMagField_;
    InjectionConfig injection_;
};

}  // namespace VelnoraCpp
