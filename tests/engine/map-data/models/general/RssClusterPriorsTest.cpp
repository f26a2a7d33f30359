#include "engine/map-data/models/general/RssClusterPriors.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/map-data/models/building/FloorRssClusterPriorMap.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

constexpr float kFloorThreshold = 0.1f;

PositioningProto::RssClusterPriors priorsMessage(const std::vector<std::pair<int32_t, float>>& priors) {
    PositioningProto::RssClusterPriors message;
    for (const auto& [id, value] : priors) {
        auto* pair = message.add_relativepriors();
        pair->set_key(id);
        pair->set_value(value);
    }
    message.set_sumofpriors(99.0f);  // not read
    return message;
}

// A prior map of floor threshold 0.1 whose cluster 1 has the priors {4: 0.5, 7: 0.2, 9: 0.05}.
PositioningProto::FloorRssClusterPriorMap priorMapMessage() {
    PositioningProto::FloorRssClusterPriorMap message;
    message.set_minrelativepriorprob_th(kFloorThreshold);
    auto* pair = message.add_rsspriormap();
    pair->set_key(1);
    *pair->mutable_value() = priorsMessage({{4, 0.5f}, {7, 0.2f}, {9, 0.05f}});
    return message;
}

std::set<int32_t> keysOf(const HashMap<int32_t, float>& map) {
    std::set<int32_t> keys;
    for (const auto& [key, value] : map) keys.insert(key);
    return keys;
}

TEST(RssClusterPriorsTest, ClusterLevelThresholdsFilterStrictlyAboveUnlessAtOrBelowTheFloorThreshold) {
    const FloorRssClusterPriorMap floor(priorMapMessage(), nullptr, 31, Common::RSS_WIFI);
    const auto priors = floor.getRssPriorMap().get(1);
    ASSERT_NE(priors, nullptr);

    struct Case {
        float threshold;
        std::set<int32_t> expected;
    };
    const Case cases[] = {
        {0.0f, {4, 7, 9}},
        {kFloorThreshold, {4, 7, 9}},
        // No tolerance at cluster level: just above the floor's threshold filters.
        {kFloorThreshold + 5e-6f, {4, 7}},
        {0.2f, {4}},
        {0.5f, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keysOf(priors->getRelevantPriors(c.threshold)), c.expected) << c.threshold;
    }
}

TEST(RssClusterPriorsTest, FromAMessageSumsTheListedPriorsAndIgnoresTheMessageSum) {
    const RssClusterPriors priors(priorsMessage({{4, 0.5f}, {7, 0.25f}, {4, 0.125f}}), nullptr, 2);
    EXPECT_EQ(priors.getClusterId(), 2);
    // The repeated id keeps the later value, while the sum adds every listed value.
    EXPECT_FLOAT_EQ(priors.getSumOfPriors(), 0.875f);
    const auto map = priors.getPriors();
    ASSERT_NE(map.get(4), nullptr);
    EXPECT_FLOAT_EQ(*map.get(4), 0.125f);
    EXPECT_EQ(priors.getPropertyId(), -1);
    EXPECT_EQ(priors.getFloorId(), -1);
}

TEST(RssClusterPriorsTest, FromAMapSumsTheNonNullValues) {
    HashMap<int32_t, float> values;
    values.set(1, std::make_shared<float>(0.25f));
    values.set(2, nullptr);
    values.set(3, std::make_shared<float>(0.5f));
    const RssClusterPriors priors(nullptr, values, 6);
    EXPECT_FLOAT_EQ(priors.getSumOfPriors(), 0.75f);
    EXPECT_EQ(priors.getPriors().size(), 3u);
}

TEST(RssClusterPriorsTest, WithoutAParentEveryThresholdFiltersAndNullsAreSkipped) {
    HashMap<int32_t, float> values;
    values.set(1, std::make_shared<float>(0.25f));
    values.set(2, nullptr);
    values.set(3, std::make_shared<float>(0.05f));
    const RssClusterPriors priors(nullptr, values, 6);
    EXPECT_EQ(keysOf(priors.getRelevantPriors(0.1f)), std::set<int32_t>({1}));
    EXPECT_EQ(keysOf(priors.getRelevantPriors(-1.0f)), std::set<int32_t>({1, 3}));
}

}  // namespace
}  // namespace VelnoraCpp
