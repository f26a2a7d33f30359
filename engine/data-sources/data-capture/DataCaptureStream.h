#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// What the three data-capture replay streams share: each stream's serial queue, on which its stream task
// occupies the worker for a whole pass, its running flag, its sleeps on the engine clock (which end at
// once when the stream is stopped), and the replay clock.
//
// The replay clock is `Current::data_capture_unix_time_ms_offset` with its flag
// `Current::data_capture_unix_time_ms_offset_set`: a recorded Unix time t is due at wall time t + offset.
// The offset is set once per pass, by the first stream that needs it, and any value is valid (a
// recording whose times lie ahead of the device clock gives a negative one); only a clock unset under a
// running pass is set again, by the next stream that waits on it. Writers are serialised and
// store the offset before the flag, so a reader that sees the flag set reads this pass's offset.
//
// Threads: the stream task sleeps and waits on the queue's worker; every other operation may be called
// from any thread except `stopAndWait` and `restartQueue`, which must not be called on the worker.
class DataCaptureStream {
  public:
    // Length of one wait for another stream to set the replay clock.
    static constexpr std::chrono::milliseconds kOffsetWait{100};

    // A running stream whose queue bears `name` (the owner's log tag, which must outlive the stream).
    explicit DataCaptureStream(const char* name);
    DataCaptureStream(const DataCaptureStream&) = delete;
    DataCaptureStream& operator=(const DataCaptureStream&) = delete;
    ~DataCaptureStream();

    // Posts the stream task as a critical task labelled `tag`.
    void post(const std::string& tag, std::function<void()> task);
    // Stops the stream (a sleep in progress ends at once), stops and empties the queue and waits for the
    // task still running there; then logs "<name> destructor - Time(s): %.3f" at verbose level. For the
    // owner's destructor, before the members the task uses are gone.
    void stopAndWait();
    // Stops the stream and waits for its task as stopAndWait does, then accepts tasks again and marks
    // the stream running, for a new pass.
    void restartQueue();

    // Whether the stream runs; true from construction until a stop.
    bool isRunning() const { return running_.load(); }
    // Sleeps `length` of engine time, or less when the stream is or becomes stopped.
    void sleepFor(std::chrono::nanoseconds length);
    // Up to `attempts` sleeps of kOffsetWait while the replay clock is unset and the stream runs; then,
    // when it still is unset, the stream runs and `firstTime_ms` holds a recorded time, sets it so that
    // this time is due now.
    void waitForOffset(int32_t attempts, std::optional<double> firstTime_ms);
    // Sleeps until the recorded time `recordedTime_ms` is due or the stream stops (at once when it is due).
    // A running stream that finds the replay clock unset sets it so that this time is due now.
    void waitUntilDue(double recordedTime_ms);

    // Whole milliseconds (truncated towards zero) until the recorded time is due, 0 when it is due or
    // not a number; the offset reads as 0 while it is unset.
    static int64_t remainingMs(double recordedTime_ms);
    // Nanoseconds (rounded to the nearest) until the recorded time is due, 0 when it is due or not a number.
    static int64_t remainingNs(double recordedTime_ms);
    // Clears the replay clock for a new pass: unset, offset 0.
    static void resetReplayClock();
    // Sets the offset so that the recorded time is due now, unless it is already set in this pass; true
    // when this call set it.
    static bool setReplayClockFrom(double recordedTime_ms);
    static bool isReplayClockSet();

  private:
    void stop();
    void stopQueue();

    const char* const name_;
    std::atomic<bool> running_{true};
    // Used with `wake_` only, so that a stop never falls between a sleeper's check and its wait.
    Mutex mutex_;
    CondVar wake_;
    // Last, so that its worker is joined before the members above are gone.
    SerialExecutionQueue queue_;
};

}  // namespace VelnoraCpp
