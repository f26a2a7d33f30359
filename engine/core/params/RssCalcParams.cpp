/*
 * Holds the RSS calculation settings of a building and chooses, floor by floor, which of three
 * parameter sets answers a query. The constructor fills the optional per-floor maps and the manual
 * parameters, then drops both maps if validate finds mixed calculators. The queries for
 * calculator, 5 GHz use, probability type and threshold first ask getParadigmOrDefaultForFloor,
 * which names a map-based paradigm only if its map has an entry for the floor. Otherwise the
 * manual parameters answer.
 */
#include "engine/core/params/RssCalcParams.h"

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Whether every non-null entry of `map` has the calculator of its first entry; a null first entry fails.
template <typename Map>
bool haveOneProcessingType(const Map& map) {
    const auto first = map.begin();
    if (first == map.end()) return true;
    // The first entry supplies the type to compare with, so it cannot be null; null entries after
    // it are skipped.
    if (first->second == nullptr) return false;
    const RssEnums::Type type = first->second->getProcessingType();
    for (const auto& entry : map) {
        if (entry.second != nullptr && entry.second->getProcessingType() != type) return false;
    }
    return true;
}

}  // namespace

RssCalcParams::RssCalcParams(const PositioningProto::RssCalcParams& message)
    : paradigm_(getParadigm(message.rssparadigm())) {
    // An empty list leaves the map null, which the lookups treat as no entry on any floor.
    if (message.bayesian_size() > 0) {
        auto bayesian = std::make_shared<BayesianMap>();
        for (const auto& pair : message.bayesian()) {
            bayesian->set(pair.key(), std::make_shared<RssOptimizedParamsBayesian>(pair.value()));
        }
        bayesian_ = std::move(bayesian);
    }
    if (message.maximumlikelihood_size() > 0) {
        auto maxLikelihood = std::make_shared<MaxLikelihoodMap>();
        for (const auto& pair : message.maximumlikelihood()) {
            maxLikelihood->set(pair.key(), std::make_shared<RssOptimizedParams>(pair.value()));
        }
        maxLikelihood_ = std::move(maxLikelihood);
    }
    // The manual parameters are not part of validate, so they stay in force when the maps are
    // dropped.
    if (message.has_manual()) manual_ = RssProcessingParamsManual(message.manual());
    // Both maps go even if only one is mixed. paradigm_ keeps the configured value, but without
    // maps every floor resolves to RSS_MANUAL.
    if (!validate()) {
        debugLog.d("BuildingParams, bayesian and maximum likelihood not validated");
        bayesian_ = nullptr;
        maxLikelihood_ = nullptr;
    }
}

std::shared_ptr<const RssOptimizedParamsBayesian> RssCalcParams::getBayesianParamsForFloor(
    int32_t floor) const {
    // Unlike PerFloorValues there is no building value to fall back on; a null result is what
    // sends a floor to the manual parameters.
    return bayesian_ == nullptr ? nullptr : bayesian_->get(floor);
}

std::shared_ptr<const RssOptimizedParams> RssCalcParams::getMaxLikelihoodParamsForFloor(int32_t floor) const {
    return maxLikelihood_ == nullptr ? nullptr : maxLikelihood_->get(floor);
}

// The two map-based paradigms do not stand in for each other: with RSS_BAYESIAN configured and
// only a maximum likelihood entry for floor 3, floor 3 gets RSS_MANUAL.
RssEnums::Paradigm RssCalcParams::getParadigmOrDefaultForFloor(int32_t floor) const {
    if (paradigm_ == RssEnums::RSS_MAX_LIKELIHOOD && getMaxLikelihoodParamsForFloor(floor) != nullptr) {
        return RssEnums::RSS_MAX_LIKELIHOOD;
    }
    if (paradigm_ == RssEnums::RSS_BAYESIAN && getBayesianParamsForFloor(floor) != nullptr) {
        return RssEnums::RSS_BAYESIAN;
    }
    return RssEnums::RSS_MANUAL;
}

RssEnums::Type RssCalcParams::getRssCalcAlgoOrDefaultForFloor(int32_t floor) const {
    switch (getParadigmOrDefaultForFloor(floor)) {
        case RssEnums::RSS_MAX_LIKELIHOOD:
            // Needs no null test, because getParadigmOrDefaultForFloor returns this paradigm only
            // after the same lookup gave a non-null entry. The other switches on the paradigm rely
            // on this too.
            return getMaxLikelihoodParamsForFloor(floor)->getProcessingType();
        case RssEnums::RSS_BAYESIAN:
            return getBayesianParamsForFloor(floor)->getProcessingType();
        default:
            return manual_.getProcessingType();
    }
}

bool RssCalcParams::use5GHzForFloor(int32_t floor) const {
    switch (getParadigmOrDefaultForFloor(floor)) {
        case RssEnums::RSS_MAX_LIKELIHOOD:
            return getMaxLikelihoodParamsForFloor(floor)->use5GHz();
        case RssEnums::RSS_BAYESIAN:
            return getBayesianParamsForFloor(floor)->use5GHz();
        default:
            return manual_.use5GHz();
    }
}

RssEnums::RssProbabilityCalc RssCalcParams::getRssProbabilityCalcType(int32_t floor) const {
    switch (getParadigmOrDefaultForFloor(floor)) {
        case RssEnums::RSS_MAX_LIKELIHOOD:
            return getMaxLikelihoodParamsForFloor(floor)->getProbabilityCalc();
        case RssEnums::RSS_BAYESIAN:
            return getBayesianParamsForFloor(floor)->getProbabilityCalc();
        default:
            return manual_.getProbabilityCalc();
    }
}

float RssCalcParams::getFusedProbThresholdForFloor(int32_t floor) const {
    switch (getParadigmOrDefaultForFloor(floor)) {
        case RssEnums::RSS_MAX_LIKELIHOOD:
            return getMaxLikelihoodParamsForFloor(floor)->getRelativeProbThreshold();
        case RssEnums::RSS_BAYESIAN:
            // The Bayesian set answers with its fused threshold, the other two with their relative
            // one.
            return getBayesianParamsForFloor(floor)->getFusedRelativeProbThreshold();
        default:
            return manual_.getRelativeProbThreshold();
    }
}

// Each map is checked by itself, so the Bayesian floors may share one calculator and the maximum
// likelihood floors another. A null map passes.
bool RssCalcParams::validate() const {
    if (bayesian_ != nullptr && !haveOneProcessingType(*bayesian_)) return false;
    return maxLikelihood_ == nullptr || haveOneProcessingType(*maxLikelihood_);
}

RssEnums::Paradigm RssCalcParams::getParadigm(PositioningProto::RssCalcParadigm paradigm) {
    switch (paradigm) {
        case PositioningProto::RSS_CALC_PARADIGM_1:
            return RssEnums::RSS_MAX_LIKELIHOOD;
        case PositioningProto::RSS_CALC_PARADIGM_2:
            return RssEnums::RSS_BAYESIAN;
        // An unknown paradigm becomes manual, the one choice that needs no floor entry.
        default:
            return RssEnums::RSS_MANUAL;
    }
}

RssEnums::RssProbabilityCalc RssCalcParams::getProbabilityCalc(PositioningProto::RssProbabilityCalc calc) {
    return calc == PositioningProto::RSS_PROBABILITY_CALC_10 ? RssEnums::CLUSTER_PROBS
                                                             : RssEnums::FLAT_GAUSSIAN;
}

}  // namespace VelnoraCpp
