#pragma once

#include <array>
#include <cstddef>
#include <limits>

#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// What a stream processor's state was after each of its latest samples, so that a reader on another
// thread can ask for the state "after the samples up to time t" however far the processor has got
// since: the answer depends on the samples alone, not on when the processor ran them.
//
// The history keeps the last `Capacity` entries (time, state) in the order they were added, plus, until
// it is pushed out, the state before the first sample. Times are the samples' own (Unix ms); they are
// expected to grow, and a lookup takes the newest entry whose time is not after the one asked for.
//
// Threads: any thread may call any operation; a lock of its own guards the entries.
template <typename T, size_t Capacity>
class SampleHistory {
    static_assert(Capacity > 1);

  public:
    explicit SampleHistory(const T& initial) { reset(initial); }

    SampleHistory(const SampleHistory&) = delete;
    SampleHistory& operator=(const SampleHistory&) = delete;

    // Forgets every entry: `initial` is the state before any sample.
    void reset(const T& initial) {
        MutexLock lock(mutex_);
        count_ = 0;
        next_ = 0;
        newest_ms_ = -std::numeric_limits<double>::infinity();
        addLocked(-std::numeric_limits<double>::infinity(), initial);
    }

    // Records `state` as the state after a sample of time `time_ms`.
    void add(double time_ms, const T& state) {
        MutexLock lock(mutex_);
        addLocked(time_ms, state);
        if (time_ms > newest_ms_) newest_ms_ = time_ms;
    }

    // The state after the samples up to `time_ms`: that of the newest entry whose time is not after it.
    // When every entry kept is later, the oldest one kept: the closest the history has.
    T upTo(double time_ms) const {
        MutexLock lock(mutex_);
        for (size_t back = 1; back <= count_; ++back) {
            const Entry& entry = entries_[(next_ + Capacity - back) % Capacity];
            if (entry.time_ms <= time_ms) return entry.state;
        }
        return entries_[(next_ + Capacity - count_) % Capacity].state;
    }

    // The latest sample time recorded since the last reset; minus infinity before the first.
    double newestTime_ms() const {
        MutexLock lock(mutex_);
        return newest_ms_;
    }

  private:
    struct Entry {
        double time_ms = 0.0;
        T state{};
    };

    void addLocked(double time_ms, const T& state) VL_REQUIRES(mutex_) {
        entries_[next_] = Entry{time_ms, state};
        next_ = (next_ + 1) % Capacity;
        if (count_ < Capacity) ++count_;
    }

    mutable Mutex mutex_;
    std::array<Entry, Capacity> entries_ VL_GUARDED_BY(mutex_){};
    // Entries kept, and the slot the next one goes to.
    size_t count_ VL_GUARDED_BY(mutex_) = 0;
    size_t next_ VL_GUARDED_BY(mutex_) = 0;
    double newest_ms_ VL_GUARDED_BY(mutex_) = 0.0;
};

}  // namespace VelnoraCpp
