/*
 * Feeds observations to the indoor and outdoor particle injectors and checks how many particles
 * are appended to the caller's list, where they lie, and which weights, type and time they carry.
 * Most indoor tests build a filter with an initializer double whose call counter shows how many
 * particles were asked for, which can exceed the number that found a valid point. The filter owns
 * the injector and the initializer, so it has to stay alive during the calls. New particles take
 * their weights from the list passed in, so its first entry matters to the result.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/MaxProbInjector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MaxProbInjectorOutdoor.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFInitializeMultiThread.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleObservation.h"
#include "tests/support/LogText.h"
#include "tests/support/ObservationVenueFixture.h"
#include "tests/support/ParticleFilterDoubles.h"

namespace VelnoraCpp {
namespace {

using TestSupport::countOf;
using TestSupport::DrawingInitializerDouble;
using TestSupport::StandardVenue;

// The cast is unchecked, so it may be used just on lists whose particles are ParticleMaxProb, as
// the ones built in these tests are.
const ParticleMaxProb& asMaxProb(const BaseParticle::Ptr& particle) {
    return static_cast<const ParticleMaxProb&>(*particle);
}

// injector_ and initializer_ point into filter_ and are valid until makeFilter replaces it.
class MaxProbInjectorTest : public TestSupport::ObservationVenueFixture {
  protected:
    // A filter of `target` particles with a fresh indoor injector and the drawing initializer double.
    void makeFilter(int32_t target) {
        // The raw pointers are taken before the objects move into the filter. Each call replaces
        // both objects, so the call counter starts at 0 again for the next case.
        auto injector = std::make_unique<MaxProbInjector>();
        injector_ = injector.get();
        auto initializer = std::make_unique<DrawingInitializerDouble>();
        initializer_ = initializer.get();
        filter_ = TestSupport::makeFilter(nullptr, std::move(injector), target, std::move(initializer));
    }
    // One particle far from the corridor observations (outside every counting ellipse), so that the list
    // is not empty.
    static BaseParticle::Particles farParticle() {
        // This particle's single entry is INIT with log weight 0. Since new particles copy the
        // entry types of the first one, those injected into this list get an INIT entry and no
        // other.
        return {particleAt(90.0, 55.0, ParticleProbType::INIT, 0.0F)};
    }

    std::unique_ptr<TestSupport::StrategyTestFilter> filter_;
    MaxProbInjector* injector_ = nullptr;
    DrawingInitializerDouble* initializer_ = nullptr;
};

// The number asked for is a share of the target that depends on the source, is scaled by the
// building's injection level, and grows tenfold when dead reckoning is off.
TEST_F(MaxProbInjectorTest, InjectedCountFollowsTypeLevelAndDeadReckoning) {
    struct Case {
        int32_t target;
        PositioningProto::InjectionLevel level;
        bool inertials;
        int wifi;
        int gps;
        int imdf;
    };
    // At 2000 particles and medium level Wi-Fi asks for 5 % (100), GPS for 1 % (20) and IMDF for
    // 7.5 % (150). Low halves the shares: at 1000 that is 25, 5 and 37.5, which is rounded up to
    // 38. High gives the same numbers as medium.
    const Case cases[] = {
        {2000, PositioningProto::INJECTION_LEVEL_MEDIUM, true, 100, 20, 150},
        {2000, PositioningProto::INJECTION_LEVEL_MEDIUM, false, 1000, 200, 1500},
        {1000, PositioningProto::INJECTION_LEVEL_LOW, true, 25, 5, 38},
        {2000, PositioningProto::INJECTION_LEVEL_HIGH, true, 100, 20, 150},
        {2000, PositioningProto::INJECTION_LEVEL_NONE, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.target << " particles, level " << c.level << ", inertials " << c.inertials);
        installBuilding(c.level);
        AlgorithmParams::run_inertials = c.inertials;
        struct Source {
            const char* name;
            ParticleObservation observation;
            int expected;
        };
        // Each observation has one source set, so the calls counted can be put down to that source
        // alone.
        std::vector<Source> sources(3);
        sources[0] = {"Wi-Fi", {}, c.wifi};
        sources[0].observation.wifiRssPositions = rssPositions(position(30.0, 25.0, 10.0F));
        sources[1] = {"GPS", {}, c.gps};
        sources[1].observation.gpsPosition = gpsFix(30.0, 25.0, 10.0F);
        sources[2] = {"IMDF", {}, c.imdf};
        sources[2].observation.imdfWifiPosition = position(30.0, 25.0, 10.0F);
        for (Source& source : sources) {
            SCOPED_TRACE(source.name);
            // A new filter and a new list for each source keep the particles of one injection from
            // lowering the count of the next.
            makeFilter(c.target);
            BaseParticle::Particles particles = farParticle();
            injector_->onParticleInjection(kProperty, kBuilding, kFloor, source.observation, particles);
            EXPECT_EQ(initializer_->calls, source.expected);
            // Every created particle is appended; a draw may fail at a wall.
            EXPECT_LE(particles.size() - 1, static_cast<size_t>(source.expected));
        }
    }
}

// Both ends of the range belong to it: 5.0 and 30.0 inject, 4.9 and 30.1 do not.
TEST_F(MaxProbInjectorTest, AccuracyOutsideFiveToThirtyMetresIsSkipped) {
    installBuilding();
    struct Case {
        float accuracy;
        bool injected;
    };
    const Case cases[] = {{4.9F, false}, {5.0F, true}, {30.0F, true}, {30.1F, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accuracy);
        makeFilter(2000);
        BaseParticle::Particles particles = farParticle();
        ParticleObservation observation;
        observation.wifiRssPositions = rssPositions(position(30.0, 25.0, c.accuracy));
        testing::internal::CaptureStdout();
        injector_->onParticleInjection(kProperty, kBuilding, kFloor, observation, particles);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(initializer_->calls > 0, c.injected);
        // The log line is checked in both directions, so a case without calls is known to have
        // stopped at the accuracy check and not at another one.
        EXPECT_EQ(countOf(log, "skipped injection due to cur_accuracy"), c.injected ? 0u : 1u);
    }
}

// Particles already inside the observation's ellipse count towards the 100 that Wi-Fi asks for at
// this target. With 99 there one more is drawn, with 40 there 60, and with 100 none.
TEST_F(MaxProbInjectorTest, ParticlesAlreadyNearTheObservationLowerTheCount) {
    installBuilding();
    for (const auto& [existing, expected] : {std::pair{100, 0}, std::pair{99, 1}, std::pair{40, 60}}) {
        SCOPED_TRACE(existing);
        makeFilter(2000);
        BaseParticle::Particles particles;
        // The points are 0.01 apart, so even the hundredth is less than 1 from the centre and well
        // inside the ellipse.
        for (int i = 0; i < existing; ++i) particles.push_back(particleAt(30.0 + 0.01 * i, 25.0));
        ParticleObservation observation;
        observation.wifiRssPositions = rssPositions(position(30.0, 25.0, 10.0F));
        injector_->onParticleInjection(kProperty, kBuilding, kFloor, observation, particles);
        EXPECT_EQ(initializer_->calls, expected);
    }
}

// Each entry type of the first particle gets the median over the existing particles, taken for
// each type on its own. A particle injected this way starts with a typical weight, neither
// favoured nor at once discarded.
TEST_F(MaxProbInjectorTest, NewParticlesCarryTheMedianOfTheFirstParticlesTypes) {
    installBuilding();
    makeFilter(2000);
    // The first particle holds INIT and RSS_WIFI; a later one also GPS, which the new ones must not get.
    BaseParticle::Particles particles;
    // Sorted, these are -5, -4, -3, -2, -1 with median -3. The INIT values run from 0 to -0.4 with
    // median -0.2. The two medians sit in different particles (the fifth and the third), so
    // copying one particle whole would fail.
    const float wifi[] = {-1.0F, -4.0F, -2.0F, -5.0F, -3.0F};
    for (int i = 0; i < 5; ++i) {
        auto particle = particleAt(45.0, 38.0 - i, ParticleProbType::INIT, -0.1F * i);
        particle->initialize(ParticleProbType::RSS_WIFI, LogProb(wifi[i]));
        particles.push_back(particle);
    }
    // GPS goes to the fourth particle after the loop, so the first one lacks it and the type must
    // not spread.
    particles[3]->initialize(ParticleProbType::GPS, LogProb(-0.5F));
    ParticleObservation observation;
    const auto floorPosition = position(30.0, 25.0, 10.0F);
    observation.wifiRssPositions = rssPositions(floorPosition);
    injector_->onParticleInjection(kProperty, kBuilding, kFloor, observation, particles);
    ASSERT_GT(particles.size(), 5u);
    // Computed once and reused for each particle, as the isoline is the same for the whole loop.
    const Eigen::Matrix2f invCholL = GaussianCalc::toInvCholeskyLowerTriangular(*floorPosition);
    // New particles are appended, so the five that were there keep indices 0 to 4.
    for (size_t i = 5; i < particles.size(); ++i) {
        const ParticleMaxProb& created = asMaxProb(particles[i]);
        EXPECT_FLOAT_EQ(created.getLogProbByProbType(ParticleProbType::RSS_WIFI)->get(), -3.0F);
        EXPECT_FLOAT_EQ(created.getLogProbByProbType(ParticleProbType::INIT)->get(), -0.2F);
        EXPECT_FALSE(created.getLogProbByProbType(ParticleProbType::GPS));
        ASSERT_NE(created.getInjectionInfo(), nullptr);
        EXPECT_EQ(created.getInjectionInfo()->getProbType(), ParticleProbType::RSS_WIFI);
        // The creation time is that of the observation, not the moment of the injection.
        EXPECT_EQ(created.getCreatedAt(), floorPosition->getTimestamp());
        EXPECT_TRUE(GaussianCalc::isWithinIsoline(created, invCholL, *floorPosition, 0.68F));
    }
}

// Each case must leave the list untouched, ask the initializer for nothing and print its own
// reason once.
TEST_F(MaxProbInjectorTest, UnusableObservationsAddNothing) {
    installBuilding();
    // The peer position is looked at only with this switch on; the fifth case needs it to reach
    // its own log line.
    AlgorithmParams::run_ble_adhoc_listener = true;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        ParticleObservation observation;
        // The part of the log text that names the reason. It shows which check stopped the
        // injection, as the other results are the same for the five cases.
        const char* line;
    };
    // The stretched ellipse has variances 100 and 1, so its axes are 10 to 1. The third case has
    // 50 * 50 - 80 * 80 = -3900 as its determinant. The fourth has a usable covariance around an
    // infinite x. In the last, the peer at (20, 25) is about 76 away from the sole particle at
    // (90, 55).
    std::vector<Case> cases(5);
    cases[0] = {"stretched ellipse", {}, "skipped injection due to w_to_h_ratio"};
    cases[0].observation.imdfWifiPosition =
        std::make_shared<Position>(kProperty, kBuilding, kFloor, 30.0, 25.0, 0.0, 100.0F, 1.0F, 0.0F, now());
    cases[1] = {"accuracy NaN", {}, "skipped injection due to cur_accuracy"};
    cases[1].observation.imdfWifiPosition =
        std::make_shared<Position>(kProperty, kBuilding, kFloor, 30.0, 25.0, 0.0, nan, 50.0F, 0.0F, now());
    cases[2] = {"covariance not positive definite", {}, "not usable"};
    cases[2].observation.imdfWifiPosition =
        std::make_shared<Position>(kProperty, kBuilding, kFloor, 30.0, 25.0, 0.0, 50.0F, 50.0F, 80.0F, now());
    cases[3] = {"point not finite", {}, "not usable"};
    cases[3].observation.imdfWifiPosition =
        std::make_shared<Position>(kProperty, kBuilding, kFloor, std::numeric_limits<double>::infinity(),
                                   25.0, 0.0, 50.0F, 50.0F, 0.0F, now());
    cases[4] = {"peer far from every particle", {}, "peer position skipped"};
    cases[4].observation.bleAdHocPosition = position(20.0, 25.0, 10.0F);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeFilter(2000);
        BaseParticle::Particles particles = farParticle();
        testing::internal::CaptureStdout();
        injector_->onParticleInjection(kProperty, kBuilding, kFloor, c.observation, particles);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(particles.size(), 1u);
        EXPECT_EQ(initializer_->calls, 0);
        EXPECT_EQ(countOf(log, c.line), 1u) << log;
    }
}

// A time that is NaN or lies ahead of the engine clock, here by 1e9 ms or more than eleven days,
// is replaced by the engine time. Otherwise a particle would seem to have been created in the
// future.
TEST_F(MaxProbInjectorTest, ABadObservationTimeInjectsAtTheEngineTime) {
    installBuilding();
    for (const double time : {std::numeric_limits<double>::quiet_NaN(), kStartUnixTime_ms + 1e9}) {
        SCOPED_TRACE(time);
        makeFilter(2000);
        BaseParticle::Particles particles = farParticle();
        // Called directly because it takes the time as its own argument, apart from the timestamp
        // inside the position.
        injector_->processInjection(kProperty, kBuilding, kFloor, ParticleProbType::RSS_WIFI,
                                    *position(30.0, 25.0, 10.0F), particles, time);
        // Something must have been added before back() is read, or it would be the particle that
        // was there from the start.
        ASSERT_GT(particles.size(), 1u);
        EXPECT_EQ(asMaxProb(particles.back()).getCreatedAt(), kStartUnixTime_ms);
    }
}

// These types have no share of the target assigned, so the request comes to nothing even with a
// good position. processInjection is called directly so that the type can be chosen freely.
TEST_F(MaxProbInjectorTest, TypesWithoutARatioAreNeverInjected) {
    installBuilding();
    for (const ParticleProbType type :
         {ParticleProbType::WIFI_CONNECTIVITY, ParticleProbType::MagneticRelative, ParticleProbType::INIT}) {
        SCOPED_TRACE(BaseParticle::getParticleProbTypeName(type));
        makeFilter(2000);
        BaseParticle::Particles particles = farParticle();
        injector_->processInjection(kProperty, kBuilding, kFloor, type, *position(30.0, 25.0, 10.0F),
                                    particles, now());
        EXPECT_EQ(initializer_->calls, 0);
    }
}

// Particles are made through the filter, so an injector that was not given to one must return with
// the list as it was.
TEST_F(MaxProbInjectorTest, WithoutAFilterNothingIsCreated) {
    installBuilding();
    MaxProbInjector detached;
    BaseParticle::Particles particles = farParticle();
    ParticleObservation observation;
    observation.wifiRssPositions = rssPositions(position(30.0, 25.0, 10.0F));
    detached.onParticleInjection(kProperty, kBuilding, kFloor, observation, particles);
    EXPECT_EQ(particles.size(), 1u);
}

// Uses the real initializer in place of the double, so the points, the weights and the injection
// record are checked along the whole path from observation to particle.
TEST_F(MaxProbInjectorTest, TheFiltersInitializerPlacesInjectedParticlesAtValidPointsInsideTheIsoline) {
    installBuilding();
    // Set before the initializer is built, to hold its pool to one thread.
    Current::thread_limit = 1;
    auto injector = std::make_unique<MaxProbInjector>();
    MaxProbInjector* indoor = injector.get();
    auto made = TestSupport::makeFilter(nullptr, std::move(injector), 2000,
                                        std::make_unique<PFInitializeMultiThread<ParticleMaxProb>>());
    BaseParticle::Particles particles = farParticle();
    // As the only particle in the list, its -2.0 is also the median that the new ones must carry.
    particles.front()->initialize(ParticleProbType::RSS_WIFI, LogProb(-2.0F));
    ParticleObservation observation;
    const auto floorPosition = position(30.0, 25.0, 6.0F);
    observation.wifiRssPositions = rssPositions(floorPosition);
    indoor->onParticleInjection(kProperty, kBuilding, kFloor, observation, particles);

    ASSERT_GT(particles.size(), 50u);
    // At most 100 are asked for, plus the one already there. Fewer may arrive, because a draw that
    // finds no valid point adds nothing.
    EXPECT_LE(particles.size(), 101u);
    for (size_t i = 1; i < particles.size(); ++i) {
        const ParticleMaxProb& created = asMaxProb(particles[i]);
        EXPECT_TRUE(made->filter->isPointLocationValid(kProperty, kBuilding, kFloor, created));
        EXPECT_TRUE(GaussianCalc::isWithinIsoline(created, *floorPosition, 0.68F));
        EXPECT_FLOAT_EQ(created.getLogProbByProbType(ParticleProbType::RSS_WIFI)->get(), -2.0F);
        ASSERT_NE(created.getInjectionInfo(), nullptr);
        EXPECT_EQ(created.getInjectionInfo()->getProbType(), ParticleProbType::RSS_WIFI);
        EXPECT_EQ(created.getCreatedAt(), floorPosition->getTimestamp());
    }
}

// The outdoor injector is run at property level, with building and floor -1, and aims for 100
// particles around the fix.
TEST_F(MaxProbInjectorTest, OutdoorInjectsUpToAHundredValidPointsAroundTheFix) {
    installBuilding();
    auto injector = std::make_unique<MaxProbInjectorOutdoor>();
    MaxProbInjectorOutdoor* outdoor = injector.get();
    auto filter = TestSupport::makeFilter(nullptr, std::move(injector), 2000);
    // Open ground south of the fountain, inside the property and outside both buildings.
    const auto fix = gpsFix(55.0, 50.0, 5.0F);
    ParticleObservation observation;
    observation.gpsPosition = fix;

    BaseParticle::Particles particles = farParticle();
    outdoor->onParticleInjection(kProperty, -1, -1, observation, particles);
    // There is no initializer double here, so the growth of the list stands in for the number of
    // calls and includes only draws that succeeded.
    const size_t added = particles.size() - 1;
    EXPECT_GT(added, 50u);
    EXPECT_LE(added, 100u);
    for (size_t i = 1; i < particles.size(); ++i) {
        const ParticleMaxProb& created = asMaxProb(particles[i]);
        EXPECT_TRUE(GaussianCalc::isWithinIsoline(created, fix->mercatorTime, 0.68F));
        EXPECT_TRUE(filter->filter->isPointLocationValid(kProperty, -1, -1, created));
        ASSERT_NE(created.getInjectionInfo(), nullptr);
        EXPECT_EQ(created.getInjectionInfo()->getProbType(), ParticleProbType::GPS);
    }

    // A hundred existing particles inside the isoline: nothing is added.
    BaseParticle::Particles crowded;
    // They reach from x = 55.00 to 55.99, all close to the fix, and fill the hundred completely.
    for (int i = 0; i < 100; ++i) crowded.push_back(particleAt(55.0 + 0.01 * i, 50.0));
    outdoor->onParticleInjection(kProperty, -1, -1, observation, crowded);
    EXPECT_EQ(crowded.size(), 100u);

    // The same seed draws the same particles.
    const auto drawn = [&] {
        // Seeding inside the lambda gives both calls the same start, so the order in which the
        // comparison evaluates them does not matter.
        RandomSeed::fixForTesting(5);
        BaseParticle::Particles set = farParticle();
        outdoor->onParticleInjection(kProperty, -1, -1, observation, set);
        std::vector<std::pair<double, double>> points;
        // Coordinates are compared, since the two runs create separate particle objects. The far
        // particle is the same in both lists and does not affect the result.
        for (const auto& particle : set) points.emplace_back(particle->getX(), particle->getY());
        return points;
    };
    EXPECT_EQ(drawn(), drawn());

    // GPS off: nothing.
    AlgorithmParams::run_gps = false;
    BaseParticle::Particles off = farParticle();
    outdoor->onParticleInjection(kProperty, -1, -1, observation, off);
    EXPECT_EQ(off.size(), 1u);
}

}  // namespace
}  // namespace VelnoraCpp
