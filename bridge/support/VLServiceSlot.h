#pragma once

// One process-wide slot holding the installed implementation of a bridge interface `T`, for the
// interfaces through which the bridge reaches the SDK layer above it. Installing and reading are
// thread-safe.
//
// Lifetime: every implementation ever installed stays alive until the process ends (installs are rare:
// the SDK's start-up, and tests installing their doubles). That is what lets every read of the slot be
// one atomic load of a raw pointer with no reference count and no lock (hot paths: a motion sample, a
// log line, a search entity's name), and the reader keep using what it read even when another
// implementation is installed meanwhile.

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
    }
    // The installed implementation, or null, for a caller that keeps it. Lock-free and without a
    // reference count: the pointer shares no ownership, none is needed for what lives until the process
    // ends (a weak pointer made of it is expired at once).
    static std::shared_ptr<T> installed() { return std::shared_ptr<T>(std::shared_ptr<T>(), current()); }
    // The installed implementation, or null, borrowed: lock-free, and valid for the rest of the process.
    static T* current() { return state().current.load(std::memory_order_acquire); }

  private:
    struct State {
        std::mutex mutex;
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
