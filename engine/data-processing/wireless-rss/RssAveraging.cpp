/*
 * Keeps a time-limited buffer of one transmitter's signal samples together with their running mean
 * and variance. Adding a sample and dropping old ones both replace current_, which the getters
 * then read. In linear mode the buffer and current_ hold powers instead of dB values, and the
 * getters convert back to dB on each call.
 */
#include "engine/data-processing/wireless-rss/RssAveraging.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

RssAveraging::RssAveraging(Common::RssType type, std::string bssid, std::string ssid, bool use_linear,
                           Mode mode, float timeWindow_ms, int32_t capacity)
    : rssType_(type),
      bssid_(std::move(bssid)),
      ssid_(std::move(ssid)),
      use_linear(use_linear),
      mode_(mode),
      buffer_(capacity),
      timeWindow_ms_(timeWindow_ms) {}

void RssAveraging::addValTime(const ValTime& sample, bool long_window) {
    if (use_linear) {
        // Averaging powers favours the stronger samples: -60 and -70 dB become 1e-6 and 1e-7,
        // whose mean 5.5e-7 is about -62.6 dB, not -65.
        buffer_.add(ValTime(convertToLinear(sample.getValue()), sample.getTimestamp()));
    } else {
        buffer_.add(sample);
    }
    current_ = CircularBuffer<ValTime>::updateBufferMovingAverage(
        buffer_, current_ != nullptr ? *current_ : TimeMeanVar(), getCurMaxBufferTime_ms(long_window));
}

void RssAveraging::removeOldVals() { removeOldVals(TimeHelper::unixTime_ms()); }

// Only the front sample's age is tested, so samples must be added in time order; one exactly
// timeWindow_ms_ old is kept.
void RssAveraging::removeOldVals(double now_ms) {
    // With nothing to drop, removeOldEntries would only recompute the statistics it already holds (every
    // change of the buffer goes through it); skipping that keeps a smoothing pass over hundreds of
    // transmitters to one comparison each for those still in the window.
    if (current_ != nullptr && !buffer_.empty() &&
        !(now_ms - buffer_.front().getTimestamp() > static_cast<double>(timeWindow_ms_))) {
        return;
    }
    current_ = CircularBuffer<ValTime>::removeOldEntries(
        buffer_, current_ != nullptr ? *current_ : TimeMeanVar(), timeWindow_ms_, now_ms);
}

std::shared_ptr<TimeMeanVar> RssAveraging::getCurTimeMeanVar() const {
    // In dB mode this is the shared current_ itself, null until statistics exist; linear mode
    // builds a new object each time.
    if (!use_linear) return current_;
    const float linearMean = current_ != nullptr ? current_->getMean() : 0.0F;
    const double time = current_ != nullptr ? current_->getTimestamp() : TimeHelper::unixTime_ms();
    const float mean_dB = convertToDb(linearMean);
    return std::make_shared<TimeMeanVar>(mean_dB, getVarianceDb(mean_dB), time);
}

float RssAveraging::getVarianceDb(float mean_dB) const {
    // The argument is used only in linear mode, where deviations are taken in dB around it: -60
    // and -70 around -62.6 give about 61.6.
    if (!use_linear) return current_ != nullptr ? current_->getVariance() : 0.0F;
    const uint64_t n = buffer_.size();
    // Below two samples the unsigned n - 1 would be 0 or wrap around.
    if (n < 2) return 0.0F;
    float squares = 0.0F;
    for (const ValTime& sample : buffer_) {
        const float deviation = convertToDb(sample.getValue()) - mean_dB;
        squares += deviation * deviation;
    }
    const float variance = squares / static_cast<float>(n - 1);
    if (rssType_ == Common::RSS_BLE) {
        char text[96];
        std::snprintf(text, sizeof(text), "VarCalc; meanDb: %.3g, varDb: %.3g", mean_dB, variance);
        debugLog.d("RssAveraging:BLE: %s", text);
    }
    return variance;
}

// This window applies when adding; removeOldVals uses timeWindow_ms_ in either mode.
float RssAveraging::getCurMaxBufferTime_ms(bool long_window) const {
    if (mode_ == CONFIGURED_WINDOW) return timeWindow_ms_;
    return long_window ? kLongWindow_ms : kShortWindow_ms;
}

float RssAveraging::convertToLinear(float x) { return std::pow(10.0F, x / 10.0F); }

float RssAveraging::convertToDb(float x) { return 10.0F * std::log10(x); }

}  // namespace VelnoraCpp
