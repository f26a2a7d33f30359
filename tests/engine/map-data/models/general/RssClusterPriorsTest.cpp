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

// The (id, value) pairs of a walk, in walk order.
template <typename Walkable>
std::vector<std::pair<int32_t, float>> walkOf(const Walkable& priors) {
    std::vector<std::pair<int32_t, float>> walk;
    for (const auto& [id, value] : priors) walk.emplace_back(id, *value);
    return walk;
}

// Bayesian scoring sums over the held priors in their walk order, so the flat list keeps the order of the
// map that the priors used to be set into one after another; its filtered subset likewise.
TEST(RssClusterPriorsTest, HeldAndFilteredListsWalkAsTheMapsOfThePriorsWalk) {
    std::vector<std::pair<int32_t, float>> pairs;
    HashMap<int32_t, float> filledInTurn;
    for (int32_t k = 0; k < 60; ++k) {
        // Ids spread over many buckets with repeats, so that the table grows and re-threads its nodes.
        const int32_t id = (k * 7919) % 211;
        const float value = static_cast<float>(k % 10) / 10.0f;
        pairs.emplace_back(id, value);
        filledInTurn.set(id, std::make_shared<float>(value));
    }
    PositioningProto::FloorRssClusterPriorMap message;
    message.set_minrelativepriorprob_th(kFloorThreshold);
    auto* pair = message.add_rsspriormap();
    pair->set_key(1);
    *pair->mutable_value() = priorsMessage(pairs);
    const FloorRssClusterPriorMap floor(message, nullptr, 31, Common::RSS_WIFI);
    const RssClusterPriors& priors = *floor.getHeldRssPriorMap().get(1);

    EXPECT_EQ(walkOf(priors.getHeldPriors()), walkOf(filledInTurn));
    // At or below the floor's threshold nothing is filtered: the held list itself.
    EXPECT_EQ(walkOf(priors.getRelevantPriorList(kFloorThreshold)), walkOf(filledInTurn));
    for (const float threshold : {0.35f, 0.85f}) {
        SCOPED_TRACE(threshold);
        const std::vector<std::pair<int32_t, float>> filtered =
            walkOf(priors.getRelevantPriorList(threshold));
        EXPECT_EQ(filtered, walkOf(priors.getRelevantPriors(threshold)));
        EXPECT_LT(filtered.size(), filledInTurn.size());
    }
}

}  // namespace
}  // namespace VelnoraCpp
