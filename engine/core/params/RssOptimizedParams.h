/*
 * Carries the fitted values of one floor, mapped once at construction and then handed out through
 * getters. RssCalcParams keeps such objects per floor for maximum likelihood, and the Bayesian
 * parameters derive from this class.
 */
#pragma once

#include "engine/data-processing/wireless-rss/RssEnums.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The fingerprint-processing parameters fitted by maximum likelihood for one floor. A value type, read-only
// once built.
class RssOptimizedParams {
  public:
    explicit RssOptimizedParams(const PositioningProto::RssOptimizedParams& message);
    // Virtual because the Bayesian type derives from this one.
    virtual ~RssOptimizedParams() = default;

    RssEnums::Type getProcessingType() const { return processingType_; }
    RssEnums::RssProbabilityCalc getProbabilityCalc() const { return probabilityCalc_; }
    bool use5GHz() const { return use5Ghz_; }
    float getScore() const { return score_; }
    float getRelativeProbThreshold() const { return relativeProbTh_; }

  protected:
    // For subclasses whose message is another protobuf type: they pass the raw message values, and
    // the enum mapping stays in this one place.
    RssOptimizedParams(PositioningProto::RssProcessingType processingType,
                       PositioningProto::RssProbabilityCalc probabilityCalc, bool use5GHz, float score,
                       float relativeProbThreshold);

  private:
    RssEnums::Type processingType_;
    RssEnums::RssProbabilityCalc probabilityCalc_;
    bool use5Ghz_;
    float score_;
    float relativeProbTh_;
};

}  // namespace VelnoraCpp
