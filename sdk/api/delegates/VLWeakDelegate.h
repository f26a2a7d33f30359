#pragma once

// A host delegate held without owning it: reading it gives the object while the host keeps it alive, and
// null once the host has destroyed it. Any thread may read and replace it.

#include <memory>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

template <typename Delegate>
class VLWeakDelegate {
  public:
    // The delegate while it is alive; null otherwise. The caller's copy keeps it alive for its call.
    std::shared_ptr<Delegate> get() const {
        VelnoraCpp::MutexLock lock(mutex_);
        return delegate_.lock();
    }
    // Holds `delegate` without owning it, in place of any earlier one.
    void set(const std::shared_ptr<Delegate>& delegate) {
        VelnoraCpp::MutexLock lock(mutex_);
        delegate_ = delegate;
    }

  private:
    mutable VelnoraCpp::Mutex mutex_;
    std::weak_ptr<Delegate> delegate_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
