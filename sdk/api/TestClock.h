#pragma once

// Test support: a clock that a host's test drives in place of the wall clock, so that the test can run
// the SDK deterministically. With a TestClock and a fixed random seed (CoreApi::useFixedRandomSeed), the
// same input (the same samples fed at the same clock times, or the same data-capture package) gives the
// same positions at the same times on every run, on any machine and under any load.
//
// While a TestClock lives, the time the SDK and its engine read stands still until `advance` moves it.
// An advance runs every timer, sleep and timed wait that falls due on the way, in the order of their due
// times (those due together in a fixed order), each seeing the time of its own due moment, and returns
// once the SDK has finished the work they brought. The engine's threads run one at a time, in an order
// fixed by what they were given, and each of its pools uses one thread; a minute of walk runs as fast as
// its work computes.
//
// Make it before CoreApi::initialize, and let it go after the SDK has stopped
// (VLVelnoraLib::stopLocationServices): the wall clock then comes back, carrying on from the test
// clock's time. Network requests run in real time on their own threads; an advance waits for a request
// in flight to complete. What the SDK does with downloaded map data (unpacking and storing it) runs on
// its own threads beside the engine, not in its order: for runs that repeat byte for byte, start from
// venue files (CoreApi::useLocalVenue). A host that makes no TestClock runs on the wall clock, as if this
// header did not exist.
//
// Threads: make, advance and destroy it on the test's thread, never in a listener or callback that the
// SDK calls (an advance from there would wait for itself: it is refused and logged). At most one lives at
// a time; a second one changes nothing (logged) and its advances do nothing.

#include <chrono>
#include <memory>

namespace Velnora {

class TestClock {
  public:
    // Installs the clock at Unix time `startUnixTime_ms` (milliseconds since 1970).
    explicit TestClock(double startUnixTime_ms);
    // Gives the SDK the wall clock back (see above).
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    // Moves the time forward by `length`, running everything that falls due on the way; returns when
    // the time is the target and the SDK has finished that work. A length of zero only waits for it.
    void advance(std::chrono::milliseconds length);
    // The clock's Unix time in milliseconds, as the SDK reads it.
    double unixTime_ms() const;
    // False when another TestClock was installed first, so that this one does nothing.
    bool installed() const { return state_ != nullptr; }

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Velnora
