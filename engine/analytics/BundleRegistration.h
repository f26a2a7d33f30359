#pragma once

#include <functional>
#include <utility>

#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// Keeps an analytics manager registered with one listener bundle (the intake's, the processing hub's or
// the fusion bundle of the service manager) while collection runs: `activate` registers with the bundle
// held, `deactivate` unregisters, and handing over another bundle (or null) while active unregisters from
// the old one and registers with the new one. A bundle that reports being destroyed is skipped both ways.
//
// Threads: any thread; `mutex_` guards the bundle and the active flag and is held while registering, so
// a change never interleaves with another. The register functions must not call back into this object.
template <typename Bundle>
class BundleRegistration {
  public:
    using Change = std::function<void(Bundle&)>;

    // `attach` registers the manager's listeners with a bundle, `detach` unregisters them.
    BundleRegistration(Change attach, Change detach)
        : attach_(std::move(attach)), detach_(std::move(detach)) {}

    BundleRegistration(const BundleRegistration&) = delete;
    BundleRegistration& operator=(const BundleRegistration&) = delete;

    // Stores the bundle (borrowed; null clears it), moving the registration while active.
    void set(Bundle* bundle) {
        MutexLock lock(mutex_);
        if (active_) apply(detach_);
        bundle_ = bundle;
        if (active_) apply(attach_);
    }
    // Registers with the held bundle; nothing when already active.
    void activate() {
        MutexLock lock(mutex_);
        if (active_) return;
        active_ = true;
        apply(attach_);
    }
    // Unregisters from the held bundle; nothing when not active.
    void deactivate() {
        MutexLock lock(mutex_);
        if (!active_) return;
        active_ = false;
        apply(detach_);
    }

  private:
    void apply(const Change& change) VL_REQUIRES(mutex_) {
        if (bundle_ != nullptr && !bundle_->isBeingDestroyed()) change(*bundle_);
    }

    const Change attach_;
    const Change detach_;
    Mutex mutex_;
    Bundle* bundle_ VL_GUARDED_BY(mutex_) = nullptr;
    bool active_ VL_GUARDED_BY(mutex_) = false;
};

}  // namespace VelnoraCpp
