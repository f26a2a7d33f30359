/*
 * Checks a map that holds its values through shared pointers, so the tests look at ownership as
 * well as lookup. A null pointer is a valid value and counts as an entry. Walks use an iterator
 * that starts before the first entry: hasNext() is asked first, next() steps forward, and getKey()
 * and getValue() then read the current entry. Visiting order is not assumed, so walks are gathered
 * in sorted maps or compared by key.
 */
#include "engine/utils/data-structures/HashMap.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/utils/helpers/EnumHash.h"

namespace VelnoraCpp {
namespace {

// A value with a readable state, standing in for the engine's identified objects.
struct Floor {
    explicit Floor(int number = 0) : number(number) {}
    int number;
};

using FloorMap = HashMap<int32_t, Floor>;

TEST(HashMapTest, NewMapHasNothing) {
    const FloorMap map;
    EXPECT_EQ(map.size(), 0u);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.get(1), nullptr);
    EXPECT_FALSE(map.containsKey(1));
    auto it = map.getIterator();
    EXPECT_FALSE(it.hasNext());
    // Before the first next() there is no current entry, so the iterator reports a zero key and a
    // null value.
    EXPECT_EQ(it.getKey(), 0);
    EXPECT_EQ(it.getValue(), nullptr);
    EXPECT_EQ(map.begin(), map.end());
}

TEST(HashMapTest, SetReplacesAndReleasesTheOldValue) {
    FloorMap map;
    auto a = std::make_shared<Floor>(1);
    auto b = std::make_shared<Floor>(2);
    map.set(7, a);
    // The map adds one owner to the local pointer. Replacing the value must give that share up,
    // which brings the count back to 1.
    EXPECT_EQ(a.use_count(), 2);
    map.set(7, b);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.get(7), b);
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(map[7].number, 2);
}

TEST(HashMapTest, NullEntriesCountAndAreWalked) {
    FloorMap map;
    map.set(3, nullptr);
    map.set(4, std::make_shared<Floor>(4));
    // get() returns null for a stored null and for an absent key alike; containsKey() tells them
    // apart.
    EXPECT_TRUE(map.containsKey(3));
    EXPECT_EQ(map.get(3), nullptr);
    EXPECT_EQ(map.size(), 2u);

    std::map<int32_t, std::shared_ptr<Floor>> walked;
    for (auto it = map.getIterator(); it.hasNext();) {
        it.next();
        walked[it.getKey()] = it.getValue();
    }
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked.at(3), nullptr);
    EXPECT_EQ(walked.at(4)->number, 4);
}

TEST(HashMapTest, RemoveReturnsWhetherItErased) {
    FloorMap map;
    map.set(1, std::make_shared<Floor>(1));
    EXPECT_FALSE(map.remove(2));
    EXPECT_EQ(map.size(), 1u);
    EXPECT_TRUE(map.remove(1));
    EXPECT_EQ(map.get(1), nullptr);
    EXPECT_FALSE(map.containsKey(1));
    EXPECT_TRUE(map.empty());
}

TEST(HashMapTest, CopiesShareValuesButNotEntries) {
    FloorMap source;
    source.set(1, std::make_shared<Floor>(10));
    FloorMap copy(source);
    copy.set(2, std::make_shared<Floor>(20));
    EXPECT_FALSE(source.containsKey(2));
    // The copy duplicates the pointers, not the floors, so a change made through one map shows in
    // the other, while adding or removing keys does not.
    copy.get(1)->number = 11;
    EXPECT_EQ(source.get(1)->number, 11);
    EXPECT_EQ(source.get(1), copy.get(1));

    copy.remove(1);
    EXPECT_TRUE(source.containsKey(1));

    FloorMap assigned;
    // This entry must vanish, because assignment replaces the old contents instead of merging into
    // them.
    assigned.set(9, nullptr);
    assigned = source;
    EXPECT_FALSE(assigned.containsKey(9));
    EXPECT_EQ(assigned.get(1), source.get(1));
    // Self-assignment, here through an alias, must not clear the entry before copying it.
    auto& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.size(), 1u);
}

