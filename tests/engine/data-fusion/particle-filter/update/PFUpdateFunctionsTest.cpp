#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/models/PointAccuracy.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctionsOutdoor.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleObservation.h"
#include "engine/data-processing/wifi-connectivity/models/AccessPointHandOff.h"
#include "engine/data-processing/wifi-connectivity/models/ConnectedAccessPointInfo.h"
#include "engine/map-data/models/general/AccessPointInfo.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "tests/support/LogText.h"
#include "tests/support/ObservationVenueFixture.h"
#include "tests/support/ParticleFilterDoubles.h"

namespace VelnoraCpp {
namespace {

using TestSupport::countOf;
using TestSupport::StandardVenue;
using Updater = PFUpdateFunctions<ParticleMaxProb>;

// The indoor updater whose magnetic hook reports an update, for the bookkeeping of the relative type.
class MagneticReportingUpdater : public Updater {
  public:
    bool processMagneticData(int32_t, int32_t, int32_t, const ParticleObservation& observation,
                             BaseParticle::Particles&) override {
        return observation.magneticData != nullptr;
    }
};

std::optional<float> valueOf(const BaseParticle::Ptr& particle, ParticleProbType type) {
    const auto value = static_cast<const ParticleMaxProb&>(*particle).getLogProbByProbType(type);
    if (!value) return std::nullopt;
    return value->get();
}

// The log of the sum of the type's probabilities over the particles that carry it.
std::optional<float> logSum(const BaseParticle::Particles& particles, ParticleProbType type) {
    std::vector<float> values;
    for (const auto& particle : particles)
        if (const auto value = valueOf(particle, type)) values.push_back(*value);
    if (values.empty()) return std::nullopt;
    return MathCalc::getLogProbSumFromLogProbs(values, Constants::LOG_PROB_NEG_INF);
}

class PFUpdateFunctionsTest : public TestSupport::ObservationVenueFixture {
  protected:
    void SetUp() override {
        ObservationVenueFixture::SetUp();
        installBuilding();
    }
    bool gps(Updater& updater, const std::shared_ptr<GpsPosition>& fix, BaseParticle::Particles& particles) {
        ParticleObservation observation;
        observation.gpsPosition = fix;
        return updater.processGpsData(kProperty, kBuilding, kFloor, observation, particles);
    }
    Updater updater_;
};

TEST_F(PFUpdateFunctionsTest, PreciseSatelliteFixIsWidenedToThirtyMetresAlongEachAxis) {
    struct Case {
        const char* name;
        float mapToReal;
        float accuracy;
        // Distances along x from the fix (map metres) just inside and just outside the 0.95 isoline.
        double inside;
        double outside;
    };
    // The 0.95 isoline lies at 2.4477 standard deviations: 73.4 map metres for 30 real metres at scale 1,
    // 91.8 map metres when a map metre is 0.8 real metres. A 40 m fix keeps its own spread (28.3 m along
    // each axis): 69.2 map metres.
    const Case cases[] = {
        {"5 m fix, scale 1", 1.0F, 5.0F, 73.0, 74.0},
        {"29.9 m fix, scale 1", 1.0F, 29.9F, 73.0, 74.0},
        {"5 m fix, map metre is 0.8 m", 0.8F, 5.0F, 91.5, 92.5},
        {"40 m fix keeps its covariance", 1.0F, 40.0F, 69.0, 69.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Current::map_to_real_scf = c.mapToReal;
        Current::real_to_map_scf = 1.0F / c.mapToReal;
        BaseParticle::Particles particles = {particleAt(10.0 + c.inside, 25.0),
                                             particleAt(10.0 + c.outside, 25.0), particleAt(10.0, 25.0)};
        ASSERT_TRUE(gps(updater_, gpsFix(10.0, 25.0, c.accuracy), particles));
        EXPECT_EQ(valueOf(particles[0], ParticleProbType::GPS), 0.0F);
        EXPECT_LT(*valueOf(particles[1], ParticleProbType::GPS), 0.0F);
        EXPECT_EQ(valueOf(particles[2], ParticleProbType::GPS), 0.0F);
    }
    Current::map_to_real_scf = 0.8F;
    Current::real_to_map_scf = 1.0F / 0.8F;
    const Eigen::Matrix2f widened = Updater::widenedGpsCovariance(gpsFix(0.0, 0.0, 5.0F)->mercatorTime);
    EXPECT_FLOAT_EQ(widened(0, 0), 30.0F * 30.0F / (0.8F * 0.8F));
    EXPECT_FLOAT_EQ(widened(1, 1), widened(0, 0));
}

TEST_F(PFUpdateFunctionsTest, WifiPositionsWithoutTheFloorDoNotUpdateWhileTheSatelliteFixDoes) {
    BaseParticle::Particles particles = gridParticles(12.0, 23.0, 48.0, 27.0, 2.0);
    ParticleObservation observation;
    observation.wifiRssPositions = rssPositions(position(30.0, 25.0, 8.0F, StandardVenue::kB1Floor1));
    observation.gpsPosition = gpsFix(30.0, 25.0, 10.0F);
    updater_.onParticleUpdate(kProperty, kBuilding, kFloor, observation, particles);

    EXPECT_EQ(updater_.getLastAbsUpdates().count(ParticleProbType::RSS_WIFI), 0u);
    ASSERT_EQ(updater_.getLastAbsUpdates().count(ParticleProbType::GPS), 1u);
    EXPECT_EQ(updater_.getLastAbsUpdates().at(ParticleProbType::GPS), kStartUnixTime_ms);
    for (const auto& particle : particles) {
        EXPECT_FALSE(valueOf(particle, ParticleProbType::RSS_WIFI));
        EXPECT_TRUE(valueOf(particle, ParticleProbType::GPS));
    }
}

TEST_F(PFUpdateFunctionsTest, EveryPresentTypeSumsToOneAfterAnUpdate) {
    AlgorithmParams::run_beacon_proximity = true;
    BaseParticle::Particles particles = gridParticles(10.5, 22.5, 49.5, 27.5, 1.0);
    // Uneven starting values, so that the normalisation has work to do.
    for (size_t i = 0; i < particles.size(); ++i)
        particles[i]->initialize(ParticleProbType::INIT, LogProb(-0.01F * i));
    ParticleObservation observation;
    observation.wifiRssPositions = rssPositions(position(20.0, 25.0, 6.0F));
    observation.gpsPosition = gpsFix(40.0, 25.0, 40.0F);
    updater_.onParticleUpdate(kProperty, kBuilding, kFloor, observation, particles);

    for (const ParticleProbType type :
         {ParticleProbType::INIT, ParticleProbType::RSS_WIFI, ParticleProbType::GPS}) {
        SCOPED_TRACE(BaseParticle::getParticleProbTypeName(type));
        const auto sum = logSum(particles, type);
        ASSERT_TRUE(sum);
        EXPECT_NEAR(*sum, 0.0F, 1e-4F);
    }
    // The Wi-Fi update made the particles near its position the most probable.
    EXPECT_GT(*valueOf(particles[0], ParticleProbType::RSS_WIFI) + 50.0F,
              *valueOf(particles.back(), ParticleProbType::RSS_WIFI) + 50.0F);
}

TEST_F(PFUpdateFunctionsTest, AbsoluteUpdatesCountSinceAnInitButMagneticOnesDoNot) {
    MagneticReportingUpdater updater;
    BaseParticle::Particles particles = gridParticles(20.0, 23.0, 30.0, 27.0, 1.0);
    ParticleObservation fix;
    fix.gpsPosition = gpsFix(25.0, 25.0, 10.0F);
    updater.onParticleUpdate(kProperty, kBuilding, kFloor, fix, particles);
    const double fixTime = kStartUnixTime_ms;
    EXPECT_TRUE(updater.isAbsUpdateSinceLastInit(fixTime));
    EXPECT_TRUE(updater.isAbsUpdateSinceLastInit(fixTime - 1000.0));

    clock_->advance(std::chrono::seconds(2));
    ParticleObservation magnetic;
    magnetic.magneticData = std::make_shared<std::vector<std::shared_ptr<MagneticData>>>();
    updater.onParticleUpdate(kProperty, kBuilding, kFloor, magnetic, particles);
    ASSERT_EQ(updater.getLastRelUpdates().count(ParticleProbType::MagneticRelative), 1u);
    EXPECT_EQ(updater.getLastRelUpdates().at(ParticleProbType::MagneticRelative), fixTime + 2000.0);
    EXPECT_FALSE(updater.isAbsUpdateSinceLastInit(fixTime + 1000.0));
}

TEST_F(PFUpdateFunctionsTest, AnObservationWithNothingUsableRecordsNothingAndDoesNotNormalise) {
    AlgorithmParams::run_gps = false;
    BaseParticle::Particles particles = {particleAt(20.0, 25.0, ParticleProbType::INIT, -5.0F),
                                         particleAt(30.0, 25.0, ParticleProbType::INIT, -6.0F), nullptr};
    ParticleObservation observation;
    observation.gpsPosition = gpsFix(25.0, 25.0, 10.0F);
    observation.wifiRssPositions = rssPositions(position(30.0, 25.0, 8.0F, StandardVenue::kB1Floor2));
    updater_.onParticleUpdate(kProperty, kBuilding, kFloor, observation, particles);
    EXPECT_TRUE(updater_.getLastAbsUpdates().empty());
    EXPECT_EQ(valueOf(particles[0], ParticleProbType::INIT), -5.0F);
    EXPECT_EQ(valueOf(particles[1], ParticleProbType::INIT), -6.0F);
}

TEST_F(PFUpdateFunctionsTest, UnusableObservationsAreSkippedWithALogLine) {
    AlgorithmParams::run_beacon_proximity = true;
    AlgorithmParams::run_ble_adhoc_listener = true;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto fix = [](double x, double y, float varX, float varY, float covXY) {
        return std::make_shared<GpsPosition>(MercatorTime(x, y, 0.0, varX, varY, covXY, now()), std::nullopt);
    };
    const auto rss = [](double x, double y, float varX, float varY, float covXY) {
        return rssPositions(
            std::make_shared<Position>(kProperty, kBuilding, kFloor, x, y, 0.0, varX, varY, covXY, now()));
    };
    struct Case {
        const char* name;
        ParticleObservation observation;
    };
    std::vector<Case> cases;
    cases.push_back({"satellite fix at NaN", {}});
    cases.back().observation.gpsPosition = fix(std::nan(""), 25.0, 400.0F, 400.0F, 0.0F);
    cases.push_back({"satellite fix with an infinite variance", {}});
    cases.back().observation.gpsPosition = fix(20.0, 25.0, inf, 400.0F, 0.0F);
    cases.push_back({"satellite fix of 40 m with a covariance beyond its variances", {}});
    cases.back().observation.gpsPosition = fix(20.0, 25.0, 800.0F, 800.0F, 900.0F);
    cases.push_back({"satellite fix of a huge accuracy", {}});
    cases.back().observation.gpsPosition = fix(20.0, 25.0, 1e30F, 1e30F, 0.0F);
    cases.push_back({"Wi-Fi position with NaN variance", {}});
    cases.back().observation.wifiRssPositions = rss(20.0, 25.0, nan, 10.0F, 0.0F);
    cases.push_back({"Wi-Fi position with a negative variance", {}});
    cases.back().observation.wifiRssPositions = rss(20.0, 25.0, -10.0F, 10.0F, 0.0F);
    cases.push_back({"Wi-Fi position with an infinite coordinate", {}});
    cases.back().observation.wifiRssPositions = rss(20.0, inf, 10.0F, 10.0F, 0.0F);
    cases.push_back({"platform position with zero variances", {}});
    cases.back().observation.imdfWifiPosition =
        std::make_shared<Position>(kProperty, kBuilding, kFloor, 20.0, 25.0, 0.0, 0.0F, 0.0F, 0.0F, now());
    cases.push_back({"peer position on another floor", {}});
    cases.back().observation.bleAdHocPosition = position(20.0, 25.0, 5.0F, StandardVenue::kB1Floor1);
    cases.push_back({"peer position far from every particle", {}});
    cases.back().observation.bleAdHocPosition = position(95.0, 55.0, 5.0F);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Updater updater;
        BaseParticle::Particles particles = gridParticles(15.0, 23.0, 25.0, 27.0, 1.0);
        testing::internal::CaptureStdout();
        updater.onParticleUpdate(kProperty, kBuilding, kFloor, c.observation, particles);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countOf(log, "skipped"), 1u) << log;
        EXPECT_TRUE(updater.getLastAbsUpdates().empty());
        for (const auto& particle : particles) {
            EXPECT_EQ(static_cast<const ParticleMaxProb&>(*particle).getAbsoluteLogProbs().contains(
                          ParticleProbType::GPS),
                      false);
            EXPECT_FALSE(std::isnan(particle->getLogProb().get()));
        }
    }
}

TEST_F(PFUpdateFunctionsTest, ATypeAtProbabilityZeroEverywhereIsSharedEqually) {
    BaseParticle::Particles particles = gridParticles(20.0, 23.0, 23.0, 27.0, 1.0);
    for (const auto& particle : particles) particle->initialize(ParticleProbType::GPS, LogProb());
    updater_.normalizeEachProbType(particles);
    const float expected = -std::log(static_cast<float>(particles.size()));
    for (const auto& particle : particles)
        EXPECT_FLOAT_EQ(*valueOf(particle, ParticleProbType::GPS), expected);
    EXPECT_NEAR(*logSum(particles, ParticleProbType::GPS), 0.0F, 1e-4F);
}

TEST_F(PFUpdateFunctionsTest, ClusterModelTakesThePenaltyOfTheParticlesCluster) {
    installBuilding(PositioningProto::INJECTION_LEVEL_MEDIUM, PositioningProto::RSS_PROBABILITY_CALC_10);
    // Cluster k = 1 covers (10..20, 10..20) and k = 6 (20..30, 20..30) on floor 0.
    const int32_t roomCluster = 100001;
    const int32_t corridorCluster = 100006;
    BaseParticle::Particles particles = {particleAt(15.0, 15.0), particleAt(25.0, 25.0),
                                         particleAt(45.0, 35.0)};
    ParticleObservation observation;
    observation.wifiRssPositions = rssPositions(
        position(20.0, 20.0, 8.0F), {{roomCluster, LogProb(-2.0F)}, {corridorCluster, LogProb(-0.5F)}});
    ASSERT_TRUE(updater_.processWifiRssPosition(kProperty, kBuilding, kFloor, observation, particles));
    EXPECT_FLOAT_EQ(*valueOf(particles[0], ParticleProbType::RSS_WIFI), -2.0F);
    EXPECT_FLOAT_EQ(*valueOf(particles[1], ParticleProbType::RSS_WIFI), -0.5F);
    EXPECT_FLOAT_EQ(*valueOf(particles[2], ParticleProbType::RSS_WIFI), std::log(1e-5F));
}

// Beyond its 0.68 isoline a fingerprint's penalty falls off like a Student-t of four degrees of freedom:
// alike the Gaussian's near the isoline, far gentler tens of metres out, so that a fingerprint wrong at a
// confident accuracy does not rank the far particles by their distance from it. Wi-Fi and BLE alike.
TEST_F(PFUpdateFunctionsTest, FingerprintPenaltyHasAHeavyTailBeyondItsIsoline) {
    struct Case {
        const char* name;
        double distance;  // along x from the fingerprint, map metres (one real metre here)
        float expected;   // -2 ln(1 + e / 4), e the squared Mahalanobis distance beyond the isoline
        float gaussian;   // the Gaussian's flat penalty -e / 2 there, for comparison
    };
    // A 4 m fingerprint: 8 m^2 along each axis, the 0.68 isoline at 1.510 standard deviations (4.27 m).
    const Case cases[] = {
        {"at the fingerprint", 0.0, 0.0F, 0.0F},
        {"inside the isoline", 4.0, 0.0F, 0.0F},
        {"just beyond the isoline", 5.0, -0.3838F, -0.4231F},
        {"at 10 m", 10.0, -2.5369F, -5.1106F},
        {"at 40 m", 40.0, -7.8412F, -98.8606F},
    };
    const ParticleProbType types[] = {ParticleProbType::RSS_WIFI, ParticleProbType::RSS_BLE};
    for (const ParticleProbType type : types) {
        SCOPED_TRACE(BaseParticle::getParticleProbTypeName(type));
        BaseParticle::Particles particles;
        for (const Case& c : cases) particles.push_back(particleAt(30.0 + c.distance, 25.0));
        const std::shared_ptr<Position> fingerprint = position(30.0, 25.0, 4.0F);
        ParticleObservation observation;
        if (type == ParticleProbType::RSS_WIFI) {
            observation.wifiRssPositions = rssPositions(fingerprint);
            ASSERT_TRUE(
                updater_.processWifiRssPosition(kProperty, kBuilding, kFloor, observation, particles));
        } else {
            observation.bleRssPositions = rssPositions(fingerprint);
            ASSERT_TRUE(updater_.processBleRssPosition(kProperty, kBuilding, kFloor, observation, particles));
        }
        const Eigen::Matrix2f covariance = fingerprint->getCovar_f();
        Eigen::VectorXd mean(2);
        mean << 30.0, 25.0;
        for (size_t i = 0; i < particles.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            Eigen::VectorXd point(2);
            point << particles[i]->getX(), particles[i]->getY();
            const float gaussian = GaussianCalc::getFlatLogPenalty(
                GaussianCalc::toInvCholeskyLowerTriangular(covariance), point, mean, covariance, 0.68F);
            EXPECT_NEAR(gaussian, c.gaussian, 1e-3F);
            EXPECT_NEAR(*valueOf(particles[i], type), c.expected, 1e-3F);
        }
    }
}

TEST_F(PFUpdateFunctionsTest, PeerPositionGivesZeroInsideItsEllipseAndFallsOffOutside) {
    AlgorithmParams::run_ble_adhoc_listener = true;
    BaseParticle::Particles particles = {particleAt(30.0, 25.0), particleAt(33.0, 25.0),
                                         particleAt(38.0, 25.0), particleAt(45.0, 25.0)};
    ParticleObservation observation;
    // A 4 m peer position: 2.83 m along each axis, so its 0.68 isoline lies 4.27 m out.
    observation.bleAdHocPosition = position(30.0, 25.0, 4.0F);
    ASSERT_TRUE(updater_.processBleAdHocData(kProperty, kBuilding, kFloor, observation, particles));
    EXPECT_EQ(*valueOf(particles[0], ParticleProbType::BLE_AD_HOC), 0.0F);
    EXPECT_EQ(*valueOf(particles[1], ParticleProbType::BLE_AD_HOC), 0.0F);
    const float near = *valueOf(particles[2], ParticleProbType::BLE_AD_HOC);
    const float far = *valueOf(particles[3], ParticleProbType::BLE_AD_HOC);
    EXPECT_LT(near, 0.0F);
    EXPECT_LT(far, near);
}

TEST_F(PFUpdateFunctionsTest, HandOffOnAnotherFloorDoesNotUpdate) {
    const auto handOffOn = [](int floorId) {
        WifiConnectivityState state(true, "02:00:00:01:00:01", now());
        auto info = std::make_shared<ConnectedAccessPointInfo>(
            state, AccessPointInfo(PositioningProto::AccessPointInfo(), nullptr, "02:00:00:01:00:01"));
        info->setApHandOff(std::make_shared<AccessPointHandOff>(
            floorId, nullptr, nullptr, std::make_shared<PointAccuracy>(20.0, 25.0, 60.0F, 60.0F, 0.0F)));
        return info;
    };
    for (const auto& [floorId, updates] :
         {std::pair{kFloor, true}, std::pair{StandardVenue::kB1Floor1, false}}) {
        SCOPED_TRACE(floorId);
        BaseParticle::Particles particles = gridParticles(15.0, 23.0, 25.0, 27.0, 1.0);
        ParticleObservation observation;
        observation.connectedAccessPointInfo = handOffOn(floorId);
        EXPECT_EQ(updater_.processApHandOff(kProperty, kBuilding, kFloor, observation, particles), updates);
        EXPECT_EQ(valueOf(particles[0], ParticleProbType::AP_HAND_OFF).has_value(), updates);
    }
}

// The pool's per-particle results equal the toolbox's penalty of every particle, computed one by one.
TEST_F(PFUpdateFunctionsTest, PooledUpdateEqualsTheFlatPenaltyOfEachParticle) {
    std::mt19937 engine(3);
    std::uniform_real_distribution<double> x(0.0, 100.0);
    std::uniform_real_distribution<double> y(0.0, 60.0);
    BaseParticle::Particles particles;
    for (int i = 0; i < 2000; ++i) particles.push_back(particleAt(x(engine), y(engine)));
    const auto fix = std::make_shared<GpsPosition>(
        MercatorTime(40.0, 30.0, 0.0, 500.0F, 900.0F, 300.0F, now()), std::nullopt);
    ASSERT_TRUE(gps(updater_, fix, particles));

    const Eigen::Matrix2f covariance = fix->mercatorTime.getCovar_f();
    const Eigen::Matrix2f invCholL = GaussianCalc::toInvCholeskyLowerTriangular(covariance);
    Eigen::VectorXd mean(2);
    mean << 40.0, 30.0;
    int outside = 0;
    for (const auto& particle : particles) {
        Eigen::VectorXd point(2);
        point << particle->getX(), particle->getY();
        const float expected = GaussianCalc::getFlatLogPenalty(invCholL, point, mean, covariance, 0.95F);
        const float actual = *valueOf(particle, ParticleProbType::GPS);
        EXPECT_NEAR(actual, expected, 1e-4F + 1e-5F * std::abs(expected));
        if (expected < 0.0F) ++outside;
    }
    EXPECT_GT(outside, 100);
}

TEST_F(PFUpdateFunctionsTest, OutdoorUpdateUsesTheFixDensityWhateverTheSwitches) {
    AlgorithmParams::run_gps = false;
    PFUpdateFunctionsOutdoor<ParticleMaxProb> outdoor;
    BaseParticle::Particles particles = {particleAt(40.0, 30.0), particleAt(60.0, 45.0),
                                         particleAt(-100.0, 80.0)};
    const auto fix = std::make_shared<GpsPosition>(
        MercatorTime(40.0, 30.0, 0.0, 200.0F, 100.0F, 20.0F, now()), std::nullopt);
    ParticleObservation observation;
    observation.gpsPosition = fix;
    ASSERT_TRUE(outdoor.processGpsData(kProperty, -1, -1, observation, particles));
    Eigen::VectorXd mean(2);
    mean << 40.0, 30.0;
    const Eigen::MatrixXf covariance = fix->mercatorTime.getCovar_f();
    for (const auto& particle : particles) {
        Eigen::VectorXd point(2);
        point << particle->getX(), particle->getY();
        const float expected = GaussianCalc::getLogProbDensity(point, mean, covariance);
        EXPECT_NEAR(*valueOf(particle, ParticleProbType::GPS), expected, 1e-4F + 1e-5F * std::abs(expected));
    }

    // A fix far tighter than a map metre has a density above 1 near its mean: stored as probability 1.
    BaseParticle::Particles near = {particleAt(40.0, 30.0)};
    observation.gpsPosition =
        std::make_shared<GpsPosition>(MercatorTime(40.0, 30.0, 0.0, 0.01F, 0.01F, 0.0F, now()), std::nullopt);
    ASSERT_TRUE(outdoor.processGpsData(kProperty, -1, -1, observation, near));
    EXPECT_EQ(*valueOf(near[0], ParticleProbType::GPS), 0.0F);

    // Without a fix the outdoor updater changes and records nothing.
    ParticleObservation other;
    other.wifiRssPositions = rssPositions(position(40.0, 30.0, 5.0F));
    outdoor.onParticleUpdate(kProperty, -1, -1, other, particles);
    EXPECT_TRUE(outdoor.getLastAbsUpdates().empty());
}

TEST_F(PFUpdateFunctionsTest, UpdateThroughTheFilterReachesItsUpdater) {
    auto updater = std::make_unique<PFUpdateFunctionsOutdoor<ParticleMaxProb>>();
    PFUpdateFunctionsOutdoor<ParticleMaxProb>* raw = updater.get();
    auto filter = TestSupport::makeFilter(std::move(updater), nullptr, 100);
    ParticleObservation observation;
    observation.gpsPosition = gpsFix(55.0, 50.0, 10.0F);
    filter->filter->update(observation);
    EXPECT_EQ(filter->filter->getNumUpdates(), 1u);
    // The filter's set is empty before an init: the hook still runs and records its time.
    ASSERT_EQ(raw->getLastAbsUpdates().count(ParticleProbType::GPS), 1u);
    EXPECT_EQ(raw->getLastAbsUpdates().at(ParticleProbType::GPS), kStartUnixTime_ms);
}

}  // namespace
}  // namespace VelnoraCpp
