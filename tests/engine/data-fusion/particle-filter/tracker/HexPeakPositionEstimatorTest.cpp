/*
 * Exercises the peak-based position estimate from end to end and through its static steps. The
 * fixture installs a venue in the map data, fetches the grid of one floor and copies its
 * parameters, so that particles can be put on exact hexagon centres. The static steps get
 * hand-made density lists instead: one returns the sum of the peaks it keeps, the other takes such
 * a sum to decide how many hexagons stay in a peak's region. Scale factors and algorithm
 * parameters are global state, so they are reset before and after each test.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/HexPeakPositionEstimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// The last two arguments are the same for every particle, so clouds built with this differ only in
// where particles stand and how many there are.
std::shared_ptr<BaseParticle> particleAt(const IPoint& point) {
    return std::make_shared<ParticleMaxProb>(point.getX(), point.getY(), 0.0F, 1.0F);
}

class HexPeakPositionEstimatorTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        Current::thread_limit = 1;
        venue_ = TestSupport::standardVenue();
        TestSupport::installVenueProperty(*venue_);
        for (const int building : {StandardVenue::kBuilding1, StandardVenue::kBuilding2}) {
            manager().putBuildingData(building, std::make_shared<InitBuildingDataUiDetectPos>(
                                                    building, venue_->buildingItems(building), 3, nullptr));
        }
        // The property and both buildings have to be installed before this call, since the grid is
        // looked up by their ids. A failed assertion in SetUp also keeps the test body from
        // running with a null grid_.
        grid_ = HexPeakPositionEstimator::getLevelMixedHexGrid(
            StandardVenue::kPropertyId, StandardVenue::kBuilding1, StandardVenue::kB1Floor0);
        ASSERT_NE(grid_, nullptr);
        params_ = *grid_->getBaseHexGridParams();
    }
    // Undoes SetUp in reverse, the base fixture last. Without the reset, the scale factors that
    // one test sets would leak into the next.
    void TearDown() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    std::shared_ptr<FusedPositionEstimate> estimate(const BaseParticle::Particles& particles,
                                                    int building = StandardVenue::kBuilding1,
                                                    int floor = StandardVenue::kB1Floor0) {
        return estimator_.estimate(StandardVenue::kPropertyId, building, floor, particles);
    }

    // `count` particles at the centre of `hex` of the base grid.
    void addAt(BaseParticle::Particles& particles, const HexCube& hex, int count) const {
        // All copies share exactly one point, so a hexagon filled this way has no spread of its
        // own.
        const Mercator centre = hex.toMercator(params_);
        for (int i = 0; i < count; ++i) {
            particles.push_back(particleAt(centre));
        }
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    std::shared_ptr<LevelMixedHexGrid> grid_;
    HexGridParams params_;
    HexPeakPositionEstimator estimator_;
};

TEST_F(HexPeakPositionEstimatorTest, OneHexagonGivesItsCentreWithTheTwoMetreFloor) {
    for (const float mapToReal : {1.0F, 0.8F}) {
        SCOPED_TRACE(mapToReal);
        // The two factors are reciprocals and have to be changed together; setting one alone would
        // make conversions there and back disagree.
        Current::map_to_real_scf = mapToReal;
        Current::real_to_map_scf = 1.0F / mapToReal;
        // The point (25, 25) only picks the hexagon. The particles stand on that hexagon's centre,
        // which is why the result is compared with the centre and not with (25, 25).
        const HexCube hex = Mercator(25.0, 25.0).toHexCube(params_);
        BaseParticle::Particles particles;
        addAt(particles, hex, 50);

        testing::internal::CaptureStdout();
        const auto result = estimate(particles);
        const std::string log = testing::internal::GetCapturedStdout();

        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->weightedPositions.size(), 1u);
        EXPECT_EQ(result->curPeakIndex, 0u);
        const PositionWeight& fit = *result->weightedPositions[0];
        const Mercator centre = hex.toMercator(params_);
        EXPECT_NEAR(fit.getX(), centre.getX(), 1e-9);
        EXPECT_NEAR(fit.getY(), centre.getY(), 1e-9);
        EXPECT_NEAR(fit.getAccuracy(), 2.0F, 1e-5F);
        const float f = 1.0F / mapToReal;
        // Accuracy is in real metres but variances are in map units, and the squared radius is
        // split evenly over both axes. At mapToReal = 0.8, f is 1.25, so 2 m become 2.5 map units
        // and each variance is 6.25 / 2 = 3.125; at 1.0 it is 2.
        EXPECT_NEAR(fit.getVarX(), (2.0F * f) * (2.0F * f) / 2.0F, 1e-5F);
        EXPECT_NEAR(fit.getVarY(), fit.getVarX(), 1e-6F);
        EXPECT_EQ(fit.getCovXY(), 0.0F);
        EXPECT_FLOAT_EQ(fit.getWeight(), 1.0F);
        EXPECT_EQ(fit.getFloorId(), StandardVenue::kB1Floor0);
        // Fifty coinciding particles have zero spread, so the raw accuracy is 0.00 and the minimum
        // has to step in, once per estimate.
        EXPECT_EQ(TestSupport::countOf(log, "gaussianFit accuracy was 0.00 -> set to 2.0"), 1u);
    }
}

TEST_F(HexPeakPositionEstimatorTest, WeakPeaksAreDroppedAgainstTheReducedSum) {
    const auto hex = [](int x) { return std::make_shared<HexCube>(x, 0); };
    struct Case {
        const char* name;
        std::vector<float> values;
        std::vector<float> kept;
        float sum;
    };
    // The second case starts with a sum of 19.9. When 0.4 goes and the last entry 0.5 takes its
    // slot, that slot has to be examined again, or 0.5 would survive; what remains is 10 + 9 = 19.
    // The last case shows that a lone peak stays however small it is, as it is the whole sum.
    const Case cases[] = {
        {"10, 10, 1", {10.0F, 10.0F, 1.0F}, {10.0F, 10.0F}, 20.0F},
        {"swap brings the last one forward", {10.0F, 0.4F, 9.0F, 0.5F}, {10.0F, 9.0F}, 19.0F},
        {"all strong", {5.0F, 4.0F, 3.0F}, {5.0F, 4.0F, 3.0F}, 12.0F},
        {"one", {0.001F}, {0.001F}, 0.001F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HexCalc::DensityList peaks;
        for (size_t i = 0; i < c.values.size(); ++i) {
            peaks.emplace_back(hex(static_cast<int>(i)), c.values[i]);
        }
        // The list is shortened in place and the returned sum covers only the kept peaks. The sum
        // is compared with a rounding tolerance, the kept values below exactly, since they must
        // pass through unchanged.
        EXPECT_FLOAT_EQ(HexPeakPositionEstimator::dropWeakPeaks(peaks), c.sum);
        ASSERT_EQ(peaks.size(), c.kept.size());
        for (size_t i = 0; i < peaks.size(); ++i) {
            EXPECT_EQ(peaks[i].second, c.kept[i]);
        }
    }
}

TEST_F(HexPeakPositionEstimatorTest, AnEquallyStrongRivalPeakIsLeftOutOfTheRegion) {
    const auto hex = [](int x, int y) { return std::make_shared<HexCube>(x, y); };
    const auto first = hex(0, 0);
    const auto rival = hex(10, 0);
    HexCalc::DensityList smoothed = {{first, 8.0F},      {rival, 8.0F},     {hex(1, 0), 6.0F},
                                     {hex(11, 0), 6.0F}, {hex(5, 5), 0.5F}, {hex(6, 6), 0.25F}};
    const HexCalc::DensityList peaks = {{first, 8.0F}, {rival, 8.0F}};
    // The first peak holds half the peak sum: the lower half of the six hexagons is skipped.
    const HexCalc::DensityMap region = HexPeakPositionEstimator::getPeakRegion(smoothed, peaks, 16.0F);
    // In rising order the values are 0.25, 0.5, 6, 6, 8, 8. The share 8 / 16 skips three of them,
    // leaving one 6 and both 8s, and taking out the rival leaves two. Which of the equal 6s
    // remains is not checked.
    EXPECT_EQ(region.size(), 2u);
    EXPECT_EQ(region.count(first), 1u);
    EXPECT_EQ(region.count(rival), 0u);
    EXPECT_EQ(region.count(hex(5, 5)), 0u);

    // A peak of a small share skips at most 80% of the hexagons from the low end; a peak of the whole sum
    // skips none.
    EXPECT_EQ(HexPeakPositionEstimator::getPeakRegion(smoothed, {{first, 8.0F}}, 100.0F).size(), 1u);
    // The share is 8 / 8 = 1, so all six stay. The hexagon at (10, 0) counts here as well, because
    // this peak list names only the first one and so has no rival to exclude.
    EXPECT_EQ(HexPeakPositionEstimator::getPeakRegion(smoothed, {{first, 8.0F}}, 8.0F).size(), 6u);

    // Through an estimate: two equal blobs; the result lies on one of them, not between them.
    BaseParticle::Particles particles;
    for (const Mercator& centre : {Mercator(20.0, 25.0), Mercator(40.0, 25.0)}) {
        // Each blob is centred on the hexagon that contains the chosen point, with 40 + 6 * 20 =
        // 160 particles. Its middle can therefore lie a little off that point, which the tolerance
        // below allows for.
        const HexCube middle = centre.toHexCube(params_);
        addAt(particles, middle, 40);
        for (const HexCube& ring : middle.getHexRing(1)) {
            addAt(particles, ring, 20);
        }
    }
    const auto result = estimate(particles);
    ASSERT_NE(result, nullptr);
    const PositionWeight& fit = *result->weightedPositions[0];
    const double toLeft = std::hypot(fit.getX() - 20.0, fit.getY() - 25.0);
    const double toRight = std::hypot(fit.getX() - 40.0, fit.getY() - 25.0);
    // An average of both blobs would land near (30, 25), 10 away from either, and fail this limit
    // clearly.
    EXPECT_LT(std::min(toLeft, toRight), 1.0);
}

TEST_F(HexPeakPositionEstimatorTest, ZoneIdsBelowOneStandForThePropertyDefaults) {
    const std::shared_ptr<PropertyInfo> property = manager().getPropertyInfo(StandardVenue::kPropertyId);
    ASSERT_NE(property, nullptr);
    const int building = property->getDefaultBuildingId();
    const auto info = property->getBuildingInfoMap().get(building);
    ASSERT_NE(info, nullptr);
    const auto expected = HexPeakPositionEstimator::getLevelMixedHexGrid(StandardVenue::kPropertyId, building,
                                                                         info->getDefaultFloorId());
    ASSERT_NE(expected, nullptr);
    struct Case {
        int building;
        int floor;
    };
    for (const Case c : {Case{0, 0}, Case{-1, 11}, Case{StandardVenue::kBuilding2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.building << "/" << c.floor);
        // Comparing shared pointers compares addresses, so every case has to yield the very same
        // grid object; a second grid with equal contents would fail.
        EXPECT_EQ(
            HexPeakPositionEstimator::getLevelMixedHexGrid(StandardVenue::kPropertyId, c.building, c.floor),
            expected);
    }
    EXPECT_EQ(HexPeakPositionEstimator::getLevelMixedHexGrid(99, 0, 0), nullptr);
    // Ids of one or more are taken literally: an unknown floor gives no grid instead of falling
    // back to the default floor.
    EXPECT_EQ(HexPeakPositionEstimator::getLevelMixedHexGrid(StandardVenue::kPropertyId, 1, 99), nullptr);

    // An estimate with zone 0 keeps the ids it was given.
    BaseParticle::Particles particles;
    addAt(particles, Mercator(25.0, 25.0).toHexCube(params_), 10);
    const auto result = estimator_.estimate(StandardVenue::kPropertyId, 0, 0, particles);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->weightedPositions[0]->getBuildingId(), 0);
}

TEST_F(HexPeakPositionEstimatorTest, MissingInputsGiveNoEstimate) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each of the two particles has just one bad coordinate, so a check of x alone or y alone
    // would let one through. The null entry covers a missing particle.
    BaseParticle::Particles nonFinite = {
        std::make_shared<ParticleMaxProb>(nan, 1.0, 0.0F, 1.0F),
        std::make_shared<ParticleMaxProb>(1.0, std::numeric_limits<double>::infinity(), 0.0F, 1.0F), nullptr};
    BaseParticle::Particles good;
    addAt(good, Mercator(25.0, 25.0).toHexCube(params_), 10);

    testing::internal::CaptureStdout();
    EXPECT_EQ(estimate({}), nullptr);
    EXPECT_EQ(estimate(nonFinite), nullptr);
    EXPECT_EQ(estimate(good, StandardVenue::kBuilding1, 99), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    // Two of the three calls have no usable particle, yet the line is expected once: the set with
    // only unusable entries returns null without a second such message.
    EXPECT_EQ(TestSupport::countOf(log, "unable to estimate position due to null or empty particle set"), 1u);
    EXPECT_EQ(TestSupport::countOf(log, "unable to estimate position due to null LevelMixedHexGrid"), 1u);

    // Non-finite particles are left out of an otherwise good cloud.
    BaseParticle::Particles mixed = good;
    mixed.insert(mixed.end(), nonFinite.begin(), nonFinite.end());
    const auto clean = estimate(good);
    const auto dirty = estimate(mixed);
    ASSERT_NE(clean, nullptr);
    ASSERT_NE(dirty, nullptr);
    // Exact equality holds only if the bad entries are dropped before any arithmetic. A single NaN
    // in a sum would make the result NaN, which equals nothing. They are appended at the end, so
    // the good particles keep their order and round alike.
    EXPECT_EQ(dirty->weightedPositions[0]->getX(), clean->weightedPositions[0]->getX());
    EXPECT_EQ(dirty->weightedPositions[0]->getVarY(), clean->weightedPositions[0]->getVarY());
}

}  // namespace
}  // namespace VelnoraCpp
