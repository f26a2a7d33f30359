#pragma once

// The shared instance of an SDK class `T`: made on first use (thread-safe), kept for the process, and
// dropped by tests so that the next use makes a fresh one.
//
// `current` reads the instance lock-free, for calls made at every log line. An instance it may have
// handed out is never destroyed: once `current` has been used for `T`, `reset` keeps the instance it
// drops alive until the process ends (only tests reset, and only a few times).

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Velnora {

template <typename T>
class VLSharedInstance {
  public:
    static std::shared_ptr<T> get() {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        return makeLocked(s);
    }
    // The instance, made on first use, borrowed without a reference count: valid for the rest of the
    // process. One atomic load once the instance exists.
    static T& current() {
        State& s = state();
        // Announced before the read, so a concurrent `reset` that drops the instance read here sees the
        // announcement and keeps it (the announcement and the pointer are ordered by sequential
        // consistency; the acquire makes an earlier thread's announcement count for this read).
        if (!s.borrowed.load(std::memory_order_acquire)) s.borrowed.store(true);
        if (T* const instance = s.published.load()) return *instance;
        std::lock_guard<std::mutex> lock(s.mutex);
        return *makeLocked(s);
    }
    // Tests only.
    static void reset() {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.published.store(nullptr);
        if (s.instance && s.borrowed.load()) s.kept.push_back(s.instance);
        s.instance.reset();
    }

  private:
    struct State {
        std::mutex mutex;
        std::shared_ptr<T> instance;
        // What `instance` holds, for `current`.
        std::atomic<T*> published{nullptr};
        std::atomic<bool> borrowed{false};
        // Instances dropped by `reset` after `current` was used.
        std::vector<std::shared_ptr<T>> kept;
    };
    static const std::shared_ptr<T>& makeLocked(State& s) {
        if (!s.instance) {
            s.instance = std::make_shared<T>();
            s.published.store(s.instance.get());
        }
        return s.instance;
    }
    static State& state() {
        // Never destroyed, so that a log line written during static destruction still finds the settings.
        static State* const value = new State();
        return *value;
    }
};

}  // namespace Velnora
