/*
 * Settles the magnetic matching settings in two passes: the constructor takes message values or
 * defaults, then checkDeveloperParams lays the developer's overrides over them. The order matters,
 * because an override that is not set leaves the member as the first pass made it. The two
 * debugLog functions only turn the score kinds into text.
 */
#include "engine/core/params/RelativeMagFieldConfig.h"

#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/dev-tools/DeveloperParams.h"

namespace VelnoraCpp {

// The presence test comes first, so a message without a processing type stays off whatever
// doesOsProcessingTypeMatch would say to the field's default. The two score kinds have no presence
// test: any value but the one compared with gives constant scale or plain variance.
RelativeMagFieldConfig::RelativeMagFieldConfig(const PositioningProto::RelativeMagFieldConfig& message)
    : enabled_(message.has_relativemagfieldprocessingtype() &&
               BuildingParams::doesOsProcessingTypeMatch(message.relativemagfieldprocessingtype())),
      stepFrequency_(message.has_processingstepfrequency() ? message.processingstepfrequency() : 10),
      history_(message.has_magnetichistory() ? message.magnetichistory() : 30),
      minHistory_(message.has_minmagnetichistory() ? message.minmagnetichistory() : 10),
      perturbationLevel_(message.has_perturbationlevel() ? message.perturbationlevel() : 2),
      scoreProcAlgoType_(message.dissimilarityscoreprocalgotype() ==
                                 PositioningProto::DISSIMILARITY_SCORE_PROC_ALGO_TYPE_10
                             ? DissimilarityScoreProcAlgoType::VARIABLE_SCALE
                             : DissimilarityScoreProcAlgoType::CONSTANT_SCALE),
      scoreDistributionScale_(
          message.has_scoredistributionscalefactor() ? message.scoredistributionscalefactor() : 5.0f),
      scoreThreshold_(message.has_scorethresholdformagupdate() ? message.scorethresholdformagupdate()
                                                               : 40.0f),
      scoreType_(message.dissimilarityscoretype() == PositioningProto::DISSIMILARITY_SCORE_TYPE_10
                     ? DissimilarityScoreType::VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY
                     : DissimilarityScoreType::VARIANCE),
      allowPartialHistory_(message.has_allowpartialhistoryformagneticupdate() &&
                           message.allowpartialhistoryformagneticupdate()),
      largeScoreWeightPercentage_(
          message.has_largescoreweightpercentage() ? message.largescoreweightpercentage() : 0.05f) {
    // Has to come after the initializer list, which would otherwise overwrite the overrides.
    checkDeveloperParams();
}

void RelativeMagFieldConfig::checkDeveloperParams() {
    // An override of false counts as well, so it can switch off what the building enabled. It
    // applies even when there are no developer magnetic settings and the function returns below.
    if (DeveloperParams::use_mag_field.has_value()) enabled_ = *DeveloperParams::use_mag_field;
    const auto developer = DeveloperParams::mag_field_processing;
    if (developer == nullptr) return;
    // For the numbers, 0 or less means no override: with a building history of 30, a developer
    // history of 0 keeps 30 and one of 12 gives 12.
    if (developer->step_frequency > 0) stepFrequency_ = developer->step_frequency;
    if (developer->history > 0) history_ = developer->history;
    if (developer->min_history > 0) minHistory_ = developer->min_history;
    if (developer->perturbation_level > 0) perturbationLevel_ = developer->perturbation_level;
    // A NaN setting is not greater than 0 and leaves the building's value in force.
    if (developer->score_distribution_scale > 0.0f)
        scoreDistributionScale_ = developer->score_distribution_scale;
    if (developer->score_threshold > 0.0f) scoreThreshold_ = developer->score_threshold;
    if (developer->large_score_weight_percentage > 0.0f) {
        largeScoreWeightPercentage_ = developer->large_score_weight_percentage;
    }
    // These three are not tested for being set. As soon as developer settings exist they replace
    // the building's choice, even if only a number was to be changed.
    scoreProcAlgoType_ = AlgorithmParams::convert(developer->score_proc_algo_type);
    scoreType_ = AlgorithmParams::convert(developer->score_type);
    allowPartialHistory_ = developer->allow_partial_history;
}

std::string RelativeMagFieldConfig::debugLogDissimilarityScoreProcAlgoType(
    DissimilarityScoreProcAlgoType type) {
    // Without a default branch a compiler can warn about an enumerator that has no case; a value
    // that matches none falls through to "UNKNOWN".
    switch (type) {
        case DissimilarityScoreProcAlgoType::CONSTANT_SCALE:
            return "CONSTANT_SCALE";
        case DissimilarityScoreProcAlgoType::VARIABLE_SCALE:
            return "VARIABLE_SCALE";
    }
    return "UNKNOWN";
}

std::string RelativeMagFieldConfig::debugLogDissimilarityScoreType(DissimilarityScoreType type) {
    switch (type) {
        case DissimilarityScoreType::VARIANCE:
            return "VARIANCE";
        case DissimilarityScoreType::VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY:
            return "VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY";
    }
    return "UNKNOWN";
}

}  // namespace VelnoraCpp
