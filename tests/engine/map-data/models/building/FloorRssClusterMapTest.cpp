/*
 * Tests how a floor's RSS statistics are built from a message and then queried. Construction
 * yields a tree from floor to transmitter to cluster, whose nodes report the ids of the levels
 * above them. From it come the cluster ids that a scan touches, a dense index for scoring, which
 * is built once and kept, and new copies of the prior maps for each radio type. The index in turn
 * keeps its answer to which clusters a given cluster map scores. The fixture's three transmitters
 * record clusters 1, 2, 3 and 7, with cluster 2 shared by two of them.
 */
#include "engine/map-data/models/building/FloorRssClusterMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorRssClusterIndex.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

constexpr int32_t kFloor = 33;

void addTransmitter(PositioningProto::FloorRssClusterMap* message, const std::string& bssid,
                    const std::vector<int32_t>& clusterIds, PositioningProto::RssType type) {
    auto* pair = message->add_rssclustermap();
    pair->set_key(bssid);
    for (const int32_t id : clusterIds) {
        auto* cluster = pair->mutable_value()->add_rssclusters();
        cluster->set_key(id);
        cluster->mutable_value()->set_rsstype(type);
        // The mean depends on the cluster id alone, for example -63 for cluster 3, so a look-up
        // that returns the wrong cluster shows up. Cluster 2 has the same mean under ap-1 and
        // ap-2; it cannot tell these transmitters apart.
        cluster->mutable_value()->set_rssmean(-60.0f - static_cast<float>(id));
        cluster->mutable_value()->set_rssvar(4.5f);
        cluster->mutable_value()->set_numsamples(12);
    }
}

PositioningProto::FloorRssClusterMap floorMessage() {
    PositioningProto::FloorRssClusterMap message;
    addTransmitter(&message, "ap-1", {1, 2}, PositioningProto::RSS_TYPE_WIFI);
    addTransmitter(&message, "ap-2", {2, 3}, PositioningProto::RSS_TYPE_WIFI);
    addTransmitter(&message, "ble-1", {7}, PositioningProto::RSS_TYPE_BLE);
    // Only the BLE prior map is given a processing type below. The Wi-Fi one leaves it unset,
    // which the prior map test expects to read as 1, against 0 for BLE.
    message.mutable_wifirsspriormap()->set_minrelativepriorprob_th(0.1f);
    message.mutable_blersspriormap()->set_minrelativepriorprob_th(0.3f);
    message.mutable_blersspriormap()->set_rssprocessingtype(PositioningProto::RSS_PROCESSING_TYPE_10);
    return message;
}

// Every reading is of the Wi-Fi type, even one for "ble-1". The scan test still expects cluster 7
// for that one, so the look-up goes by bssid and not by the radio type of the reading.
std::shared_ptr<RssData> reading(const std::string& bssid) {
    return std::make_shared<RssData>(Common::RSS_WIFI, bssid, "net", -70.0f);
}

std::set<int32_t> toSet(const HashSet<int32_t>& ids) { return std::set<int32_t>(ids.begin(), ids.end()); }

class FloorRssClusterMapTest : public ::testing::Test {
  protected:
    // Must stay declared before floor_: members are initialised in the order of declaration and
    // destroyed in reverse, and the floor is given the address of this parent.
    ParentMercatorOffset building_{6, 61, -1, 10.0, 20.0};
    FloorRssClusterMap floor_{floorMessage(), &building_, kFloor};
};

TEST_F(FloorRssClusterMapTest, StatisticsHangUnderTheirTransmitterAndFloor) {
    EXPECT_EQ(floor_.getPropertyId(), 6);
    EXPECT_EQ(floor_.getBuildingId(), 61);
    EXPECT_EQ(floor_.getFloorId(), kFloor);
    ASSERT_EQ(floor_.getRssClusterMap().size(), 3u);

    const auto transmitter = floor_.getRssClusterMap().get("ap-2");
    ASSERT_NE(transmitter, nullptr);
    EXPECT_EQ(transmitter->getBssid(), "ap-2");
    EXPECT_EQ(transmitter->getFloorId(), kFloor);
    EXPECT_EQ(transmitter->getBuildingId(), 61);
    EXPECT_EQ(transmitter->getRssClusters().size(), 2u);

    // The id 3 is a cluster id and the key of the inner map. The property and floor ids checked
    // below reach the statistics through the transmitter and the floor.
    const auto statistics = transmitter->getRssClusters().get(3);
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->getClusterId(), 3);
    EXPECT_EQ(statistics->getBssid(), "ap-2");
    EXPECT_EQ(statistics->getRssType(), Common::RSS_WIFI);
    EXPECT_FLOAT_EQ(statistics->getRssMean(), -63.0f);
    EXPECT_FLOAT_EQ(statistics->getRssVar(), 4.5f);
    EXPECT_EQ(statistics->getPropertyId(), 6);
    EXPECT_EQ(statistics->getFloorId(), kFloor);

    const auto ble = floor_.getRssClusterMap().get("ble-1")->getRssClusters().get(7);
    ASSERT_NE(ble, nullptr);
    EXPECT_EQ(ble->getRssType(), Common::RSS_BLE);
}

