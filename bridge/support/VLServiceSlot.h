#pragma once

// One process-wide slot holding the installed implementation of a bridge interface `T`, for the
// interfaces through which the bridge reaches the SDK layer above it. Installing and reading are
// thread-safe.
//
// Lifetime: every implementation ever installed stays alive until the process ends (installs are rare:
// the SDK's start-up, and tests installing their doubles). That is what lets the hot paths (a motion
// sample, a log line) read the slot with `current`, one atomic load of a raw pointer with no reference
// count and no lock, and keep using what they read even when another implementation is installed
// meanwhile.

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Velnora {

template <typename T>
class VLServiceSlot {
  public:
    // Installs `service` for the whole process (null uninstalls). `service` is kept alive until the
    // process ends, also after another one replaces it.
    static void install(std::shared_ptr<T> service) {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (service && std::find(s.kept.begin(), s.kept.end(), service) == s.kept.end())
            s.kept.push_back(service);
        s.current.store(service.get(), std::memory_order_release);
        s.installed = std::move(service);
    }
    // The installed implementation, or null, for a caller that keeps it.
    static std::shared_ptr<T> installed() {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        return s.installed;
    }
    // The installed implementation, or null, borrowed: lock-free, and valid for the rest of the process.
    static T* current() { return state().current.load(std::memory_order_acquire); }

  private:
    struct State {
        std::mutex mutex;
        std::shared_ptr<T> installed;
        // Every implementation installed so far (see "Lifetime" above).
        std::vector<std::shared_ptr<T>> kept;
        std::atomic<T*> current{nullptr};
    };
    static State& state() {
        // Never destroyed, so bridge objects that call up during static destruction find the slot (and
        // what it held) still there.
        static State* const value = new State();
        return *value;
    }
};

}  // namespace Velnora
