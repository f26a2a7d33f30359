#pragma once

// A boolean that several threads read and write, one operation at a time (see `VLAtomicValue`).

#include "sdk/utility/VLAtomicValue.h"

namespace Velnora {

class VLAtomicBoolean : public VLAtomicValue<bool> {
  public:
    using VLAtomicValue::VLAtomicValue;

    // Replaces the value by its negation in one step.
    void toggle() {
        VelnoraCpp::MutexLock hold(lock);
        _val = !_val;
    }
};

}  // namespace Velnora
