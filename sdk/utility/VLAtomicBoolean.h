#pragma once

// A boolean that several threads read and write. Every operation holds the holder's lock while it
// touches the value; operations on one holder run one at a time and are not re-entrant.

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

class VLAtomicBoolean {
  public:
    explicit VLAtomicBoolean(bool value) : _val(value) {}

    bool get() const {
        VelnoraCpp::MutexLock hold(lock);
        return _val;
    }
    void set(bool value) {
        VelnoraCpp::MutexLock hold(lock);
        _val = value;
    }
    // Replaces the value by its negation in one step.
    void toggle() {
        VelnoraCpp::MutexLock hold(lock);
        _val = !_val;
    }

  private:
    mutable VelnoraCpp::Mutex lock;
    bool _val VL_GUARDED_BY(lock);
};

}  // namespace Velnora
