#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// Counts events that are worth a log line but may come by the thousand (bad samples from a faulty sensor,
// say), and says when a line may be written: at the first event, then at most once per interval, with the
// number of events since the last line. Time is the engine clock's. Any thread may call it.
class RateLimitedCounter {
  public:
    // At most one line per `interval`.
    explicit RateLimitedCounter(std::chrono::milliseconds interval) : interval_(interval) {}

    RateLimitedCounter(const RateLimitedCounter&) = delete;
    RateLimitedCounter& operator=(const RateLimitedCounter&) = delete;

    // Counts one event. Returns the events since the last line (this one included) when a line is due now,
    // else nothing.
    std::optional<uint64_t> count() {
        const EngineClock::time_point now = EngineClock::now();
        MutexLock lock(mutex_);
        ++total_;
        ++sinceLine_;
        if (lastLine_.has_value() && now - *lastLine_ < interval_) return std::nullopt;
        lastLine_ = now;
        const uint64_t events = sinceLine_;
        sinceLine_ = 0;
        return events;
    }

    // Every event counted so far.
    uint64_t total() const {
        MutexLock lock(mutex_);
        return total_;
    }

  private:
    const std::chrono::milliseconds interval_;
    // `mutex_` guards the members below it.
    mutable Mutex mutex_;
    uint64_t total_ VL_GUARDED_BY(mutex_) = 0;
    uint64_t sinceLine_ VL_GUARDED_BY(mutex_) = 0;
    std::optional<EngineClock::time_point> lastLine_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp
