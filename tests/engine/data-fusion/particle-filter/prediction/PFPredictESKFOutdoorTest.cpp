/*
 * Feeds steps to the outdoor predictor and checks which particles move, which are removed and
 * which stay put. The tests pass a step and a particle list to onParticlePrediction, which changes
 * the list in place, then read the outcome from the list and from the captured log. A move can be
 * accepted only if a filter has adopted the predictor and the property is cached; the remaining
 * cases pin down what happens otherwise. Seed, algorithm parameters and map scale are process-wide
 * state, so the fixture sets them before a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFPredictESKFOutdoor.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/math/RandomSeed.h"
#include "tests/engine/data-fusion/particle-filter/prediction/PredictionFilter.h"
#include "tests/engine/data-fusion/particle-filter/prediction/PredictionTestSupport.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using PredictionTest::makeFilter;
using PredictionTest::makeParticle;
using PredictionTest::ScriptedStateGenerator;
using PredictionTest::StepFields;
using TestSupport::StandardVenue;
using Outdoor = PFPredictESKFOutdoor<ParticleMaxProb>;

// Headings are radians clockwise from north: 0 points towards growing y and a quarter turn towards
// growing x.
constexpr float kEast = AngleCalc::PI / 2.0F;

class PFPredictESKFOutdoorTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        RandomSeed::fixForTesting(7);
        Current::real_to_map_scf = 1.0F;
    }
    void TearDown() override {
        // The empty optional lifts the fixed seed, so that tests run later in the same process do
        // not inherit it.
        RandomSeed::fixForTesting(std::nullopt);
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    // An outdoor predictor whose moves are 2 m along the step's heading, without noise.
    static std::unique_ptr<Outdoor> straightPredictor() {
        return std::make_unique<Outdoor>(std::make_unique<ScriptedStateGenerator>(0.0F, 0.0F, 1.0F));
    }
    static ParticlePrediction eastStep() {
        // The null second argument means that there is no previous step. The 2 m move takes x = 53
        // to 55 and x = 58.5 to 60.5.
        return ParticlePrediction(StepFields().length(2.0F).heading(kEast).make(), nullptr);
    }
};

// On the property level a move may end only inside the property and outside its buildings: the moves
// into building 2 (west wall at x = 60) are rejected and those particles removed.
TEST_F(PFPredictESKFOutdoorTest, ParticlesMovingIntoABuildingAreRemoved) {
    // The property has to be cached before the prediction, because without it the predictor
    // rejects the moves and keeps the list as it was.
    ASSERT_NE(TestSupport::installVenueProperty(*TestSupport::standardVenue()), nullptr);
    auto owned = straightPredictor();
    // makeFilter takes ownership of the predictor, so the raw pointer is fetched first and is
    // valid for as long as the filter lives.
    Outdoor* predictor = owned.get();
    TestSupport::FilterRecords records;
    const auto filter = makeFilter(std::move(owned), records, StandardVenue::kPropertyId, -1, -1);
    BaseParticle::Particles particles;
    std::set<uint32_t> blocked;
    for (int i = 0; i < 10; ++i) {
        // Indices 0, 3, 6 and 9 start 1.5 m west of the wall line and end 0.5 m beyond it; the
        // other six end at x = 55, well short of it.
        const bool towardsBuilding = i % 3 == 0;
        const double y = 40.0 - 3.0 * i;
        particles.push_back(makeParticle(towardsBuilding ? 58.5 : 53.0, y));
        if (towardsBuilding && y < 30.0) blocked.insert(particles.back()->getParticleId());
    }
    ASSERT_EQ(blocked.size(), 2u);  // the particles at y = 22 and 13; y = 40 and 31 pass north of it

    testing::internal::CaptureStdout();
    predictor->onParticlePrediction(eastStep(), particles);
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_EQ(particles.size(), 8u);
    for (const auto& particle : particles) {
        EXPECT_EQ(blocked.count(particle->getParticleId()), 0u);
        // An end at x = 60.5 is legitimate for the two particles at y = 40 and 31, which pass
        // north of the building.
        EXPECT_TRUE(particle->getX() == 55.0 || particle->getX() == 60.5) << particle->getX();
        EXPECT_FLOAT_EQ(particle->getPrevHeading().value_or(-1.0F), kEast);
    }
    EXPECT_EQ(TestSupport::countOf(log,
                                   "PFPredictESKFOutdoor: predict (multi-thread). NumParticlesBefore: 10, "
                                   "NumKilled: 2 , NumParticlesAfter: 8."),
              1u);
}

// When every move is rejected nothing is removed: the particles stay where they were.
TEST_F(PFPredictESKFOutdoorTest, EveryMoveRejectedKeepsTheList) {
    struct Case {
        const char* name;
        bool attached;
    };
    const Case cases[] = {{"property data not cached", true}, {"predictor not adopted by a filter", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = straightPredictor();
        Outdoor* predictor = owned.get();
        TestSupport::FilterRecords records;
        std::unique_ptr<PredictionTest::Filter> filter;
        // When the filter does not adopt the predictor, `owned` keeps it alive, so `predictor` is
        // valid in both cases.
        if (c.attached) filter = makeFilter(std::move(owned), records, StandardVenue::kPropertyId, -1, -1);
        BaseParticle::Particles particles = {makeParticle(53.0, 45.0), makeParticle(53.0, 40.0)};

        testing::internal::CaptureStdout();
        predictor->onParticlePrediction(eastStep(), particles);
        const std::string log = testing::internal::GetCapturedStdout();

        ASSERT_EQ(particles.size(), 2u);
        EXPECT_EQ(particles[0]->getX(), 53.0);
        EXPECT_EQ(particles[1]->getY(), 40.0);
        // A rejected move leaves no trace: the heading stays unset along with the position.
        EXPECT_FALSE(particles[0]->getPrevHeading().has_value());
        EXPECT_EQ(TestSupport::countOf(log, "NumKilled: 2 (Skip Due to Kill ALL), NumParticlesAfter: 2."),
                  1u);
    }
}

// The predictor has no filter here, and the test above shows that it still writes its log line
// when given a step and particles. A count of 0 therefore means that both calls returned early.
TEST_F(PFPredictESKFOutdoorTest, NothingHappensWithoutStepOrParticles) {
    auto predictor = straightPredictor();
    BaseParticle::Particles particles = {makeParticle(53.0, 45.0)};
    testing::internal::CaptureStdout();
    predictor->onParticlePrediction(ParticlePrediction(), particles);
    BaseParticle::Particles empty;
    predictor->onParticlePrediction(eastStep(), empty);
    EXPECT_EQ(TestSupport::countOf(testing::internal::GetCapturedStdout(), "PFPredictESKFOutdoor:"), 0u);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]->getX(), 53.0);
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace VelnoraCpp
