/*
 * Folds a stretch of walking, step by step, into two running vectors: one built from each step's
 * absolute heading, the other from gyro turns summed since the first step. Both use the same
 * scaled step lengths, so they differ only in direction. The state carries over between calls
 * until it is cleared, and the angles derived in one call depend on the order of its updates.
 */
#include "engine/data-processing/dead-reckoning/models/LongTermResultantVector.h"

#include <cmath>
#include <cstdio>

#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

constexpr float kRadToDeg = 57.295776F;

float wrap(float angle) { return AngleCalc::modNegPi2Pi(angle); }

// Adds a step of length d in direction h to a vector of length `length` in direction `direction`.
void addToVector(float d, float h, float& length, float& direction) {
    // Headings run clockwise from north, so sine gives the east part and cosine the north part. A
    // vector of 3 at heading 0 plus a step of 4 at π/2 gives x = 4, y = 3: length 5, direction
    // about 0.927.
    const float x = d * std::sin(h) + length * std::sin(direction);
    const float y = d * std::cos(h) + length * std::cos(direction);
    length = std::sqrt(x * x + y * y);
    direction = wrap(std::atan2(x, y));
}

}  // namespace

// The step's smoothed gyro heading stays 0 in this engine (nothing feeds the buffers it is smoothed from),
// so a step is accumulated with its attitude-filter heading, 0 when the step has none.
float LongTermResultantVector::stepHeading(const Step& step) {
    if (step.eskfHeading == nullptr) return 0.0F;
    const float heading = step.eskfHeading->getHeading();
    return std::isfinite(heading) ? heading : 0.0F;
}

void LongTermResultantVector::processStep(const std::shared_ptr<const Step>& step, float scale) {
    if (step == nullptr) return;
    const float h = stepHeading(*step);
    const float length = step->stepLength * scale;
    // A non-finite length or turn counts as 0, because one NaN would stay in the running sums
    // until they are cleared. The step itself is still counted.
    const float d = std::isfinite(length) ? length : 0.0F;
    const float g = std::isfinite(step->deltaGyro) ? step->deltaGyro : 0.0F;
    lastStepTimestamp_ = step->unixTime_ms;
    if (numSteps_ == 0) firstStepHeading_ = h;
    distScalarSum_ += d;
    numSteps_ += 1;
    // The first step defines direction zero for the gyro vector, so its own turn is dropped.
    if (numSteps_ > 1) {
        relativeStepAngleByGyro_ = wrap(relativeStepAngleByGyro_ + g);
        relativeStepAngleByHeading_ = wrap(h - firstStepHeading_);
    }
    // Both comparisons use the resultant before this step is added; after the addition the step
    // would partly be compared with itself.
    resultantAndLastStepAngleByHeading_ = wrap(h - resultantHeading_);
    resultantAndLastStepAngleByGyro_ = wrap(relativeStepAngleByGyro_ - resultantAngleFromFirstStepByGyro_);
    addToVector(d, h, distVectorSumByHeading_, resultantHeading_);
    resultantAngleFromFirstStepByHeading_ = wrap(resultantHeading_ - firstStepHeading_);
    addToVector(d, relativeStepAngleByGyro_, distVectorSumByGyro_, resultantAngleFromFirstStepByGyro_);
}

void LongTermResultantVector::clear() {
    *this = LongTermResultantVector();
    debugLog.d("LongTermResultantVector: clear");
}

std::string LongTermResultantVector::toString() const {
    char text[320];
    std::snprintf(
        text, sizeof text,
        "numSteps: %d, distScalarSum: %.2f, distByHeading: %.2f, resultantHeading: %.1f, "
        "fromFirstByHeading: %.1f, distByGyro: %.2f, fromFirstByGyro: %.1f, lastStepByHeading: %.1f",
        numSteps_, static_cast<double>(distScalarSum_), static_cast<double>(distVectorSumByHeading_),
        static_cast<double>(resultantHeading_ * kRadToDeg),
        static_cast<double>(resultantAngleFromFirstStepByHeading_ * kRadToDeg),
        static_cast<double>(distVectorSumByGyro_),
        static_cast<double>(resultantAngleFromFirstStepByGyro_ * kRadToDeg),
        static_cast<double>(resultantAndLastStepAngleByHeading_ * kRadToDeg));
    return text;
}

}  // namespace VelnoraCpp
