#pragma once

#include <cstdint>
#include <optional>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/utils/helpers/AngleCalc.h"

namespace VelnoraCpp {

// A particle with its own walking corrections: an offset it adds to the measured heading (radians, kept
// in [0, 2 pi)) and a factor it applies to the measured step length.
class BaseStepHeadingParticle : public BaseParticle {
  public:
    // Offset 0, factor 1.
    BaseStepHeadingParticle(double x, double y, LogProb logProb, std::optional<uint32_t> id = std::nullopt)
        : BaseParticle(x, y, logProb, id) {}
    BaseStepHeadingParticle(const BaseParticle& source, LogProb logProb,
                            std::optional<uint32_t> id = std::nullopt)
        : BaseParticle(source, logProb, id) {}
    // The offset wrapped into [0, 2 pi), the factor as given.
    BaseStepHeadingParticle(double x, double y, float headingOffset, float stepLengthSCF,
                            std::optional<uint32_t> id = std::nullopt)
        : BaseParticle(x, y, id),
          headingOffset_(AngleCalc::mod2pi(headingOffset)),
          stepLengthSCF_(stepLengthSCF) {}
    ~BaseStepHeadingParticle() override = default;

    float getHeadingOffset() const { return headingOffset_; }
    void setHeadingOffset(float headingOffset) { headingOffset_ = AngleCalc::mod2pi(headingOffset); }
    float getStepLengthSCF() const { return stepLengthSCF_; }
    void setStepLengthSCF(float stepLengthSCF) { stepLengthSCF_ = stepLengthSCF; }

  protected:
    BaseStepHeadingParticle(const BaseStepHeadingParticle&) = default;
    // Copies the corrections of another particle exactly as stored (not wrapped again).
    void copyStepHeading(const BaseStepHeadingParticle& source) {
        headingOffset_ = source.headingOffset_;
        stepLengthSCF_ = source.stepLengthSCF_;
    }

  private:
    float headingOffset_ = 0.0F;
    float stepLengthSCF_ = 1.0F;
};

}  // namespace VelnoraCpp
