#include "engine/core/params/RelativeMagFieldConfig.h"

#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/dev-tools/DeveloperParams.h"

namespace VelnoraCpp {

RelativeMagFieldConfig::RelativeMagFieldConfig(const PositioningProto::RelativeMagFieldConfig& message)
    : enabled_(message.has_relativemagfieldprocessingtype() &&
               BuildingParams::doesOsProcessingTypeMatch(message.relativemagfieldprocessingtype())),
      step_frequency_(message.has_processingstepfrequency() ? message.processingstepfrequency() : 10),
      history_(message.has_magnetichistory() ? message.magnetichistory() : 30),
      min_history_(message.has_minmagnetichistory() ? message.minmagnetichistory() : 10),
      perturbation_level_(message.has_perturbationlevel() ? message.perturbationlevel() : 2),
      score_proc_algo_type_(message.dissimilarityscoreprocalgotype() ==
                                    PositioningProto::DISSIMILARITY_SCORE_PROC_ALGO_TYPE_10
                                ? DissimilarityScoreProcAlgoType::VARIABLE_SCALE
                                : DissimilarityScoreProcAlgoType::CONSTANT_SCALE),
      score_distribution_scale_(
          message.has_scoredistributionscalefactor() ? message.scoredistributionscalefactor() : 5.0f),
      score_threshold_(message.has_scorethresholdformagupdate() ? message.scorethresholdformagupdate()
                                                                : 40.0f),
      score_type_(message.dissimilarityscoretype() == PositioningProto::DISSIMILARITY_SCORE_TYPE_10
                      ? DissimilarityScoreType::VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY
                      : DissimilarityScoreType::VARIANCE),
      allow_partial_history_(message.has_allowpartialhistoryformagneticupdate() &&
                             message.allowpartialhistoryformagneticupdate()),
      large_score_weight_percentage_(
          message.has_largescoreweightpercentage() ? message.largescoreweightpercentage() : 0.05f) {
    checkDeveloperParams();
}

void RelativeMagFieldConfig::checkDeveloperParams() {
    if (DeveloperParams::use_mag_field.has_value()) enabled_ = *DeveloperParams::use_mag_field;
    const auto developer = DeveloperParams::mag_field_processing;
    if (developer == nullptr) return;
    if (developer->step_frequency > 0) step_frequency_ = developer->step_frequency;
    if (developer->history > 0) history_ = developer->history;
    if (developer->min_history > 0) min_history_ = developer->min_history;
    if (developer->perturbation_level > 0) perturbation_level_ = developer->perturbation_level;
    // A NaN setting is not greater than 0 and leaves the building's value in force.
    if (developer->score_distribution_scale > 0.0f)
        score_distribution_scale_ = developer->score_distribution_scale;
    if (developer->score_threshold > 0.0f) score_threshold_ = developer->score_threshold;
    if (developer->large_score_weight_percentage > 0.0f) {
        large_score_weight_percentage_ = developer->large_score_weight_percentage;
    }
    score_proc_algo_type_ = AlgorithmParams::convert(developer->score_proc_algo_type);
    score_type_ = AlgorithmParams::convert(developer->score_type);
    allow_partial_history_ = developer->allow_partial_history;
}

std::string RelativeMagFieldConfig::debugLogDissimilarityScoreProcAlgoType(
    DissimilarityScoreProcAlgoType type) {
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
