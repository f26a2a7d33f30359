#pragma once

// The replay clock: one process-wide offset that maps the times written in recordings onto the engine's
// time, shared by every replay of the process, so rows of the sensor and the radio recordings (which
// count from one epoch) come out in step. The offset is set once, by the first reader that sets it,
// and keeps its value until `reset`.
//
// Moments are kept on the engine's steady clock in whole nanoseconds: with a manual engine clock a row
// is due at exactly its recording time plus the offset, whatever the size of the Unix times involved.
// Every operation may be called from any thread.

#include <cstdint>

#include "engine/utils/tools/EngineClock.h"

namespace Velnora {

class VLVelnoraTestingKey {
  public:
    VLVelnoraTestingKey() = delete;

    // Wall-clock time minus recording time, in seconds; 0 while not set.
    static double getOffset();
    // Sets the offset (seconds); 0 makes it unset again.
    static void setOffset(double offset_s);
    static bool isSet();

    // When the offset is not set yet: sets it so that recording time `recording_ns` is now, and returns
    // true. Returns false (and changes nothing) when another reader has set it first.
    static bool setOffsetFromRecording(int64_t recording_ns);

    // The engine steady time at which a row of recording time `recording_ns` is due; the current time
    // while the offset is not set.
    static VelnoraCpp::EngineClock::time_point momentOf(int64_t recording_ns);
    // The row's replay time as Unix nanoseconds (recording time plus offset); the recording time while
    // the offset is not set.
    static double replayTime_ns(int64_t recording_ns);

    // Makes the offset unset again; for tests and for a process that starts a second, unrelated replay.
    static void reset();
};

}  // namespace Velnora
