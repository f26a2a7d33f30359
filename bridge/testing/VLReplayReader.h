#pragma once

// One reader of a recorded replay: a thread of its own (readers sleep for minutes, so never a pool
// thread) that walks a recording and waits on the replay clock for each row's moment.
//
// Engine work: from `launch` (on the starting thread, before it returns) until the reader ends, the
// reader carries one unit of engine work, given back only while it is blocked in a clock wait. So with a
// manual engine clock an advance waits for each delivery, and for the engine work it queues, before it
// moves the time on, and every row comes out at exactly its moment. A reader begins with a clock wait of
// 1 ns, so it never runs beside the thread that launched it, and waits due at the same moment wake in
// launch order (each reader takes an engine order key at launch): with a manual clock, readers run one at
// a time in an order fixed by the input.
//
// Threads: `launch`, `stop` and the queries may be called from any thread except the reader's own
// (`stop` joins it); the sleeps are for the body, on the reader thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"

namespace Velnora {

class VLReplayReader {
  public:
    VLReplayReader() = default;
    // Stops the reader (wakes its sleeps) and joins its thread.
    ~VLReplayReader();
    VLReplayReader(const VLReplayReader&) = delete;
    VLReplayReader& operator=(const VLReplayReader&) = delete;

    // Runs `body` on a new thread, once per reader: false (and nothing runs) when the reader was launched
    // before, has been stopped or the thread cannot be created.
    bool launch(std::function<void(VLReplayReader&)> body);
    // Makes every sleep of the body return false from now on and joins the thread. Idempotent.
    void stop();

    bool launched() const { return state_.load() != State::Idle; }
    // Launched and its body has returned (the recording's end, a stop or a failure to load).
    bool finished() const { return state_.load() == State::Finished; }

    // For the body: sleep until engine time `deadline`, or for `length`; false when stopped.
    bool sleepUntil(VelnoraCpp::EngineClock::time_point deadline);
    bool sleepFor(VelnoraCpp::EngineClock::duration length);
    // Sleeps until the moment of a row of recording time `recording_ns` on the replay clock (a moment
    // already passed returns at once); false when stopped.
    bool waitForMoment(int64_t recording_ns);
    // Polls every 0.1 s until the replay clock is set. With `setFrom_ns`, the reader sets the clock
    // itself at the fifth poll so that recording time `*setFrom_ns` is then. False when stopped.
    bool waitForClock(std::optional<int64_t> setFrom_ns);

  private:
    enum class State { Idle, Running, Finished };

    std::atomic<State> state_{State::Idle};
    uint64_t orderKey_ = 0;  // written by launch before the thread starts

    // `launchMutex_` guards the thread's creation and its join; `mutex_` the stop flag that sleeps wait
    // on. Lock order: `launchMutex_` before `mutex_`.
    VelnoraCpp::Mutex launchMutex_;
    std::thread thread_ VL_GUARDED_BY(launchMutex_);
    VelnoraCpp::Mutex mutex_ VL_ACQUIRED_AFTER(launchMutex_);
    VelnoraCpp::CondVar wake_;
    bool stopping_ VL_GUARDED_BY(mutex_) = false;
};

}  // namespace Velnora
