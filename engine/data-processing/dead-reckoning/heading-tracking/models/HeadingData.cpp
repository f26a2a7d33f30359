#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"

#include <cmath>
#include <numbers>

namespace VelnoraCpp {

namespace {

constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

HeadingData::HeadingData(float heading, std::optional<float> headingStd)
    : heading_(heading),
      headingStd_(headingStd),
      accuracy_(headingStd.has_value() ? convertAccuracy(*headingStd) : CONFIDENCE_UNKNOWN) {}

float HeadingData::convertAccuracy(Confidence confidence) {
    switch (confidence) {
        case CONFIDENCE_UNKNOWN:
            return kPi;
        case CONFIDENCE_LOW:
            return 2.0f * kPi / 3.0f;
        case CONFIDENCE_MEDIUM:
            return kPi / 2.0f;
        case CONFIDENCE_HIGH:
            return kPi / 4.0f;
    }
    return kPi / 3.0f;
}

Confidence HeadingData::convertAccuracy(float headingStd) {
    const float degrees = std::trunc(headingStd * kDegreesPerRadian + 0.5f);
    // Only the three named levels matter, so the comparison stays in floating point and NaN, infinities
    // and huge values never reach an integer conversion.
    if (degrees == 45.0f) return CONFIDENCE_HIGH;
    if (degrees == 90.0f) return CONFIDENCE_MEDIUM;
    if (degrees == 120.0f) return CONFIDENCE_LOW;
    return CONFIDENCE_UNKNOWN;
}

}  // namespace VelnoraCpp
