// The indoor updater's magnetic hook on the standard venue's magnetic map, through onParticleUpdate.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctions.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticleHistory.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleObservation.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/LevelMagneticMap.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "tests/support/LogText.h"
#include "tests/support/ObservationVenueFixture.h"

namespace VelnoraCpp {
namespace {

using TestSupport::countOf;
using Updater = PFUpdateFunctions<ParticleMaxProb>;
using MagneticParams = AlgorithmParams::MagneticProcessingParams;
using MagneticSteps = std::vector<std::shared_ptr<MagneticData>>;

// A point of a walk, map metres on the test floor.
struct Point {
    double x;
    double y;
};

// Time between two steps of a walk (ms).
constexpr double kStep_ms = 500.0;

std::optional<float> magneticValue(const BaseParticle::Ptr& particle) {
    const auto value = static_cast<const ParticleMaxProb&>(*particle).getLogProbByProbType(
        ParticleProbType::MagneticRelative);
    if (!value) return std::nullopt;
    return value->get();
}

class PFUpdateFunctionsMagneticTest : public TestSupport::ObservationVenueFixture {
  protected:
    void SetUp() override {
        ObservationVenueFixture::SetUp();
        installBuilding();
        const auto building = MapDataManager::getInstance()->getCachedBuildingDataPos(kBuilding);
        ASSERT_NE(building, nullptr);
        map_ = building->getLevelMagneticMap(kFloor);
        ASSERT_NE(map_, nullptr);
        ASSERT_NE(map_->getHexGridParams(), nullptr);
    }

    // The floor map's reference of the hexagon holding `p`; null where the map has none.
    std::shared_ptr<MagneticRefHex> referenceAt(Point p) const {
        return map_->getMagneticRefHex(Mercator(p.x, p.y).toHexCubePtr(*map_->getHexGridParams()));
    }

    // A particle that walked `path`: it stood at each point in turn, and after each point its history got
    // that point and its hexagon of the magnetic grid, as the filter's prediction records it. The points
    // are kStep_ms apart and the last lies one step before the engine's time.
    std::shared_ptr<ParticleMaxProb> walker(const std::vector<Point>& path) const {
        auto particle = particleAt(path.front().x, path.front().y);
        const BaseParticle::Particles one = {particle};
        for (size_t i = 0; i < path.size(); ++i) {
            particle->setX(path[i].x);
            particle->setY(path[i].y);
            const double time = now() - kStep_ms * static_cast<double>(path.size() - i);
            BaseParticleHistory::updateHistory(one, time, *map_->getHexGridParams());
        }
        return particle;
    }

    // One measured step per magnitude (µT), with the standard deviation `sd`, at the times of the last
    // points of a walk of the same length plus one.
    static MagneticSteps measured(const std::vector<float>& magnitudes, float sd) {
        MagneticSteps steps;
        for (size_t i = 0; i < magnitudes.size(); ++i) {
            const double time = now() - kStep_ms * static_cast<double>(magnitudes.size() - i);
            steps.push_back(std::make_shared<MagneticData>(magnitudes[i], sd, 0.5F, 25, time, 450.0F));
        }
        return steps;
    }

    void update(const MagneticSteps& steps, BaseParticle::Particles& particles) {
        ParticleObservation observation;
        observation.magneticData = std::make_shared<const MagneticSteps>(steps);
        updater_.onParticleUpdate(kProperty, kBuilding, kFloor, observation, particles);
    }

