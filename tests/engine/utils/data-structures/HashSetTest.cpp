/*
 * Checks a hash set, its iterator and set algebra, then the hash and equality objects used for
 * shared pointers, enumerations and pairs of ids. Since hash order is unspecified, most results
 * are first copied into a sorted std::set. The algebra methods change the set they are called on
 * and must leave their argument as it was, except when both are the same set.
 */
#include "engine/utils/data-structures/HashSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/utils/data-structures/EnumHashSet.h"
#include "engine/utils/data-structures/IdLink.h"
#include "engine/utils/helpers/EnumCompare.h"
#include "engine/utils/helpers/EnumHash.h"

namespace VelnoraCpp {
namespace {

using IntSet = HashSet<int32_t>;

IntSet makeSet(std::initializer_list<int32_t> values) {
    IntSet set;
    for (int32_t value : values) {
        set.insert(value);
    }
    return set;
}

// Sorting makes the comparison independent of bucket order.
std::set<int32_t> contents(const IntSet& set) { return std::set<int32_t>(set.begin(), set.end()); }

TEST(HashSetTest, NewSetIsEmptyAndItsIteratorHasNoNext) {
    const IntSet set;
    EXPECT_EQ(set.size(), 0u);
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.containsKey(0));
    auto it = set.getIterator();
    EXPECT_FALSE(it.hasNext());
    // Stepping past the end throws, so callers must ask hasNext() first.
    EXPECT_THROW(it.next(), std::out_of_range);

    // An iterator made without a set reports no next element.
    HashSetIterator<int32_t, std::hash<int32_t>, std::equal_to<int32_t>> unbound;
    EXPECT_FALSE(unbound.hasNext());
}

TEST(HashSetTest, InsertKeepsOneCopyAndRemoveReturnsWhetherItErased) {
    IntSet set;
    set.insert(4);
    set.insert(4);
    EXPECT_EQ(set.size(), 1u);
    EXPECT_TRUE(set.containsKey(4));
    EXPECT_TRUE(set.remove(4));
    EXPECT_FALSE(set.remove(4));
    EXPECT_TRUE(set.empty());

    set.insert(1);
    set.insert(2);
    set.clear();
    EXPECT_TRUE(set.empty());
}

TEST(HashSetTest, SetAlgebraTable) {
    enum class Op { Union, Intersect, Except };
    struct Case {
        std::initializer_list<int32_t> left;
        std::initializer_list<int32_t> right;
        Op op;
        std::set<int32_t> expected;
    };
    // The cases include an empty right side, where Intersect removes everything and Except
    // nothing, and an empty left side, where Union yields the right side.
    const Case cases[] = {
        {{1, 2, 3}, {2, 3, 4}, Op::Intersect, {2, 3}},
        {{1, 2, 3}, {2, 3, 4}, Op::Except, {1}},
        {{1, 2}, {2, 5}, Op::Union, {1, 2, 5}},
        {{1, 2, 3}, {}, Op::Intersect, {}},
        {{1, 2, 3}, {}, Op::Except, {1, 2, 3}},
        {{}, {7}, Op::Union, {7}},
        {{-1, 0, 1}, {-1, 1}, Op::Except, {0}},
        // Enough elements to force erasures across many buckets.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {1, 3, 5, 7, 9, 11, 13, 15},
         Op::Intersect,
         {1, 3, 5, 7, 9, 11, 13, 15}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {1, 3, 5, 7, 9, 11, 13, 15},
         Op::Except,
         {0, 2, 4, 6, 8, 10, 12, 14}},
    };
    for (const Case& c : cases) {
        IntSet left = makeSet(c.left);
        const IntSet right = makeSet(c.right);
        // Kept so that the last expectation can show the argument was not changed.
        const std::set<int32_t> rightBefore = contents(right);
        switch (c.op) {
            case Op::Union:
                left.unionWith(right);
                break;
            case Op::Intersect:
                left.intersectWith(right);
                break;
            case Op::Except:
                left.exceptWith(right);
                break;
        }
        EXPECT_EQ(contents(left), c.expected) << static_cast<int>(c.op);
        EXPECT_EQ(left.size(), c.expected.size());
        EXPECT_EQ(contents(right), rightBefore);
    }
}

TEST(HashSetTest, AlgebraWithItself) {
    IntSet set = makeSet({1, 2, 3});
    set.unionWith(set);
    EXPECT_EQ(contents(set), (std::set<int32_t>{1, 2, 3}));
    set.intersectWith(set);
    EXPECT_EQ(contents(set), (std::set<int32_t>{1, 2, 3}));
    // Here the elements to erase come from the set being erased from, so the walk must survive its
    // own erasures and end with nothing left.
    set.exceptWith(set);
    EXPECT_TRUE(set.empty());
}

TEST(HashSetTest, IteratorHandsOutEachElementOnce) {
    const IntSet set = makeSet({7, 9});
    auto it = set.getIterator();
    std::vector<int32_t> seen;
    while (it.hasNext()) {
        seen.push_back(it.next());
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::set<int32_t>(seen.begin(), seen.end()), (std::set<int32_t>{7, 9}));
    // Same order as the range walk.
    EXPECT_EQ(seen, std::vector<int32_t>(set.begin(), set.end()));
    EXPECT_FALSE(it.hasNext());
}

