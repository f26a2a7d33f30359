#include "engine/data-fusion/positioning-indoor/floor-detection/FloorChangeHistory.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace VelnoraCpp {
namespace {

constexpr double kStart_ms = 1796083200000.0;
constexpr double kMinute_ms = 60000.0;

FloorChangeEvent changeAt(double time, int32_t from, int32_t to) { return FloorChangeEvent(from, to, time); }

// The floors the history holds, oldest first, as (from, to) pairs flattened.
std::vector<int32_t> floorsOf(const FloorChangeHistory& history) {
    std::vector<int32_t> floors;
    for (const FloorChangeEvent& event : history.get()) {
        floors.push_back(event.fromFloorId);
        floors.push_back(event.toFloorId);
    }
    return floors;
}

TEST(FloorChangeHistoryTest, KeepsTheChangesOfTheLastMinutesByTheirOwnTimes) {
    FloorChangeHistory history(5);
    EXPECT_TRUE(history.empty());
    EXPECT_DOUBLE_EQ(history.getWindowMillis(), 5 * kMinute_ms);

    history.add(changeAt(kStart_ms, 10, 11));
    history.add(changeAt(kStart_ms + kMinute_ms, 11, 12));
    // Exactly five minutes after the first: it stays.
    history.add(changeAt(kStart_ms + 5 * kMinute_ms, 12, 11));
    EXPECT_EQ(floorsOf(history), (std::vector<int32_t>{10, 11, 11, 12, 12, 11}));

    // One millisecond more and the first is older than the window.
    history.add(changeAt(kStart_ms + 5 * kMinute_ms + 1.0, 11, 10));
    EXPECT_EQ(floorsOf(history), (std::vector<int32_t>{11, 12, 12, 11, 11, 10}));

    // A change long after the others leaves only itself.
    history.add(changeAt(kStart_ms + 60 * kMinute_ms, 10, 12));
    EXPECT_EQ(floorsOf(history), (std::vector<int32_t>{10, 12}));
}

// An event older than the newest one does not move the window back, and a time that is not a number
// neither breaks the window nor is taken as the newest.
TEST(FloorChangeHistoryTest, OutOfOrderAndNonFiniteTimesNeverMoveTheWindowBack) {
    FloorChangeHistory history(5);
    history.add(changeAt(kStart_ms + 10 * kMinute_ms, 10, 11));
    history.add(changeAt(kStart_ms, 11, 12));
    history.add(changeAt(std::numeric_limits<double>::quiet_NaN(), 12, 10));
    history.add(changeAt(std::numeric_limits<double>::infinity(), 10, 11));
    EXPECT_EQ(history.size(), 4u);
    // The newest finite time is still the first event's: a change 4 minutes after it keeps it.
    history.add(changeAt(kStart_ms + 14 * kMinute_ms, 11, 10));
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.get().front().toFloorId, 11);
    EXPECT_EQ(history.get().back().toFloorId, 10);
}

TEST(FloorChangeHistoryTest, HoldsAtMostTheCountBoundDroppingTheOldest) {
    FloorChangeHistory history(5);
    const int32_t total = FloorChangeHistory::kMaxEvents * 3 + 7;
    for (int32_t i = 0; i < total; ++i) history.add(changeAt(kStart_ms + i, i, i + 1));
    ASSERT_EQ(history.size(), static_cast<uint64_t>(FloorChangeHistory::kMaxEvents));
    EXPECT_EQ(history.get().front().fromFloorId, total - FloorChangeHistory::kMaxEvents);
    EXPECT_EQ(history.get().back().fromFloorId, total - 1);
}

// The probabilities travel with the event and are read in place.
TEST(FloorChangeHistoryTest, EventsKeepTheirProbabilities) {
    FloorChangeHistory history(5);
    FloorChangeEvent event(10, 11, kStart_ms);
    event.fromProbs[10] = Prob(0.8);
    event.toProbs[11] = Prob(0.6);
    event.toProbs[10] = Prob(0.4);
    history.add(event);
    const FloorChangeEvent& stored = history.get().back();
    EXPECT_DOUBLE_EQ(stored.fromProbs.at(10).get(), 0.8);
    EXPECT_DOUBLE_EQ(stored.toProbs.at(11).get(), 0.6);
    EXPECT_DOUBLE_EQ(stored.toProbs.at(10).get(), 0.4);
    EXPECT_DOUBLE_EQ(stored.time, kStart_ms);
}

}  // namespace
}  // namespace VelnoraCpp
