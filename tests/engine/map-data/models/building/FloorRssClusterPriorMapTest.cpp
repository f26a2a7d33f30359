/*
 * Checks how the priors of a floor's clusters are filtered by a threshold and what the result
 * depends on. The floor-level call returns the held priors themselves for thresholds up to its
 * own, plus a small tolerance, and builds new ones above that. The same call on a single cluster's
 * priors has no such tolerance. The other tests cover the sum of the kept values, the mapping of
 * the processing type, and filtered priors that outlive the map they were taken from.
 */
#include "engine/map-data/models/building/FloorRssClusterPriorMap.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

// The threshold cases are written as offsets from this value, so they move along when it changes;
// the prior values in priorMapMessage do not.
constexpr float kFloorThreshold = 0.1f;

void addPriors(PositioningProto::FloorRssClusterPriorMap* message, int32_t clusterId,
               const std::vector<std::pair<int32_t, float>>& priors) {
    auto* pair = message->add_rsspriormap();
    pair->set_key(clusterId);
    for (const auto& [id, value] : priors) {
        auto* prior = pair->mutable_value()->add_relativepriors();
        prior->set_key(id);
        prior->set_value(value);
    }
}

// Floor threshold 0.1; cluster 1 has the priors {4: 0.5, 7: 0.2, 9: 0.05}, cluster 2 {4: 0.05}.
PositioningProto::FloorRssClusterPriorMap priorMapMessage() {
    PositioningProto::FloorRssClusterPriorMap message;
    message.set_rssprocessingtype(PositioningProto::RSS_PROCESSING_TYPE_10);
    message.set_minrelativepriorprob_th(kFloorThreshold);
    // The value 0.05 lies below the floor's own threshold and is still held after construction; it
    // takes a call of getRelevantPriors to drop it.
    addPriors(&message, 1, {{4, 0.5f}, {7, 0.2f}, {9, 0.05f}});
    addPriors(&message, 2, {{4, 0.05f}});
    return message;
}

// Cluster id -> its kept prior ids.
std::map<int32_t, std::set<int32_t>> contentOf(const HashMap<int32_t, RssClusterPriors>& map) {
    std::map<int32_t, std::set<int32_t>> content;
    for (const auto& [clusterId, priors] : map) {
        // Indexing creates the entry before any id is added, so a cluster that lost all its priors
        // shows up with an empty set instead of being absent.
        auto& ids = content[clusterId];
        for (const auto& [id, value] : priors->getPriors()) ids.insert(id);
    }
    return content;
}

TEST(FloorRssClusterPriorMapTest, FloorLevelThresholdsReturnTheWholeMapAtOrWithinToleranceOfTheFloorOne) {
    const ParentMercatorOffset building(1, 2, -1, 0.0, 0.0);
    const FloorRssClusterPriorMap floor(priorMapMessage(), &building, 21, Common::RSS_BLE);

    struct Case {
        float threshold;
        bool wholeMap;
        std::map<int32_t, std::set<int32_t>> expected;
    };
    const std::map<int32_t, std::set<int32_t>> all = {{1, {4, 7, 9}}, {2, {4}}};
    // The tolerance lies between the two small offsets: 5e-6 above the floor threshold still gives
    // the whole map, 5e-5 above it filters. In the last row prior 7, whose value is exactly 0.2,
    // is dropped, so a value has to exceed the threshold to be kept.
    const Case cases[] = {
        {0.0f, true, all},
        {kFloorThreshold, true, all},
        {kFloorThreshold + 5e-6f, true, all},
        {kFloorThreshold + 5e-5f, false, {{1, {4, 7}}, {2, {}}}},
        {0.2f, false, {{1, {4}}, {2, {}}}},
    };
    for (const Case& c : cases) {
        const auto relevant = floor.getRelevantPriors(c.threshold);
        EXPECT_EQ(contentOf(relevant), c.expected) << c.threshold;
        // The whole map shares the held priors; a filtered one holds new priors.
        EXPECT_EQ(relevant.get(1) == floor.getRssPriorMap().get(1), c.wholeMap) << c.threshold;
    }
}

