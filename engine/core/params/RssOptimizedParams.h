#pragma once

#include "engine/data-processing/wireless-rss/RssEnums.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The fingerprint-processing parameters fitted by maximum likelihood for one floor. A value type, read-only
// once built.
class RssOptimizedParams {
  public:
    explicit RssOptimizedParams(const PositioningProto::RssOptimizedParams& message);
    virtual ~RssOptimizedParams() = default;

    RssEnums::Type getProcessingType() const { return processing_type_; }
    RssEnums::RssProbabilityCalc getProbabilityCalc() const { return probability_calc_; }
    bool use5GHz() const { return use_5_ghz_; }
    float getScore() const { return score_; }
    float getRelativeProbThreshold() const { return relative_prob_th_; }

  protected:
    RssOptimizedParams(PositioningProto::RssProcessingType processingType,
                       PositioningProto::RssProbabilityCalc probabilityCalc, bool use5GHz, float score,
                       float relativeProbThreshold);

  private:
    RssEnums::Type processing_type_;
    RssEnums::RssProbabilityCalc probability_calc_;
    bool use_5_ghz_;
    float score_;
    float relative_prob_th_;
};

}  // namespace VelnoraCpp
