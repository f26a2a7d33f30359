#include "bridge/testing/VLVelnoraTestingKey.h"

#include <cmath>
#include <limits>

#include "bridge/testing/VLReplayResource.h"
#include "engine/utils/tools/Mutex.h"

// Design: the offset is held twice, as the distance from recording time to the engine's Unix time (what
// the offset means, and the time stamp replayed samples carry) and to the engine's steady time (what
// the readers wait on), both in whole nanoseconds and both fixed in one step under `mutex`. On a manual
// engine clock the two move together, so a row's moment is exact; on the wall clock the steady form
// keeps the replay paced when the system time is changed.

namespace Velnora {

namespace {

using VelnoraCpp::EngineClock;

struct ClockOffset {
    VelnoraCpp::Mutex mutex;
    bool set VL_GUARDED_BY(mutex) = false;
    int64_t unixOffset_ns VL_GUARDED_BY(mutex) = 0;
    int64_t steadyOffset_ns VL_GUARDED_BY(mutex) = 0;
};

ClockOffset& offset() {
    static ClockOffset* const clock = new ClockOffset();
    return *clock;
}

int64_t unixNow_ns() { return VLReplayResource::toInt64(std::round(EngineClock::unixTime_ms() * 1e6)); }

int64_t steadyNow_ns() { return EngineClock::now().time_since_epoch().count(); }

void setFromUnixOffset(ClockOffset& clock, int64_t unixOffset_ns) VL_REQUIRES(clock.mutex) {
    clock.set = true;
    clock.unixOffset_ns = unixOffset_ns;
    clock.steadyOffset_ns = VLReplayResource::addSaturated(
        unixOffset_ns, VLReplayResource::addSaturated(steadyNow_ns(), -unixNow_ns()));
}

}  // namespace

double VLVelnoraTestingKey::getOffset() {
    ClockOffset& clock = offset();
    VelnoraCpp::MutexLock lock(clock.mutex);
    return clock.set ? static_cast<double>(clock.unixOffset_ns) / 1e9 : 0.0;
}

void VLVelnoraTestingKey::setOffset(double offset_s) {
    ClockOffset& clock = offset();
    VelnoraCpp::MutexLock lock(clock.mutex);
    if (offset_s == 0.0 || !std::isfinite(offset_s)) {
        clock.set = false;
        return;
    }
    setFromUnixOffset(clock, VLReplayResource::toInt64(std::round(offset_s * 1e9)));
}

bool VLVelnoraTestingKey::isSet() {
    ClockOffset& clock = offset();
    VelnoraCpp::MutexLock lock(clock.mutex);
    return clock.set;
}

bool VLVelnoraTestingKey::setOffsetFromRecording(int64_t recording_ns) {
    ClockOffset& clock = offset();
    VelnoraCpp::MutexLock lock(clock.mutex);
    if (clock.set) return false;
    clock.set = true;
    clock.unixOffset_ns = VLReplayResource::addSaturated(unixNow_ns(), -recording_ns);
    clock.steadyOffset_ns = VLReplayResource::addSaturated(steadyNow_ns(), -recording_ns);
    return true;
}

EngineClock::time_point VLVelnoraTestingKey::momentOf(int64_t recording_ns) {
    ClockOffset& clock = offset();
    VelnoraCpp::MutexLock lock(clock.mutex);
    if (!clock.set) return EngineClock::now();
    return EngineClock::time_point(
        EngineClock::duration(VLReplayResource::addSaturated(recording_ns, clock.steadyOffset_ns)));
}

double VLVelnoraTestingKey::replayTime_ns(int64_t recording_ns) {
    ClockOffset& clock = offset();
    VelnoraCpp::MutexLock lock(clock.mutex);
    if (!clock.set) return static_cast<double>(recording_ns);
    return static_cast<double>(VLReplayResource::addSaturated(recording_ns, clock.unixOffset_ns));
}

void VLVelnoraTestingKey::reset() {
    ClockOffset& clock = offset();
    VelnoraCpp::MutexLock lock(clock.mutex);
    clock.set = false;
    clock.unixOffset_ns = 0;
    clock.steadyOffset_ns = 0;
}

}  // namespace Velnora
