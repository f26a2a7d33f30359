#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/utils/math/Constants.h"
#include "tests/engine/data-fusion/floor-detection/evidence/EvidenceVenue.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

constexpr int kA = StandardVenue::kB1Floor0;
constexpr int kB = StandardVenue::kB1Floor1;
constexpr int kC = StandardVenue::kB1Floor2;

// A floor detector with no fusion of its own: the densities are all it is used for here.
class DensityDetector : public FloorDetector {
  public:
    DensityDetector()
        : FloorDetector(StandardVenue::kPropertyId, StandardVenue::kBuilding1, nullptr, nullptr, nullptr,
                        nullptr, nullptr) {}
    void processUserInput(int32_t, bool, std::shared_ptr<const IPointAccuracy>) override {}
    void processBuildingEntrance(int32_t, std::shared_ptr<const IPointAccuracy>) override {}
    using FloorDetector::detailedDebug;
};

std::shared_ptr<RssData> wifi(const std::string& bssid, float rss) {
    return std::make_shared<RssData>(Common::RSS_WIFI, bssid, "VelnoraNet", rss);
}

// Every probability finite, in [0, 1], summing to 1 (or no result at all).
void expectNormalised(const FloorProbMap& result) {
    if (result.empty()) return;
    double sum = 0.0;
    for (const auto& [floorId, prob] : result) {
        EXPECT_TRUE(std::isfinite(prob.get())) << floorId;
        EXPECT_GE(prob.get(), 0.0) << floorId;
        EXPECT_LE(prob.get(), 1.0) << floorId;
        sum += prob.get();
    }
    EXPECT_NEAR(sum, 1.0, 1e-5);
}

double probOf(const FloorProbMap& result, int floorId) {
    const auto found = result.find(floorId);
    return found == result.end() ? -1.0 : found->second.get();
}