TEST(FloorRssClusterPriorMapTest, WithinToleranceTheFloorCallKeepsAllWhileTheClusterCallFilters) {
    const FloorRssClusterPriorMap floor(priorMapMessage(), nullptr, 21, Common::RSS_WIFI);
    // The value is about 0.100005. The floor call treats it as its own threshold and keeps prior 9
    // with 0.05, while the cluster call compares directly and leaves only priors 4 and 7.
    const float threshold = kFloorThreshold + 5e-6f;
    EXPECT_EQ(floor.getRelevantPriors(threshold).get(1)->getPriors().size(), 3u);
    EXPECT_EQ(floor.getRssPriorMap().get(1)->getRelevantPriors(threshold).size(), 2u);
}

TEST(FloorRssClusterPriorMapTest, FilteredPriorsSumTheKeptValuesAndKeepTheZone) {
    const ParentMercatorOffset building(1, 2, -1, 0.0, 0.0);
    const FloorRssClusterPriorMap floor(priorMapMessage(), &building, 21, Common::RSS_WIFI);
    const auto relevant = floor.getRelevantPriors(0.15f);
    const auto priors = relevant.get(1);
    ASSERT_NE(priors, nullptr);
    EXPECT_EQ(priors->getClusterId(), 1);
    // 0.15 keeps 0.5 and 0.2 and drops 0.05, so the sum is formed anew from the kept values.
    EXPECT_FLOAT_EQ(priors->getSumOfPriors(), 0.7f);
    EXPECT_EQ(priors->getPropertyId(), 1);
    EXPECT_EQ(priors->getBuildingId(), 2);
    EXPECT_EQ(priors->getFloorId(), 21);
    // The held priors still sum to 0.5 + 0.2 + 0.05, so filtering left them untouched.
    EXPECT_FLOAT_EQ(floor.getRssPriorMap().get(1)->getSumOfPriors(), 0.75f);
}

TEST(FloorRssClusterPriorMapTest, ProcessingTypeIsZeroOnlyForMessageType10) {
    struct Case {
        PositioningProto::RssProcessingType message;
        bool set;
        int32_t expected;
    };
    // The last two rows hold the same enum value, once set and once left out of the message; both
    // have to give 1.
    const Case cases[] = {
        {PositioningProto::RSS_PROCESSING_TYPE_10, true, 0},
        {PositioningProto::RSS_PROCESSING_TYPE_20, true, 1},
        {PositioningProto::RSS_PROCESSING_TYPE_0, true, 1},
        {PositioningProto::RSS_PROCESSING_TYPE_0, false, 1},
    };
    for (const Case& c : cases) {
        PositioningProto::FloorRssClusterPriorMap message;
        if (c.set) message.set_rssprocessingtype(c.message);
        const FloorRssClusterPriorMap floor(message, nullptr, 21, Common::RSS_WIFI);
        EXPECT_EQ(floor.getRssProcessingType(), c.expected) << c.message << " " << c.set;
        EXPECT_TRUE(floor.getRssPriorMap().empty());
    }
}

TEST(FloorRssClusterPriorMapTest, FilteringAHandedOutCopyOutlivesTheCopy) {
    PositioningProto::FloorRssClusterMap message;
    *message.mutable_wifirsspriormap() = priorMapMessage();
    const ParentMercatorOffset building(1, 2, -1, 0.0, 0.0);
    // The parent is passed by address and is declared first, so it outlives the floor and the ids
    // read from it.
    const FloorRssClusterMap floor(message, &building, 21);

    // The copy is gone at the end of the statement; the filtered priors must not depend on it.
    const auto relevant = floor.getWifiRssPriorMap()->getRelevantPriors(0.15f);
    const auto priors = relevant.get(1);
    ASSERT_NE(priors, nullptr);
    EXPECT_EQ(priors->getFloorId(), 21);
    // Filtered priors can be filtered again: 0.0 keeps 0.5 and 0.2, and 0.3 keeps 0.5 alone. The
    // value 0.05 removed by the first filter does not come back, or the count here would be 3.
    EXPECT_EQ(priors->getRelevantPriors(0.0f).size(), 2u);
    EXPECT_EQ(priors->getRelevantPriors(0.3f).size(), 1u);
}

}  // namespace
}  // namespace VelnoraCpp
