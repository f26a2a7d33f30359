#pragma once

// A signed 64-bit integer that several threads read and write, one operation at a time (see
// `VLAtomicValue`).

#include <cstdint>
#include <limits>

#include "sdk/utility/VLAtomicValue.h"

namespace Velnora {

class VLAtomicInteger : public VLAtomicValue<int64_t> {
  public:
    using VLAtomicValue::VLAtomicValue;

    // Adds one and returns the new value, in one step, so that concurrent counters lose no update. The
    // value stays at the largest integer once it is reached.
    int64_t incrementAndGet() {
        VelnoraCpp::MutexLock hold(lock);
        if (_val < std::numeric_limits<int64_t>::max()) ++_val;
        return _val;
    }
};

}  // namespace Velnora
