/*
 * Checks RssCalcHelper from single arithmetic steps up to whole runs over a cached building. The
 * threshold and prior tests feed it hand-made log-probabilities and compare the outcome with sums
 * worked out in the test. The venue tests first install building 1 in the map-data manager, then
 * pass building and floor ids, which the helper resolves through that cache. Those runs go from a
 * reading list to raw scores and from there to post-processed scores, while the boosting tests
 * change a hand-made result in place. Cached data and the flags in Current outlive a call, so
 * installing and setting flags must come before the call that depends on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/Position.h"
#include "engine/core/params/RssCalcParams.h"
#include "engine/data-processing/wireless-rss/RssCalcHelper.h"
#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"
#include "engine/data-processing/wireless-rss/models/SingleFloorClusterProbResults.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/utils/math/Constants.h"
#include "tests/engine/data-processing/wireless-rss/fingerprint/FingerprintTestSupport.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using FingerprintTest::SmallFloor;
using FingerprintTest::wifi;
using Scores = ClusterScoreMap;

// Equal to the default floor id of SmallFloor::rssMap, so a map built without an argument belongs
// to the same floor as the scores of resultsOf.
constexpr int kSmallFloor = 7;
const std::string kTag = "RssCalcHelperTest:";

// Builds results from pairs of cluster id and natural-log probability. The values are taken as
// given and need not sum to probability one; an empty list gives results over an empty map, not
// null.
std::shared_ptr<ClusterProbResults> resultsOf(const std::vector<std::pair<int, float>>& scores,
                                              int floorId = kSmallFloor) {
    Scores map;
    for (const auto& [id, logProb] : scores)
        map.set(id, std::make_shared<FloorClusterIdProb>(floorId, id, LogProb(logProb)));
    return std::make_shared<ClusterProbResults>(map);
}

// A cluster that is absent reads as NaN. NaN compares unequal to everything and is within no
// tolerance, so a missing entry fails the score expectations instead of passing as some default
// value.
float scoreOf(const ClusterProbResults& results, int clusterId) {
    const auto entry = results.getFloorClusterIdProbs().get(clusterId);
    return entry == nullptr ? std::numeric_limits<float>::quiet_NaN() : entry->getLogProb().get();
}

double totalLogSum(const ClusterProbResults& results) {
    return static_cast<double>(results.getLogSumExpShiftedLogProb()) + results.getMaxClusterLogProb().get();
}

// Bayesian parameters on `floorId`: relative threshold, prior threshold and fused threshold.
PositioningProto::RssCalcParams bayesianParams(int floorId, float relTh, float priorTh, float fusedTh) {
    PositioningProto::RssCalcParams m;
    m.set_rssparadigm(PositioningProto::RSS_CALC_PARADIGM_2);
    m.mutable_manual()->set_processingtype(PositioningProto::RSS_PROCESSING_TYPE_10);
    m.mutable_manual()->set_relativeprobth(0.9f);
    // Only this floor gets a Bayesian entry. Every other floor has just the manual block above to
    // go by, which the tests of a floor without Bayesian parameters depend on.
    auto* entry = m.add_bayesian();
    entry->set_key(floorId);
    entry->mutable_value()->set_processingtype(PositioningProto::RSS_PROCESSING_TYPE_10);
    entry->mutable_value()->set_relativeprobth(relTh);
    entry->mutable_value()->set_priorrelativeprobth(priorTh);
    entry->mutable_value()->set_fusedrelativeprobth(fusedTh);
    return m;
}

// ---- Thresholds

TEST(RssCalcHelperThresholdTest, RelativeThresholdsKeepTheBestAndZeroKeepsAll) {
    // Relative to the best score of -1 the clusters stand at 1, e^-0.5 = 0.607, e^-3 = 0.050 and
    // the log floor. So 0.6 still keeps cluster 2 and 0.7 drops it, while 0.01 keeps cluster 3.
    // Cluster 4 falls to any positive threshold listed here and survives only at 0.
    const auto scores = resultsOf({{1, -1.0f}, {2, -1.5f}, {3, -4.0f}, {4, Constants::LOG_PROB_NEG_INF}});
    struct Case {
        double th;
        std::vector<int> kept;
    };
    const Case cases[] = {{0.0, {1, 2, 3, 4}}, {0.01, {1, 2, 3}}, {0.5, {1, 2}},
                          {0.6, {1, 2}},       {0.7, {1}},        {1.0, {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.th);
        const auto kept = RssCalcHelper::getRelevantClusters_RelativeTh(*scores, Prob(c.th));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->getFloorClusterIdProbs().size(), c.kept.size());
        for (const int id : c.kept) {
            // Compares pointers, not values: filtering hands on the same entry objects, so a
            // change made through the filtered results would also show in the source.
            EXPECT_EQ(kept->getFloorClusterIdProbs().get(id), scores->getFloorClusterIdProbs().get(id))
                << "entry " << id << " is kept and shared";
        }
    }
    // The relative score is a difference of logs, -1.5 - (-1) = -0.5. A cluster that is not in the
    // results yields the log floor, so callers get a number for an unknown id too.
    EXPECT_FLOAT_EQ(RssCalcHelper::getRelativeClusterLogProb_wrtMaxFloorProb(2, *scores).get(), -0.5f);
    EXPECT_FLOAT_EQ(RssCalcHelper::getRelativeClusterLogProb_wrtMaxFloorProb(99, *scores).get(),
                    Constants::LOG_PROB_NEG_INF);

    // Here the threshold is compared with the score itself and not with its distance from the
    // best. Cluster 2 sits exactly on -1.5 and is kept, so the bound is inclusive.
    const auto absolute = RssCalcHelper::getRelevantClusters_AbsoluteTh(*scores, LogProb(-1.5f));
    EXPECT_EQ(absolute->getFloorClusterIdProbs().size(), 2u);
    EXPECT_TRUE(absolute->getFloorClusterIdProbs().containsKey(2));
    // Filtering nothing must give empty results and not null, since there is no best score to
    // measure against.
    const auto empty = RssCalcHelper::getRelevantClusters_RelativeTh(*resultsOf({}), Prob(0.5));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getFloorClusterIdProbs().empty());
}

// ---- Priors

class RssCalcHelperPriorsTest : public ::testing::Test {
  protected:
    // Priors of the floor: minimum threshold `minTh`; the Bayesian parameters take every cluster
    // (relative threshold 0) with prior threshold `priorTh`.
    std::shared_ptr<ClusterProbResults> apply(SmallFloor& floor, float minTh, float priorTh,
                                              const ClusterProbResults& scores, std::string* log = nullptr) {
        // The minimum is written into the message, so it has to be set before rssMap builds the
        // map from that message below.
        floor.minPriorThreshold(minTh);
        const RssCalcParams params(bayesianParams(kSmallFloor, 0.0f, priorTh, 0.0f));
        // GoogleTest allows one stdout capture at a time, so apply must not be called while a test
        // holds its own capture. The output is passed on only if the caller gave a string for it.
        testing::internal::CaptureStdout();
        auto result = RssCalcHelper::applyBayesianPriors(Common::RSS_WIFI, *floor.rssMap(kSmallFloor), params,
                                                         kTag, kSmallFloor, scores);
        const std::string text = testing::internal::GetCapturedStdout();
        if (log != nullptr) *log = text;
        return result;
    }
};

TEST_F(RssCalcHelperPriorsTest, MassMovesToThePriorTargetsAndIsConserved) {
    SmallFloor floor;
    // Weights are normalised per source. Source 1 splits 1:3, so 5 receives 0.25 and 6 receives
    // 0.75 of e^-3; source 2 has one target, whose weight of 2 becomes 1, so 6 also receives all
    // of e^-4. Cluster 6 ends at ln(0.0373 + 0.0183), about -2.89.
    floor.priors(1, {{5, 1.0f}, {6, 3.0f}}).priors(2, {{6, 2.0f}});
    const auto scores = resultsOf({{1, -3.0f}, {2, -4.0f}, {3, -5.0f}});
    const auto moved = apply(floor, 0.5f, 0.1f, *scores);
    ASSERT_NE(moved, nullptr);
    const double p1 = std::exp(-3.0);
    const double p2 = std::exp(-4.0);
    const double p3 = std::exp(-5.0);
    EXPECT_EQ(moved->getFloorClusterIdProbs().size(), 3u) << "targets 5 and 6, and 3 without priors";
    EXPECT_NEAR(scoreOf(*moved, 5), std::log(0.25 * p1), 1e-5);
    EXPECT_NEAR(scoreOf(*moved, 6), std::log(0.75 * p1 + p2), 1e-5);
    EXPECT_NEAR(scoreOf(*moved, 3), std::log(p3), 1e-5) << "a source without priors keeps its probability";
    // Sources 1 and 2 disappear from the results, but the total mass must stay the same, or the
    // scores of this floor would shift against those of others.
    EXPECT_LT(std::abs(totalLogSum(*moved) - totalLogSum(*scores)), 1e-5);
    EXPECT_EQ(moved->getFloorClusterIdProbs().get(5)->getFloorId(), kSmallFloor);
}

TEST_F(RssCalcHelperPriorsTest, ATargetCollectingMoreThanProbabilityOneTripsNoRangeCheck) {
    SmallFloor floor;
    // Three sources pour their whole mass into cluster 5: 1 + 0.905 + 0.951 = 2.856, whose log is
    // about 1.05 and so not a valid log-probability. The result is expected to be shifted down
    // until the best is 0, which puts cluster 3 at -1 - 1.05 = -2.05.
    floor.priors(1, {{5, 1.0f}}).priors(2, {{5, 1.0f}}).priors(4, {{5, 2.0f}});
    const auto scores = resultsOf({{1, 0.0f}, {2, -0.1f}, {3, -1.0f}, {4, -0.05f}});
    std::string log;
    const auto moved = apply(floor, 0.5f, 0.1f, *scores, &log);
    ASSERT_NE(moved, nullptr) << log;
    EXPECT_EQ(TestSupport::countOf(log, "verify failed"), 0u) << log;
    EXPECT_EQ(TestSupport::countOf(log, "INVALID"), 0u) << log;
    // Cluster 5 holds 1 + e^-0.1 + e^-0.05 > 1; every score keeps its ratio to the best.
    const double p5 = 1.0 + std::exp(-0.1) + std::exp(-0.05);
    EXPECT_FLOAT_EQ(scoreOf(*moved, 5), 0.0f);
    EXPECT_NEAR(scoreOf(*moved, 3) - scoreOf(*moved, 5), std::log(std::exp(-1.0) / p5), 1e-5);
    for (const auto& [id, entry] : moved->getFloorClusterIdProbs())
        EXPECT_LE(entry->getLogProb().get(), 0.0f);
}

TEST_F(RssCalcHelperPriorsTest, SourcesWithUnusablePriorsKeepTheirOwnProbability) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> priors;
        float minTh;
        float priorTh;
    };
    // Each row makes the priors of source 1 unusable in a different way. A positive sum is not
    // enough: 2 and -1 add up to 1 and are still refused. In the threshold row the weights are
    // compared as recorded, before normalising, and strictly: 0.3 does not pass 0.3, though its
    // share of the sum would be 0.6.
    const Case cases[] = {
        {"weights summing to 0", {{5, 0.0f}, {6, 0.0f}}, 0.5f, 0.1f},
        {"weights cancelling out", {{5, 1.0f}, {6, -1.0f}}, 0.5f, 0.1f},
        {"a negative weight", {{5, 2.0f}, {6, -1.0f}}, 0.5f, 0.1f},
        {"a weight that is not a number", {{5, kNaN}, {6, 1.0f}}, 0.5f, 0.1f},
        {"an infinite weight", {{5, std::numeric_limits<float>::infinity()}}, 0.5f, 0.1f},
        {"every weight at or below the prior threshold", {{5, 0.2f}, {6, 0.3f}}, 0.05f, 0.3f},
        {"no priors at all", {}, 0.5f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallFloor floor;
        // Source 2 has good priors in every row, which shows that one bad source does not stop the
        // others from moving their mass.
        floor.priors(1, c.priors).priors(2, {{6, 1.0f}});
        const auto scores = resultsOf({{1, -2.0f}, {2, -3.0f}});
        std::string log;
        const auto moved = apply(floor, c.minTh, c.priorTh, *scores, &log);
        ASSERT_NE(moved, nullptr) << log;
        EXPECT_EQ(TestSupport::countOf(log, "verify failed"), 0u) << log;
        EXPECT_NEAR(scoreOf(*moved, 1), -2.0f, 1e-5);
        // Exactly the mass of source 2. Anything above -3 would mean that part of source 1 had
        // leaked into cluster 6 through the refused priors.
        EXPECT_NEAR(scoreOf(*moved, 6), -3.0f, 1e-5);
        EXPECT_FALSE(moved->getFloorClusterIdProbs().containsKey(5));
        EXPECT_LT(std::abs(totalLogSum(*moved) - totalLogSum(*scores)), 1e-5);
    }
}

TEST_F(RssCalcHelperPriorsTest, APriorThresholdAboveTheMapsMinimumKeepsOnlyTheStrongerPriors) {
    SmallFloor floor;
    // The parameter threshold of 0.3 exceeds the map's 0.05 and removes the weight 0.2. The
    // remaining 0.8 is normalised by itself to 1, so cluster 6 takes over the score of source 1
    // unchanged and no mass is lost with the dropped target.
    floor.priors(1, {{5, 0.2f}, {6, 0.8f}});
    const auto scores = resultsOf({{1, -2.0f}});
    const auto moved = apply(floor, 0.05f, 0.3f, *scores);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->getFloorClusterIdProbs().size(), 1u);
    EXPECT_NEAR(scoreOf(*moved, 6), -2.0f, 1e-5) << "all the mass goes to the one prior above 0.3";
}

TEST_F(RssCalcHelperPriorsTest, WithoutPriorsOfTheTypeOrBayesianParametersThereIsNoResult) {
    SmallFloor floor;
    floor.priors(1, {{5, 1.0f}});
    const auto scores = resultsOf({{1, -2.0f}});
    const RssCalcParams bayesian(bayesianParams(kSmallFloor, 0.0f, 0.1f, 0.0f));
    // The parameters hold a Bayesian entry for the neighbouring floor id only, so the lookup for
    // the tested floor finds none.
    const RssCalcParams otherFloor(bayesianParams(kSmallFloor + 1, 0.0f, 0.1f, 0.0f));
    testing::internal::CaptureStdout();
    // The first call asks for a signal type that has no priors, the second has priors but no
    // parameters for the floor. Both answer null and not the unchanged scores, so a caller has to
    // handle null itself.
    EXPECT_EQ(RssCalcHelper::applyBayesianPriors(Common::RSS_UNKNOWN, *floor.rssMap(), bayesian, kTag,
                                                 kSmallFloor, *scores),
              nullptr);
    EXPECT_EQ(RssCalcHelper::applyBayesianPriors(Common::RSS_WIFI, *floor.rssMap(), otherFloor, kTag,
                                                 kSmallFloor, *scores),
              nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "Bayesian processing skipped, no priors or prior params found!"), 2u);
}

// ---- Positions from weights (either form)

// A stand-in with the members that the relevant-cluster form reads.
struct FakeRelevantProbs {
    // The position code reads these members by name, so the names must match what it expects. The
    // tests set the floor value to the wanted weight and the building value to 0, which shows that
    // the floor value is the one used as weight.
    Prob relative_floor_prob;
    Prob relative_building_prob;
};
struct FakeRelevantMap : public HashMap<int32_t, FakeRelevantProbs> {
    // A value of -1 means that no best cluster is known, and no position is computed then even if
    // the map holds weights.
    int max_cluster_id = -1;
};

class RssCalcHelperVenueTest : public FingerprintTest::VenueFingerprintTest {};

TEST_F(RssCalcHelperVenueTest, PositionsAreTheWeightedMixtureOfTheClusters) {
    const auto pos = install(FingerprintTest::manualParams(PositioningProto::RSS_PROCESSING_TYPE_10, 0.3f));
    const auto clusters = pos->getFloorClusters(kFloor0);
    const int a = clusterId(0, 1);  // centroid (15, 15)
    const int b = clusterId(0, 3);  // centroid (35, 15)
    // The log of 1/3 added to the score of a gives b a third of its weight. The mean x is
    // therefore (3 * 15 + 35) / 4 = 20.
    const auto scores = resultsOf({{a, -1.0f}, {b, -1.0f + std::log(1.0f / 3.0f)}, {999, -0.5f}}, kFloor0);
    const auto position = RssCalcHelper::getFloorRssPosition(*scores, clusters, 4321.0);
    // 999 is no cluster of the floor (skipped) but is the best score: the weights are 1/e^0.5 and 1/(3e^0.5).
    ASSERT_NE(position, nullptr);
    EXPECT_NEAR(position->getX(), 20.0, 1e-4);
    EXPECT_NEAR(position->getY(), 15.0, 1e-4);
    const auto ca = clusters->getClusterMap().get(a);
    // Variance of a mixture: each cluster adds its own variance and the squared distance of its
    // centroid from the mean, here 5 squared and 15 squared. The distances contribute (25 + 225 /
    // 3) / (4 / 3) = 75 on top of the cluster's own variance. Along y both centroids coincide, so
    // nothing is added there and the covariance stays 0.
    const float expectedVarX =
        (1.0f * (25.0f + ca->getVarX()) + (1.0f / 3.0f) * (225.0f + ca->getVarX())) / (4.0f / 3.0f);
    EXPECT_NEAR(position->getVarX(), expectedVarX, 1e-3);
    EXPECT_NEAR(position->getVarY(), ca->getVarY(), 1e-3);
    EXPECT_NEAR(position->getCovXY(), 0.0f, 1e-4);
    EXPECT_EQ(position->getFloorId(), kFloor0);
    EXPECT_EQ(position->getBuildingId(), kBuilding);
    EXPECT_EQ(position->getTimestamp(), 4321.0);
    EXPECT_EQ(position->getZ(), 0.0);

    // The same 3:1 weights as above, given as plain probabilities, so both forms must arrive at
    // the same x.
    FakeRelevantMap relevant;
    relevant.set(a, std::make_shared<FakeRelevantProbs>(FakeRelevantProbs{Prob(1.0), Prob(0.0)}));
    relevant.set(b, std::make_shared<FakeRelevantProbs>(FakeRelevantProbs{Prob(1.0 / 3.0), Prob(0.0)}));
    EXPECT_EQ(RssCalcHelper::getFloorRssPosition(relevant, clusters, 1.0), nullptr) << "no best cluster";
    relevant.max_cluster_id = a;
    const auto fromRelevant = RssCalcHelper::getFloorRssPosition(relevant, clusters, 1.0);
    ASSERT_NE(fromRelevant, nullptr);
    EXPECT_NEAR(fromRelevant->getX(), 20.0, 1e-4);

    // The best cluster is set this time, so only the zero sum of the weights can cause the null;
    // dividing by that sum would give NaN coordinates.
    FakeRelevantMap zeros;
    zeros.max_cluster_id = a;
    zeros.set(a, std::make_shared<FakeRelevantProbs>(FakeRelevantProbs{Prob(0.0), Prob(0.0)}));
    EXPECT_EQ(RssCalcHelper::getFloorRssPosition(zeros, clusters, 1.0), nullptr) << "every weight 0";
    EXPECT_EQ(RssCalcHelper::getFloorRssPosition(*scores, nullptr, 1.0), nullptr);
    EXPECT_EQ(RssCalcHelper::getFloorRssPosition(*resultsOf({}), clusters, 1.0), nullptr);
}

TEST_F(RssCalcHelperVenueTest, BrokenClusterGeometryNeverReachesAPosition) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const auto pos = install(
        FingerprintTest::manualParams(PositioningProto::RSS_PROCESSING_TYPE_10, 0.3f),
        [&](PositioningProto::BuildingClusters& clusters) {
            // Cluster ids contain the floor number, so going through all floors still changes only
            // the three clusters of floor 0.
            for (auto& floor : *clusters.mutable_floorclustersmap()) {
                for (auto& pair : *floor.mutable_value()->mutable_clustermap()) {
                    if (pair.key() == clusterId(0, 1)) pair.mutable_value()->set_varx(-50.0f);
                    if (pair.key() == clusterId(0, 3)) {
                        pair.mutable_value()->mutable_centroidlocal()->set_x(static_cast<float>(kNaN));
                    }
                    if (pair.key() == clusterId(0, 5)) pair.mutable_value()->set_covxy(kNaN);
                }
            }
        });
    const auto scores =
        resultsOf({{clusterId(0, 1), 0.0f}, {clusterId(0, 3), 0.0f}, {clusterId(0, 5), -1.0f}}, kFloor0);
    const auto position = RssCalcHelper::getFloorRssPosition(*scores, pos->getFloorClusters(kFloor0), 1.0);
    ASSERT_NE(position, nullptr);
    // Cluster 1 has its centroid at x = 15. The NaN centroid of cluster 3 would turn the weighted
    // sum into NaN if it were counted, although its score is as good as that of cluster 1.
    EXPECT_DOUBLE_EQ(position->getX(), 15.0) << "only the cluster with sound geometry counts";
    EXPECT_GE(position->getVarX(), 0.0f);
    EXPECT_TRUE(std::isfinite(position->getVarY()));
    EXPECT_TRUE(std::isfinite(position->getCovXY()));
    EXPECT_TRUE(std::isfinite(position->getAccuracy()));

    // Spreads finite one by one whose sum overflows give no position either.
    const auto huge = install(FingerprintTest::manualParams(PositioningProto::RSS_PROCESSING_TYPE_10, 0.3f),
                              [&](PositioningProto::BuildingClusters& clusters) {
                                  for (auto& floor : *clusters.mutable_floorclustersmap()) {
                                      for (auto& pair : *floor.mutable_value()->mutable_clustermap()) {
                                          // 3e38 is still below the largest float, about 3.4e38,
                                          // so a check of each cluster alone passes. The two
                                          // equally weighted clusters below add up to 6e38, which
                                          // no float can hold.
                                          pair.mutable_value()->set_varx(3e38f);
                                      }
                                  }
                              });
    const auto evenScores = resultsOf({{clusterId(0, 1), 0.0f}, {clusterId(0, 3), 0.0f}}, kFloor0);
    EXPECT_EQ(RssCalcHelper::getFloorRssPosition(*evenScores, huge->getFloorClusters(kFloor0), 1.0), nullptr);
}

// ---- Raw scores on the venue

TEST_F(RssCalcHelperVenueTest, AListAtAClustersMeanScoresThatClusterBestOnEveryFloor) {
    // Runs the same expectations through both calculators; the processing type in the parameters
    // decides which one scores the list.
    for (const auto calc :
         {PositioningProto::RSS_PROCESSING_TYPE_10, PositioningProto::RSS_PROCESSING_TYPE_20}) {
        const auto pos = install(FingerprintTest::manualParams(calc, 0.3f));
        for (const int floorId : {kFloor0, kFloor1, kFloor2}) {
            int checked = 0;
            for (const auto& [id, cluster] : pos->getFloorClusters(floorId)->getClusterMap()) {
                // Uncalibrated clusters are left out as candidates, and the loop over the results
                // below expects none of them to be scored either.
                if (!cluster->isCalibrated()) continue;
                SCOPED_TRACE(testing::Message()
                             << "calculator " << calc << ", floor " << floorId << ", cluster " << id);
                const auto list = listAtClusterMean(*pos, floorId, id);
                // Guards the test's own input: with too few transmitters several clusters could
                // fit the list equally well and the best one would prove little.
                ASSERT_GE(list.size(), 3u);
                const auto raw = RssCalcHelper::rssCalcFromRssParams(kBuilding, floorId, 77.0,
                                                                     Common::RSS_WIFI, list, kTag);
                ASSERT_NE(raw, nullptr);
                EXPECT_EQ(raw->getMaxClusterId(), id);
                // Raw scores are relative to the best cluster, which therefore always stands at
                // log-probability 0.
                EXPECT_FLOAT_EQ(raw->getMaxClusterLogProb().get(), 0.0f);
                EXPECT_EQ(raw->getRssCalcType(), calc == PositioningProto::RSS_PROCESSING_TYPE_10
                                                     ? RssConstants::GC
                                                     : RssConstants::WNN);
                EXPECT_EQ(raw->getTimestamp(), 77.0);
                for (const auto& [other, entry] : raw->getFloorResults()) {
                    EXPECT_TRUE(pos->getCluster(floorId, other)->isCalibrated()) << other;
                }
                ++checked;
            }
            // Without this count a floor with no calibrated cluster would pass without a single
            // check.
            EXPECT_GT(checked, 0);
        }
    }
}

TEST_F(RssCalcHelperVenueTest, RawScoresNeedTheCachedDataAndAList) {
    testing::internal::CaptureStdout();
    // Must run before install below, because it tests the answer when nothing is cached for the
    // building.
    EXPECT_EQ(RssCalcHelper::rssCalcFromRssParams(kBuilding, kFloor0, 1.0, Common::RSS_WIFI,
                                                  {wifi("x", -50.0f)}, kTag),
              nullptr);
    const auto pos = install(FingerprintTest::manualParams(PositioningProto::RSS_PROCESSING_TYPE_10, 0.3f));
    EXPECT_EQ(RssCalcHelper::rssCalcFromRssParams(kBuilding, kFloor0, 1.0, Common::RSS_WIFI, {}, kTag),
              nullptr);
    EXPECT_EQ(
        RssCalcHelper::rssCalcFromRssParams(kBuilding, 99, 1.0, Common::RSS_WIFI, {wifi("x", -50.0f)}, kTag),
        nullptr);
    // Building, floor and list are all in place here, so the signal type alone leads to null.
    EXPECT_EQ(RssCalcHelper::rssCalcFromRssParams(kBuilding, kFloor0, 1.0, Common::RSS_UNKNOWN,
                                                  listAtClusterMean(*pos, kFloor0, clusterId(0, 1)), kTag),
              nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    // The line names each input as present or absent. Only the call made before install lacks all
    // three cached inputs while having a list, so exactly one such line is expected.
    EXPECT_EQ(TestSupport::countOf(
                  log, "rss_cluster_map: false, clusters: false, rss_params: false, activeRss: true"),
              1u)
        << log;
    EXPECT_EQ(TestSupport::countOf(
                  log, "rss_cluster_map: true, clusters: true, rss_params: true, activeRss: false"),
              1u);
    EXPECT_EQ(TestSupport::countOf(log, "rss_calc_params not found!"), 1u);
    EXPECT_NE(RssCalcHelper::getRssCalc(RssConstants::GC), nullptr);
    // A type value without a calculator gives null, so the result has to be checked before use.
    EXPECT_EQ(RssCalcHelper::getRssCalc(static_cast<RssConstants::Type>(5)), nullptr);
}

// ---- Post-processing by paradigm

TEST_F(RssCalcHelperVenueTest,
       TheBayesianParadigmWithoutARunningParticleFilterIsProcessedAsMaximumLikelihood) {
    const auto pos = install(bayesianParams(kFloor0, 0.0f, 0.05f, 0.4f));
    const auto list = listAtClusterMean(*pos, kFloor0, clusterId(0, 5));
    const auto raw =
        RssCalcHelper::rssCalcFromRssParams(kBuilding, kFloor0, 1.0, Common::RSS_WIFI, list, kTag);
    ASSERT_NE(raw, nullptr);
    // The expected set is the raw scores cut at 0.4, the fused threshold of the parameters, with
    // the prior step left out. SetUp has cleared the flag of the particle filter, so this first
    // run takes that path.
    const auto expected =
        RssCalcHelper::getRelevantClusters_RelativeTh(*raw->getClusterProbResults(), Prob(0.4));

    testing::internal::CaptureStdout();
    const auto processed =
        RssCalcHelper::postProcessClusterProbResults(Common::RSS_WIFI, *raw, kTag, kBuilding, kFloor0);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(processed, nullptr);
    EXPECT_EQ(processed->getFloorResults().size(), expected->getFloorClusterIdProbs().size());
    for (const auto& [id, entry] : expected->getFloorClusterIdProbs()) {
        SCOPED_TRACE(id);
        const auto fresh = processed->getFloorResults().get(id);
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, entry) << "the processed entries are copies";
        EXPECT_FLOAT_EQ(fresh->getLogProb().get(), entry->getLogProb().get()) << "no priors applied";
    }
    EXPECT_EQ(processed->getMaxClusterId(), clusterId(0, 5));
    EXPECT_EQ(TestSupport::countOf(log, "Paradigm: BAYESIAN"), 2u) << log;

    // With the particle filter running the priors move the mass.
    Current::algorithm_service_init = true;
    // Reuses the same raw scores, so the flag is the only difference from the run above. TearDown
    // clears the flag again for later tests.
    testing::internal::CaptureStdout();
    const auto withPriors =
        RssCalcHelper::postProcessClusterProbResults(Common::RSS_WIFI, *raw, kTag, kBuilding, kFloor0);
    const std::string priorLog = testing::internal::GetCapturedStdout();
    ASSERT_NE(withPriors, nullptr) << priorLog;
    bool changed = false;
    for (const auto& [id, entry] : withPriors->getFloorResults()) {
        // A cluster missing from the raw scores was brought in by the priors and already counts as
        // a change; testing for null first also keeps the comparison from reading an absent entry.
        const auto before = raw->getFloorResults().get(id);
        changed = changed || before == nullptr ||
                  std::abs(before->getLogProb().get() - entry->getLogProb().get()) > 1e-4f;
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(TestSupport::countOf(priorLog, "on applying priors"), 1u) << priorLog;
}

TEST_F(RssCalcHelperVenueTest, AFloorWithoutBayesianParametersIsProcessedWithTheManualThreshold) {
    const auto pos = install(bayesianParams(kFloor1, 0.0f, 0.05f, 0.0f));
    // With the filter marked as running, the missing entry for floor 0 is the only reason left for
    // using the manual threshold.
    Current::algorithm_service_init = true;
    for (const double th : {0.0, 0.9}) {
        SCOPED_TRACE(th);
        PositioningProto::RssCalcParams params = bayesianParams(kFloor1, 0.0f, 0.05f, 0.0f);
        params.mutable_manual()->set_relativeprobth(static_cast<float>(th));
        // The helper reads the parameters from the cache, so each threshold needs its own install.
        // The outer pos only supplies the recorded means for the list, which the parameters do not
        // affect.
        install(params);
        const auto raw =
            RssCalcHelper::rssCalcFromRssParams(kBuilding, kFloor0, 1.0, Common::RSS_WIFI,
                                                listAtClusterMean(*pos, kFloor0, clusterId(0, 7)), kTag);
        ASSERT_NE(raw, nullptr);
        testing::internal::CaptureStdout();
        const auto processed =
            RssCalcHelper::postProcessClusterProbResults(Common::RSS_WIFI, *raw, kTag, kBuilding, kFloor0);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(processed, nullptr);
        EXPECT_EQ(processed->getMaxClusterId(), clusterId(0, 7)) << "any threshold keeps the best cluster";
        // The manual threshold is applied straight to the raw scores, so the number of entries
        // must equal a plain relative cut; at 0 nothing may be dropped.
        const auto expected =
            RssCalcHelper::getRelevantClusters_RelativeTh(*raw->getClusterProbResults(), Prob(th));
        EXPECT_EQ(processed->getFloorResults().size(), expected->getFloorClusterIdProbs().size());
        if (th == 0.0) {
            EXPECT_EQ(processed->getFloorResults().size(), raw->getFloorResults().size());
        }
    }
}

// ---- Boosting

class RssCalcHelperBoostTest : public FingerprintTest::VenueFingerprintTest {
  protected:
    // Building 1 with the floor-0 neighbourhoods of the grid (touching cells linked) and no not-linked
    // neighbours, except cluster 1's: clusters 3 (calibrated) and 4 (not calibrated).
    void SetUp() override {
        // The base SetUp resets the shared state and must come first, or it could undo what
        // install puts in place.
        VenueFingerprintTest::SetUp();
        install(FingerprintTest::manualParams(PositioningProto::RSS_PROCESSING_TYPE_10, 0.3f),
                [](PositioningProto::BuildingClusters& clusters) {
                    for (auto& floor : *clusters.mutable_floorclustersmap()) {
                        for (auto& pair : *floor.mutable_value()->mutable_clustermap()) {
                            // Clearing the lists everywhere leaves cluster 1 as the only source of
                            // not-linked neighbours, so a raised score in a test can be traced to
                            // one known rule.
                            pair.mutable_value()->clear_notlinkednbhdclusters();
                            if (pair.key() == clusterId(0, 1)) {
                                pair.mutable_value()->add_notlinkednbhdclusters(clusterId(0, 3));
                                pair.mutable_value()->add_notlinkednbhdclusters(clusterId(0, 4));
                            }
                        }
                    }
                });
    }

    // Takes the short cluster numbers of floor 0 and turns them into full ids, for example 5 into
    // 100005; score below applies the same mapping when reading.
    static SingleFloorClusterProbResults relevant(const std::vector<std::pair<int, float>>& scores) {
        std::vector<std::pair<int, float>> ids;
        for (const auto& [k, logProb] : scores) ids.emplace_back(clusterId(0, k), logProb);
        return SingleFloorClusterProbResults(kFloor0, resultsOf(ids, kFloor0), 9.0, RssConstants::GC);
    }
    static std::shared_ptr<const IPosition> positionAt(double x, double y, float variance) {
        return std::make_shared<Position>(1, kBuilding, kFloor0, x, y, 0.0, variance, variance, 0.0f, 9.0);
    }
    static float score(const SingleFloorClusterProbResults& r, int k) {
        return scoreOf(*r.getClusterProbResults(), clusterId(0, k));
    }
};

TEST_F(RssCalcHelperBoostTest, NeighboursAreRaisedToTheirLevelsAndNothingIsLoweredOrAdded) {
    // Best 1 (calibrated); linked 2 (not calibrated), 5 and 6; 5's linked neighbours include 9.
    SingleFloorClusterProbResults r =
        relevant({{1, -2.0f}, {2, -40.0f}, {3, -40.0f}, {4, -40.0f}, {5, -40.0f}, {9, -40.0f}, {7, -2.1f}});
    const auto raw = relevant({{1, -2.0f}});
    // Works on r in place. The first results hold only the best cluster, and the null position
    // switches off boosting by location, leaving the neighbour rules to act alone.
    RssCalcHelper::boostRelevantClusters(raw, kTag, kBuilding, nullptr, r, false);
    const float best = -2.0f;
    struct Case {
        const char* what;
        int k;
        float expected;
    };
    // Levels are measured from the best score: half of it is -2 - 0.693 = -2.693, a quarter is -2
    // - 1.386 = -3.386. Cluster 7 at -2.1 is already above both, and the even-numbered clusters
    // stay at -40 because they are uncalibrated.
    const Case cases[] = {
        {"the best cluster stays", 1, best},
        {"a calibrated linked neighbour rises to ln 0.5", 5, best + std::log(0.5f)},
        {"a calibrated not-linked neighbour rises to ln 0.5", 3, best + std::log(0.5f)},
        {"a second-order linked neighbour rises to ln 0.25", 9, best + std::log(0.25f)},
        {"an uncalibrated linked neighbour stays", 2, -40.0f},
        {"an uncalibrated not-linked neighbour stays", 4, -40.0f},
        {"a cluster above its level is never lowered", 7, -2.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(score(r, c.k), c.expected, 1e-5);
    }
    EXPECT_EQ(r.getFloorResults().size(), 7u)
        << "no cluster is added (6 is a linked neighbour not in the results)";
    EXPECT_EQ(r.getMaxClusterId(), clusterId(0, 1));
    EXPECT_FLOAT_EQ(r.getMaxClusterLogProb().get(), best);
    // One term per cluster relative to the best: 1 for cluster 1, 0.5 each for 3 and 5, 0.25 for
    // 9, e^-38 each for the untouched 2 and 4, and e^-0.1 for 7. The sum of about 3.155 gives
    // 1.149; a sum left over from before the boost would be far smaller.
    const double expectedLogSum = std::log(1.0 + 2 * 0.5 + 0.25 + 2 * std::exp(-38.0) + std::exp(-0.1));
    EXPECT_NEAR(r.getLogSumExpShiftedLogProb(), expectedLogSum, 1e-5) << "the results are rebuilt";
}

TEST_F(RssCalcHelperBoostTest, ClustersInsideTheIsolineOfAnAccuratePositionRiseToAQuarter) {
    struct Case {
        const char* what;
        float variance;  // accuracy = sqrt(2 variance)
        bool boosted;
    };
    // Variance 50 gives sqrt(100) = 10 m and 112.5 gives sqrt(225) = 15 m. The position is the
    // same in both rows, so its accuracy alone decides whether the clusters around it are raised.
    const Case cases[] = {{"accuracy 10 m", 50.0f, true}, {"accuracy 15 m", 112.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SingleFloorClusterProbResults r =
            relevant({{1, -2.0f}, {11, -30.0f}, {7, -30.0f}, {3, -30.0f}, {12, -30.0f}});
        const auto position = positionAt(35.0, 35.0, c.variance);
        RssCalcHelper::boostRelevantClusters(relevant({{1, -2.0f}}), kTag, kBuilding, position, r, false);
        const float quarter = -2.0f + std::log(0.25f);
        EXPECT_NEAR(score(r, 11), c.boosted ? quarter : -30.0f, 1e-5) << "the cluster under the position";
        EXPECT_NEAR(score(r, 7), c.boosted ? quarter : -30.0f, 1e-5) << "a calibrated cluster 10 m away";
        EXPECT_NEAR(score(r, 12), -30.0f, 1e-5) << "an uncalibrated cluster is never raised";
        // Neighbours of the best cluster are raised whatever the position says, so this score is
        // the same in both rows and higher than the quarter level.
        EXPECT_NEAR(score(r, 3), -2.0f + std::log(0.5f), 1e-5) << "the not-linked neighbour as before";
        // Cluster 9 is a second-order neighbour of the best cluster but not in the results, and
        // boosting only raises existing entries.
        EXPECT_FALSE(r.getFloorResults().containsKey(clusterId(0, 9)));
    }
}

TEST_F(RssCalcHelperBoostTest, BoostingIsSkippedWithoutResults) {
    SingleFloorClusterProbResults r = relevant({{1, -2.0f}, {5, -40.0f}});
    testing::internal::CaptureStdout();
    // Null original scores end the call early, and r must come out untouched. The second call has
    // the originals but no results to raise; each case logs its own message.
    RssCalcHelper::boostRelevantClusters(
        SingleFloorClusterProbResults(kFloor0, nullptr, 0.0, RssConstants::GC), kTag, kBuilding, nullptr, r,
        true);
    SingleFloorClusterProbResults none(kFloor0, nullptr, 0.0, RssConstants::GC);
    RssCalcHelper::boostRelevantClusters(relevant({{1, -2.0f}}), kTag, kBuilding, nullptr, none, true);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(score(r, 5), -40.0f, 1e-5);
    EXPECT_EQ(TestSupport::countOf(log, "Boosting skipped, since original_cluster_probs"), 1u);
    EXPECT_EQ(TestSupport::countOf(log, "Boosting skipped, since relevant_cluster_probs is null"), 1u);

    testing::internal::CaptureStdout();
    // The counterpart to the skipped calls: with both inputs present, r is boosted after all, and
    // the raised neighbour is logged under its full id.
    RssCalcHelper::boostRelevantClusters(relevant({{1, -2.0f}}), kTag, kBuilding, nullptr, r, true);
    const std::string detail = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(detail, "Boosted (Linked Nbhd) ClusterId: 100005"), 1u) << detail;
}

}  // namespace
}  // namespace VelnoraCpp
