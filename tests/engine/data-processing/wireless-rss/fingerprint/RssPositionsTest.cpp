/*
 * Checks the containers that carry wireless score results from single cluster entries up to a
 * building-wide position set, using small hand-built inputs. Cluster entries go into a score map,
 * ClusterProbResults derives a maximum and a shifted log-sum from it, and
 * SingleFloorClusterProbResults adds the floor, timestamp and calculator type. RssPositions is
 * tested separately as a per-floor store that refuses mismatched entries. The last test needs an
 * installed venue, because a penalty lookup gets only a point and depends on the global current
 * building.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/models/Position.h"
#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/data-processing/wireless-rss/models/SingleFloorClusterProbResults.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/utils/math/Constants.h"
#include "tests/engine/data-processing/wireless-rss/fingerprint/FingerprintTestSupport.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using Scores = ClusterScoreMap;

// The floor is fixed at 3, and each call allocates a new entry, so a change made through one map
// slot cannot reach another cluster's score.
std::shared_ptr<FloorClusterIdProb> entry(int clusterId, float logProb) {
    return std::make_shared<FloorClusterIdProb>(3, clusterId, LogProb(logProb));
}

std::shared_ptr<Position> positionOn(int floorId) {
    return std::make_shared<Position>(1, 1, floorId, 25.0, 25.0, 0.0, 4.0f, 4.0f, 0.0f, 1000.0);
}

TEST(RssPositionsTest, ScoreEntriesConvertBetweenLogAndPlainProbability) {
    // Built without a score, an entry starts at probability 0 rather than at log value 0, which
    // would mean probability 1.
    FloorClusterIdProb zero(3, 9);
    EXPECT_FLOAT_EQ(zero.getLogProb().get(), Constants::LOG_PROB_NEG_INF);
    EXPECT_EQ(zero.getProbDbl(), 0.0);
    EXPECT_EQ(zero.getProb().get(), 0.0);

    FloorClusterIdProb half(3, 9, LogProb(std::log(0.5f)));
    EXPECT_NEAR(half.getProbDbl(), 0.5, 1e-7);
    // Probability 0 has no finite logarithm, so the setter must end at the same floor constant as
    // an unscored entry, and converting back must give exactly 0.
    half.setProbDbl(Prob(0.0));
    EXPECT_FLOAT_EQ(half.getLogProb().get(), Constants::LOG_PROB_NEG_INF);
    EXPECT_EQ(half.getProb().get(), 0.0) << "probability 0 is exactly 0";
    half.setProbDbl(Prob(0.25));
    EXPECT_FLOAT_EQ(half.getLogProb().get(), std::log(0.25f));

    const FloorClusterIdProb copy = half;
    EXPECT_EQ(copy.getFloorId(), 3);
    EXPECT_EQ(copy.getClusterId(), 9);
    EXPECT_FLOAT_EQ(copy.getLogProb().get(), half.getLogProb().get());
}

TEST(RssPositionsTest, ClusterResultsFindTheirMaximumOnceAndShareEntries) {
    Scores scores;
    scores.set(1, entry(1, -1.0f));
    scores.set(2, entry(2, -2.0f));
    // A null entry is legal in the map: the maximum and the log-sum below must both pass over it.
    scores.set(4, nullptr);
    const ClusterProbResults results(scores);
    EXPECT_FLOAT_EQ(results.getMaxClusterLogProb().get(), -1.0f);
    // With the maximum -1 subtracted, the terms are exp(0) = 1 and exp(-1) = 0.368, so the result
    // is log(1.368), about 0.313.
    EXPECT_NEAR(results.getLogSumExpShiftedLogProb(), std::log(1.0 + std::exp(-1.0)), 1e-6);

    // Writes through the caller's map after construction. The stale maximum -1 still shifts the
    // sum, giving log(1 + exp(0.5)), about 0.974, although -0.5 is now the largest score.
    scores.get(2)->setLogProb(LogProb(-0.5f));
    EXPECT_FLOAT_EQ(results.getFloorClusterIdProbs().get(2)->getLogProb().get(), -0.5f)
        << "entries are shared";
    EXPECT_FLOAT_EQ(results.getMaxClusterLogProb().get(), -1.0f) << "the maximum is not refreshed";
    EXPECT_NEAR(results.getLogSumExpShiftedLogProb(), std::log(1.0 + std::exp(0.5)), 1e-6)
        << "the log-sum reads the entries as they are, shifted by the maximum found at construction";

    const ClusterProbResults empty{Scores()};
    EXPECT_FLOAT_EQ(empty.getMaxClusterLogProb().get(), Constants::LOG_PROB_NEG_INF);
    // A sum over no entries is 0 and its logarithm is minus infinity; a floor built on null
    // results reports 0 instead, as the next test shows.
    EXPECT_EQ(empty.getLogSumExpShiftedLogProb(), -std::numeric_limits<float>::infinity());
}

TEST(RssPositionsTest, FloorResultsFindTheirBestClusterFirstInMapOrder) {
    Scores scores;
    // Clusters 2, 4 and 6 tie at -1 while 1, 3 and 5 get -3, so the winner depends on how ties are
    // broken.
    for (int id = 1; id <= 6; ++id) scores.set(id, entry(id, id % 2 == 0 ? -1.0f : -3.0f));
    const auto results = std::make_shared<ClusterProbResults>(scores);
    const SingleFloorClusterProbResults floor(3, results, 1234.5, RssConstants::WNN);
    int firstBest = -1;
    // Finds the expected winner by walking the map itself, so the test does not assume that ids
    // come in ascending order.
    for (const auto& [id, e] : scores) {
        if (e->getLogProb().get() == -1.0f) {
            firstBest = id;
            break;
        }
    }
    EXPECT_EQ(floor.getMaxClusterId(), firstBest);
    EXPECT_FLOAT_EQ(floor.getMaxClusterLogProb().get(), -1.0f);
    EXPECT_EQ(floor.getMaxCluster().first, firstBest);
    EXPECT_TRUE(floor.isPopulated());
    EXPECT_EQ(floor.getTimestamp(), 1234.5);
    EXPECT_EQ(floor.getRssCalcType(), RssConstants::WNN);
    // Comparing addresses proves that the floor hands out the map inside the shared results, not a
    // copy.
    EXPECT_EQ(&floor.getFloorResults(), &results->getFloorClusterIdProbs());

    const SingleFloorClusterProbResults emptyScores(3, std::make_shared<ClusterProbResults>(Scores()), 0.0,
                                                    RssConstants::GC);
    EXPECT_FALSE(emptyScores.isPopulated());
    EXPECT_EQ(emptyScores.getMaxClusterId(), -1);
    const SingleFloorClusterProbResults none(3, nullptr, 0.0, RssConstants::GC);
    EXPECT_FALSE(none.isPopulated());
    EXPECT_EQ(none.getMaxClusterId(), -1);
    EXPECT_FLOAT_EQ(none.getMaxClusterLogProb().get(), Constants::LOG_PROB_NEG_INF);
    EXPECT_EQ(none.getLogSumExpShiftedLogProb(), 0.0f);
    // With null results there is no map to refer to, so a shared static empty one keeps the
    // returned reference valid.
    EXPECT_EQ(&none.getFloorResults(), &SingleFloorClusterProbResults::emptyHashmap);
}

TEST(RssPositionsTest, BuildingResultsStoreOnlyFloorResultsOnTheirOwnFloor) {
    RssPositions positions(5000.0);
    EXPECT_TRUE(positions.empty());
    EXPECT_EQ(positions.getTimestamp(), 5000.0);
    EXPECT_EQ(positions.getFloorProb(11).get(), 0.0) << "an absent floor has probability 0";
    EXPECT_EQ(positions.getRssPosition(11), nullptr);

    const auto floor11 = std::make_shared<RssFloorPosition>(positionOn(11), Prob(0.7));
    positions.set(11, floor11);
    EXPECT_FALSE(positions.empty());
    EXPECT_DOUBLE_EQ(positions.getFloorProb(11).get(), 0.7);
    EXPECT_EQ(positions.getRssPosition(11), floor11->rssPosition);

    // Without a position the floor id falls back to -1, which cannot match the key 12 used below.
    const RssFloorPosition noPosition(nullptr, Prob(0.2));
    EXPECT_EQ(noPosition.getFloorId(), -1);

    // Rejections are visible only as log text on stdout. Three are provoked under key 12: a
    // position on floor 11, an entry without a position, and a null entry.
    testing::internal::CaptureStdout();
    positions.set(12, floor11);
    positions.set(12, std::make_shared<RssFloorPosition>(noPosition));
    positions.set(12, nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "RssPosition floorId must match"), 3u);
    // The single remaining element is the floor 11 entry stored earlier; the refused calls neither
    // add key 12 nor disturb it.
    EXPECT_EQ(positions.getRssPositionMap().size(), 1u);
    EXPECT_FALSE(positions.getRssPositionMap().containsKey(12));

    positions.setTimestamp(6000.0);
    EXPECT_EQ(positions.getTimestamp(), 6000.0);
}

class RssFloorPositionPenaltyTest : public FingerprintTest::VenueFingerprintTest {};

TEST_F(RssFloorPositionPenaltyTest, PenaltyIsThatOfTheClusterAtThePointElseTheNotFoundLevel) {
    const auto pos = install(FingerprintTest::manualParams(PositioningProto::RSS_PROCESSING_TYPE_10, 0.3f));
    ASSERT_NE(pos, nullptr);
    RssFloorPosition floor(positionOn(kFloor0), Prob(1.0));
    // Penalties are logarithms keyed by cluster id: 0 leaves a score unchanged, and log(0.25) is
    // about -1.386. Cluster (0, 5) stores probability 0 explicitly, which must be returned as such
    // and not be confused with a cluster that has no entry.
    floor.clusterLogPenalties[clusterId(0, 1)] = LogProb(0.0f);
    floor.clusterLogPenalties[clusterId(0, 3)] = LogProb(std::log(0.25f));
    floor.clusterLogPenalties[clusterId(0, 5)] = LogProb(Constants::LOG_PROB_NEG_INF);

    struct Case {
        const char* what;
        double x;
        double y;
        float expected;
    };
    const Case cases[] = {
        {"inside the best cluster", 15.0, 15.0, 0.0f},
        {"inside a boosted cluster", 35.0, 15.0, std::log(0.25f)},
        {"inside a relevant cluster of probability 0", 15.0, 25.0, Constants::LOG_PROB_NEG_INF},
        {"inside a cluster without a penalty", 25.0, 15.0, RssConstants::MIN_RSS_NOT_FOUND_LOG_PROB.get()},
        {"far from every cluster", 500.0, 500.0, RssConstants::MIN_RSS_NOT_FOUND_LOG_PROB.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(floor.getLogPenalty(Mercator(c.x, c.y)).get(), c.expected);
    }
    // Pins the fallback to its number, the natural logarithm of 0.00001, so that changing the
    // constant fails here.
    EXPECT_FLOAT_EQ(RssConstants::MIN_RSS_NOT_FOUND_LOG_PROB.get(), -11.512925f);

    // Another current building: nothing is found there.
    Current::building_id = TestSupport::StandardVenue::kBuilding2;
    // The same point gave 0 in the first case. The penalties in the object are unchanged, so only
    // the switched building turns the answer into the fallback.
    EXPECT_FLOAT_EQ(floor.getLogPenalty(Mercator(15.0, 15.0)).get(), -11.512925f);
}

}  // namespace
}  // namespace VelnoraCpp
