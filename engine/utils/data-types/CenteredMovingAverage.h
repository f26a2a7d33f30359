#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/models/interfaces/ITimestamp.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-types/MovingAverage.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

// Samples that carry a timestamp in Unix milliseconds.
template <typename T>
concept TimestampedSample = std::is_base_of_v<ITimestamp, T>;

// Timed samples that also carry a single-precision value.
template <typename T>
concept TimestampedValueSample = TimestampedSample<T> && requires(const T& sample) {
    { sample.getValue() } -> std::convertible_to<float>;
};

// The mean and sample variance of the most recent N samples, and optionally only of those not older than a
// maximum age relative to the newest sample. The average is updated in constant time per sample; the
// variance is recomputed over the window (linear in N) when it is asked for after a change, so a window
// whose variance nobody reads costs nothing for it. It is the value an update after each change would
// give. T is a number or a timed value whose arithmetic acts on every component, so the average of timed
// samples carries the mean time of the window, its centre.
//
// Requirements on T: copyable, zero by default, T - T, T += T, T × T, T × float, T ÷ int32 (and /=).
// The time operations (maximum age, filterByTime, findClosest, getTimeRange) exist only for T derived from
// ITimestamp; the value search also needs getValue().
//
// Before the first sample the average and the variance are zero. No lock: the owner serialises its use.
template <typename T>
class CenteredMovingAverage : public MovingAverage<T> {
  public:
    static constexpr char kLogTag[] = "CenteredMovingAverage:";

    // An empty window of `windowSize` samples (at least 1: a smaller size is logged and taken as 1, a size
    // beyond the ring's 32-bit capacity is capped), without a time window.
    explicit CenteredMovingAverage(uint64_t windowSize) : window_(usableCapacity(windowSize)) {}

    // As above, with a maximum sample age in milliseconds when `maxAge_ms` holds one. Only samples with a
    // timestamp can have a time window: for others a given age is logged as an error and ignored.
    CenteredMovingAverage(uint64_t windowSize, std::optional<float> maxAge_ms)
        : window_(usableCapacity(windowSize)) {
        if (!maxAge_ms) return;
        if constexpr (TimestampedSample<T>) {
            maxAge_ms_ = maxAge_ms;
        } else {
            debugLog.e("%s Must inherit from ITimestamp to use time threshold", kLogTag);
        }
    }

    ~CenteredMovingAverage() override = default;

    // Adds `sample` (a full window drops its oldest sample), updates the average, drops samples older than
    // the maximum age relative to this one (never this one) and recomputes the variance.
    void add(const T& sample) override {
        window_.add(sample);
        const auto n = static_cast<int32_t>(window_.size());
        if (n == 1) {
            average_ = sample;
            variance_ = T{};
            varianceStale_ = false;
            return;
        }
        const auto dropped = window_.getRemovedFirst();
        if (window_.full() && dropped != nullptr) {
            average_ += (sample - *dropped) / n;
        } else {
            average_ += (sample - average_) / n;
        }
        if constexpr (TimestampedSample<T>) {
            if (maxAge_ms_) dropOlderThan(*maxAge_ms_, sample.getTimestamp(), true);
        }
        varianceStale_ = true;
    }

    T getAverage() const override { return average_; }
    T getVariance() const override {
        settleVariance();
        return variance_;
    }

    uint64_t size() const { return window_.size(); }
    bool empty() const { return window_.empty(); }

    // Copies of the oldest and the newest sample. An empty window is logged and gives zero.
    T front() const {
        if (window_.empty()) return emptyWindow("front");
        return window_.front();
    }
    T back() const {
        if (window_.empty()) return emptyWindow("back");
        return window_.back();
    }

    // Empties the window and its last-dropped record; the average and variance keep their values until the
    // next add.
    void clear() {
        settleVariance();
        window_.clear();
        window_.clearRemovedFirst();
    }

    // The window itself, for callers that read the samples directly. A caller may change the window
    // through it, which leaves the average and the variance as they were.
    CircularBuffer<T>& getBuffer() {
        settleVariance();
        return window_;
    }
    const CircularBuffer<T>& getBuffer() const { return window_; }

    // Drops samples older than `maxAge_ms` before `reference_ms` (strictly), downdating the average, then
    // recomputes the variance. With `keepOne` the newest sample always stays.
    void filterByTime(float maxAge_ms, double reference_ms, bool keepOne) requires TimestampedSample<T> {
        dropOlderThan(maxAge_ms, reference_ms, keepOne);
        varianceStale_ = true;
    }

    // As filterByTime, and also drops samples newer than `reference_ms`.
    void filterByTimeRange(float maxAge_ms, double reference_ms, bool keepOne) requires TimestampedSample<T> {
        dropOlderThan(maxAge_ms, reference_ms, keepOne);
        const uint64_t keep = keepOne ? 1 : 0;
        while (window_.size() > keep && reference_ms - window_.back().getTimestamp() < 0.0) {
            removeFromAverage(window_.back());
            window_.pop_back();
        }
        varianceStale_ = true;
    }

