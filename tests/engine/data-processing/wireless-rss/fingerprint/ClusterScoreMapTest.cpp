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

const FloorClusterIdProb* addressOf(const FloorClusterIdProb* entry) { return entry; }
const FloorClusterIdProb* addressOf(const std::shared_ptr<FloorClusterIdProb>& entry) { return entry.get(); }

template <typename Map>
Walk walkOf(const Map& map) {
    Walk walk;
    for (const auto& [clusterId, entry] : map) walk.emplace_back(clusterId, addressOf(entry));
    return walk;
}

template <typename Map>
std::vector<int32_t> keysOf(const Map& map) {
    std::vector<int32_t> keys;
    for (const auto& [clusterId, entry] : map) keys.push_back(clusterId);
    return keys;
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
        // Fed the same keys, with entries that the map makes itself.
        ClusterScoreMap made(c.sets / 2);
        HashMap<int32_t, FloorClusterIdProb> reference;
        std::uniform_int_distribution<int32_t> id(c.firstId, c.firstId + c.idRange - 1);
        for (size_t i = 0; i < c.sets; ++i) {
            const int32_t clusterId = id(random);
            // Every seventh entry is null: it still counts as an entry.
            const auto entry =
                i % 7 == 3 ? nullptr : std::make_shared<FloorClusterIdProb>(2, clusterId, LogProb(-1.0f));
            scores.set(clusterId, entry);
            reference.set(clusterId, entry);
            if (entry == nullptr) {
                made.set(clusterId, nullptr);
            } else {
                made.emplace(2, clusterId, LogProb(-1.0f));
            }
        }
        ASSERT_EQ(scores.size(), reference.size());
        EXPECT_EQ(walkOf(scores), walkOf(reference));

        // Entries that the map makes itself walk as shared ones set under the same keys, and a subset as
        // its kept entries set one by one in the source's walk order.
        EXPECT_EQ(keysOf(made), keysOf(reference));
        const auto everyOther = [](const FloorClusterIdProb* entry) {
            return entry == nullptr || entry->getClusterId() % 2 == 0;
        };
        HashMap<int32_t, FloorClusterIdProb> referenceSubset;
        for (const auto& [clusterId, entry] : scores) {
            if (everyOther(entry)) referenceSubset.set(clusterId, reference.get(clusterId));
        }
        EXPECT_EQ(walkOf(scores.subset(everyOther)), walkOf(referenceSubset));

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
    EXPECT_EQ(scores.get(1), first.get()) << "the entry object is shared, not copied";
    scores.set(1, second);
    EXPECT_EQ(scores.get(1), second.get()) << "a set replaces the pointer of a present key";
    EXPECT_EQ(scores.size(), 2u);
    EXPECT_TRUE(scores.containsKey(4));
    EXPECT_EQ(scores.get(4), nullptr);

    const ClusterScoreMap copy = scores;
    EXPECT_EQ(copy.get(1), second.get());

    ClusterScoreMap moved = std::move(scores);
    EXPECT_EQ(moved.get(1), second.get());
    EXPECT_EQ(moved.size(), 2u);
    // NOLINTNEXTLINE(bugprone-use-after-move): a moved-from map is empty and usable.
    EXPECT_TRUE(scores.empty());
    EXPECT_EQ(scores.begin(), scores.end());
    scores.set(9, first);
    EXPECT_EQ(scores.get(9), first.get());
}

// The map owns its entries as a whole: an entry stays where it was made while the map grows, and lives on
// in every copy and subset after its source is gone (a dangling entry is a use after free under the
// sanitizers).
TEST(ClusterScoreMapTest, CopiesAndSubsetsKeepTheEntriesAliveAfterTheirSourceIsGone) {
    constexpr int32_t kMade = 100;
    const auto scoreOf = [](int32_t clusterId) { return -0.25f * static_cast<float>(clusterId); };
    const auto tenths = [](const FloorClusterIdProb* entry) { return entry->getClusterId() % 10 == 0; };
    struct Case {
        const char* what;
        ClusterScoreMap (*derive)(const ClusterScoreMap& source, bool (*keep)(const FloorClusterIdProb*));
        bool subset;
    };
    const Case cases[] = {
        {"a copy", [](const ClusterScoreMap& source, auto) { return ClusterScoreMap(source); }, false},
        {"an assigned map",
         [](const ClusterScoreMap& source, auto) {
             ClusterScoreMap assigned;
             assigned.emplace(9, 1, LogProb(-9.0f));
             assigned = source;
             return assigned;
         },
         false},
        {"a subset", [](const ClusterScoreMap& source, auto keep) { return source.subset(keep); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const FloorClusterIdProb*> madeAt;
        ClusterScoreMap derived;
        {
            // Sized for fewer entries than it takes, so that its entries fill several blocks.
            ClusterScoreMap source(4);
            for (int32_t id = 0; id < kMade; ++id)
                madeAt.push_back(&source.emplace(5, id, LogProb(scoreOf(id))));
            source.set(kMade, std::make_shared<FloorClusterIdProb>(6, kMade, LogProb(-1.0f)));
            for (int32_t id = 0; id < kMade; ++id) {
                ASSERT_EQ(source.get(id), madeAt[id]) << "entry " << id << " moved after it was made";
            }
            derived = c.derive(source, tenths);
        }
        EXPECT_EQ(derived.size(), c.subset ? 11u : static_cast<uint64_t>(kMade + 1));
        for (int32_t id = 0; id < kMade; ++id) {
            if (c.subset && id % 10 != 0) {
                EXPECT_FALSE(derived.containsKey(id));
                continue;
            }
            const FloorClusterIdProb* const entry = derived.get(id);
            ASSERT_EQ(entry, madeAt[id]) << "the entry is shared, not copied";
            EXPECT_EQ(entry->getFloorId(), 5);
            EXPECT_EQ(entry->getClusterId(), id);
            EXPECT_EQ(entry->getLogProb().get(), scoreOf(id));
        }
        ASSERT_NE(derived.get(kMade), nullptr);
        EXPECT_EQ(derived.get(kMade)->getFloorId(), 6);

        // The derived map's own entries go into blocks of its own and leave the shared ones as they are.
        const uint64_t before = derived.size();
        for (int32_t id = kMade + 1; id < 3 * kMade; ++id) derived.emplace(7, id, LogProb(-2.0f));
        EXPECT_EQ(derived.size(), before + 2 * kMade - 1);
        EXPECT_EQ(derived.get(0), madeAt[0]);
        EXPECT_EQ(derived.get(0)->getLogProb().get(), scoreOf(0));
    }
}

}  // namespace
}  // namespace VelnoraCpp
