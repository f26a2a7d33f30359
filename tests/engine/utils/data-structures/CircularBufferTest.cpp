/*
 * Checks a bounded ring that runs from oldest to newest and remembers the element an add last
 * pushed out. The early tests compare the contents and that record after adds, pops, copies and
 * erasures. The later ones hand rings of floats or timestamped values to static functions that
 * average them or prune them by age. The running tests add a value first, pass in the previous
 * average or record, and carry the result into the next call, because the expected average already
 * includes the value just added.
 */
#include "engine/utils/data-structures/CircularBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/utils/data-types/IntTimeWeight.h"
#include "engine/utils/data-types/TimeMeanVar.h"
#include "engine/utils/data-types/ValTime.h"

namespace VelnoraCpp {
namespace {

template <typename T>
std::vector<T> elements(const CircularBuffer<T>& buffer) {
    return std::vector<T>(buffer.begin(), buffer.end());
}

// Turns a nullable record into zero or one elements, so a table can write {} for nothing dropped
// and compare without dereferencing null.
template <typename T>
std::vector<T> toVector(const std::shared_ptr<T>& p) {
    return p ? std::vector<T>{*p} : std::vector<T>{};
}

TEST(CircularBufferTest, RingKeepsTheNewestAndRemembersTheLastDropped) {
    // Each step: an operation on a ring of capacity 3, the contents after it and the last dropped
    // element (empty for none).
    enum class Op { Add, PopFront, PopBack, Clear };
    struct Step {
        Op op;
        int value;
        std::vector<int> contents;
        std::vector<int> dropped;
    };
    // Adding 4 to {1, 2, 3} pushes out 1, which becomes the record. Pops and clear leave the
    // record alone: it stays 2 through PopFront. Add 6 then finds room, pushes nothing out and
    // resets the record to none.
    const Step steps[] = {
        {Op::Add, 1, {1}, {}},        {Op::Add, 2, {1, 2}, {}},     {Op::Add, 3, {1, 2, 3}, {}},
        {Op::Add, 4, {2, 3, 4}, {1}}, {Op::Add, 5, {3, 4, 5}, {2}}, {Op::PopFront, 0, {4, 5}, {2}},
        {Op::Add, 6, {4, 5, 6}, {}},  {Op::Add, 7, {5, 6, 7}, {4}}, {Op::PopBack, 0, {5, 6}, {4}},
        {Op::Add, 8, {5, 6, 8}, {}},  {Op::Add, 9, {6, 8, 9}, {5}}, {Op::Clear, 0, {}, {5}},
        {Op::PopFront, 0, {}, {5}},   {Op::PopBack, 0, {}, {5}},    {Op::Add, 10, {10}, {}},
    };
    CircularBuffer<int> ring(3);
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.getRemovedFirst(), nullptr);
    int index = 0;
    for (const Step& step : steps) {
        switch (step.op) {
            case Op::Add:
                ring.add(step.value);
                break;
            case Op::PopFront:
                ring.pop_front();
                break;
            case Op::PopBack:
                ring.pop_back();
                break;
            case Op::Clear:
                ring.clear();
                break;
        }
        SCOPED_TRACE("step " + std::to_string(index++));
        EXPECT_EQ(elements(ring), step.contents);
        EXPECT_EQ(toVector(ring.getRemovedFirst()), step.dropped);
        EXPECT_EQ(ring.size(), step.contents.size());
        EXPECT_EQ(ring.full(), step.contents.size() == 3);
        EXPECT_EQ(ring.empty(), step.contents.empty());
    }
}

TEST(CircularBufferTest, IndexingAndEnds) {
    CircularBuffer<int> ring(3);
    for (int value : {1, 2, 3, 4, 5}) {
        ring.add(value);
    }
    ring.pop_front();
    // The pop left 4, 5, so this add fills the freed room and index 0 remains the oldest element,
    // 4.
    ring.add(6);
    EXPECT_EQ(ring[0], 4);
    EXPECT_EQ(ring[2], 6);
    EXPECT_EQ(ring.front(), 4);
    EXPECT_EQ(ring.back(), 6);
    ring.front() = 40;
    EXPECT_EQ(ring[0], 40);
    EXPECT_THROW(ring[3], std::out_of_range);

    const CircularBuffer<int> empty(2);
    EXPECT_THROW(empty.front(), std::out_of_range);
    EXPECT_THROW(empty.back(), std::out_of_range);
    EXPECT_THROW(empty[0], std::out_of_range);
}

TEST(CircularBufferTest, CopiesShareTheLastDroppedRecord) {
    CircularBuffer<int> source(2);
    for (int value : {1, 2, 3}) {
        source.add(value);
    }
    CircularBuffer<int> copy(source);
    // Compares the pointers, not the values: both rings refer to the same dropped 1.
    EXPECT_EQ(copy.getRemovedFirst(), source.getRemovedFirst());
    copy.add(4);
    EXPECT_EQ(elements(source), (std::vector<int>{2, 3}));
    EXPECT_EQ(elements(copy), (std::vector<int>{3, 4}));

    CircularBuffer<int> assigned(5);
    // The source holds 2, 3 with capacity 2, so the add below pushes out 2. With the former
    // capacity of 5 the result would be 2, 3, 9.
    assigned = source;
    assigned.add(9);  // capacity comes from the source
    EXPECT_EQ(elements(assigned), (std::vector<int>{3, 9}));
    source.clearRemovedFirst();
    EXPECT_EQ(source.getRemovedFirst(), nullptr);
}

TEST(CircularBufferTest, AddRangeAddsOldestFirst) {
    CircularBuffer<std::string> source(5);
    for (const char* value : {"a", "b", "c", "d", "e"}) {
        source.add(value);
    }
    CircularBuffer<std::string> target(3);
    target.addRange(source);
    EXPECT_EQ(elements(target), (std::vector<std::string>{"c", "d", "e"}));
    ASSERT_NE(target.getRemovedFirst(), nullptr);
    EXPECT_EQ(*target.getRemovedFirst(), "b");

    // Adding the ring to itself appends c, d, e while those same elements are pushed out. The
    // contents end up equal, but the record moves on from b to e.
    target.addRange(target);
    EXPECT_EQ(elements(target), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(*target.getRemovedFirst(), "e");
}

TEST(CircularBufferTest, AddingOneOfItsOwnElements) {
    CircularBuffer<std::string> ring(8);
    // Forty characters exceed the inline buffer of the common standard libraries, so the text
    // lives on the heap and a stale reference is more likely to show.
    ring.add(std::string(40, 'x'));
    for (int i = 0; i < 7; ++i) {
        ring.add(ring.back());  // the storage grows under the reference
    }
    ASSERT_EQ(ring.size(), 8u);
    // The ring is full, so the argument refers to the very element this add pushes out. Its value
    // must survive that.
    ring.add(ring.front());
    ring.add(ring[3]);
    for (const std::string& value : ring) {
        EXPECT_EQ(value, std::string(40, 'x'));
    }
}

TEST(CircularBufferTest, RereaseMovesTheOlderPart) {
    struct Case {
        size_t position;
        std::vector<int> contents;
        int returned;  // index of the returned iterator
    };
    // The ring holds 1, 2, 3, 4 after dropping 0. Erasing position 2 removes 3 and returns index
    // 1, the next older element. Position 0 has no older neighbour, so the new begin is returned.
    // The erased element does not become the record, which stays 0.
    const Case cases[] = {
        {0, {2, 3, 4}, 0},
        {2, {1, 2, 4}, 1},
        {3, {1, 2, 3}, 2},
    };
    for (const Case& c : cases) {
        CircularBuffer<int> ring(4);
        for (int value : {0, 1, 2, 3, 4}) {
            ring.add(value);
        }
        const auto returned = ring.rerase(ring.begin() + static_cast<std::ptrdiff_t>(c.position));
        EXPECT_EQ(elements(ring), c.contents) << c.position;
        EXPECT_EQ(returned - ring.begin(), c.returned) << c.position;
        ASSERT_NE(ring.getRemovedFirst(), nullptr);
        EXPECT_EQ(*ring.getRemovedFirst(), 0);
    }
    CircularBuffer<int> ring(2);
    ring.add(1);
    EXPECT_EQ(ring.rerase(ring.end()), ring.end());
    EXPECT_EQ(ring.size(), 1u);
}

// With no room, add discards the value without recording it as dropped, and averaging an empty
// ring returns the average passed in.
TEST(CircularBufferTest, CapacityBelowOneKeepsNothing) {
    for (int32_t capacity : {0, -3}) {
        CircularBuffer<int> ring(capacity);
        ring.add(1);
        ring.add(2);
        EXPECT_TRUE(ring.empty());
        EXPECT_EQ(ring.getRemovedFirst(), nullptr);
        EXPECT_THROW(ring.front(), std::out_of_range);
        EXPECT_EQ(CircularBuffer<float>::updateBufferMovingAverage(CircularBuffer<float>(capacity), 2.5f),
                  2.5f);
    }
}

TEST(CircularBufferTest, FloatRunningAverage) {
    struct Case {
        int capacity;
        std::vector<float> inputs;
        std::vector<float> averages;
    };
    // While the ring fills, the divisor is its current size: (3 + 6) / 2 = 4.5. Once it is full
    // the window slides: after 3, 6, 9 the average is 6, and 12 pushes out 3, giving 6 + (12 - 3)
    // / 3 = 9.
    const Case cases[] = {
        {3, {3, 6, 9, 12}, {3, 4.5f, 6, 9}},
        {3, {3, 6, 9, 12, 15, 18}, {3, 4.5f, 6, 9, 12, 15}},
        {1, {5, 7, -1}, {5, 7, -1}},
        {4, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        CircularBuffer<float> ring(c.capacity);
        float average = 0.0f;
        for (size_t i = 0; i < c.inputs.size(); ++i) {
            ring.add(c.inputs[i]);
            average = CircularBuffer<float>::updateBufferMovingAverage(ring, average);
            EXPECT_FLOAT_EQ(average, c.averages[i]) << "capacity " << c.capacity << " input " << i;
        }
    }
    EXPECT_EQ(CircularBuffer<float>::updateBufferMovingAverage(CircularBuffer<float>(3), 1.25f), 1.25f);
}

// Returns void because ASSERT macros return from the enclosing function on failure, which here
// keeps the reads below from going through null. Mean and variance allow for float rounding, while
// the timestamp must match exactly.
void expectRecord(const std::shared_ptr<TimeMeanVar>& record, float mean, float variance, double timestamp) {
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->getMean(), mean);
    EXPECT_FLOAT_EQ(record->getVariance(), variance);
    EXPECT_EQ(record->getTimestamp(), timestamp);
}

TEST(CircularBufferTest, TimedRunningMean) {
    using Ring = CircularBuffer<ValTime>;
    struct Case {
        float value;
        double time;
        float mean;
        float variance;
        double timestamp;
        uint64_t sizeAfter;
    };
    // The variance divides by the count minus one: for 1 and 2 it is (0.25 + 0.25) / 1 = 0.5. The
    // timestamp is the mean of the element times. At 1300 the window of 1000 reaches back to 300,
    // so the elements at 0, 100 and 200 go.
    const Case cases[] = {
        {1, 0, 1, 0, 0, 1},       {2, 100, 1.5f, 0.5f, 50, 2}, {3, 200, 2, 1, 100, 3},
        {4, 1300, 4, 0, 1300, 1},  // the running (2.5, 5/3, 400) is pruned down to the newest
        {6, 1500, 5, 2, 1400, 2},
    };
    Ring ring(10);
    TimeMeanVar record;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ring.add(ValTime(c.value, c.time));
        const auto result = Ring::updateBufferMovingAverage(ring, record, 1000.0);
        expectRecord(result, c.mean, c.variance, c.timestamp);
        EXPECT_EQ(ring.size(), c.sizeAfter);
        record = *result;
    }
    Ring empty(3);
    // An empty ring that has dropped nothing yields null, even though a record is passed in.
    EXPECT_EQ(Ring::updateBufferMovingAverage(empty, record, 1000.0), nullptr);
}

// The window of 10000 outlasts these times, so only the capacity of 3 removes elements.
TEST(CircularBufferTest, TimedRunningMeanOverASlidingWindow) {
    using Ring = CircularBuffer<ValTime>;
    Ring ring(3);
    TimeMeanVar record;
    const float values[] = {1, 2, 3, 4, 8};
    for (int i = 0; i < 5; ++i) {
        ring.add(ValTime(values[i], 100.0 * i));
        record = *Ring::updateBufferMovingAverage(ring, record, 10000.0);
    }
    // The last three: 3, 4, 8 at 200, 300, 400.
    expectRecord(std::make_shared<TimeMeanVar>(record), 5.0f, 7.0f, 300.0);
    // The caller supplies the mean: (4 + 1 + 9) / 2 = 7 around 5, which agrees with the running
    // variance.
    EXPECT_DOUBLE_EQ(Ring::getVariance(ring, 5.0), 7.0);
}

TEST(CircularBufferTest, RemoveOldEntriesEdgeCases) {
    using Ring = CircularBuffer<ValTime>;
    {
        // An empty ring after a clear keeps its last dropped element.
        Ring ring(2);
        ring.add(ValTime(1, 10));
        ring.add(ValTime(2, 20));
        ring.add(ValTime(3, 30));
        ring.clear();
        // The third add pushed out the element 1 at time 10. It alone gives the result, and the
        // passed mean of 2.5 is ignored.
        expectRecord(Ring::removeOldEntries(ring, TimeMeanVar(2.5f, 0.5f, 25), 1000, 40), 1, 0, 10);
    }
    {
        // Ageing without adding: everything is stale. The result is the newest pruned element, finite.
        Ring ring(4);
        TimeMeanVar record;
        for (int i = 0; i < 3; ++i) {
            ring.add(ValTime(static_cast<float>(i + 1), 100.0 * i));
            record = *Ring::updateBufferMovingAverage(ring, record, 1000);
        }
        expectRecord(Ring::removeOldEntries(ring, record, 1000, 5000), 3, 0, 200);
        EXPECT_TRUE(ring.empty());
        // Pruning everything leaves no dropped record, whereas clear() keeps it.
        EXPECT_EQ(ring.getRemovedFirst(), nullptr);
    }
    {
        // Pruning part of the window, and an element exactly as old as the window stays.
        Ring ring(4);
        TimeMeanVar record;
        for (int i = 0; i < 4; ++i) {
            ring.add(ValTime(static_cast<float>(i + 1), 100.0 * i));
            record = *Ring::updateBufferMovingAverage(ring, record, 1000);
        }
        // At 1200 the limit is 200, so the elements at 0 and 100 go. The values 3 and 4 at 200 and
        // 300 stay, giving mean 3.5 and time 250.
        expectRecord(Ring::removeOldEntries(ring, record, 1000, 1200), 3.5f, 0.5f, 250);
        EXPECT_EQ(ring.size(), 2u);
    }
    {
        // An empty ring with nothing dropped returns the given record.
        Ring ring(2);
        // Only the mean comes back unchanged: the variance becomes 0 and the time 7.4 becomes 7.
        expectRecord(Ring::removeOldEntries(ring, TimeMeanVar(1.5f, 0.25f, 7.4), 10, 0), 1.5f, 0, 7);
    }
    {
        // A not-a-number timestamp neither prunes nor breaks the rounding.
        Ring ring(3);
        ring.add(ValTime(1, 0));
        ring.add(ValTime(2, std::numeric_limits<double>::quiet_NaN()));
        const auto result = Ring::updateBufferMovingAverage(ring, TimeMeanVar(1, 0, 0), 1000);
        ASSERT_NE(result, nullptr);
        EXPECT_FLOAT_EQ(result->getMean(), 1.5f);
        EXPECT_TRUE(std::isnan(result->getTimestamp()));
    }
}

TEST(CircularBufferTest, VarianceNeedsTwoElements) {
    CircularBuffer<ValTime> ring(5);
    EXPECT_EQ(CircularBuffer<ValTime>::getVariance(ring, 3.0), 0.0);
    ring.add(ValTime(7, 0));
    // One element gives 0 whatever mean is passed, since a divisor of count minus one would be
    // zero.
    EXPECT_EQ(CircularBuffer<ValTime>::getVariance(ring, 3.0), 0.0);
    ring.add(ValTime(9, 0));
    EXPECT_DOUBLE_EQ(CircularBuffer<ValTime>::getVariance(ring, 8.0), 2.0);
}

TEST(CircularBufferTest, FilterOutOldValuesByTime) {
    CircularBuffer<IntTimeWeight> votes(4);
    for (int i = 0; i < 5; ++i) {
        votes.add(IntTimeWeight(i, 1000.0 * i));
    }
    ASSERT_NE(votes.getRemovedFirst(), nullptr);
    votes.filterOutOldValuesByTime(1000.0, 3500.0);  // keeps 3000 and 4000, not 2000
    ASSERT_EQ(votes.size(), 2u);
    EXPECT_EQ(votes.front().getId(), 3);
    // The fifth add had pushed out the element at time 0; filtering resets that record.
    EXPECT_EQ(votes.getRemovedFirst(), nullptr);

    votes.add(IntTimeWeight(9, 5000.0));
    votes.filterOutOldValuesByTime(2000.0, 5000.0);  // 3000 is exactly as old as the window
    EXPECT_EQ(votes.size(), 3u);
    votes.filterOutOldValuesByTime(0.0, 1e9);
    EXPECT_TRUE(votes.empty());
    votes.filterOutOldValuesByTime(0.0, 1e9);
    EXPECT_TRUE(votes.empty());
}

TEST(CircularBufferTest, SharedPointerElements) {
    CircularBuffer<std::shared_ptr<const int>> ring(1);
    auto first = std::make_shared<const int>(1);
    ring.add(first);
    ring.add(std::make_shared<const int>(2));
    ASSERT_NE(ring.getRemovedFirst(), nullptr);
    // The record points to the stored element, itself a shared pointer, so one dereference gives a
    // pointer to compare with first.
    EXPECT_EQ(*ring.getRemovedFirst(), first);
    EXPECT_EQ(*ring.front(), 2);
}

}  // namespace
}  // namespace VelnoraCpp