class FloorDetectorDensitiesTest : public TestSupport::MapDataFixture {
  protected:
    // Seeds building 1 with only the access points and aggregate floor probabilities that `edit` adds.
    void seed(const TestSupport::AccessPointsEdit& edit) {
        venue_ = TestSupport::standardVenue();
        ASSERT_NE(
            TestSupport::installEvidenceBuilding(*venue_, StandardVenue::kBuilding1, nullptr,
                                                 [&edit](PositioningProto::BuildingAccessPointInfos& infos) {
                                                     TestSupport::clearAccessPoints(infos);
                                                     edit(infos);
                                                 }),
            nullptr);
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    DensityDetector detector_;
};

// One usable access point listing A 0.9 and B 0.1: with N = 1 each score gains 0.5 ln(prior), which with
// equal priors changes nothing. The reading exactly at the threshold is used; 0.1 dB below it is not.
TEST_F(FloorDetectorDensitiesTest, OneAccessPointGivesItsOwnFloorProbabilities) {
    seed([](auto& infos) {
        TestSupport::addAccessPoint(infos, "ap:1", {{kA, 0.9f}, {kB, 0.1f}});
        TestSupport::setAggregate(infos, {{kA, 0.5f}, {kB, 0.5f}});
    });
    const struct {
        float rss;
        bool used;
    } cases[] = {{-60.0f, true}, {-80.0f, true}, {-80.1f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rss);
        const FloorProbMap result =
            detector_.calcDensityFromRssDataByMaximumLikelihood({wifi("ap:1", c.rss)}, -80.0f, false);
        if (!c.used) {
            EXPECT_TRUE(result.empty());
            continue;
        }
        ASSERT_EQ(result.size(), 2u);
        EXPECT_NEAR(probOf(result, kA), 0.9, 1e-5);
        EXPECT_NEAR(probOf(result, kB), 0.1, 1e-5);
    }
}

// With unequal priors and N = 1 the factor -0.5 favours the more probable floor: score + 0.5 ln(prior).
TEST_F(FloorDetectorDensitiesTest, OneReadingIsWeighedByTheSquareRootOfTheFloorPriors) {
    seed([](auto& infos) {
        TestSupport::addAccessPoint(infos, "ap:1", {{kA, 0.5f}, {kB, 0.5f}});
        TestSupport::setAggregate(infos, {{kA, 0.8f}, {kB, 0.2f}});
    });
    const FloorProbMap result =
        detector_.calcDensityFromRssDataByMaximumLikelihood({wifi("ap:1", -60.0f)}, -140.0f, false);
    // sqrt(0.8) : sqrt(0.2) = 2 : 1.
    EXPECT_NEAR(probOf(result, kA), 2.0 / 3.0, 1e-5);
    EXPECT_NEAR(probOf(result, kB), 1.0 / 3.0, 1e-5);
    const FloorProbMap skipped =
        detector_.calcDensityFromRssDataByMaximumLikelihood({wifi("ap:1", -60.0f)}, -140.0f, true);
    EXPECT_NEAR(probOf(skipped, kA), 0.5, 1e-5);
}

// An access point that does not list a candidate floor adds -6.91 to it; with N = 2 the prior factor is
// 0, so the aggregate table does not change the result.
TEST_F(FloorDetectorDensitiesTest, UnlistedFloorsGetTheFloorLogProbabilityAndTwoReadingsIgnoreThePriors) {
    const auto run = [this](float priorA) {
        seed([priorA](auto& infos) {
            TestSupport::addAccessPoint(infos, "ap:1", {{kA, 0.9f}, {kB, 0.1f}});
            TestSupport::addAccessPoint(infos, "ap:2", {{kA, 0.5f}});
            TestSupport::setAggregate(infos, {{kA, priorA}, {kB, 1.0f - priorA}});
        });
        return detector_.calcDensityFromRssDataByMaximumLikelihood(
            {wifi("ap:1", -60.0f), wifi("ap:2", -70.0f)}, -140.0f, false);
    };
    const float scoreA = (std::log(0.9f) + std::log(0.5f)) / 2.0f;
    const float scoreB = (std::log(0.1f) + FloorDetector::MIN_AP_FLOOR_LOG_PROB) / 2.0f;
    const double expectedA = 1.0 / (1.0 + std::exp(scoreB - scoreA));
    for (const float priorA : {0.5f, 0.9f, 0.05f}) {
        SCOPED_TRACE(priorA);
        const FloorProbMap result = run(priorA);
        ASSERT_EQ(result.size(), 2u);
        EXPECT_NEAR(probOf(result, kA), expectedA, 1e-5);
        expectNormalised(result);
    }
}

// A candidate floor missing from the aggregate table (or held there as 0, the map data's form of an
// unreadable prior) switches the penalty off for every floor, with one verbose line.
TEST_F(FloorDetectorDensitiesTest, AFloorWithoutAPriorSwitchesThePenaltyOff) {
    const struct {
        const char* name;
        bool listB;
        float priorB;
    } cases[] = {{"missing", false, 0.0f}, {"zero", true, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed([&c](auto& infos) {
            TestSupport::addAccessPoint(infos, "ap:1", {{kA, 0.5f}, {kB, 0.5f}});
            if (c.listB) {
                TestSupport::setAggregate(infos, {{kA, 0.8f}, {kB, c.priorB}});
            } else {
                TestSupport::setAggregate(infos, {{kA, 0.8f}});
            }
        });
        detector_.detailedDebug = true;
        ::testing::internal::CaptureStdout();
        const FloorProbMap result =
            detector_.calcDensityFromRssDataByMaximumLikelihood({wifi("ap:1", -60.0f)}, -140.0f, false);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(TestSupport::countOf(log, "FLOOR PROBABILITY NOT FOUND, no penalty applied"), 1u) << log;
        // The trace names the table's floor without a usable prior as such.
        EXPECT_EQ(
            TestSupport::countOf(log, "Wifi aggregateFloorProb for floorId = 11 (L1), no probability found"),
            c.listB ? 1u : 0u)
            << log;
        EXPECT_EQ(TestSupport::countOf(log, "Wifi aggregateFloorProb for floorId = 10 (G) => prob = 0.800"),
                  1u)
            << log;
        EXPECT_NEAR(probOf(result, kA), 0.5, 1e-5);
        EXPECT_NEAR(probOf(result, kB), 0.5, 1e-5);
    }
}

// Scans that carry nothing usable give an empty density.
TEST_F(FloorDetectorDensitiesTest, ScansWithoutUsableReadingsGiveNoDensity) {
    seed([](auto& infos) {
        TestSupport::addAccessPoint(infos, "ap:1", {{kA, 0.9f}, {kB, 0.1f}});
        TestSupport::setAggregate(infos, {{kA, 0.5f}, {kB, 0.5f}});
    });
    const struct {
        const char* name;
        std::vector<std::shared_ptr<RssData>> scan;
    } cases[] = {
        {"empty", {}},
        {"first reading missing", {nullptr, wifi("ap:1", -60.0f)}},
        {"all below the threshold", {wifi("ap:1", -95.0f)}},
        {"unknown access points", {wifi("ff:ff", -40.0f), wifi("", -40.0f)}},
        {"not a number", {wifi("ap:1", std::numeric_limits<float>::quiet_NaN())}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(detector_.calcDensityFromRssDataByMaximumLikelihood(c.scan, -90.0f, false).empty());
    }

    // Without access-point statistics for the building there is no density either.
    TestSupport::resetMapData();
    EXPECT_TRUE(
        detector_.calcDensityFromRssDataByMaximumLikelihood({wifi("ap:1", -60.0f)}, -90.0f, false).empty());
    EXPECT_TRUE(detector_.calcDensityRssData({wifi("ap:1", -60.0f)}, 3, -90.0f).empty());
}

// Bad readings among good ones (NaN or infinite RSS, a missing reading, empty or unknown BSSIDs, an
// access point repeated) leave the density of the good readings unchanged: one access point votes once.
TEST_F(FloorDetectorDensitiesTest, BadReadingsDoNotChangeTheDensityOfTheGoodOnes) {
    seed([](auto& infos) {
        TestSupport::addAccessPoint(infos, "ap:1", {{kA, 0.9f}, {kB, 0.1f}});
        TestSupport::addAccessPoint(infos, "ap:2", {{kB, 0.6f}, {kC, 0.4f}});
        TestSupport::addAccessPoint(infos, "ap:3", {{kA, 0.3f}, {kB, 0.3f}, {kC, 0.4f}});
        TestSupport::setAggregate(infos, {{kA, 0.3f}, {kB, 0.3f}, {kC, 0.4f}});
    });
    const std::vector<std::shared_ptr<RssData>> clean = {wifi("ap:1", -60.0f), wifi("ap:2", -65.0f),
                                                         wifi("ap:3", -75.0f)};
    const FloorProbMap expected = detector_.calcDensityFromRssDataByMaximumLikelihood(clean, -90.0f, false);
    ASSERT_EQ(expected.size(), 3u);
    expectNormalised(expected);

    std::vector<std::shared_ptr<RssData>> dirty = clean;
    dirty.push_back(wifi("ap:1", -61.0f));
    dirty.push_back(wifi("ap:2", std::numeric_limits<float>::quiet_NaN()));
    dirty.push_back(wifi("ap:3", std::numeric_limits<float>::infinity()));
    dirty.push_back(nullptr);
    dirty.push_back(wifi("", -50.0f));
    dirty.push_back(wifi("not-an-ap", -50.0f));
    const FloorProbMap result = detector_.calcDensityFromRssDataByMaximumLikelihood(dirty, -90.0f, false);
    ASSERT_EQ(result.size(), expected.size());
    for (const auto& [floorId, prob] : expected)
        EXPECT_NEAR(probOf(result, floorId), prob.get(), 1e-6) << floorId;

    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        expectNormalised(detector_.calcDensityFromRssDataByMaximumLikelihood(dirty, -90.0f, skip));
        expectNormalised(detector_.calcDensityRssData(dirty, 2, -90.0f));
    }
}

// The top access-point density with a minimum of 3: the three strongest known access points are used
// whatever their RSS (unknown ones do not count), and the first reading below the minimum after them ends
// the walk. Expected from the weights 0.6, 0.2, 1 and the hits {A: 2, B: 3}: A 0.25, B 0.75.
TEST_F(FloorDetectorDensitiesTest, TopAccessPointDensityUsesTheStrongestKnownAccessPoints) {
    seed([](auto& infos) {
        TestSupport::addAccessPoint(infos, "ap:a", {{kA, 0.8f}, {kB, 0.2f}});
        TestSupport::addAccessPoint(infos, "ap:b", {{kA, 0.6f}, {kB, 0.4f}});
        TestSupport::addAccessPoint(infos, "ap:c", {{kB, 1.0f}});
        TestSupport::addAccessPoint(infos, "ap:d", {{kC, 1.0f}});
    });
    const auto scan = [](float rssOfD) {
        return std::vector<std::shared_ptr<RssData>>{
            wifi("ap:b", -91.0f), wifi("unknown", -50.0f),
            wifi("ap:d", rssOfD), wifi("ap:x", std::numeric_limits<float>::quiet_NaN()),
            wifi("ap:a", -90.0f), wifi("ap:c", -92.0f)};
    };
    const FloorProbMap walkEnds = detector_.calcDensityRssData(scan(-93.0f), 3, -80.0f);
    ASSERT_EQ(walkEnds.size(), 2u);
    EXPECT_NEAR(probOf(walkEnds, kA), 0.25, 1e-5);
    EXPECT_NEAR(probOf(walkEnds, kB), 0.75, 1e-5);

    // A fourth access point above the minimum is used too.
    const FloorProbMap withD = detector_.calcDensityRssData(scan(-70.0f), 3, -80.0f);
    EXPECT_GT(probOf(withD, kC), 0.0);
    expectNormalised(withD);
}

// The detailed trace names the floors by their short names, one line for the readings and one for the
// result.
TEST_F(FloorDetectorDensitiesTest, DetailedDebugTracesTheDensities) {
    seed([](auto& infos) {
        TestSupport::addAccessPoint(infos, "ap:1", {{kA, 0.9f}, {kB, 0.1f}});
        TestSupport::setAggregate(infos, {{kA, 0.5f}, {kB, 0.5f}});
    });
    detector_.detailedDebug = true;
    ::testing::internal::CaptureStdout();
    detector_.calcDensityFromRssDataByMaximumLikelihood({wifi("ap:1", -60.0f)}, -90.0f, false);
    detector_.calcDensityRssData({wifi("ap:1", -60.0f)}, 3, -90.0f);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Wifi aggregateFloorProb for floorId = 10 (G) => prob = 0.500"), std::string::npos)
        << log;
    EXPECT_NE(log.find("ap:1 (-60) -> { (G, 0.9), (L1, 0.1),  } "), std::string::npos) << log;
    EXPECT_NE(log.find("SmoothWifi ApInfoResults -> { (G, 0.9), (L1, 0.1),  } "), std::string::npos) << log;
    EXPECT_NE(log.find("FloorDetector: result -> { (G, 0.9), (L1, 0.1),  } "), std::string::npos) << log;
}

}  // namespace
}  // namespace VelnoraCpp
