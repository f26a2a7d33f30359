#include "sdk/api/TestClock.h"

#include "engine/core/Current.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialScheduler.h"
#include "sdk/utility/VLPrint.h"

// A TestClock is the engine's manual clock, its serial scheduler and a limit of one thread per pool,
// switched on together and off together in the reverse order, as a fast replay of the `velnora` command
// runs the engine. The scheduler is switched off before the clock goes, so that the threads still
// waiting for a turn go on as they would without it when the wall clock comes back.

namespace Velnora {

struct TestClock::State {
    explicit State(double startUnixTime_ms) : clock(startUnixTime_ms) {}

    VelnoraCpp::ManualClock clock;
    // The pools' thread limit the clock found, given back at its end.
    unsigned threadLimit = 0;
};

TestClock::TestClock(double startUnixTime_ms) {
    if (VelnoraCpp::EngineClock::isManual()) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "TestClock(_:)", __LINE__,
                   "a test clock is installed already; this one does nothing");
        return;
    }
    state_ = std::make_unique<State>(startUnixTime_ms);
    state_->threadLimit = VelnoraCpp::Current::thread_limit.exchange(1);
    VelnoraCpp::SerialScheduler::setEnabled(true);
}

TestClock::~TestClock() {
    if (!state_) return;
    // What the last advance left running finishes on this clock.
    state_->clock.advance(std::chrono::nanoseconds(0));
    VelnoraCpp::SerialScheduler::setEnabled(false);
    VelnoraCpp::Current::thread_limit.store(state_->threadLimit);
}

void TestClock::advance(std::chrono::milliseconds length) {
    if (!state_) return;
    state_->clock.advance(length);
}

double TestClock::unixTime_ms() const { return VelnoraCpp::EngineClock::unixTime_ms(); }

}  // namespace Velnora