TEST(HashSetTest, CopiesAreIndependent) {
    IntSet source = makeSet({1, 2});
    IntSet copy(source);
    copy.insert(3);
    source.remove(1);
    EXPECT_EQ(contents(source), (std::set<int32_t>{2}));
    EXPECT_EQ(contents(copy), (std::set<int32_t>{1, 2, 3}));
    copy = source;
    EXPECT_EQ(contents(copy), (std::set<int32_t>{2}));

    HashSet<std::string> strings;
    strings.insert("lobby");
    HashSet<std::string> stringsCopy = strings;
    stringsCopy.insert("gate");
    EXPECT_EQ(strings.size(), 1u);
    EXPECT_TRUE(stringsCopy.containsKey("lobby"));
}

// A value compared through shared pointers, the way cell sets are keyed: null equals nothing.
struct Cell {
    int q;
    int r;
    struct Hash {
        size_t operator()(const std::shared_ptr<Cell>& cell) const {
            // Built from the two compared fields, so equal cells get equal hashes: {1, 2} gives 1
            // * 31 + 2 = 33 for each pointer. Null needs its own value because it cannot be
            // dereferenced.
            return cell ? static_cast<size_t>(cell->q * 31 + cell->r) : 0u;
        }
    };
    struct Compare {
        bool operator()(const std::shared_ptr<Cell>& a, const std::shared_ptr<Cell>& b) const {
            // The null checks come first, so the fields are read only when both pointers are set.
            // Two nulls compare unequal.
            return a && b && a->q == b->q && a->r == b->r;
        }
    };
};

TEST(HashSetTest, SharedPointerElementsUseThePointedToValue) {
    HashSet<std::shared_ptr<Cell>, Cell::Hash, Cell::Compare> cells;
    auto first = std::make_shared<Cell>(Cell{1, 2});
    auto same = std::make_shared<Cell>(Cell{1, 2});
    cells.insert(first);
    cells.insert(same);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(*cells.begin(), first);  // the second insert keeps the first pointer
    EXPECT_TRUE(cells.containsKey(same));
    EXPECT_FALSE(cells.containsKey(nullptr));

    auto copy = cells;
    EXPECT_EQ(*copy.begin(), first);  // copies share the pointed-to cells
    // The owners are the local pointer, the first set and its copy. The pointer named same was
    // rejected as a duplicate and owns a different cell.
    EXPECT_EQ(first.use_count(), 3);
}

enum class Direction : int32_t { North = 10, East = 20, South = 30, Unknown = -1 };
enum PlainCode { kCodeA = 5, kCodeB = 6 };

TEST(HashSetTest, EnumerationHashingUsesTheCode) {
    const EnumHash hash;
    const EnumCompare compare;
    EXPECT_EQ(hash(Direction::South), 30u);
    EXPECT_EQ(hash(kCodeB), 6u);
    // The code -1 is taken as 32 bits and widened with zeros; sign extension to a 64-bit size_t
    // would give a larger number.
    EXPECT_EQ(hash(Direction::Unknown), 0xFFFFFFFFu);
    // Equality comes back as the number 1 or 0, which the standard containers can use as a
    // condition.
    EXPECT_EQ(compare(Direction::East, Direction::East), 1u);
    EXPECT_EQ(compare(Direction::East, Direction::North), 0u);

    EnumHashSet<Direction> directions;
    directions.insert(Direction::North);
    directions.insert(Direction::North);
    directions.insert(Direction::Unknown);
    EXPECT_EQ(directions.size(), 2u);
    EXPECT_TRUE(directions.containsKey(Direction::Unknown));
    EXPECT_FALSE(directions.containsKey(Direction::South));

    // Maps keyed by an enumeration use the same function objects.
    std::unordered_map<Direction, float, EnumHash, EnumCompare> weights;
    weights[Direction::East] = 0.5f;
    EXPECT_EQ(weights.count(Direction::East), 1u);
}

// The expected hashes are fixed numbers, so a change to the hash function fails here even if it
// still spreads keys well.
TEST(HashSetTest, IdLinkIsAnOrderedPairWithAFixedHash) {
    struct Case {
        int32_t first;
        int32_t second;
        uint64_t hash;
    };
    // Swapping the ids changes the hash: {1, 2} gives 223 and {2, 1} gives 442. The rows with
    // negative ids have the top bit of the 64-bit result clear. The smallest 32-bit value is
    // written as a subtraction because 2147483648 does not fit in a 32-bit int.
    const Case cases[] = {
        {1, 2, 223},
        {2, 1, 442},
        {0, 0, 0},
        {-5, -6, 0x456},
        {-1, 0, 0x7FFFFFFFFFFFFF22},
        {0, -1, 0x7FFFFFFFFFFFFFFF},
        {2147483647, -2147483647 - 1, 0x7FFFFF913FFFFF22},
    };
    const std::hash<IdLink> hash;
    for (const Case& c : cases) {
        const IdLink link(c.first, c.second);
        EXPECT_EQ(hash(link), c.hash) << c.first << "," << c.second;
        EXPECT_EQ(link.getId_1(), c.first);
        EXPECT_EQ(link.getId_2(), c.second);
    }
    EXPECT_EQ(IdLink(5, 6), IdLink(5, 6));
    EXPECT_NE(IdLink(5, 6), IdLink(6, 5));

    HashSet<IdLink> links;
    links.insert(IdLink(5, 6));
    links.insert(IdLink(6, 5));
    // Repeats the first pair, so only the two orderings of 5 and 6 remain.
    links.insert(IdLink(5, 6));
    EXPECT_EQ(links.size(), 2u);
}

}  // namespace
}  // namespace VelnoraCpp
