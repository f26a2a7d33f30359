#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/data-processing/wireless-rss/WirelessRssCalcPerFloor_GC.h"
#include "engine/data-processing/wireless-rss/WirelessRssCalcPerFloor_WNN.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-processing/wireless-rss/models/ClusterScoreMap.h"
#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/math/LogProb.h"
#include "tests/engine/data-processing/wireless-rss/fingerprint/FingerprintTestSupport.h"

namespace VelnoraCpp {
namespace {

using FingerprintTest::SmallFloor;
using FingerprintTest::wifi;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Cluster 1 recorded "a" at -50 dBm with variance 4 and "b" at -60 with variance 20; cluster 2 recorded
// only "a" at -80 with variance 30; cluster 3 (not calibrated) recorded "a" exactly as observed.
SmallFloor threeClusters() {
    SmallFloor floor;
    floor.cluster(1, true).cluster(2, true).cluster(3, false);
    floor.fingerprint("a", 1, -50.0f, 4.0f).fingerprint("b", 1, -60.0f, 20.0f);
    floor.fingerprint("a", 2, -80.0f, 30.0f).fingerprint("a", 3, -55.0f, 20.0f);
    return floor;
}

float scoreOf(const std::shared_ptr<ClusterProbResults>& results, int clusterId) {
    const auto entry = results->getFloorClusterIdProbs().get(clusterId);
    return entry == nullptr ? std::numeric_limits<float>::quiet_NaN() : entry->getLogProb().get();
}

TEST(WirelessRssCalcPerFloorTest, GaussianTermsFollowTheRecordedOrAssumedStatistics) {
    const SmallFloor floor = threeClusters();
    const auto rssMap = floor.rssMap();
    const auto clusters = floor.clusters();
    const auto cluster = [&](int id) { return clusters->getClusterMap().get(id); };
    WirelessRssCalcPerFloor_GC gc;
    struct Case {
        const char* what;
        int cluster;
        std::shared_ptr<RssData> rss;
        float expected;
    };
    const Case cases[] = {
        {"a transmitter the cluster never saw counts at -100 dBm with variance 30", 2, wifi("b", -70.0f),
         -0.5f * 900.0f / (3.0f * 30.0f)},
        {"a transmitter unknown on the floor counts the same", 2, wifi("zz", -70.0f),
         -0.5f * 900.0f / (3.0f * 30.0f)},
        {"a recorded variance of 4 is used as 10", 1, wifi("a", -60.0f), -0.5f * 100.0f / (3.0f * 10.0f)},
        {"a recorded variance above the minimum is used as it is", 1, wifi("b", -70.0f),
         -0.5f * 100.0f / (3.0f * 20.0f)},
        {"an observation at the cluster mean contributes 0", 1, wifi("a", -50.0f), 0.0f},
        {"a reading that is not a number scores probability 0", 1, wifi("a", kNaN),
         Constants::LOG_PROB_NEG_INF},
        {"an infinite reading scores probability 0", 1, wifi("a", -kInf), Constants::LOG_PROB_NEG_INF},
        {"an uncalibrated cluster scores probability 0", 3, wifi("a", -55.0f), Constants::LOG_PROB_NEG_INF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(gc.getLogProb(rssMap, cluster(c.cluster), c.rss).get(), c.expected);
    }
    EXPECT_FLOAT_EQ(gc.getLogProb(nullptr, cluster(1), wifi("a", -50.0f)).get(), Constants::LOG_PROB_NEG_INF);
    EXPECT_FLOAT_EQ(gc.getLogProb(rssMap, nullptr, wifi("a", -50.0f)).get(), Constants::LOG_PROB_NEG_INF);
}

TEST(WirelessRssCalcPerFloorTest, GaussianScoresSumTheTermsOfCalibratedCandidatesOnTheirOwnFloor) {
    const SmallFloor floor = threeClusters();
    WirelessRssCalcPerFloor_GC gc;
    const auto results = gc.findClusterProbs(
        floor.rssMap(12), {wifi("a", -60.0f), wifi("b", -70.0f), nullptr}, floor.clusters(12));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->getFloorClusterIdProbs().size(), 2u) << "the uncalibrated cluster never appears";
    EXPECT_FALSE(results->getFloorClusterIdProbs().containsKey(3));
    EXPECT_FLOAT_EQ(scoreOf(results, 1), -0.5f * 100.0f / 30.0f - 0.5f * 100.0f / 60.0f);
    // Cluster 2: "a" 20 dB from its mean with variance 30, "b" never seen there (at -100 dBm).
    EXPECT_FLOAT_EQ(scoreOf(results, 2), -0.5f * 400.0f / 90.0f - 0.5f * 900.0f / 90.0f);
    EXPECT_EQ(results->getFloorClusterIdProbs().get(1)->getFloorId(), 12);
    EXPECT_FLOAT_EQ(results->getMaxClusterLogProb().get(), scoreOf(results, 1));
    EXPECT_EQ(gc.getRssCalcType(), RssConstants::GC);
}

// The charge of the Gaussian calculator for the strong transmitters of a cluster that a list lacks: 0.3 times
// the term of a reading at -100 dBm, for each transmitter recorded above -80 dBm.
float unheardCharge(float mean, float variance) {
    return 0.3f * (-0.5f * (mean + 100.0f) * (mean + 100.0f) / (3.0f * std::max(variance, 10.0f)));
}

// The Gaussian scores of a list as the calculator defines them, from the single terms of its readings and
// the charges of the clusters' unheard strong transmitters: flattened towards the best score by the
// temperature 1 + n max(0, -best / n - 1.5) of a list of n readings.
std::map<int, float> definedGaussianScores(const std::map<int, float>& terms,
                                           const std::map<int, float>& charges, size_t readings) {
    std::map<int, float> scores;
    float best = Constants::LOG_PROB_NEG_INF;
    for (const auto& [id, sum] : terms) {
        scores[id] = LogProb(std::min(0.0f, sum + charges.at(id))).get();
        best = std::max(best, scores[id]);
    }
    const float n = static_cast<float>(readings);
    const float temperature = 1.0f + n * std::max(0.0f, -best / n - 1.5f);
    if (std::isfinite(temperature) && temperature > 1.0f) {
        for (auto& [id, score] : scores)
            score = LogProb(std::min(0.0f, best + (score - best) / temperature)).get();
    }
    return scores;
}

TEST(WirelessRssCalcPerFloorTest, WholeListScoresEqualTheirSingleTermsAddedInListOrder) {
    // Terms at probability 0 (readings that are not numbers or infinite), repeated and unknown
    // transmitters and long lists: every score equals its terms added one by one in list order, as a
    // plain distance for the nearest-neighbour calculator and, for the Gaussian one, with the charges of
    // the unheard strong transmitters and the temperature of the list's fit.
    SmallFloor floor = threeClusters();
    floor.cluster(4, true).fingerprint("b", 4, -90.0f, 12.0f).fingerprint("c", 4, -40.0f, 4.0f);
    std::vector<std::shared_ptr<RssData>> longList;
    for (int i = 0; i < 40; ++i)
        longList.push_back(wifi(i % 3 == 0 ? "a" : i % 3 == 1 ? "b" : "c", -45.0f - i));
    const struct {
        const char* name;
        std::vector<std::shared_ptr<RssData>> list;
    } cases[] = {
        {"recorded and assumed terms", {wifi("a", -61.5f), wifi("b", -72.25f), wifi("c", -33.0f)}},
        {"a term at probability 0", {wifi("a", -60.0f), wifi("b", kNaN), wifi("c", -50.0f)}},
        {"an infinite reading", {wifi("c", -kInf), wifi("a", -60.0f)}},
        {"probability 0 everywhere", {wifi("a", kNaN), wifi("b", kNaN), wifi("c", kNaN)}},
        {"repeated and unknown transmitters",
         {wifi("a", -50.0f), wifi("a", -52.0f), wifi("zz", -40.0f), wifi("c", -41.0f)}},
        {"a long list", longList},
    };
    const auto rssMap = floor.rssMap();
    const auto clusters = floor.clusters();
    WirelessRssCalcPerFloor_GC gc;
    WirelessRssCalcPerFloor_WNN wnn;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gcResults = gc.findClusterProbs(rssMap, c.list, clusters);
        const auto wnnResults = wnn.findClusterProbs(rssMap, c.list, clusters);
        ASSERT_NE(gcResults, nullptr);
        ASSERT_NE(wnnResults, nullptr);
        EXPECT_EQ(gcResults->getFloorClusterIdProbs().size(), 3u);
        std::map<int, float> terms;
        for (const int id : {1, 2, 4}) {
            SCOPED_TRACE(id);
            float distance = 0.0f;
            for (const auto& rss : c.list) {
                terms[id] += gc.getLogProb(rssMap, clusters->getClusterMap().get(id), rss).get();
                distance += WirelessRssCalcPerFloor_WNN::calcNNDistance(rssMap, id, rss);
            }
            const float nnScore = -std::log(1.0f + distance);
            EXPECT_EQ(scoreOf(wnnResults, id),
                      LogProb(std::isnan(nnScore) ? Constants::LOG_PROB_NEG_INF : nnScore).get());
        }
        // Strong transmitters: "a" and "b" in cluster 1, "c" in cluster 4 ("a" in cluster 2 is at -80 dBm).
        const auto heard = [&](const std::string& bssid) {
            return std::any_of(c.list.begin(), c.list.end(),
                               [&](const auto& rss) { return rss->getBssid() == bssid; });
        };
        const std::map<int, float> charges = {{1, (heard("a") ? 0.0f : unheardCharge(-50.0f, 4.0f)) +
                                                      (heard("b") ? 0.0f : unheardCharge(-60.0f, 20.0f))},
                                              {2, 0.0f},
                                              {4, heard("c") ? 0.0f : unheardCharge(-40.0f, 4.0f)}};
        for (const auto& [id, expected] : definedGaussianScores(terms, charges, c.list.size())) {
            SCOPED_TRACE(id);
            EXPECT_NEAR(scoreOf(gcResults, id), expected, 1e-5f * std::max(1.0f, std::abs(expected)));
        }
    }
}

// The score of each cluster as its single terms added one by one in list order, in single precision.
std::map<int, float> listOrderSums(const WirelessRssCalcPerFloor_GC& gc, const SmallFloor& floor,
                                   const std::vector<std::shared_ptr<RssData>>& list,
                                   const std::vector<int>& ids) {
    const auto rssMap = floor.rssMap();
    const auto clusters = floor.clusters();
    std::map<int, float> sums;
    for (const int id : ids) {
        float sum = 0.0f;
        for (const auto& rss : list)
            sum += gc.getLogProb(rssMap, clusters->getClusterMap().get(id), rss).get();
        sums[id] = sum;
    }
    return sums;
}

TEST(WirelessRssCalcPerFloorTest, GaussianScoresOfClustersMetLateInTheListAreTheirTermsInListOrderToTheBit) {
    // Weak fingerprints only (no charges) and a list that fits (no temperature): each score is exactly its
    // terms added in list order, also for the clusters that the list meets first at its second, third or
    // last entry, whose sums begin with the terms of the earlier entries that they never saw. Cluster 5
    // fits far worse than the best and cluster 6 has probability 0, and the log-sum is the plain sum of
    // the shifted exponentials in the map's walk order.
    SmallFloor floor;
    for (int id = 1; id <= 6; ++id) floor.cluster(id, true);
    floor.fingerprint("a", 1, -84.5f, 12.0f)
        .fingerprint("b", 1, -86.25f, 14.0f)
        .fingerprint("c", 1, -83.0f, 9.0f);
    floor.fingerprint("b", 2, -85.75f, 11.0f).fingerprint("d", 2, -87.5f, 20.0f);
    floor.fingerprint("c", 3, -88.0f, 17.5f).fingerprint("d", 3, -84.0f, 13.0f);
    floor.fingerprint("d", 4, -82.5f, 10.5f).fingerprint("b", 4, -81.0f, 16.0f);
    floor.fingerprint("c", 5, -170.0f, 10.0f);
    floor.fingerprint("d", 6, kNaN, 10.0f);
    const std::vector<std::shared_ptr<RssData>> list = {
        wifi("a", -84.0f), wifi("b", -86.0f), wifi("zz", -90.0f), wifi("c", -83.5f), wifi("d", -85.0f)};
    WirelessRssCalcPerFloor_GC gc;
    const auto results = gc.findClusterProbs(floor.rssMap(), list, floor.clusters());
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->getFloorClusterIdProbs().size(), 6u);
    float best = Constants::LOG_PROB_NEG_INF;
    for (const auto& [id, expected] : listOrderSums(gc, floor, list, {1, 2, 3, 4, 5, 6})) {
        SCOPED_TRACE(id);
        const float bounded = LogProb(expected).get();
        EXPECT_EQ(scoreOf(results, id), bounded);
        best = std::max(best, bounded);
    }
    EXPECT_LT(scoreOf(results, 5), best - 110.0f) << "an exponential that is 0 in single precision";
    EXPECT_EQ(scoreOf(results, 6), Constants::LOG_PROB_NEG_INF);
    EXPECT_EQ(results->getMaxClusterLogProb().get(), best);
    float shifted = 0.0f;
    for (const auto& [id, entry] : results->getFloorClusterIdProbs())
        shifted += std::exp(entry->getLogProb().get() - best);
    EXPECT_EQ(results->getLogSumExpShiftedLogProb(), std::log(shifted));
}

