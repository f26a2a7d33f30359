/*
 * Runs the indoor predictor on building 1 of the standard venue and checks its cycle of proposing
 * a move per particle, checking it on pool threads, rescuing a share of the rejected particles and
 * removing the rest. installBuilding has to come first, because the predictor needs the floor's
 * hex grid; makeRig then joins generator, checker, predictor and filter. Scripted checkers decide
 * by coordinates and record the moves they see, so tests can follow the order of the checks. The
 * last test uses the map-based checker instead. Seed, thread limit, map scale and parameters are
 * process-wide and reset around a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/HexPropagationFeasibilityChecker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MixedHexGridPropFeasibilityChecker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFPredictESKF.h"
#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/Mutex.h"
#include "tests/engine/data-fusion/particle-filter/prediction/PredictionFilter.h"
#include "tests/engine/data-fusion/particle-filter/prediction/PredictionTestSupport.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ValidAreasItems.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using PredictionTest::Filter;
using PredictionTest::makeFilter;
using PredictionTest::makeParticle;
using PredictionTest::Move;
using PredictionTest::ScriptedChecker;
using PredictionTest::ScriptedStateGenerator;
using PredictionTest::StepFields;
using TestSupport::StandardVenue;
using Predictor = PFPredictESKF<ParticleMaxProb>;

constexpr int kProperty = StandardVenue::kPropertyId;
constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kFloor = StandardVenue::kB1Floor0;
constexpr float kEast = AngleCalc::PI / 2.0F;

// A filter on building 1, floor 0 of the standard venue whose predictor moves every particle 0.7 m
// along the step's heading (no noise) and checks the moves with `checker`.
struct Rig {
    // Points to the predictor owned by `filter`, so it must not be used once the filter is gone.
    Predictor* predictor;
    // Declared before the filter, which writes to them until it is gone.
    std::unique_ptr<TestSupport::FilterRecords> records;
    std::unique_ptr<Filter> filter;
};

Rig makeRig(std::unique_ptr<StepHeadingGenerator> generator,
            std::unique_ptr<PropagationFeasibilityChecker> checker, int floorId = kFloor,
            PFConfidenceState confidence = kPfMedium) {
    auto predictor = std::make_unique<Predictor>(std::move(generator), std::move(checker));
    Predictor* raw = predictor.get();
    // The records live on the heap because the filter keeps writing to them: their address stays
    // the same when the Rig is returned or moved.
    auto records = std::make_unique<TestSupport::FilterRecords>();
    auto filter = makeFilter(std::move(predictor), *records, kProperty, kBuilding, floorId, confidence);
    return {raw, std::move(records), std::move(filter)};
}

std::unique_ptr<StepHeadingGenerator> straightGenerator() {
    return std::make_unique<ScriptedStateGenerator>(0.0F, 0.0F, 1.0F);
}

ParticlePrediction stepAlong(float heading) {
    // With the map scale at 1 the step shifts a particle by 0.7 map units: heading 0 takes (30,
    // 25) to (30, 25.7), and kEast takes it to (30.7, 25).
    return ParticlePrediction(StepFields().length(0.7F).heading(heading).make(), nullptr);
}

// Ten particles along the corridor, x = 20, 21, ..., 29.
BaseParticle::Particles corridorRow(int count = 10) {
    BaseParticle::Particles particles;
    // Whole-numbered x values are exact as doubles, so tests can look a particle up by its
    // starting x without a tolerance.
    for (int i = 0; i < count; ++i) particles.push_back(makeParticle(20.0 + i, 25.0));
    return particles;
}

// The lookup compares doubles exactly, so it fits unmoved starting positions but not the ends of
// moves.
bool startsAtAny(const IMercator& from, const std::set<double>& xs) { return xs.count(from.getX()) != 0; }

class PFPredictESKFTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        RandomSeed::fixForTesting(41);
        // A limit of 0 sets no limit of the test's own; the pool then keeps to its built-in bound,
        // which ChecksRunOnTheBoundedPool spells out.
        Current::thread_limit = 0;
        Current::real_to_map_scf = 1.0F;
    }
    void TearDown() override {
        // Several tests raise or lower the limit and leave it so, relying on this reset.
        Current::thread_limit = 0;
        RandomSeed::fixForTesting(std::nullopt);
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Caches building 1 with its mixed hex grid; `pctParticlesSaved`, when given, is the building's
    // share of rejected particles that get a rescue attempt, and `areas`, when given, its valid
    // positioning areas.
    void installBuilding(std::optional<float> pctParticlesSaved = std::nullopt,
                         std::optional<PositioningProto::ValidPositioningAreas> areas = std::nullopt) {
        // A failed ASSERT leaves this helper but not the calling test, and it compiles only
        // because the helper returns void.
        ASSERT_NE(TestSupport::installVenueProperty(*venue_), nullptr);
        HashMap<int32_t, ByteArray> items = venue_->buildingItems(kBuilding);
        // When both arguments are given, `areas` wins and the rescue share is ignored.
        if (areas) {
            items = TestSupport::withValidAreas(items, *venue_, kBuilding, *areas);
        } else if (pctParticlesSaved) {
            // The edit starts from the venue's own parameters, so that the rescue share is the one
            // setting that differs from the standard building.
            PositioningProto::BuildingParams params = venue_->buildingParams(kBuilding);
            params.mutable_algorithmconfigparams()
                ->mutable_motionmodelconfig()
                ->mutable_buildingmotionmodel()
                ->set_pctparticlessaved(*pctParticlesSaved);
            items.set(EnumsProto::BUILDING_DATA_TYPE_PARAMS, TestSupport::VenueBuilder::toByteArray(params));
        }
        // The building is cached after its items are final, since they are handed over when the
        // data object is constructed.
        manager().putBuildingData(
            kBuilding, std::make_shared<InitBuildingDataUiDetectPos>(kBuilding, items, 3, nullptr));
        ASSERT_NE(manager().getCachedBuildingDataPos(kBuilding), nullptr);
    }

    static std::set<uint32_t> idsOf(const BaseParticle::Particles& particles) {
        std::set<uint32_t> ids;
        for (const auto& particle : particles) ids.insert(particle->getParticleId());
        return ids;
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
};

TEST_F(PFPredictESKFTest, NothingMovesWithoutStepParticlesFilterOrHexGrid) {
    installBuilding();
    struct Case {
        const char* name;
        bool attached;
        int floorId;
        bool withStep;
    };
    // Each case lacks exactly one thing the predictor needs, so a failure names the check that
    // went missing.
    const Case cases[] = {
        {"prediction without a step", true, kFloor, false},
        {"predictor not adopted by a filter", false, kFloor, true},
        {"floor without a mixed hex grid", true, 99, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto checker =
            std::make_unique<ScriptedChecker>([](const IMercator&, const IMercator&) { return true; });
        // The checker moves into the predictor, and this raw pointer is how the test still reads
        // the recorded moves.
        ScriptedChecker* calls = checker.get();
        std::unique_ptr<Predictor> alone;
        // The Rig starts empty, so assigning to it below replaces no live filter. Assignment goes
        // member by member and would otherwise free the old records before the filter that writes
        // to them.
        Rig rig{nullptr, nullptr, nullptr};
        Predictor* predictor;
        if (c.attached) {
            rig = makeRig(straightGenerator(), std::move(checker), c.floorId);
            predictor = rig.predictor;
        } else {
            alone = std::make_unique<Predictor>(straightGenerator(), std::move(checker));
            predictor = alone.get();
        }
        BaseParticle::Particles particles = corridorRow(3);
        testing::internal::CaptureStdout();
        predictor->onParticlePrediction(c.withStep ? stepAlong(kEast) : ParticlePrediction(), particles);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_EQ(particles.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(particles[i]->getX(), 20.0 + i);
            EXPECT_FALSE(particles[i]->getPrevHeading().has_value());
        }
        // No recorded move shows that the predictor gave up before the checking stage, rather than
        // having its moves refused.
        EXPECT_TRUE(calls->moves().empty());
        EXPECT_EQ(TestSupport::countOf(log, "predict (multi-thread)"), 0u);
        BaseParticle::Particles empty;
        // An empty list has to be harmless in all three setups, even where a step is given.
        predictor->onParticlePrediction(stepAlong(kEast), empty);
        EXPECT_TRUE(empty.empty());
    }
}

TEST_F(PFPredictESKFTest, RejectedParticlesWithoutRescueAreRemoved) {
    // A share of 0 rules out rescue attempts, so the checker's verdict alone decides who stays.
    installBuilding(0.0F);
    const std::set<double> rejectedXs = {23.0, 27.0, 29.0};  // indices 3, 7 and 9
    Rig rig = makeRig(straightGenerator(),
                      std::make_unique<ScriptedChecker>([&](const IMercator& from, const IMercator&) {
                          return !startsAtAny(from, rejectedXs);
                      }));
    BaseParticle::Particles particles = corridorRow();
    std::set<uint32_t> rejectedIds;
    // The ids are noted before the prediction because removal shifts the list's indices.
    for (const int i : {3, 7, 9}) rejectedIds.insert(particles[i]->getParticleId());

    testing::internal::CaptureStdout();
    rig.predictor->onParticlePrediction(stepAlong(kEast), particles);
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_EQ(particles.size(), 7u);
    std::set<double> startXs;
    for (const auto& particle : particles) {
        EXPECT_EQ(rejectedIds.count(particle->getParticleId()), 0u);
        EXPECT_NEAR(particle->getY(), 25.0, 1e-6);
        // Undoes the move to find where the survivor started. The step length is a float, so 20.7
        // - 0.7 is slightly off 20; rounding to thousandths makes the value fit for the exact set
        // comparison below.
        startXs.insert(std::round((particle->getX() - 0.7) * 1000.0) / 1000.0);
        ASSERT_TRUE(particle->getPrevHeading().has_value());
        EXPECT_FLOAT_EQ(*particle->getPrevHeading(), kEast);
    }
    EXPECT_EQ(startXs, (std::set<double>{20.0, 21.0, 22.0, 24.0, 25.0, 26.0, 28.0}));
    EXPECT_EQ(
        TestSupport::countOf(log,
                             "PFPredictESKF: predict (multi-thread). NumParticlesBefore: 10, NumToKill: 3, "
                             "NumSaved: 0, NumKilled: 3, NumParticlesAfter: 7."),
        1u);
    // The marker belongs to the case where the whole list is rejected; here 3 of 10 are.
    EXPECT_EQ(TestSupport::countOf(log, "Skip Due to Kill ALL"), 0u);
    EXPECT_EQ(TestSupport::countOf(log, "PFPredictESKF: avgStepLengthSCF: 1.00"), 1u);
}

// A rescue shifts the particle sideways by 1 to 4 m (the drawn side first, then the mirrored one with the
// same shift) and repeats the rejected move from there; the rescued particle walks on with the rejected
// move's heading.
TEST_F(PFPredictESKFTest, RescueShiftsSidewaysAndKeepsTheRejectedHeading) {
    // A share of 1 gives the single rejected particle its rescue attempt for certain, whatever the
    // seed.
    installBuilding(1.0F);
    struct Case {
        const char* name;
        bool eastAccepted;
        bool westAccepted;
        bool rescued;
    };
    const Case cases[] = {
        {"both sides open", true, true, true},
        {"only the west side open", false, true, true},
        {"only the east side open", true, false, true},
        {"both sides closed", false, false, false},
    };
    const Mercator start(30.0, 25.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto checker = std::make_unique<ScriptedChecker>([&](const IMercator& from, const IMercator& to) {
            // Moves leaving the start are either the step itself or a sideways leg. Any other
            // origin means that the step is being repeated from the shifted place, which is
            // allowed.
            if (from.getX() == start.getX() && from.getY() == start.getY()) {
                const double dx = to.getX() - from.getX();
                // The step north has dx near 0 while a sideways leg has at least 1, so 0.5
                // separates the two clearly.
                if (std::abs(dx) < 0.5) return false;  // the step itself (north) is blocked
                return dx > 0.0 ? c.eastAccepted : c.westAccepted;
            }
            return true;
        });
        ScriptedChecker* calls = checker.get();
        Rig rig = makeRig(straightGenerator(), std::move(checker));
        BaseParticle::Particles particles = {makeParticle(start.getX(), start.getY())};
        // With one particle the recorded order is fixed: moves[0] is the rejected step, moves[1]
        // the first sideways leg and, if that is refused, moves[2] the mirrored leg. With a drawn
        // shift of 2.5 and the east closed, the legs end at x = 32.5 and 27.5, and the particle
        // finishes at (27.5, 25.7).
        rig.predictor->onParticlePrediction(stepAlong(0.0F), particles);

        const std::vector<Move> moves = calls->moves();
        ASSERT_GE(moves.size(), 2u);
        const double firstShift = moves[1].to.getX() - start.getX();
        EXPECT_GE(std::abs(firstShift), 1.0 - 1e-6);
        EXPECT_LE(std::abs(firstShift), 4.0 + 1e-6);
        EXPECT_NEAR(moves[1].to.getY(), start.getY(), 1e-6) << "the shift is perpendicular to the move";
        // The side drawn first depends on the seed, so the expectation is derived from the
        // recorded leg instead of assuming east or west.
        const bool firstSideOpen = firstShift > 0.0 ? c.eastAccepted : c.westAccepted;
        if (!firstSideOpen) {
            // The mirrored side with the same shift length.
            ASSERT_GE(moves.size(), 3u);
            EXPECT_NEAR(moves[2].to.getX() - start.getX(), -firstShift, 1e-6);
        }
        if (!c.rescued) {
            // A failed rescue removes the particle even when it is the last one; the list may end
            // empty here, unlike with the outdoor predictor.
            EXPECT_TRUE(particles.empty());
            continue;
        }
        ASSERT_EQ(particles.size(), 1u);
        const double shift = particles[0]->getX() - start.getX();
        EXPECT_NEAR(std::abs(shift), std::abs(firstShift), 1e-6);
        // The final shift has the sign of the first leg if that side was open and the opposite
        // sign otherwise.
        EXPECT_EQ(shift > 0.0, firstSideOpen ? firstShift > 0.0 : firstShift < 0.0);
        // The repeated step adds its full 0.7 m north after the shift, so a rescue costs no
        // forward progress.
        EXPECT_NEAR(particles[0]->getY(), start.getY() + 0.7, 1e-6);
        ASSERT_TRUE(particles[0]->getPrevHeading().has_value());
        EXPECT_EQ(*particles[0]->getPrevHeading(), 0.0F) << "the rejected move's heading, not the leg's";
    }
}

// With the building's share unset (0.5), about half of the rejected particles get a rescue attempt; when
// every attempt fails too, the list ends empty and the info line says so.
TEST_F(PFPredictESKFTest, AboutHalfOfTheRejectedParticlesGetARescueAttempt) {
    installBuilding();
    constexpr int kParticles = 400;
    // As no move is accepted, a rescue attempt ends after its two sideways legs and does not get
    // as far as repeating the step.
    auto checker =
        std::make_unique<ScriptedChecker>([](const IMercator&, const IMercator&) { return false; });
    ScriptedChecker* calls = checker.get();
    Rig rig = makeRig(straightGenerator(), std::move(checker));
    BaseParticle::Particles particles;
    // The row runs from x = 12 to about 47.9. The positions do not affect the verdicts, only the
    // number of particles matters.
    for (int i = 0; i < kParticles; ++i) particles.push_back(makeParticle(12.0 + 0.09 * i, 24.0));

    testing::internal::CaptureStdout();
    rig.predictor->onParticlePrediction(stepAlong(kEast), particles);
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(particles.empty());
    // Each attempt checks the first sideways leg, then the mirrored one.
    const size_t attempts = (calls->moves().size() - kParticles) / 2;
    // The 400 steps account for one check each, so 800 recorded moves would mean (800 - 400) / 2 =
    // 200 attempts. With independent draws at 0.5 the standard deviation is 10, which puts the
    // bounds four deviations from the mean.
    EXPECT_GT(attempts, 160u);
    EXPECT_LT(attempts, 240u);
    EXPECT_EQ(TestSupport::countOf(log,
                                   "NumParticlesBefore: 400, NumToKill: 400, NumSaved: 0, NumKilled: 400 "
                                   "(Skip Due to Kill ALL), NumParticlesAfter: 0."),
              1u);
    // With no particle left there is nothing to average, so the line is not written.
    EXPECT_EQ(TestSupport::countOf(log, "avgStepLengthSCF"), 0u);
}

TEST_F(PFPredictESKFTest, MotionModelFollowsTheFiltersConfidence) {
    installBuilding();
    struct Case {
        PFConfidenceState confidence;
        const char* line;
    };
    const Case cases[] = {
        {kPfIsConverging, "PFPredictESKF: MotionModel => RANDOM"},
        {kPfMedium, "PFPredictESKF: MotionModel => BALANCED"},
        {kPfHigh, "PFPredictESKF: MotionModel => CONSERVATIVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The confidence is fixed when the filter is made, so each case needs a rig of its own.
        Rig rig = makeRig(
            straightGenerator(),
            std::make_unique<ScriptedChecker>([](const IMercator&, const IMercator&) { return true; }),
            kFloor, c.confidence);
        BaseParticle::Particles particles = corridorRow(2);
        testing::internal::CaptureStdout();
        rig.predictor->onParticlePrediction(stepAlong(kEast), particles);
        EXPECT_EQ(TestSupport::countOf(testing::internal::GetCapturedStdout(), c.line), 1u);
    }
}

// Steps with unusable numbers: every particle keeps finite coordinates. A step without a heading estimate
// proposes no move; the zero-length move is still checked, and once accepted the particle's heading is 0.
TEST_F(PFPredictESKFTest, UnusableStepsNeverGiveNonFiniteParticles) {
    installBuilding();
    const float nan = std::nanf("");
    const StepFields steps[] = {
        StepFields().heading(nan),
        StepFields().heading(std::nullopt),
        StepFields().length(nan).heading(1.0F),
        StepFields().length(0.0F),
        StepFields().length(-2.0F),
        StepFields().deltaGyro(nan).heading(1.0F),
        StepFields().heading(1e30F),
    };
    for (const StepFields& fields : steps) {
        auto checker =
            std::make_unique<ScriptedChecker>([](const IMercator&, const IMercator&) { return true; });
        ScriptedChecker* calls = checker.get();
        // The real generator is used here because the unusable numbers have to pass through its
        // own arithmetic; the scripted checker accepts whatever comes out.
        Rig rig =
            makeRig(std::make_unique<ParticleState_StepSCF_HeadingOffset_Generator>(), std::move(checker));
        BaseParticle::Particles particles = corridorRow(5);
        for (int step = 0; step < 3; ++step) {
            // The same bad step also serves as the previous step, so both inputs of the generator
            // are covered. Three rounds let a bad value carried in a particle's state show up
            // later.
            rig.predictor->onParticlePrediction(ParticlePrediction(fields.make(), fields.make()), particles);
        }
        ASSERT_EQ(particles.size(), 5u);
        // Five particles times three rounds gives 15 checks: no move is dropped before the check,
        // and accepted moves cause no rescue legs.
        EXPECT_EQ(calls->moves().size(), 15u);
        for (const auto& particle : particles) {
            ASSERT_TRUE(std::isfinite(particle->getX()) && std::isfinite(particle->getY()));
            ASSERT_TRUE(particle->getPrevHeading().has_value());
            ASSERT_TRUE(std::isfinite(*particle->getPrevHeading()));
        }
    }
    Rig rig =
        makeRig(straightGenerator(),
                std::make_unique<ScriptedChecker>([](const IMercator&, const IMercator&) { return true; }));
    BaseParticle::Particles particles = corridorRow(1);
    rig.predictor->onParticlePrediction(
        ParticlePrediction(StepFields().heading(std::nullopt).make(), nullptr), particles);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]->getX(), 20.0);
    // The heading is set to 0 rather than left empty, so a later reader cannot tell this step from
    // one heading north by the heading alone.
    EXPECT_EQ(particles[0]->getPrevHeading(), std::optional<float>(0.0F));
}

// Snapshot of what a walk leaves in a particle. Offset and scale factor are included because a
// difference there could stay hidden in the position until a later step.
struct ParticleState {
    uint32_t id;
    double x;
    double y;
    std::optional<float> heading;
    float offset;
    float scf;
    // The defaulted comparison is exact, without a tolerance, and a NaN in any of the numbers
    // would make a state differ even from itself.
    bool operator==(const ParticleState&) const = default;
};

// Runs a seeded walk of 6 steps with the filter's generator and a checker that blocks a wall at x = 27
// (so that some particles are rescued and some removed), on `threads` pool threads.
std::vector<ParticleState> seededWalk(unsigned threads) {
    // Reseeding on entry lets each call start from the same point of the random sequence, however
    // many draws were made before it.
    RandomSeed::fixForTesting(2024);
    Current::thread_limit = threads;
    Rig rig = makeRig(std::make_unique<ParticleState_StepSCF_HeadingOffset_Generator>(),
                      std::make_unique<ScriptedChecker>([](const IMercator& from, const IMercator& to) {
                          // A move is accepted when both ends lie on the same side of x = 27, so
                          // crossing is refused in either direction.
                          return (from.getX() < 27.0) == (to.getX() < 27.0);
                      }));
    BaseParticle::Particles particles;
    for (int i = 0; i < 300; ++i) {
        // The start values depend on i alone, so two walks begin with equal lists. x runs from 20
        // to 25.98, which puts the whole list west of the wall.
        particles.push_back(std::make_shared<ParticleMaxProb>(20.0 + 0.02 * i, 24.0 + 0.01 * i,
                                                              0.05F * (i % 7), 0.9F + 0.001F * i, 1000u + i));
    }
    std::shared_ptr<const Step> previous;
    for (int s = 0; s < 6; ++s) {
        const auto step = StepFields().length(0.75F).heading(kEast + 0.1F * s).deltaGyro(0.1F).make();
        // The first round has no previous step; afterwards the step just used is passed along. The
        // heading turns by 0.1 rad a step, from due east towards the south.
        rig.predictor->onParticlePrediction(ParticlePrediction(step, previous), particles);
        previous = step;
    }
    std::vector<ParticleState> states;
    for (const auto& particle : particles) {
        // The cast holds because the list was filled with ParticleMaxProb objects above.
        const auto& p = static_cast<const ParticleMaxProb&>(*particle);
        states.push_back({p.getParticleId(), p.getX(), p.getY(), p.getPrevHeading(), p.getHeadingOffset(),
                          p.getStepLengthSCF()});
    }
    return states;
}

TEST_F(PFPredictESKFTest, SeededPredictionIsReproducibleBitForBit) {
    installBuilding();
    const std::vector<ParticleState> first = seededWalk(1);
    const std::vector<ParticleState> second = seededWalk(1);
    // The lower bound keeps the comparison meaningful: two nearly empty lists would match too
    // easily.
    ASSERT_GT(first.size(), 100u);
    ASSERT_LT(first.size(), 300u) << "the wall removes some particles";
    // Comparing the vectors covers length and order as well as values, so removal has to keep the
    // same particles in the same sequence.
    EXPECT_TRUE(first == second);
    // Proposals and rescues are made on the filter's thread in list order, so with a checker without
    // draws of its own the pool's size changes nothing either.
    EXPECT_TRUE(first == seededWalk(8));
}

TEST_F(PFPredictESKFTest, ChecksRunOnTheBoundedPool) {
    installBuilding();
    for (const unsigned limit : {0u, 1u}) {
        SCOPED_TRACE(limit);
        Current::thread_limit = limit;
        // The mutex and the set are captured by reference, so they are declared before the rig and
        // outlive the checker.
        Mutex mutex;
        std::set<std::thread::id> threads;
        Rig rig = makeRig(straightGenerator(),
                          std::make_unique<ScriptedChecker>([&](const IMercator&, const IMercator&) {
                              // The checker can run on several pool threads at once, and std::set
                              // does not allow concurrent inserts.
                              MutexLock lock(mutex);
                              threads.insert(std::this_thread::get_id());
                              return true;
                          }));
        BaseParticle::Particles particles = corridorRow(2000);
        rig.predictor->onParticlePrediction(stepAlong(kEast), particles);
        MutexLock lock(mutex);
        // Even with a limit of 1 the checks run on a pool thread and not on the caller's.
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
        EXPECT_GE(threads.size(), 1u);
        // Without a limit the bound is the number of cores, at most 8: 16 cores give 8 and 4 give
        // 4. hardware_concurrency may return 0 when the number is unknown, which counts as 1.
        EXPECT_LE(threads.size(),
                  limit == 1 ? 1u : std::min(8u, std::max(std::thread::hardware_concurrency(), 1u)));
    }
}

// On the standard venue with the filter's own checker: particles walking east in the hall towards the
// wall at x = 48 (0.2 m thick, y 30 to 38) are stopped or sent round it, and none ever stands in a wall,
// an obstacle or a floor opening.
TEST_F(PFPredictESKFTest, MapCheckerKeepsParticlesOutOfWalls) {
    installBuilding(std::nullopt, PositioningProto::VALID_POSITIONING_AREAS_30);
    // One pool thread runs the checks in a single sequence, so a checker that draws random numbers
    // would draw them in the same order on each run.
    Current::thread_limit = 1;
    // `params` and `level` below are references reached through this object, so the shared pointer
    // is held until the end of the test.
    const std::shared_ptr<BuildingDataPos> data = manager().getCachedBuildingDataPos(kBuilding);
    const MotionModelParams& params =
        data->getBuildingParams()->getAlgorithmConfigParams().getMotionModelParams(kFloor);
    Rig rig = makeRig(std::make_unique<ParticleState_StepSCF_HeadingOffset_Generator>(),
                      std::make_unique<MixedHexGridPropFeasibilityChecker>(params));
    const LevelMixedHexGrid& level = *data->getMixedHexGrid()->getLevelMixedHexGrid(kFloor);
    const auto blockedType = [&](const BaseParticle& particle) {
        for (const int type : {100, 200, 300}) {
            // A line that starts and ends at the particle covers just the hexagon it stands in, so
            // this asks for the type of that one spot.
            if (HexPropagationFeasibilityChecker::getHexLineTypes(level, particle, particle)
                    .containsKey(static_cast<HexOccupancyType>(type)))
                return true;
        }
        return false;
    };
    BaseParticle::Particles particles;
    // The particles start between x = 44 and 47.5 and y = 31 and 37. The wall's west face is at x
    // = 47.9, so those in front can reach it with the first 0.7 m step while those behind cannot.
    for (int i = 0; i < 300; ++i) particles.push_back(makeParticle(44.0 + 0.0117 * i, 31.0 + 0.02 * i));
    for (const auto& particle : particles) ASSERT_FALSE(blockedType(*particle));
    // Guards the helper itself: if the lookup found nothing even inside the wall, blockedType
    // would return false everywhere and the checks below would pass without testing anything.
    ASSERT_FALSE(
        HexPropagationFeasibilityChecker::getHexLineTypes(level, Mercator(48.0, 34.0), Mercator(48.0, 34.0))
            .empty())
        << "a point's own hexagon has a type";

    std::shared_ptr<const Step> previous;
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        const auto step = StepFields().length(0.7F).heading(kEast).make();
        testing::internal::CaptureStdout();
        rig.predictor->onParticlePrediction(ParticlePrediction(step, previous), particles);
        const std::string log = testing::internal::GetCapturedStdout();
        previous = step;
        if (s == 0) {
            EXPECT_EQ(TestSupport::countOf(log, "NumToKill: 0,"), 0u) << "the wall rejects moves";
        }
        // An empty list would let the loop below pass without checking a single particle.
        ASSERT_FALSE(particles.empty());
        for (const auto& particle : particles) {
            ASSERT_FALSE(blockedType(*particle)) << particle->getX() << ", " << particle->getY();
            if (s == 0) {
                // One step cannot take a particle through the wall to its east side.
                EXPECT_FALSE(particle->getX() > 48.1 && particle->getY() > 30.5 && particle->getY() < 37.5)
                    << particle->getX() << ", " << particle->getY();
            }
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
