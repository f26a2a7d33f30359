#pragma once

// Runs one test script on either engine clock: `pass` lets time go by, by sleeping on the wall clock or by
// advancing a manual clock, and a Journal keeps what happened with the engine time it happened at.
// Scripts written this way check that both clocks give the same firings in the same order; on the
// manual clock the times are exact, on the wall clock they lag by the wake-up latency.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp::TestSupport {

enum class ClockKind { Wall, Manual };

inline const char* clockName(ClockKind kind) { return kind == ClockKind::Wall ? "Wall" : "Manual"; }

// The Unix time a test's manual clock starts at: 2026-12-01 00:00:00 UTC.
inline constexpr double kManualStartUnix_ms = 1796083200000.0;

// Moves the manual clock forward to `unixTime_ms` (whole nanoseconds); a time already passed leaves it.
inline void advanceTo(ManualClock& clock, double unixTime_ms) {
    const double ahead_ms = unixTime_ms - TimeHelper::unixTime_ms();
    if (ahead_ms > 0) clock.advance(std::chrono::nanoseconds(std::llround(ahead_ms * 1e6)));
}

class ClockDriver {
  public:
    explicit ClockDriver(ClockKind kind) : kind_(kind) {
        if (kind == ClockKind::Manual) manual_.emplace(kManualStartUnix_ms);
        start_ = EngineClock::now();
    }

    ClockKind kind() const { return kind_; }
    bool manual() const { return kind_ == ClockKind::Manual; }

    // Lets `length` of engine time pass for the calling (test) thread.
    void pass(std::chrono::milliseconds length) {
        if (manual_) {
            manual_->advance(length);
        } else {
            EngineClock::sleepFor(length);
        }
    }

    // Engine time since the driver was made.
    std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(EngineClock::now() - start_);
    }

  private:
    ClockKind kind_;
    std::optional<ManualClock> manual_;
    EngineClock::time_point start_;
};

// What happened, in order, with the engine time since `origin` (milliseconds, truncated).
class Journal {
  public:
    struct Entry {
        std::string label;
        int64_t at_ms;
    };

    explicit Journal(const ClockDriver& driver) : driver_(driver) {}

    void add(std::string label) {
        const int64_t at = driver_.elapsed().count();
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_back({std::move(label), at});
    }
    std::vector<Entry> entries() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> labels;
        for (const Entry& entry : entries()) labels.push_back(entry.label);
        return labels;
    }

  private:
    const ClockDriver& driver_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// Checks the journal against the expected labels and times: exact on a manual clock; on the wall clock
// each entry no earlier than expected (less a millisecond of clock granularity) and at most `slack` late.
inline void expectJournal(const ClockDriver& driver, const Journal& journal,
                          const std::vector<Journal::Entry>& expected,
                          std::chrono::milliseconds slack = std::chrono::milliseconds(150)) {
    const std::vector<Journal::Entry> got = journal.entries();
    std::vector<std::string> gotLabels;
    std::vector<std::string> expectedLabels;
    for (const auto& entry : got) gotLabels.push_back(entry.label);
    for (const auto& entry : expected) expectedLabels.push_back(entry.label);
    ASSERT_EQ(gotLabels, expectedLabels);
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(got[i].label + " #" + std::to_string(i));
        if (driver.manual()) {
            EXPECT_EQ(got[i].at_ms, expected[i].at_ms);
        } else {
            EXPECT_GE(got[i].at_ms, expected[i].at_ms - 1);
            EXPECT_LE(got[i].at_ms, expected[i].at_ms + slack.count());
        }
    }
}

}  // namespace VelnoraCpp::TestSupport