TEST(WirelessRssCalcPerFloorTest, GaussianScoresOfLongFingerprintsAreTheirTermsInListOrderToTheBit) {
    // A transmitter recorded in 43 clusters (whole blocks of terms computed together and a rest), strong
    // in some of them, with variances below the minimum, not a number or infinite, a mean that is not a
    // number and clusters that are not calibrated among the scored ones. With every strong transmitter
    // heard (once or twice) no cluster is charged and each score is exactly its terms added in list
    // order; with a variance scale below 0 every term is above 0 and is repaired to 0 one by one, as a
    // single term is. A list without it charges each cluster exactly its strong square.
    const auto meanOf = [](int id) {
        return id == 26 ? kNaN : (id % 3 == 0 ? -70.0f - 0.5f * id : -84.0f - 0.125f * id);
    };
    const auto varianceOf = [](int id) {
        return id == 9 ? kNaN : id == 17 ? kInf : 4.0f + 0.75f * static_cast<float>(id % 9);
    };
    SmallFloor floor;
    std::vector<int> scored;
    std::vector<int> scoredWithB;
    for (int id = 1; id <= 43; ++id) {
        const bool calibrated = id % 11 != 0;
        floor.cluster(id, calibrated);
        floor.fingerprint("long", id, meanOf(id), varianceOf(id));
        if (id % 2 == 0) floor.fingerprint("b", id, -85.0f + 0.25f * static_cast<float>(id % 5), 12.0f);
        if (calibrated) scored.push_back(id);
        if (calibrated && id % 2 == 0) scoredWithB.push_back(id);
    }
    const std::vector<std::shared_ptr<RssData>> list = {wifi("long", -84.0f), wifi("b", -86.0f),
                                                        wifi("long", -85.5f)};
    for (const float scale : {3.0f, -3.0f}) {
        SCOPED_TRACE(scale);
        WirelessRssCalcPerFloor_GC gc;
        gc.variance_scale = scale;
        const auto results = gc.findClusterProbs(floor.rssMap(), list, floor.clusters());
        ASSERT_NE(results, nullptr);
        ASSERT_EQ(results->getFloorClusterIdProbs().size(), scored.size());
        for (const auto& [id, expected] : listOrderSums(gc, floor, list, scored)) {
            SCOPED_TRACE(id);
            EXPECT_EQ(scoreOf(results, id), LogProb(expected).get());
        }
    }

    const std::vector<std::shared_ptr<RssData>> withoutLong = {wifi("b", -86.0f)};
    WirelessRssCalcPerFloor_GC gc;
    const auto results = gc.findClusterProbs(floor.rssMap(), withoutLong, floor.clusters());
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->getFloorClusterIdProbs().size(), scoredWithB.size());
    for (const auto& [id, sum] : listOrderSums(gc, floor, withoutLong, scoredWithB)) {
        SCOPED_TRACE(id);
        const float above = meanOf(id) - -100.0f;
        const float square = meanOf(id) > -80.0f ? above * above / std::max(varianceOf(id), 10.0f) : 0.0f;
        const float score = sum - 0.5f * 0.3f * square / 3.0f;
        EXPECT_EQ(scoreOf(results, id),
                  LogProb(std::isnan(score) ? Constants::LOG_PROB_NEG_INF : score).get());
    }

    // A strong transmitter read twice is heard once: beside it a second strong transmitter that the list
    // lacks costs each cluster that one's charge, not less.
    SmallFloor twoStrong;
    std::vector<int> ids;
    for (int id = 1; id <= 20; ++id) {
        twoStrong.cluster(id, true);
        twoStrong.fingerprint("long", id, -70.0f - 0.25f * id, 8.0f + static_cast<float>(id % 5));
        twoStrong.fingerprint("c", id, -78.0f, 8.0f);
        ids.push_back(id);
    }
    const std::vector<std::shared_ptr<RssData>> twice = {wifi("long", -72.0f), wifi("long", -71.0f)};
    const auto charged = gc.findClusterProbs(twoStrong.rssMap(), twice, twoStrong.clusters());
    ASSERT_NE(charged, nullptr);
    for (const auto& [id, sum] : listOrderSums(gc, twoStrong, twice, ids)) {
        SCOPED_TRACE(id);
        EXPECT_NEAR(scoreOf(charged, id), sum + unheardCharge(-78.0f, 8.0f), 1e-4f);
    }
}