TEST_F(FloorRssClusterMapTest, ClusterIdsOfAScanAreTheUnionOverItsKnownTransmitters) {
    struct Case {
        std::vector<std::string> bssids;
        bool withNull;
        std::set<int32_t> expected;
    };
    // An empty scan and one with only unknown transmitters both give an empty set. The fourth row
    // unites {1, 2} and {2, 3}, where the shared cluster counts once.
    const Case cases[] = {
        {{}, false, {}},
        {{"unknown"}, false, {}},
        {{"ap-1"}, false, {1, 2}},
        {{"ap-1", "ap-2", "unknown"}, true, {1, 2, 3}},
        {{"ble-1", "ap-2"}, false, {2, 3, 7}},
    };
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<RssData>> scan;
        for (const auto& bssid : c.bssids) scan.push_back(reading(bssid));
        // A null reading in the scan has to be skipped without disturbing the others.
        if (c.withNull) scan.push_back(nullptr);
        EXPECT_EQ(toSet(floor_.getClusterIds(scan)), c.expected) << c.bssids.size();
    }
}

TEST_F(FloorRssClusterMapTest, ScoringIndexHoldsEveryTransmitterRunWithTheMapsStatistics) {
    const FloorRssClusterIndex& index = floor_.getClusterIndex();
    EXPECT_EQ(&index, &floor_.getClusterIndex()) << "the index is built once and kept";
    // Five statistics are recorded, but cluster 2 of ap-1 and ap-2 takes a single dense slot,
    // which leaves four.
    EXPECT_EQ(index.getClusterCount(), 4u) << "clusters 1, 2, 3 and 7";

    for (const std::string bssid : {"ap-1", "ap-2", "ble-1"}) {
        SCOPED_TRACE(bssid);
        const uint32_t transmitter = index.findTransmitter(bssid);
        ASSERT_NE(transmitter, FloorRssClusterIndex::kNoTransmitter);
        const auto& statistics = floor_.getRssClusterMap().get(bssid)->getRssClusters();
        std::set<int32_t> seen;
        for (const FloorRssClusterIndex::Recorded& recorded : index.getRecorded(transmitter)) {
            ASSERT_LT(recorded.cluster, index.getClusterCount());
            // recorded.cluster is a position in the dense index, not a cluster id; it has to be
            // translated before it can be used as a key of the statistics map.
            const int32_t clusterId = index.getClusterId(recorded.cluster);
            const auto expected = statistics.get(clusterId);
            ASSERT_NE(expected, nullptr) << clusterId;
            // EXPECT_EQ compares the floats exactly, so the index has to carry the map's values
            // unchanged.
            EXPECT_EQ(recorded.rssMean, expected->getRssMean());
            EXPECT_EQ(recorded.rssVar, expected->getRssVar());
            EXPECT_TRUE(seen.insert(clusterId).second) << "cluster " << clusterId << " twice";
        }
        // Together with the duplicate check in the loop, equal sizes prove that the run holds each
        // cluster of the transmitter once and leaves none out.
        EXPECT_EQ(seen.size(), statistics.size());
    }
    // A dense index stands for one cluster id whichever transmitter recorded it.
    const auto first = index.getRecorded(index.findTransmitter("ap-1"));
    const auto second = index.getRecorded(index.findTransmitter("ap-2"));
    // Of the four combinations only cluster 2 with cluster 2 may share a slot. Comparing the two
    // equalities catches both one id with two slots and one slot standing for two ids.
    for (const auto& a : first) {
        for (const auto& b : second) {
            EXPECT_EQ(a.cluster == b.cluster, index.getClusterId(a.cluster) == index.getClusterId(b.cluster));
        }
    }

    EXPECT_EQ(index.findTransmitter("unknown"), FloorRssClusterIndex::kNoTransmitter);
    // The marker for a missing transmitter may be passed straight on: it gives an empty run, so a
    // caller can loop over the result without a check.
    EXPECT_TRUE(index.getRecorded(FloorRssClusterIndex::kNoTransmitter).empty());

    const FloorRssClusterMap empty(PositioningProto::FloorRssClusterMap(), nullptr, kFloor);
    EXPECT_EQ(empty.getClusterIndex().getClusterCount(), 0u);
    EXPECT_EQ(empty.getClusterIndex().findTransmitter("ap-1"), FloorRssClusterIndex::kNoTransmitter);
}

