#pragma once

// A value that several threads read and write. Every operation holds the holder's lock while it touches
// the value; operations on one holder run one at a time and are not re-entrant. The holders of one type
// (`VLAtomicBoolean`, `VLAtomicInteger`) add their read-modify-write steps under the same lock.

#include <utility>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

template <typename T>
class VLAtomicValue {
  public:
    explicit VLAtomicValue(T value) : _val(std::move(value)) {}

    T get() const {
        VelnoraCpp::MutexLock hold(lock);
        return _val;
    }
    void set(T value) {
        VelnoraCpp::MutexLock hold(lock);
        _val = std::move(value);
    }

  protected:
    mutable VelnoraCpp::Mutex lock;
    T _val VL_GUARDED_BY(lock);
};

}  // namespace Velnora