    // The sample nearest in time to `time_ms`: the first sample at or after it, or the one before that when
    // that one is at least as close (ties go to the earlier). Empty when no sample is at or after `time_ms`.
    std::optional<T> findClosest(double time_ms) const requires TimestampedSample<T> {
        return findClosestInTime(window_, time_ms);
    }

    // The same search over any range of timed samples in time order, oldest first.
    template <typename Range>
    static std::optional<T> findClosestInTime(const Range& samples,
                                              double time_ms) requires TimestampedSample<T> {
        const T* previous = nullptr;
        for (const T& sample : samples) {
            if (sample.getTimestamp() >= time_ms) {
                if (previous == nullptr) return sample;
                if (sample.getTimestamp() - time_ms < time_ms - previous->getTimestamp()) return sample;
                return *previous;
            }
            previous = &sample;
        }
        return std::nullopt;
    }

    // The sample within [start_ms, end_ms] whose value is nearest to `target` (the first on a tie). Empty
    // when the window is empty, start_ms > end_ms, end_ms is before the newest sample, or no sample lies in
    // the range.
    std::optional<T> findClosest(double start_ms, double end_ms,
                                 float target) const requires TimestampedValueSample<T> {
        if (window_.empty() || start_ms > end_ms || end_ms < window_.back().getTimestamp())
            return std::nullopt;
        std::optional<T> best;
        float bestDistance = 0.0F;
        for (const T& sample : window_) {
            const double time = sample.getTimestamp();
            if (time < start_ms) continue;
            if (time > end_ms) break;
            const float distance = std::abs(target - static_cast<float>(sample.getValue()));
            if (!best || distance < bestDistance) {
                best = sample;
                bestDistance = distance;
            }
        }
        return best;
    }

    // Copies of the samples with start_ms <= timestamp <= end_ms, oldest first; empty when the window is
    // empty, start_ms > end_ms or the oldest sample is after end_ms.
    std::vector<T> getTimeRange(double start_ms, double end_ms) const requires TimestampedSample<T> {
        std::vector<T> samples;
        if (window_.empty() || start_ms > end_ms || window_.front().getTimestamp() > end_ms) return samples;
        for (const T& sample : window_) {
            const double time = sample.getTimestamp();
            if (time > end_ms) break;
            if (time >= start_ms) samples.push_back(sample);
        }
        return samples;
    }

    // The mean of the squared samples; zero for an empty window.
    T getEnergy() const {
        const auto n = static_cast<int32_t>(window_.size());
        if (n == 0) return T{};
        T total{};
        for (const T& sample : window_) total += sample * sample;
        return total / n;
    }

  private:
    static int32_t usableCapacity(uint64_t windowSize) {
        constexpr auto kLargest = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        if (windowSize >= 1 && windowSize <= kLargest) return static_cast<int32_t>(windowSize);
        if (windowSize == 0) {
            debugLog.e("%s window size 0 is below 1; using 1", kLogTag);
            return 1;
        }
        debugLog.e("%s window size %llu is too large; using %d", kLogTag,
                   static_cast<unsigned long long>(windowSize), std::numeric_limits<int32_t>::max());
        return std::numeric_limits<int32_t>::max();
    }

    T emptyWindow(const char* operation) const {
        debugLog.e("%s %s of an empty window", kLogTag, operation);
        return T{};
    }

    // Takes `sample`, still in the window, out of the running average. Removing the last sample leaves the
    // zero average of an empty window instead of dividing by zero.
    void removeFromAverage(const T& sample) {
        const auto n = static_cast<int32_t>(window_.size());
        if (n <= 1) {
            average_ = T{};
            return;
        }
        average_ = (average_ * static_cast<float>(n) - sample) / (n - 1);
    }

    void dropOlderThan(float maxAge_ms, double reference_ms, bool keepOne) requires TimestampedSample<T> {
        const uint64_t keep = keepOne ? 1 : 0;
        while (window_.size() > keep && reference_ms - window_.front().getTimestamp() > maxAge_ms) {
            removeFromAverage(window_.front());
            window_.pop_front();
            window_.clearRemovedFirst();
        }
    }

    // Computes the variance of the window and average as they are, if a change since the last computation
    // left it stale. Called by the const getter, hence the mutable cache: the owner serialises every use,
    // reads included.
    void settleVariance() const {
        if (!varianceStale_) return;
        varianceStale_ = false;
        const auto n = static_cast<int32_t>(window_.size());
        if (n < 2) {
            variance_ = T{};
            return;
        }
        T total{};
        for (const T& sample : window_) {
            const T deviation = sample - average_;
            total += deviation * deviation;
        }
        variance_ = total / (n - 1);
    }

    CircularBuffer<T> window_;
    T average_{};
    mutable T variance_{};
    // True when the window or the average changed after the variance was last computed.
    mutable bool varianceStale_ = false;
    std::optional<float> maxAge_ms_;
};

}  // namespace VelnoraCpp
