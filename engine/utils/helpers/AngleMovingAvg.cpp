#include "engine/utils/helpers/AngleMovingAvg.h"

#include <algorithm>
#include <cmath>

#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

int32_t usableWindow(int32_t windowLength) {
    if (windowLength >= 1) return windowLength;
    debugLog.e("%s window length %d is below 1; using 1", AngleMovingAvg::kLogTag, windowLength);
    return 1;
}

}  // namespace

AngleMovingAvg::AngleMovingAvg(int32_t windowLength)
    : sines_(usableWindow(windowLength)), cosines_(std::max(windowLength, 1)) {}

float AngleMovingAvg::add(float angle) {
    sines_.add(std::sin(angle));
    cosines_.add(std::cos(angle));
    sinMean_ = CircularBuffer<float>::updateBufferMovingAverage(sines_, sinMean_);
    cosMean_ = CircularBuffer<float>::updateBufferMovingAverage(cosines_, cosMean_);
    average_ = AngleCalc::modNegPi2Pi(std::atan2(sinMean_, cosMean_));
    return average_;
}

std::optional<float> AngleMovingAvg::getCurAvg() const {
    if (sines_.empty()) return std::nullopt;
    return average_;
}

void AngleMovingAvg::clear() {
    sines_.clear();
    cosines_.clear();
    sinMean_ = 0.0F;
    cosMean_ = 0.0F;
    average_ = 0.0F;
}

}  // namespace VelnoraCpp
