#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace VelnoraCpp {

// The engine's wall-clock time and readable durations. Every engine read of the wall clock goes through
// here; the time itself comes from the engine clock (EngineClock.h), so a manual clock drives it. All
// operations may be called from any thread.
class TimeHelper {
  public:
    // Current wall-clock time in Unix milliseconds, with sub-millisecond fraction: whole seconds × 1000
    // plus nanoseconds ÷ 1e6 of the real-time clock, the manual engine clock's Unix time, or what a
    // function installed by `setClock` returns. Not monotonic.
    static double unixTime_ms();

    // Reads system clock `clock_id` into `destination`; returns the system call's result (0 on success).
    static int get_time(int clock_id, timespec* destination);

    // A readable text for a duration in milliseconds: "250 ms", "1.5 s", "1 m, 1.0 s", "1 h, 2 m, 3.4 s",
    // "1 d, ". Parts that are zero are left out; below one second the milliseconds are at least 1.
    static std::string toLabel(double milliseconds);

    // Replaces only what `unixTime_ms` returns, for a test that times one computation (each read may
    // move it); timers, sleeps and steady time keep following the engine clock. An empty function
    // restores the engine clock's Unix time. Not to be called while other threads read the time.
    static void setClock(std::function<double()> clock);
};

}  // namespace VelnoraCpp
