/*
 * Checks a cluster table built from a protobuf message against a std::unordered_map filled with
 * the same ids in the same order. The message builder gives each entry a mean derived from its
 * position, so a mean read back tells which entry the table kept. One test compares the walk, the
 * lookups and the misses over several id lists; the other destroys the table and reads statistics
 * obtained from it earlier.
 */
#include "engine/map-data/models/general/RssClusterTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

// A transmitter's message with one entry per id of `ids`, in that order; the n-th entry's mean is -n dBm,
// so that a repeated id shows which of its entries was kept.
PositioningProto::RssClusterMap message(const std::vector<int32_t>& ids) {
    PositioningProto::RssClusterMap out;
    for (size_t n = 0; n < ids.size(); ++n) {
        auto* pair = out.add_rssclusters();
        pair->set_key(ids[n]);
        pair->mutable_value()->set_rsstype(PositioningProto::RSS_TYPE_WIFI);
        pair->mutable_value()->set_rssmean(-static_cast<float>(n));
        pair->mutable_value()->set_rssvar(2.0f);
    }
    return out;
}

// Ids spread the way a venue numbers its clusters, with repeats.
std::vector<int32_t> venueIds(int count) {
    // The factor 7919 and the modulus 5003 share no divisor, so the first loop yields distinct ids
    // while count stays at or below 5003. The second loop then repeats every fifth one: 700 gives
    // 700 distinct ids plus 140 repeats, 840 entries in all.
    std::vector<int32_t> ids;
    for (int i = 0; i < count; ++i) ids.push_back(100000 + (i * 7919) % 5003);
    for (int i = 0; i < count; i += 5) ids.push_back(100000 + (i * 7919) % 5003);
    return ids;
}

TEST(RssClusterTableTest, WalksInTheUnorderedMapsOrderAndFindsTheLastEntryOfEachId) {
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one", {42}},
        {"a repeated id keeps its first place and its last statistics", {5, 3, 5, 9, 3}},
        {"negative and zero ids", {-7, 0, 12, -1}},
        {"enough ids to rehash several times", venueIds(700)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PositioningProto::RssClusterMap input = message(c.ids);
        const RssClusterTable table(input, nullptr);

        std::unordered_map<int32_t, size_t> reference;
        // Assigning to a present key leaves its node in place and replaces only the value. For {5,
        // 3, 5, 9, 3} this ends with 5 at 2, 3 at 4 and 9 at 3, so the expected means are -2, -4
        // and -3.
        for (size_t n = 0; n < c.ids.size(); ++n) reference.insert_or_assign(c.ids[n], n);
        ASSERT_EQ(table.size(), reference.size());
        EXPECT_EQ(table.empty(), reference.empty());

        auto expected = reference.begin();
        for (const auto& [clusterId, statistics] : table) {
            // Must stop the test here, since the next line dereferences the iterator.
            ASSERT_NE(expected, reference.end());
            EXPECT_EQ(clusterId, expected->first) << "walk order";
            ASSERT_NE(statistics, nullptr);
            EXPECT_EQ(statistics->getClusterId(), clusterId);
            EXPECT_EQ(statistics->getRssMean(), -static_cast<float>(expected->second));
            ++expected;
        }
        // Catches a walk that ends before the reference does.
        EXPECT_EQ(expected, reference.end());

        for (const auto& [clusterId, n] : reference) {
            ASSERT_TRUE(table.containsKey(clusterId)) << clusterId;
            const std::shared_ptr<RssCluster> found = table.get(clusterId);
            ASSERT_NE(found, nullptr) << clusterId;
            EXPECT_EQ(found->getRssMean(), -static_cast<float>(n)) << clusterId;
            EXPECT_EQ(table[clusterId].getRssMean(), found->getRssMean()) << clusterId;
            EXPECT_EQ(table[clusterId].getClusterId(), clusterId) << clusterId;
        }
        for (const int32_t absent : {-100, 1, 4, 99999, 200000}) {
            if (reference.count(absent) != 0) continue;
            EXPECT_FALSE(table.containsKey(absent)) << absent;
            EXPECT_EQ(table.get(absent), nullptr) << absent;
            // Indexing has no null to return for an absent id, unlike get, so it must throw.
            EXPECT_THROW(table[absent], std::out_of_range) << absent;
        }
    }
}

TEST(RssClusterTableTest, HandedOutStatisticsOutliveTheTable) {
    // The message is a temporary, gone once this statement ends, so the later reads cannot depend
    // on it.
    auto table = std::make_unique<RssClusterTable>(message({8, 2, 6}), nullptr);
    const std::shared_ptr<RssCluster> kept = table->get(2);
    // Copies the shared pointers out of the walk, to cover iteration as well as get.
    const std::map<int32_t, std::shared_ptr<RssCluster>> walked(table->begin(), table->end());
    table.reset();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getRssMean(), -1.0f);
    EXPECT_EQ(kept->getBssid(), "");
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_EQ(walked.at(6)->getRssMean(), -2.0f);
    EXPECT_EQ(walked.at(8)->getClusterId(), 8);
}

}  // namespace
}  // namespace VelnoraCpp