    std::shared_ptr<LevelMagneticMap> map_;
    Updater updater_;
};

// Against the default threshold 40, a lowest score just under it makes the update informative and one of
// exactly 40 does not: the particles keep their values and the magnetic time is not stamped. The measured
// steps are the map's values along the walk plus differences of chosen spread (all weights 1), so the
// score is known exactly: differences of +-6 and +-8 in the ratio 6 : 1 have a variance of exactly 40.
TEST_F(PFUpdateFunctionsMagneticTest, LowestScoreUnderTheThresholdUpdatesAndAtTheThresholdDoesNot) {
    MagneticParams::perturbation_level = 0;
    // A walk of 15 points along the corridor whose hexagons all carry a valid reference, so that the map
    // values are exact (no interpolation).
    std::vector<Point> path;
    for (double y = 24.0; y <= 26.0 && path.empty(); y += 1.0) {
        for (double x0 = 12.0; x0 <= 32.0 && path.empty(); x0 += 0.5) {
            std::vector<Point> candidate;
            for (int i = 0; i < 15; ++i) candidate.push_back({x0 + i, y});
            bool valid = true;
            for (const Point& p : candidate) valid = valid && referenceAt(p) && referenceAt(p)->isValid();
            if (valid) path = candidate;
        }
    }
    ASSERT_FALSE(path.empty());

    const float nearForty = std::sqrt(39.9F);
    struct Case {
        const char* name;
        std::vector<float> differences;
        const char* loggedScore;
        bool informative;
    };
    const Case cases[] = {
        {"score 39.9",
         {nearForty, -nearForty, nearForty, -nearForty, nearForty, -nearForty, nearForty, -nearForty,
          nearForty, -nearForty, nearForty, -nearForty, nearForty, -nearForty},
         "39.900, 14)",
         true},
        {"score 40", {6, -6, 8, -6, 6, -6, 6, -8, 6, -6, 6, -6, 6, -6}, "40.000, 14)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Updater updater;
        BaseParticle::Particles particles = {walker(path)};
        std::vector<float> magnitudes;
        for (size_t i = 0; i < c.differences.size(); ++i)
            magnitudes.push_back(referenceAt(path[i + 1])->magnitude + c.differences[i]);
        ParticleObservation observation;
        observation.magneticData = std::make_shared<const MagneticSteps>(measured(magnitudes, 1.0F));

        ::testing::internal::CaptureStdout();
        updater.onParticleUpdate(kProperty, kBuilding, kFloor, observation, particles);
        const std::string log = ::testing::internal::GetCapturedStdout();

        EXPECT_EQ(countOf(log, "score (unperturbed). (" + std::to_string(particles[0]->getParticleId()) +
                                   ", " + c.loggedScore),
                  1U);
        EXPECT_EQ(updater.getLastRelUpdates().count(ParticleProbType::MagneticRelative),
                  c.informative ? 1U : 0U);
        EXPECT_EQ(magneticValue(particles[0]).has_value(), c.informative);
        EXPECT_EQ(countOf(log, "PFBaseUpdate: update: MagneticRelative: non informative -> skipped"),
                  c.informative ? 0U : 1U);
        if (c.informative) {
            EXPECT_EQ(updater.getLastRelUpdates().at(ParticleProbType::MagneticRelative), kStartUnixTime_ms);
            // The only particle carries all the magnetic probability.
            EXPECT_NEAR(*magneticValue(particles[0]), 0.0F, 1e-6F);
        }
        // No absolute type was touched.
        EXPECT_TRUE(updater.getLastAbsUpdates().empty());
    }
}

// Through the real updater with the default parameters (perturbations, constant scale 5): particles that
// walked the path the phone measured end up more probable than particles that walked the same corridor
// shifted by half a period of the field, or the other way; the magnetic probabilities sum to 1.
TEST_F(PFUpdateFunctionsMagneticTest, ParticlesOnTheMeasuredPathGainOverParticlesOffIt) {
    constexpr int kPoints = 26;
    const auto walk = [](double x0, double y, double dx) {
        std::vector<Point> path;
        for (int i = 0; i < kPoints; ++i) path.push_back({x0 + dx * i, y});
        return path;
    };
    const std::vector<Point> truth = walk(13.0, 25.0, 0.7);
    // The phone reads the field of the hexagon it walks through, with its own offset and a small wobble.
    std::vector<float> magnitudes;
    for (int i = 1; i < kPoints; ++i) {
        const auto reference = referenceAt(truth[i]);
        ASSERT_NE(reference, nullptr);
        magnitudes.push_back(reference->magnitude + 3.0F + 0.2F * static_cast<float>(std::sin(1.3 * i)));
    }
    ASSERT_TRUE(referenceAt(truth.back())->isValid());

    BaseParticle::Particles onPath = {walker(truth), walker(walk(13.0, 24.7, 0.7)),
                                      walker(walk(13.0, 25.3, 0.7))};
    // Shifted by 9.4 m along the corridor, and the same stretch walked backwards.
    BaseParticle::Particles offPath = {walker(walk(22.4, 25.0, 0.7)), walker(walk(22.4, 24.7, 0.7)),
                                       walker(walk(13.0 + 0.7 * (kPoints - 1), 25.0, -0.7))};
    BaseParticle::Particles particles = onPath;
    particles.insert(particles.end(), offPath.begin(), offPath.end());

    update(measured(magnitudes, 0.8F), particles);

    ASSERT_EQ(updater_.getLastRelUpdates().count(ParticleProbType::MagneticRelative), 1U);
    std::vector<float> values;
    for (const auto& particle : particles) {
        const auto value = magneticValue(particle);
        ASSERT_TRUE(value);
        ASSERT_TRUE(std::isfinite(*value));
        values.push_back(*value);
    }
    EXPECT_NEAR(MathCalc::getLogProbSumFromLogProbs(values, Constants::LOG_PROB_NEG_INF), 0.0F, 1e-4F);
    float onPathShare = 0.0F;
    for (const auto& on : onPath) {
        onPathShare += std::exp(*magneticValue(on));
        for (const auto& off : offPath) {
            SCOPED_TRACE("on-path particle " + std::to_string(on->getParticleId()) + ", off-path particle " +
                         std::to_string(off->getParticleId()));
            EXPECT_GT(*magneticValue(on), *magneticValue(off) + 0.5F);
        }
    }
    EXPECT_GT(onPathShare, 0.8F);
    // The magnetic update is relative: it stamps no absolute type.
    EXPECT_TRUE(updater_.getLastAbsUpdates().empty());
}

// Magnetic observations that cannot be used change nothing: no particle value, no stamped time. Also an
// algorithm type that names no algorithm, and the switch off.
TEST_F(PFUpdateFunctionsMagneticTest, UnusableMagneticObservationChangesNothing) {
    std::vector<Point> path;
    for (int i = 0; i < 26; ++i) path.push_back({13.0 + 0.7 * i, 25.0});
    std::vector<float> good;
    for (int i = 1; i < 26; ++i)
        good.push_back(referenceAt(path[i]) ? referenceAt(path[i])->magnitude : 45.0F);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case {
        const char* name;
        std::optional<MagneticSteps> steps;  // none: the observation has no magnetic part
        bool runMagField = true;
        int algoType = 0;
    };
    std::vector<Case> cases;
    cases.push_back({"no magnetic part", std::nullopt});
    cases.push_back({"no steps", MagneticSteps{}});
    {
        std::vector<float> values = good;
        values[7] = nan;
        cases.push_back({"a NaN magnitude", measured(values, 0.8F)});
    }
    cases.push_back({"NaN deviations", measured(good, nan)});
    {
        std::vector<float> values = good;
        values[3] = inf;
        values[9] = -inf;
        cases.push_back({"infinite magnitudes", measured(values, 0.8F)});
    }
    {
        MagneticSteps steps = measured(good, 0.8F);
        steps[12] = nullptr;
        cases.push_back({"a missing step", steps});
    }
    cases.push_back({"huge magnitudes", measured(std::vector<float>(good.size(), 3e38F), 0.8F)});
    cases.push_back({"matching switched off", measured(good, 0.8F), false});
    cases.push_back({"no algorithm of type 2", measured(good, 0.8F), true, 2});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlgorithmParams::run_mag_field = c.runMagField;
        MagneticParams::score_proc_algo_type = static_cast<DissimilarityScoreProcAlgoType>(c.algoType);
        Updater updater;
        BaseParticle::Particles particles = {walker(path), walker(path), nullptr};
        particles[1]->update(ParticleProbType::MagneticRelative, LogProb(-0.7F));
        ParticleObservation observation;
        if (c.steps) observation.magneticData = std::make_shared<const MagneticSteps>(*c.steps);

        ::testing::internal::CaptureStdout();
        updater.onParticleUpdate(kProperty, kBuilding, kFloor, observation, particles);
        const std::string log = ::testing::internal::GetCapturedStdout();

        EXPECT_TRUE(updater.getLastRelUpdates().empty());
        EXPECT_TRUE(updater.getLastAbsUpdates().empty());
        EXPECT_FALSE(magneticValue(particles[0]));
        EXPECT_EQ(magneticValue(particles[1]), -0.7F);
        EXPECT_EQ(static_cast<const ParticleMaxProb&>(*particles[0])
                      .getLogProbByProbType(ParticleProbType::INIT)
                      ->get(),
                  0.0F);
        if (c.algoType == 2) {
            EXPECT_EQ(countOf(log,
                              "PROBLEM!! Process DissimilarityScoreProcData into DissimilarityScoreProcAlgo "
                              "failed"),
                      1U);
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
