#pragma once

// The shared instance of an SDK class `T`: made on first use (thread-safe), kept for the process, and
// dropped by tests so that the next use makes a fresh one.

#include <memory>
#include <mutex>

namespace Velnora {

template <typename T>
class VLSharedInstance {
  public:
    static std::shared_ptr<T> get() {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.instance) s.instance = std::make_shared<T>();
        return s.instance;
    }
    // Tests only.
    static void reset() {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.instance.reset();
    }

  private:
    struct State {
        std::mutex mutex;
        std::shared_ptr<T> instance;
    };
    static State& state() {
        // Never destroyed, so that a log line written during static destruction still finds the settings.
        static State* const value = new State();
        return *value;
    }
};

}  // namespace Velnora
