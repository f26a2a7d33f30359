#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/params/RssOptimizedParams.h"
#include "engine/core/params/RssOptimizedParamsBayesian.h"
#include "engine/core/params/RssProcessingParamsManual.h"
#include "engine/data-processing/wireless-rss/RssEnums.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

// How the fingerprints of one signal kind (Wi-Fi or BLE) of a building become position probabilities: a
// paradigm, the manual setting and the per-floor parameters of the two fitted paradigms. The per-floor
// getters fall back to the manual setting wherever the paradigm has no parameters for the floor.
//
// Built once with the building parameters. Copies share the per-floor maps, which never change; the
// paradigm and the manual setting change only while the developer overrides are applied at construction.
class RssCalcParams {
  public:
    using BayesianMap = HashMap<int32_t, RssOptimizedParamsBayesian>;
    using MaxLikelihoodMap = HashMap<int32_t, RssOptimizedParams>;

    // Paradigm, manual setting and per-floor entries of the message (a later entry for a floor replaces an
    // earlier one). When the per-floor entries fail `validate`, both maps are dropped (logged), so that
    // every floor uses the manual setting.
    explicit RssCalcParams(const PositioningProto::RssCalcParams& message);
    RssCalcParams(const RssCalcParams&) = default;
    RssCalcParams& operator=(const RssCalcParams&) = default;
    virtual ~RssCalcParams() = default;

    RssEnums::Paradigm getParadigm() const { return paradigm_; }
    void setParadigm(RssEnums::Paradigm paradigm) { paradigm_ = paradigm; }
    const RssProcessingParamsManual& getManual() const { return manual_; }
    void setManual(const RssProcessingParamsManual& manual) { manual_ = manual; }
    // The per-floor maps; null when the message had no entries or they failed validation.
    const std::shared_ptr<const BayesianMap>& getBayesianMap() const { return bayesian_; }
    const std::shared_ptr<const MaxLikelihoodMap>& getMaxLikelihoodMap() const { return maxLikelihood_; }

    // The floor's Bayesian or maximum-likelihood parameters; null when there are none.
    std::shared_ptr<const RssOptimizedParamsBayesian> getBayesianParamsForFloor(int32_t floor) const;
    std::shared_ptr<const RssOptimizedParams> getMaxLikelihoodParamsForFloor(int32_t floor) const;

    // The paradigm in force on the floor: the chosen fitted paradigm when the floor has parameters for it,
    // otherwise RSS_MANUAL.
    RssEnums::Paradigm getParadigmOrDefaultForFloor(int32_t floor) const;
    // The calculator, 5 GHz switch and probability calculation of the floor's parameters in force (the
    // manual ones under RSS_MANUAL).
    RssEnums::Type getRssCalcAlgoOrDefaultForFloor(int32_t floor) const;
    bool use5GHzForFloor(int32_t floor) const;
    RssEnums::RssProbabilityCalc getRssProbabilityCalcType(int32_t floor) const;
    // The threshold of the floor's parameters in force: the relative threshold of a maximum-likelihood
    // entry, the fused threshold of a Bayesian one, else the manual relative threshold.
    float getFusedProbThresholdForFloor(int32_t floor) const;

    // True when, in each per-floor map that is set and not empty, every entry has the calculator of the
    // map's first entry (in the map's walk order; a null first entry fails, later null entries are
    // skipped). The two maps may use different calculators.
    bool validate() const;

    // The paradigm of a message value: 1 RSS_MAX_LIKELIHOOD, 2 RSS_BAYESIAN, any other value RSS_MANUAL.
    static RssEnums::Paradigm getParadigm(PositioningProto::RssCalcParadigm paradigm);
    // The probability calculation of a message value: 10 CLUSTER_PROBS, any other value (0 and 20
    // included) FLAT_GAUSSIAN.
    static RssEnums::RssProbabilityCalc getProbabilityCalc(PositioningProto::RssProbabilityCalc calc);

  private:
    RssEnums::Paradigm paradigm_;
    RssProcessingParamsManual manual_;
    std::shared_ptr<const BayesianMap> bayesian_;
    std::shared_ptr<const MaxLikelihoodMap> maxLikelihood_;
};

}  // namespace VelnoraCpp
