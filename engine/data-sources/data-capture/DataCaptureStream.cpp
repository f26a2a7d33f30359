#include "engine/data-sources/data-capture/DataCaptureStream.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Current.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Serialises the writers of the replay clock, so that it is set once per pass.
Mutex& replayClockMutex() {
    static Mutex mutex;
    return mutex;
}

// The longest single sleep: a recorded time far ahead is waited for in steps, each ending with a look at
// the clock, so that the remaining time never overflows a duration.
constexpr int64_t kLongestSleep_ns = int64_t{3600} * 1000 * 1000 * 1000;

}  // namespace

DataCaptureStream::DataCaptureStream(const char* name) : name_(name), queue_(name) {}

DataCaptureStream::~DataCaptureStream() { stop(); }

void DataCaptureStream::post(const std::string& tag, std::function<void()> task) {
    queue_.enqueueWork(tag, std::move(task), SerialExecutionQueue::CRITICAL);
}

void DataCaptureStream::stopAndWait() {
    const EngineClock::time_point begin = EngineClock::now();
    stopQueue();
    const std::chrono::duration<double> took = EngineClock::now() - begin;
    debugLog.v("%s destructor - Time(s): %.3f", name_, took.count());
}

void DataCaptureStream::restartQueue() {
    stopQueue();
    queue_.start();
    running_.store(true);
}

void DataCaptureStream::stop() {
    running_.store(false);
    MutexLock lock(mutex_);
    wake_.notifyAll();
}

void DataCaptureStream::stopQueue() {
    stop();
    queue_.stopAndEmptyQueue(false);
}

void DataCaptureStream::sleepFor(std::chrono::nanoseconds length) {
    const EngineClock::time_point deadline = EngineClock::now() + length;
    MutexLock lock(mutex_);
    EngineClock::waitUntil(wake_, mutex_, deadline, [this] { return !running_.load(); });
}

void DataCaptureStream::waitForOffset(int32_t attempts, std::optional<double> firstTime_ms) {
    for (int32_t attempt = 0; attempt < attempts && !isReplayClockSet() && isRunning(); ++attempt) {
        sleepFor(kOffsetWait);
    }
    // A stopped stream leaves the clock alone: a stop may come from a restart whose new pass has just
    // cleared it.
    if (firstTime_ms && isRunning()) setReplayClockFrom(*firstTime_ms);
}

void DataCaptureStream::waitUntilDue(double recordedTime_ms) {
    // Sleeps to the nanosecond nearest the due time (the engine clock's resolution), so that each event
    // reaches the engine at its recorded moment and a replay repeats the run it was recorded from. A
    // clock found unset while the pass runs (the process-wide values reset under it, as another engine
    // does when it is released) is set again from this event, which is then due at once: read with an
    // offset of 0, a recording made ahead of the device's clock would wait that far ahead for each event
    // and one made behind it would be delivered all at once.
    const auto remaining = [this, recordedTime_ms] {
        if (isRunning() && !isReplayClockSet()) setReplayClockFrom(recordedTime_ms);
        return remainingNs(recordedTime_ms);
    };
    for (int64_t left = remaining(); left > 0 && isRunning(); left = remaining()) {
        sleepFor(std::chrono::nanoseconds(std::min(left, kLongestSleep_ns)));
    }
}

int64_t DataCaptureStream::remainingMs(double recordedTime_ms) {
    return remainingNs(recordedTime_ms) / 1000000;
}

int64_t DataCaptureStream::remainingNs(double recordedTime_ms) {
    const double offset = isReplayClockSet() ? Current::data_capture_unix_time_ms_offset.load() : 0.0;
    const double remaining = std::round((recordedTime_ms + offset - TimeHelper::unixTime_ms()) * 1e6);
    if (std::isnan(remaining) || remaining <= 0.0) return 0;
    if (remaining >= static_cast<double>(std::numeric_limits<int64_t>::max())) {
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(remaining);
}

void DataCaptureStream::resetReplayClock() {
    MutexLock lock(replayClockMutex());
    Current::data_capture_unix_time_ms_offset_set.store(false);
    Current::data_capture_unix_time_ms_offset.store(0.0);
}

bool DataCaptureStream::setReplayClockFrom(double recordedTime_ms) {
    // Every sample of the sensor stream asks; once set, the answer needs no lock.
    if (Current::data_capture_unix_time_ms_offset_set.load()) return false;
    MutexLock lock(replayClockMutex());
    if (Current::data_capture_unix_time_ms_offset_set.load()) return false;
    Current::data_capture_unix_time_ms_offset.store(TimeHelper::unixTime_ms() - recordedTime_ms);
    Current::data_capture_unix_time_ms_offset_set.store(true);
    return true;
}

bool DataCaptureStream::isReplayClockSet() { return Current::data_capture_unix_time_ms_offset_set.load(); }

}  // namespace VelnoraCpp
