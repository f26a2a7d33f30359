#pragma once

#include <chrono>

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"

namespace VelnoraCpp {

// Times the steps of a destructor on the engine clock and logs, at verbose level and in seconds, each
// step that took more than 100 ms ("<tag> destructor: VelnoraStatus - <step>: 0.123") and, when it is
// destroyed, a whole teardown of more than 100 ms ("<tag> destructor: VelnoraStatus - TOTAL: 0.123").
// Use one per destructor, on the destroying thread.
class TeardownTimer {
  public:
    // `logTag` must outlive the timer (a class's kLogTag).
    explicit TeardownTimer(const char* logTag) : logTag_(logTag), start_(EngineClock::now()), mark_(start_) {}
    ~TeardownTimer() { logIfSlow("TOTAL", start_); }

    TeardownTimer(const TeardownTimer&) = delete;
    TeardownTimer& operator=(const TeardownTimer&) = delete;

    // Ends the step named `what` (for example "stopping executor_"), begun at the previous step's end.
    void step(const char* what) {
        const EngineClock::time_point begin = mark_;
        mark_ = EngineClock::now();
        logIfSlow(what, begin);
    }

  private:
    void logIfSlow(const char* what, EngineClock::time_point since) const {
        const std::chrono::duration<double> took = EngineClock::now() - since;
        if (took > std::chrono::milliseconds(100)) {
            debugLog.v("%s destructor: VelnoraStatus - %s: %.3f", logTag_, what, took.count());
        }
    }

    const char* logTag_;
    EngineClock::time_point start_;
    EngineClock::time_point mark_;
};

}  // namespace VelnoraCpp
