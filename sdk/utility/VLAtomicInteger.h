#pragma once

// A signed 64-bit integer that several threads read and write. Every operation holds the holder's lock
// while it touches the value; operations on one holder run one at a time and are not re-entrant.

#include <cstdint>
#include <limits>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

class VLAtomicInteger {
  public:
    explicit VLAtomicInteger(int64_t value) : _val(value) {}

    int64_t get() const {
        VelnoraCpp::MutexLock hold(lock);
        return _val;
    }
    void set(int64_t value) {
        VelnoraCpp::MutexLock hold(lock);
        _val = value;
    }
    // Adds one and returns the new value, in one step, so that concurrent counters lose no update. The
    // value stays at the largest integer once it is reached.
    int64_t incrementAndGet() {
        VelnoraCpp::MutexLock hold(lock);
        if (_val < std::numeric_limits<int64_t>::max()) ++_val;
        return _val;
    }

  private:
    mutable VelnoraCpp::Mutex lock;
    int64_t _val VL_GUARDED_BY(lock);
};

}  // namespace Velnora