TEST(WirelessRssCalcPerFloorTest, ScoresDependNeitherOnEarlierListsNorOnOtherThreadsScoring) {
    // The calculators keep their working arrays per thread from list to list: a larger floor scored
    // before a smaller one, or the other way round, and other threads scoring at the same time change no
    // score, no walk order and no derived number.
    SmallFloor small = threeClusters();
    SmallFloor large;
    for (int id = 1; id <= 60; ++id) {
        large.cluster(id, id % 7 != 0);
        for (int t = 0; t < 6; ++t) {
            const int transmitter = (id + 3 * t) % 17;
            large.fingerprint("t" + std::to_string(transmitter), id,
                              -60.0f - static_cast<float>((id * 7 + t * 13) % 35),
                              5.0f + static_cast<float>((id + t) % 9));
        }
    }
    struct Job {
        const SmallFloor* floor;
        std::vector<std::shared_ptr<RssData>> list;
    };
    std::vector<Job> jobs;
    for (int k = 0; k < 6; ++k) {
        std::vector<std::shared_ptr<RssData>> list;
        for (int t = k; t < k + 9; ++t)
            list.push_back(wifi("t" + std::to_string(t % 17), -62.0f - static_cast<float>(3 * t % 29)));
        jobs.push_back({&large, list});
        jobs.push_back(
            {&small, {wifi("b", -70.0f - static_cast<float>(k)), wifi("a", -58.0f + static_cast<float>(k))}});
    }
    const auto rssMaps = std::map<const SmallFloor*, std::shared_ptr<FloorRssClusterMap>>{
        {&small, small.rssMap()}, {&large, large.rssMap()}};
    const auto clusterMaps = std::map<const SmallFloor*, std::shared_ptr<FloorClusters>>{
        {&small, small.clusters()}, {&large, large.clusters()}};
    using Outcome = std::vector<std::pair<int32_t, float>>;
    const auto run = [&](const Job& job, bool nearest) {
        WirelessRssCalcPerFloor_GC gc;
        WirelessRssCalcPerFloor_WNN wnn;
        IWirelessRssCalcPerFloor& calc = nearest ? static_cast<IWirelessRssCalcPerFloor&>(wnn) : gc;
        const auto results =
            calc.findClusterProbs(rssMaps.at(job.floor), job.list, clusterMaps.at(job.floor));
        Outcome outcome;
        if (results == nullptr) return outcome;
        for (const auto& [id, entry] : results->getFloorClusterIdProbs())
            outcome.emplace_back(id, entry->getLogProb().get());
        outcome.emplace_back(-1, results->getMaxClusterLogProb().get());
        outcome.emplace_back(-2, results->getLogSumExpShiftedLogProb());
        return outcome;
    };
    // Each job alone on a thread of its own, with fresh working arrays.
    std::vector<Outcome> alone(2 * jobs.size());
    for (size_t j = 0; j < alone.size(); ++j) {
        std::thread([&, j] { alone[j] = run(jobs[j / 2], j % 2 == 1); }).join();
        ASSERT_FALSE(alone[j].empty());
    }
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (size_t j = 0; j < alone.size(); ++j) {
                    const size_t k = (j * 5 + t + static_cast<size_t>(round)) % alone.size();
                    if (run(jobs[k / 2], k % 2 == 1) != alone[k]) ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(WirelessRssCalcPerFloorTest, ScoreEntriesAreSeparateObjectsThatOutliveTheirResultsInACopyOfTheMap) {
    const SmallFloor floor = threeClusters();
    ClusterScoreMap kept;
    {
        const auto results = WirelessRssCalcPerFloor_GC().findClusterProbs(
            floor.rssMap(), {wifi("a", -60.0f)}, floor.clusters());
        ASSERT_NE(results, nullptr);
        kept = results->getFloorClusterIdProbs();
    }
    FloorClusterIdProb* const first = kept.get(1);
    FloorClusterIdProb* const second = kept.get(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const float secondScore = second->getLogProb().get();
    first->setLogProb(LogProb(-3.0f));
    EXPECT_EQ(first->getClusterId(), 1);
    EXPECT_EQ(first->getLogProb().get(), -3.0f);
    EXPECT_EQ(second->getClusterId(), 2);
    EXPECT_EQ(second->getLogProb().get(), secondScore);
}

TEST(WirelessRssCalcPerFloorTest, GaussianScoresChargeTheStrongWifiTransmittersThatTheListLacks) {
    // Cluster 1 records "a", a strong "x", a weak "w" and a strong BLE beacon; cluster 2 only "a".
    SmallFloor floor;
    floor.cluster(1, true).cluster(2, true);
    floor.fingerprint("a", 1, -60.0f, 10.0f)
        .fingerprint("x", 1, -55.0f, 10.0f)
        .fingerprint("w", 1, -85.0f, 10.0f);
    floor.fingerprint("beacon", 1, -50.0f, 10.0f, PositioningProto::RSS_TYPE_BLE);
    floor.fingerprint("a", 2, -60.0f, 10.0f);
    const auto rssMap = floor.rssMap();
    const auto clusters = floor.clusters();
    WirelessRssCalcPerFloor_GC gc;
    const float xNeverSeen = -0.5f * 45.0f * 45.0f / (3.0f * 30.0f);
    const struct {
        const char* what;
        std::vector<std::shared_ptr<RssData>> list;
        float cluster1;
        float cluster2;
    } cases[] = {
        {"the unheard strong \"x\" costs cluster 1 its charge; the weak \"w\" and the beacon cost nothing",
         {wifi("a", -60.0f)},
         unheardCharge(-55.0f, 10.0f),
         0.0f},
        {"a heard strong transmitter costs nothing",
         {wifi("a", -60.0f), wifi("x", -55.0f)},
         0.0f,
         xNeverSeen},
        {"a transmitter listed twice is heard, and each reading counts in a cluster that never saw it",
         {wifi("a", -60.0f), wifi("x", -55.0f), wifi("x", -55.0f)},
         0.0f,
         2.0f * xNeverSeen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto results = gc.findClusterProbs(rssMap, c.list, clusters);
        ASSERT_NE(results, nullptr);
        EXPECT_NEAR(scoreOf(results, 1), c.cluster1, 1e-5f);
        EXPECT_NEAR(scoreOf(results, 2), c.cluster2, 1e-5f);
    }
}

TEST(WirelessRssCalcPerFloorTest, GaussianScoresOfAListUnlikeEveryFingerprintAreFlattenedTowardsTheBest) {
    SmallFloor floor;
    floor.cluster(1, true).cluster(2, true);
    floor.fingerprint("a", 1, -50.0f, 10.0f).fingerprint("a", 2, -70.0f, 10.0f);
    const auto rssMap = floor.rssMap();
    const auto clusters = floor.clusters();
    WirelessRssCalcPerFloor_GC gc;

    // "a" at -69 dBm fits cluster 2 (score above -1.5 per reading): the scores stay as they are.
    const auto fitting = gc.findClusterProbs(rssMap, {wifi("a", -69.0f)}, clusters);
    ASSERT_NE(fitting, nullptr);
    EXPECT_FLOAT_EQ(scoreOf(fitting, 1), -0.5f * 19.0f * 19.0f / 30.0f);
    EXPECT_FLOAT_EQ(scoreOf(fitting, 2), -0.5f / 30.0f);

    // At -90 dBm even cluster 2 fits badly (-6.67): its score stays the best and cluster 1 comes closer to it
    // by the temperature 1 + (6.67 - 1.5).
    const auto unlike = gc.findClusterProbs(rssMap, {wifi("a", -90.0f)}, clusters);
    ASSERT_NE(unlike, nullptr);
    const float best = -0.5f * 400.0f / 30.0f;
    const float temperature = 1.0f + (-best - 1.5f);
    EXPECT_FLOAT_EQ(scoreOf(unlike, 2), best);
    EXPECT_FLOAT_EQ(scoreOf(unlike, 1), best + (-0.5f * 1600.0f / 30.0f - best) / temperature);
    EXPECT_FLOAT_EQ(unlike->getMaxClusterLogProb().get(), best);
    const float share = std::exp(scoreOf(unlike, 1) - best);
    EXPECT_NEAR(unlike->getLogSumExpShiftedLogProb(), std::log1p(share), 1e-6f)
        << "derived from the tempered scores";
}

TEST(WirelessRssCalcPerFloorTest, NearestNeighbourScoresAreMinusLogOfOnePlusTheSquaredDistance) {
    const SmallFloor floor = threeClusters();
    WirelessRssCalcPerFloor_WNN wnn;
    const auto rssMap = floor.rssMap();
    EXPECT_FLOAT_EQ(WirelessRssCalcPerFloor_WNN::calcNNDistance(rssMap, 1, wifi("a", -60.0f)), 100.0f);
    EXPECT_FLOAT_EQ(WirelessRssCalcPerFloor_WNN::calcNNDistance(rssMap, 2, wifi("b", -70.0f)), 900.0f);

    const auto oneOff = wnn.findClusterProbs(rssMap, {wifi("a", -60.0f)}, floor.clusters());
    ASSERT_NE(oneOff, nullptr);
    EXPECT_FLOAT_EQ(scoreOf(oneOff, 1), -std::log(101.0f));
    EXPECT_FALSE(oneOff->getFloorClusterIdProbs().containsKey(3));

    const auto exact = wnn.findClusterProbs(rssMap, {wifi("a", -50.0f), wifi("b", -60.0f)}, floor.clusters());
    ASSERT_NE(exact, nullptr);
    EXPECT_FLOAT_EQ(scoreOf(exact, 1), 0.0f);

    const auto broken = wnn.findClusterProbs(rssMap, {wifi("a", kNaN), wifi("b", -60.0f)}, floor.clusters());
    ASSERT_NE(broken, nullptr);
    EXPECT_FLOAT_EQ(scoreOf(broken, 1), Constants::LOG_PROB_NEG_INF);
    EXPECT_EQ(wnn.getRssCalcType(), RssConstants::WNN);
}

TEST(WirelessRssCalcPerFloorTest, MissingInputsAndNoCandidatesGiveNoResult) {
    const SmallFloor floor = threeClusters();
    SmallFloor onlyUncalibrated;
    onlyUncalibrated.cluster(3, false).fingerprint("a", 3, -50.0f, 10.0f);
    WirelessRssCalcPerFloor_GC gc;
    WirelessRssCalcPerFloor_WNN wnn;
    for (IWirelessRssCalcPerFloor* calc : std::vector<IWirelessRssCalcPerFloor*>{&gc, &wnn}) {
        SCOPED_TRACE(calc->getRssCalcType());
        EXPECT_EQ(calc->findClusterProbs(nullptr, {wifi("a", -50.0f)}, floor.clusters()), nullptr);
        EXPECT_EQ(calc->findClusterProbs(floor.rssMap(), {wifi("a", -50.0f)}, nullptr), nullptr);
        EXPECT_EQ(calc->findClusterProbs(floor.rssMap(), {}, floor.clusters()), nullptr) << "empty list";
        EXPECT_EQ(calc->findClusterProbs(floor.rssMap(), {wifi("zz", -50.0f)}, floor.clusters()), nullptr)
            << "no transmitter known on the floor";
        EXPECT_EQ(calc->findClusterProbs(onlyUncalibrated.rssMap(), {wifi("a", -50.0f)},
                                         onlyUncalibrated.clusters()),
                  nullptr);
        EXPECT_EQ(calc->findClusterProbs(floor.rssMap(), {wifi("a", -50.0f)}, SmallFloor().clusters()),
                  nullptr)
            << "a floor without clusters";
    }
}

TEST(WirelessRssCalcPerFloorTest, MapValuesThatAreNotNumbersNeverGiveScoresThatAreNotNumbers) {
    SmallFloor floor;
    floor.cluster(1, true).cluster(2, true).cluster(3, true);
    floor.fingerprint("a", 1, kNaN, 10.0f)
        .fingerprint("a", 2, -50.0f, kNaN)
        .fingerprint("a", 3, -50.0f, kInf);
    WirelessRssCalcPerFloor_GC gc;
    WirelessRssCalcPerFloor_WNN wnn;
    for (IWirelessRssCalcPerFloor* calc : std::vector<IWirelessRssCalcPerFloor*>{&gc, &wnn}) {
        SCOPED_TRACE(calc->getRssCalcType());
        const auto results =
            calc->findClusterProbs(floor.rssMap(), {wifi("a", -55.0f), wifi("b", kInf)}, floor.clusters());
        ASSERT_NE(results, nullptr);
        for (const auto& [id, entry] : results->getFloorClusterIdProbs()) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(std::isnan(entry->getLogProb().get()));
            EXPECT_LE(entry->getLogProb().get(), 0.0f);
        }
        EXPECT_FALSE(std::isnan(results->getLogSumExpShiftedLogProb()));
    }
}

}  // namespace
}  // namespace VelnoraCpp
