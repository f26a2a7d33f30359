#pragma once

#include "engine/data-processing/wireless-rss/RssEnums.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The manual fingerprint-processing setting of one signal kind: the calculator, the probability
// calculation, whether 5 GHz access points count, and the relative probability threshold. Every floor
// without parameters of its own uses it. A value type.
class RssProcessingParamsManual {
  public:
    // WNN, FlatGaussian, 5 GHz used, threshold 0.6.
    RssProcessingParamsManual();
    // Calculator `type`, FlatGaussian, 5 GHz used, threshold 0.6 for WNN and 0.3 for GC.
    explicit RssProcessingParamsManual(RssEnums::Type type);
    // The message's values; 5 GHz is used unless the message says otherwise.
    explicit RssProcessingParamsManual(const PositioningProto::RssProcessingParamsManual& message);
    virtual ~RssProcessingParamsManual() = default;

    RssEnums::Type getProcessingType() const { return processingType_; }
    void setProcessingType(RssEnums::Type type) { processingType_ = type; }
    RssEnums::RssProbabilityCalc getProbabilityCalc() const { return probabilityCalc_; }
    bool use5GHz() const { return use5Ghz_; }
    float getRelativeProbThreshold() const { return relativeProbTh_; }
    void setRelativeProbThreshold(float threshold) { relativeProbTh_ = threshold; }

    // The calculator of a message value: 10 GC, 20 WNN, any other value GC.
    static RssEnums::Type getProcessingType(PositioningProto::RssProcessingType type);

  private:
    RssEnums::Type processingType_;
    RssEnums::RssProbabilityCalc probabilityCalc_;
    bool use5Ghz_;
    float relativeProbTh_;
};

}  // namespace VelnoraCpp