TEST(HashMapTest, WalkHandsOutEveryEntryOnceAndKeepsTheLast) {
    FloorMap map;
    for (int32_t key = -50; key < 50; ++key) {
        map.set(key, std::make_shared<Floor>(key * 2));
    }
    auto it = map.getIterator();
    std::map<int32_t, int> seen;
    int32_t lastKey = 0;
    while (it.hasNext()) {
        it.next();
        lastKey = it.getKey();
        ASSERT_NE(it.getValue(), nullptr);
        EXPECT_EQ(it.getValue()->number, lastKey * 2);
        ++seen[lastKey];
    }
    EXPECT_EQ(seen.size(), 100u);
    // A size of 100 shows that no key was missed, and a count of 1 that none was handed out twice.
    for (const auto& [key, count] : seen) {
        EXPECT_EQ(count, 1) << key;
    }
    // Exhausted: the current entry stays the last one, also after a stray next().
    it.next();
    EXPECT_EQ(it.getKey(), lastKey);
    EXPECT_EQ(it.getValue()->number, lastKey * 2);

    // A range walk visits the same entries.
    size_t ranged = 0;
    for (const auto& [key, value] : map) {
        EXPECT_EQ(value->number, key * 2);
        ++ranged;
    }
    EXPECT_EQ(ranged, 100u);
}

TEST(HashMapTest, ReplacingDuringAWalkIsSeenWhereNotYetHandedOut) {
    FloorMap map;
    map.set(1, std::make_shared<Floor>(1));
    map.set(2, std::make_shared<Floor>(2));
    auto it = map.getIterator();
    it.next();
    const int32_t first = it.getKey();
    // Which key comes first is unspecified, so the other one is worked out from it.
    const int32_t other = first == 1 ? 2 : 1;
    const auto handedOut = it.getValue();
    map.set(first, std::make_shared<Floor>(100));
    map.set(other, std::make_shared<Floor>(200));
    // The iterator keeps the value it handed out, even though the map now holds a new one for that
    // key. An entry not yet reached is read when next() gets there, hence 200 below.
    EXPECT_EQ(it.getValue(), handedOut);
    ASSERT_TRUE(it.hasNext());
    it.next();
    EXPECT_EQ(it.getValue()->number, 200);
}

TEST(HashMapTest, ClearReleasesValuesHeldOnlyByTheMap) {
    FloorMap map;
    std::weak_ptr<Floor> onlyInMap;
    {
        // The local pointer dies with this block, which leaves the map as the only owner. The weak
        // pointer can then observe the release without adding an owner.
        auto floor = std::make_shared<Floor>(1);
        onlyInMap = floor;
        map.set(1, floor);
    }
    auto kept = std::make_shared<Floor>(2);
    map.set(2, kept);
    map.clear();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_TRUE(onlyInMap.expired());
    EXPECT_EQ(kept.use_count(), 1);
}

// Unlike std::unordered_map, indexing inserts nothing for an absent key. A stored null throws too,
// as there is no object to refer to.
TEST(HashMapTest, IndexingAnAbsentOrNullEntryThrowsAndChangesNothing) {
    FloorMap map;
    map.set(1, nullptr);
    map.set(2, std::make_shared<Floor>(5));
    EXPECT_THROW(map[0], std::out_of_range);
    EXPECT_THROW(map[1], std::out_of_range);
    const FloorMap& readOnly = map;
    EXPECT_THROW(readOnly[0], std::out_of_range);
    EXPECT_EQ(readOnly[2].number, 5);
    map[2].number = 6;
    EXPECT_EQ(map.get(2)->number, 6);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_FALSE(map.containsKey(0));
}

enum class Occupancy { Free = 10, Wall = 20 };

TEST(HashMapTest, OtherKeyKinds) {
    HashMap<std::string, std::vector<std::string>> byName;
    byName.set("gate", std::make_shared<std::vector<std::string>>(1, "a"));
    EXPECT_EQ(byName["gate"].front(), "a");

    HashMap<float, int> byHeading;
    // Float keys match by exact equality; 0.5 and 0.25 both have exact binary forms.
    byHeading.set(0.5f, std::make_shared<int>(3));
    EXPECT_EQ(*byHeading.get(0.5f), 3);
    EXPECT_EQ(byHeading.get(0.25f), nullptr);

    HashMap<Occupancy, int, EnumHash> byType;
    byType.set(Occupancy::Wall, std::make_shared<int>(1));
    EXPECT_TRUE(byType.containsKey(Occupancy::Wall));
    EXPECT_FALSE(byType.containsKey(Occupancy::Free));
}

}  // namespace
}  // namespace VelnoraCpp
