#pragma once

#include <optional>

#include "engine/core/Confidence.h"

namespace VelnoraCpp {

// A heading (radians) with its standard deviation when known, and the coarse accuracy code derived from
// it. A plain value: copies are independent and any thread may read one.
class HeadingData {
  public:
    // A heading in radians and its standard deviation in radians (empty when unknown); the accuracy code
    // is convertAccuracy(headingStd), or CONFIDENCE_UNKNOWN without a deviation.
    HeadingData(float heading, std::optional<float> headingStd);
    HeadingData(const HeadingData&) = default;
    HeadingData& operator=(const HeadingData&) = default;
    virtual ~HeadingData() = default;

    // The heading, radians.
    float getHeading() const { return heading_; }
    // The heading's standard deviation, radians, when known.
    std::optional<float> getHeadingStd() const { return headingStd_; }
    // The accuracy code of the standard deviation.
    Confidence getAccuracy() const { return accuracy_; }

    // The standard deviation (radians) that stands for an accuracy code: pi for unknown, 2pi/3 for low,
    // pi/2 for medium, pi/4 for high, pi/3 for any other value.
    static float convertAccuracy(Confidence confidence);
    // The accuracy code of a standard deviation (radians), rounded to whole degrees: 45 high, 90 medium,
    // 120 low, anything else (NaN and infinities included) unknown.
    static Confidence convertAccuracy(float headingStd);

  private:
    float heading_;
    std::optional<float> headingStd_;
    Confidence accuracy_;
};

}  // namespace VelnoraCpp
