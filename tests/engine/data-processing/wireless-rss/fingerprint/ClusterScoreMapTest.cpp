#include "engine/data-processing/wireless-rss/models/ClusterScoreMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {
namespace {

using Walk = std::vector<std::pair<int32_t, const FloorClusterIdProb*>>;

template <typename Map>
Walk walkOf(const Map& map) {
    Walk walk;
    for (const auto& [clusterId, entry] : map) walk.emplace_back(clusterId, entry.get());
    return walk;
}

// Downstream sums run in the map's walk order, so the scores stay bit for bit the same only while the map
// walks as the general-purpose map did for the same calls.
TEST(ClusterScoreMapTest, WalksInTheOrderOfAHashMapGivenTheSameCalls) {
    std::mt19937 random(11);
    struct Case {
        size_t sets;
        int32_t firstId;
        int32_t idRange;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{1, 7, 1}, Case{40, 100, 60}, Case{700, 100000, 1000},
                          Case{2000, -500, 100000}}) {
        SCOPED_TRACE(c.sets);
        ClusterScoreMap scores(c.sets / 2);
        HashMap<int32_t, FloorClusterIdProb> reference;
        std::uniform_int_distribution<int32_t> id(c.firstId, c.firstId + c.idRange - 1);
        for (size_t i = 0; i < c.sets; ++i) {
            const int32_t clusterId = id(random);
            // Every seventh entry is null: it still counts as an entry.
            const auto entry =
                i % 7 == 3 ? nullptr : std::make_shared<FloorClusterIdProb>(2, clusterId, LogProb(-1.0f));
            scores.set(clusterId, entry);
            reference.set(clusterId, entry);
        }
        ASSERT_EQ(scores.size(), reference.size());
        EXPECT_EQ(walkOf(scores), walkOf(reference));

        // Copies keep their source's order, and go on as the general map's copies do.
        ClusterScoreMap copy = scores;
        HashMap<int32_t, FloorClusterIdProb> referenceCopy = reference;
        for (int32_t extra = 0; extra < 50; ++extra) {
            const auto entry = std::make_shared<FloorClusterIdProb>(2, extra, LogProb(-2.0f));
            copy.set(c.firstId - 1 - extra, entry);
            referenceCopy.set(c.firstId - 1 - extra, entry);
        }
        EXPECT_EQ(walkOf(copy), walkOf(referenceCopy));
        EXPECT_EQ(walkOf(scores), walkOf(reference)) << "the source is untouched by its copy's changes";

        ClusterScoreMap assigned;
        assigned = copy;
        EXPECT_EQ(walkOf(assigned), walkOf(referenceCopy));
    }
}

TEST(ClusterScoreMapTest, LooksUpSharedEntriesAndNullEntries) {
    ClusterScoreMap scores;
    EXPECT_TRUE(scores.empty());
    EXPECT_EQ(scores.get(1), nullptr);
    EXPECT_FALSE(scores.containsKey(1));
    EXPECT_EQ(scores.begin(), scores.end());

    const auto first = std::make_shared<FloorClusterIdProb>(2, 1, LogProb(-1.0f));
    const auto second = std::make_shared<FloorClusterIdProb>(2, 1, LogProb(-3.0f));
    scores.set(1, first);
    scores.set(4, nullptr);
    EXPECT_EQ(scores.get(1), first) << "the entry object is shared, not copied";
    scores.set(1, second);
    EXPECT_EQ(scores.get(1), second) << "a set replaces the pointer of a present key";
    EXPECT_EQ(scores.size(), 2u);
    EXPECT_TRUE(scores.containsKey(4));
    EXPECT_EQ(scores.get(4), nullptr);

    const ClusterScoreMap copy = scores;
    EXPECT_EQ(copy.get(1), second);

    ClusterScoreMap moved = std::move(scores);
    EXPECT_EQ(moved.get(1), second);
    EXPECT_EQ(moved.size(), 2u);
    // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from map is empty and usable.
    EXPECT_TRUE(scores.empty());
    EXPECT_EQ(scores.begin(), scores.end());
    scores.set(9, first);
    EXPECT_EQ(scores.get(9), first);
}

}  // namespace
}  // namespace VelnoraCpp
