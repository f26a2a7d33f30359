#pragma once

// Progress of one replay object, for the summary of whoever drives it: rows delivered, rows passed over
// (malformed, short, or without a time: a header line) with the first few of them and why, the encoding
// the recording was read in, rows out of time order, the recording's last row time, and whether its
// started readers have reached the end. Readable from any thread during and after the replay.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "bridge/testing/VLReplayReader.h"
#include "engine/utils/tools/Mutex.h"
#include "platform/TextFile.h"

namespace Velnora {

class VLReplayStatus {
  public:
    // A line of the recording passed over, with why ("field 4 holds no time").
    struct PassedOverLine {
        size_t line = 0;  // from 1, as a text editor counts
        std::string reason;
    };
    // How many passed-over lines are kept with their reason: the first ones of the file.
    static constexpr size_t kKeptPassedOverLines = 5;
    // The furthest a row may be stamped after the latest row above it (10 minutes): a row stamped further
    // ahead (a clock error, a day or centuries ahead) is passed over, since every row after it would wait
    // for its moment and the replay would not end in its time.
    static constexpr int64_t kMaxForwardJump_ns = int64_t{600} * 1000000000;

    // Rows stamped before the latest time of a row above them in the file. Rows play in file order, each
    // at its moment, so such a row comes at once after the one above it, and the rows after a row stamped
    // ahead of its neighbours wait for that row's moment.
    struct TimeOrder {
        uint64_t rowsBehind = 0;     // rows stamped before a row above them
        size_t firstBehindLine = 0;  // the first such row
        size_t aheadLine = 0;        // the row above it with the latest time
        double behind_ms = 0.0;      // how far the first such row is stamped before that one
    };

    // Rows (samples) handed to the intake so far; a grouped scan counts each of its rows.
    uint64_t rowsDelivered() const { return delivered_.load(); }
    // Lines of the recording that this replay cannot use, neither rows of its kinds nor of the kinds of
    // the other replay reading the same recording.
    uint64_t rowsPassedOver() const { return passedOver_.load(); }
    // The first kKeptPassedOverLines of them in file order.
    std::vector<PassedOverLine> passedOverLines() const;
    // The encoding the recording was read in; nothing before it is loaded or when it cannot be.
    std::optional<TextEncoding> encodingRead() const;
    // The rows of this replay's kinds out of time order, counted as the recording is loaded.
    TimeOrder timeOrder() const;
    // The latest recording time of a row this replay serves (Unix milliseconds), of the rows read so far:
    // a replay that reads its recording as it plays knows its last row once its reader has finished.
    // Nothing before a row is read or when the recording has no such row.
    std::optional<double> lastRowTime_ms() const;
    // The time of the first such row kept, the same way.
    std::optional<double> firstRowTime_ms() const;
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
    // Counts line `line` as passed over, and keeps it with `reason` when it is among the first
    // kKeptPassedOverLines passed over in file order.
    void countPassedOver(size_t line, std::string reason);
    void noteEncoding(TextEncoding encoding);
    // Called for each row of this replay's kinds in file order, as the recording is read. False (and the
    // row counted as passed over) when the row is stamped more than kMaxForwardJump_ns after the latest
    // row kept above it; the replay then leaves it out.
    bool noteRowTime(int64_t recording_ns, size_t line);

  private:
    std::vector<const VLReplayReader*> readers_;
    std::atomic<uint64_t> delivered_{0};
    std::atomic<uint64_t> passedOver_{0};
    std::atomic<bool> hasRowTime_{false};
    std::atomic<int64_t> lastRowTime_ns_{0};
    std::atomic<int64_t> firstRowTime_ns_{0};

    mutable VelnoraCpp::Mutex mutex_;  // guards the members below
    std::vector<PassedOverLine> passedOverLines_ VL_GUARDED_BY(mutex_);
    std::optional<TextEncoding> encoding_ VL_GUARDED_BY(mutex_);
    TimeOrder timeOrder_ VL_GUARDED_BY(mutex_);
    size_t latestLine_ VL_GUARDED_BY(mutex_) = 0;  // the line of the latest time so far
};

}  // namespace Velnora
