#pragma once

#include <cstdint>
#include <string>

#include "engine/core/params/DissimilarityScoreProcAlgoType.h"
#include "engine/core/params/DissimilarityScoreType.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The relative magnetic-field matching of a building: whether it runs on this device and its settings,
// with the developer's overrides applied. A value type, read-only once built.
class RelativeMagFieldConfig {
  public:
    // Each value from the message when present (the switch through
    // BuildingParams::doesOsProcessingTypeMatch), else its default: off, every 10 steps, history 30 (at
    // least 10), perturbation level 2, constant scale 5, threshold 40, variance score, no partial history,
    // large-score weight 0.05. Then checkDeveloperParams.
    explicit RelativeMagFieldConfig(const PositioningProto::RelativeMagFieldConfig& message);
    virtual ~RelativeMagFieldConfig() = default;

    bool isEnabled() const { return enabled_; }
    // Matching runs on every step whose count is a multiple of this number.
    int32_t getStepFrequency() const { return stepFrequency_; }
    // Steps of magnetic history needed before matching runs, and the fewest that are matched.
    int32_t getHistory() const { return history_; }
    int32_t getMinHistory() const { return minHistory_; }
    int32_t getPerturbationLevel() const { return perturbationLevel_; }
    DissimilarityScoreProcAlgoType getScoreProcAlgoType() const { return scoreProcAlgoType_; }
    float getScoreDistributionScale() const { return scoreDistributionScale_; }
    // Score threshold for a magnetic update.
    float getScoreThreshold() const { return scoreThreshold_; }
    DissimilarityScoreType getScoreType() const { return scoreType_; }
    // Whether a partial history may drive a magnetic update.
    bool allowPartialHistory() const { return allowPartialHistory_; }
    // Weight share of large scores.
    float getLargeScoreWeightPercentage() const { return largeScoreWeightPercentage_; }

    // Applies the developer overrides (DeveloperParams): the magnetic-field switch when it holds a value;
    // of the developer's magnetic settings the numeric ones greater than 0, and always the two score kinds
    // and the partial-history switch.
    void checkDeveloperParams();

    // "CONSTANT_SCALE", "VARIABLE_SCALE"; "UNKNOWN" for any other value.
    static std::string debugLogDissimilarityScoreProcAlgoType(DissimilarityScoreProcAlgoType type);
    // "VARIANCE", "VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY"; "UNKNOWN" for any other value.
    static std::string debugLogDissimilarityScoreType(DissimilarityScoreType type);

  private:
    bool enabled_;
    int32_t stepFrequency_;
    int32_t history_;
    int32_t minHistory_;
    int32_t perturbationLevel_;
    DissimilarityScoreProcAlgoType scoreProcAlgoType_;
    float scoreDistributionScale_;
    float scoreThreshold_;
    DissimilarityScoreType scoreType_;
    bool allowPartialHistory_;
    float largeScoreWeightPercentage_;
};

}  // namespace VelnoraCpp
