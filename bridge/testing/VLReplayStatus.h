#pragma once

// Progress of one replay object, for the summary of whoever drives it: rows delivered, rows passed over
// (malformed, short, or without a time: a header line), the recording's last row time, and whether its
// started readers have reached the end. Readable from any thread during and after the replay.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "bridge/testing/VLReplayReader.h"

namespace Velnora {

class VLReplayStatus {
  public:
    // Rows (samples) handed to the intake so far; a grouped scan counts each of its rows.
    uint64_t rowsDelivered() const { return delivered_.load(); }
    // Lines of the recording that this replay cannot use, neither rows of its kinds nor of the kinds of
    // the other replay reading the same recording.
    uint64_t rowsPassedOver() const { return passedOver_.load(); }
    // The latest recording time of a row this replay serves (Unix milliseconds); nothing before the
    // recording is loaded or when it has no such row.
    std::optional<double> lastRowTime_ms() const;
    // The same in whole nanoseconds, exactly as the replay clock places it (VLVelnoraTestingKey::momentOf).
    std::optional<int64_t> lastRowTime_ns() const;
    // True when some reader has started and every started reader has ended.
    bool readersFinished() const;
    // True when some reader has started.
    bool anyReaderStarted() const;

  protected:
    // `readers` are members of the deriving replay, which outlives this part.
    explicit VLReplayStatus(std::initializer_list<const VLReplayReader*> readers) : readers_(readers) {}

    void countDelivered(uint64_t rows = 1) { delivered_.fetch_add(rows); }
    void countPassedOver(uint64_t rows = 1) { passedOver_.fetch_add(rows); }
    void noteRowTime(int64_t recording_ns);

  private:
    std::vector<const VLReplayReader*> readers_;
    std::atomic<uint64_t> delivered_{0};
    std::atomic<uint64_t> passedOver_{0};
    std::atomic<bool> hasRowTime_{false};
    std::atomic<int64_t> lastRowTime_ns_{0};
};

}  // namespace Velnora
