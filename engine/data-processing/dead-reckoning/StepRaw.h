#pragma once

namespace VelnoraCpp {

// A step as the step detector finds it: the filtered vertical acceleration at the peak and at the
// preceding valley (m/s²), the peak sample's time (Unix milliseconds) and whether the swing passed the
// detector's jerk and pace checks. Immutable; shared as a pointer to a constant object.
class StepRaw {
  public:
    StepRaw(float peak, float valley, double time, bool verified)
        : peak_(peak), valley_(valley), time_(time), verified_(verified) {}
    virtual ~StepRaw() = default;

    float getPeak() const { return peak_; }
    float getValley() const { return valley_; }
    // Unix milliseconds of the peak sample.
    double getTime() const { return time_; }
    bool isVerified() const { return verified_; }

  private:
    float peak_;
    float valley_;
    double time_;
    bool verified_;
};

}  // namespace VelnoraCpp
