#include "bridge/testing/VLReplayReader.h"

#include <exception>
#include <system_error>
#include <utility>

#include "bridge/testing/VLVelnoraTestingKey.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialScheduler.h"

namespace Velnora {

using VelnoraCpp::EngineClock;

namespace {

constexpr auto kClockPoll = std::chrono::milliseconds(100);
// The poll at which a reader that may set the clock sets it (about 0.5 s after it began).
constexpr int kSettingPoll = 5;
// The wait a reader begins with (see `launch`).
constexpr auto kStartStep = std::chrono::nanoseconds(1);

}  // namespace

VLReplayReader::~VLReplayReader() { stop(); }

bool VLReplayReader::launch(std::function<void(VLReplayReader&)> body) {
    VelnoraCpp::MutexLock launching(launchMutex_);
    {
        VelnoraCpp::MutexLock lock(mutex_);
        if (stopping_ || state_.load() != State::Idle) return false;
    }
    orderKey_ = EngineClock::nextOrderKey();
    state_.store(State::Running);
    EngineClock::beginWork();
    try {
        thread_ = std::thread([this, body = std::move(body)] {
            {
                const EngineClock::HeldWork held;
                try {
                    // The reader's first act is a clock wait, so that with a manual clock it starts when
                    // the clock wakes it, one thread at a time in a fixed order, and never runs beside
                    // the thread that started it or beside another reader: the same input then gives
                    // the same calls in the same order every time.
                    if (sleepFor(kStartStep)) body(*this);
                } catch (const std::exception& error) {
                    VelnoraCpp::debugLog.e("VLReplayReader: reader ended by an error: %s", error.what());
                } catch (...) {
                    VelnoraCpp::debugLog.e("VLReplayReader: reader ended by an unknown error");
                }
            }
            // A reader woken by the clock holds a turn of the serial scheduler until it ends.
            VelnoraCpp::SerialScheduler::release();
            state_.store(State::Finished);
            EngineClock::endWork();
        });
    } catch (const std::system_error& error) {
        VelnoraCpp::debugLog.e("VLReplayReader: cannot start a reader thread: %s", error.what());
        state_.store(State::Finished);
        EngineClock::endWork();
        return false;
    }
    return true;
}

void VLReplayReader::stop() {
    VelnoraCpp::MutexLock launching(launchMutex_);
    {
        VelnoraCpp::MutexLock lock(mutex_);
        stopping_ = true;
        wake_.notifyAll();
    }
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        VelnoraCpp::debugLog.e("VLReplayReader: stop from the reader's own thread cannot join it");
        thread_.detach();
        return;
    }
    thread_.join();
}

bool VLReplayReader::sleepUntil(EngineClock::time_point deadline) {
    VelnoraCpp::MutexLock lock(mutex_);
    while (!stopping_ && EngineClock::now() < deadline) {
        EngineClock::waitUntil(wake_, mutex_, deadline, orderKey_);
    }
    return !stopping_;
}

bool VLReplayReader::sleepFor(EngineClock::duration length) {
    return sleepUntil(EngineClock::now() + length);
}

bool VLReplayReader::waitForMoment(int64_t recording_ns) {
    const EngineClock::time_point moment = VLVelnoraTestingKey::momentOf(recording_ns);
    // On a manual clock a row whose moment has come still waits one nanosecond: the clock then lets the
    // engine finish the previous row (every queue empty) before it wakes this reader, so rows that share a
    // moment reach the engine one settled step at a time and a replay gives the same result every run.
    if (EngineClock::isManual() && moment <= EngineClock::now()) return sleepFor(kStartStep);
    return sleepUntil(moment);
}

bool VLReplayReader::waitForClock(std::optional<int64_t> setFrom_ns) {
    int polls = 0;
    while (!VLVelnoraTestingKey::isSet()) {
        if (!sleepFor(kClockPoll)) return false;
        ++polls;
        if (setFrom_ns && polls >= kSettingPoll) VLVelnoraTestingKey::setOffsetFromRecording(*setFrom_ns);
    }
    return true;
}

}  // namespace Velnora