TEST_F(FloorRssClusterMapTest, ScoringIndexKnowsWhichOfItsClustersAFloorScoresAndKeepsTheAnswer) {
    // Clusters 1 and 7 calibrated, 2 not, 3 missing from the floor's cluster map.
    PositioningProto::FloorClusters message;
    // Cluster 9 is calibrated but recorded by no transmitter, so it has no dense slot and cannot
    // appear in the answer.
    for (const auto& [id, calibrated] : {std::pair{1, true}, {2, false}, {7, true}, {9, true}}) {
        auto* pair = message.add_clustermap();
        pair->set_key(id);
        pair->mutable_value()->set_iscalibrated(calibrated);
    }
    const auto clusters = std::make_shared<const FloorClusters>(message, nullptr, kFloor);
    const FloorRssClusterIndex& index = floor_.getClusterIndex();
    EXPECT_EQ(index.getScoredClusters(nullptr), nullptr);

    const auto scored = index.getScoredClusters(clusters);
    ASSERT_NE(scored, nullptr);
    // There is one entry for each dense slot, scored or not, so the answer can be read directly
    // with recorded.cluster.
    ASSERT_EQ(scored->size(), index.getClusterCount());
    // Collects the ids of the entries marked as scored and checks their floor id on the way; for
    // the others the floor id is not looked at.
    const auto scoredIdsOf = [&index](const std::vector<FloorRssClusterIndex::ScoredCluster>& answer,
                                      int32_t floorId) {
        std::set<int32_t> ids;
        for (uint32_t i = 0; i < answer.size(); ++i) {
            if (!answer[i].scored) continue;
            ids.insert(index.getClusterId(i));
            EXPECT_EQ(answer[i].floorId, floorId);
        }
        return ids;
    };
    EXPECT_EQ(scoredIdsOf(*scored, kFloor), (std::set<int32_t>{1, 7}));
    // Compares the shared pointers and not the contents: asking again with the same cluster map
    // has to return the same object.
    EXPECT_EQ(index.getScoredClusters(clusters), scored) << "kept for the same cluster map";

    // Another floor's cluster map, where cluster 2 is calibrated and 1 is not, gets its own answer.
    message.mutable_clustermap(0)->mutable_value()->set_iscalibrated(false);
    // Positions 0 and 1 of the repeated field are clusters 1 and 2, in the order the loop added
    // them. Cluster 7 stays calibrated, so the expected set changes from {1, 7} to {2, 7}.
    message.mutable_clustermap(1)->mutable_value()->set_iscalibrated(true);
    const auto other = std::make_shared<const FloorClusters>(message, nullptr, kFloor + 1);
    const auto otherScored = index.getScoredClusters(other);
    ASSERT_NE(otherScored, nullptr);
    EXPECT_EQ(scoredIdsOf(*otherScored, kFloor + 1), (std::set<int32_t>{2, 7}));
    // The first answer is unchanged for those who hold it.
    EXPECT_EQ(scoredIdsOf(*scored, kFloor), (std::set<int32_t>{1, 7}));
}

TEST_F(FloorRssClusterMapTest, PriorMapsAreNewCopiesOfTheirRadioType) {
    const auto wifi = floor_.getWifiRssPriorMap();
    const auto again = floor_.getWifiRssPriorMap();
    ASSERT_NE(wifi, nullptr);
    // Two calls give two objects, so callers do not share a prior map.
    EXPECT_NE(wifi, again);
    EXPECT_EQ(wifi->getRssType(), Common::RSS_WIFI);
    EXPECT_FLOAT_EQ(wifi->getMinRelativePriorProb_th(), 0.1f);
    EXPECT_EQ(wifi->getRssProcessingType(), 1);
    EXPECT_EQ(wifi->getFloorId(), kFloor);
    EXPECT_EQ(wifi->getBuildingId(), 61);

    const auto ble = floor_.getBleRssPriorMap();
    EXPECT_EQ(ble->getRssType(), Common::RSS_BLE);
    EXPECT_FLOAT_EQ(ble->getMinRelativePriorProb_th(), 0.3f);
    EXPECT_EQ(ble->getRssProcessingType(), 0);
}

TEST(FloorRssClusterMapWithoutParentTest, ReturnsIdsMinusOneAndOrphanStatisticsHaveNoBssid) {
    const FloorRssClusterMap floor(floorMessage(), nullptr, kFloor);
    EXPECT_EQ(floor.getPropertyId(), -1);
    EXPECT_EQ(floor.getBuildingId(), -1);
    EXPECT_EQ(floor.getFloorId(), kFloor);
    EXPECT_EQ(floor.getWifiRssPriorMap()->getPropertyId(), -1);

    PositioningProto::RssCluster message;
    message.set_rsstype(PositioningProto::RSS_TYPE_MINUS_1);
    // With a null parent there is no transmitter to take ids from, so the floor id falls back to
    // -1 instead of failing.
    const RssCluster orphan(message, nullptr, 4);
    EXPECT_EQ(orphan.getBssid(), "");
    EXPECT_EQ(orphan.getFloorId(), -1);
    EXPECT_EQ(orphan.getRssType(), Common::RSS_UNKNOWN);

    const FloorRssClusterMap empty(PositioningProto::FloorRssClusterMap(), nullptr, kFloor);
    EXPECT_TRUE(empty.getClusterIds({reading("ap-1")}).empty());
}

}  // namespace
}  // namespace VelnoraCpp
