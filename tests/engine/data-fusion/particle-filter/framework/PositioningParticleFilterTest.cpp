/*
 * Runs a PositioningParticleFilter on recording doubles for its strategies, so that the tests see
 * the filter's own bookkeeping: counters, reset requests, weights, histories and what it hands to
 * each strategy. A test sets the answers in records_, calls init, usually estimatePosition for a
 * peak, then predict, update or resample, and reads the recorded calls back. A step is judged only
 * against a peak from an earlier estimatePosition, so that order matters. Current, AlgorithmParams
 * and the particle weights are shared by the whole process and are reset around each test, and
 * time comes from a manual clock.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/PFStrategyDoubles.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::FilterRecords;
using TestSupport::StandardVenue;
using Filter = TestSupport::Filter;

constexpr int kProperty = StandardVenue::kPropertyId;
constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kFloor = StandardVenue::kB1Floor0;

// Only a prediction that carries a step raises the step count and can lead to a convergence
// judgement; a default ParticlePrediction just moves the particles. The time given here is also
// the timestamp that the particle histories receive.
ParticlePrediction stepPrediction(double time_ms) {
    auto step = std::make_shared<Step>();
    step->stepLength = 0.7F;
    step->unixTime_ms = time_ms;
    return ParticlePrediction(step, nullptr);
}

class PositioningParticleFilterTest : public TestSupport::MapDataFixture {
  protected:
    // The shared state is reset before the filter is built, so that flags, parameters or weights
    // left by an earlier test cannot reach it. The clock is in place before the filter too, since
    // the filter takes its times from it.
    void SetUp() override {
        MapDataFixture::SetUp();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        ParticleMaxProb::getWeights().reset();
        clock_.emplace(TestSupport::kManualStartUnix_ms);
        filter_ = TestSupport::makeFilterWithDoubles(records_, 3);
    }
    // Undoes SetUp in reverse order: the filter goes first, while the clock and the map data still
    // exist.
    void TearDown() override {
        filter_.reset();
        clock_.reset();
        ParticleMaxProb::getWeights().reset();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // The standard venue's description and map data, so that histories are cleared and points tested.
    void installVenue() {
        venue_ = TestSupport::standardVenue();
        TestSupport::installVenueProperty(*venue_);
        // Building 1 is the only one that gets data. The case "building without data" relies on
        // building 2 staying uncached.
        MapDataManager::getInstance()->putBuildingData(
            kBuilding, std::make_shared<InitBuildingDataUiDetectPos>(
                           kBuilding, venue_->buildingItems(kBuilding), 3, nullptr));
    }

    // Starts the filter around (20, 25) with an accuracy of 4 m, the position that the expected
    // distances and snapshots below are based on. The result is false when the initializer
    // delivers no particles.
    bool init(DataSources source, int buildingId = kBuilding, int floorId = kFloor) {
        return filter_->init(kProperty, buildingId, floorId, source,
                             PointAccuracy(20.0, 25.0, 4.0F, 4.0F, 0.0F), std::nullopt);
    }
    void pass(std::chrono::milliseconds length) { clock_->advance(length); }
    // Stands still between calls of pass(), which is why the tests can compare times for exact
    // equality.
    static double now() { return TimeHelper::unixTime_ms(); }

    // Resamples at `time_ms` and returns the log it wrote.
    std::string resampleLog(double time_ms) {
        // Google Test allows one stdout capture at a time, so a test must not call this while its
        // own capture is open.
        testing::internal::CaptureStdout();
        filter_->resample(time_ms);
        return testing::internal::GetCapturedStdout();
    }
    // The weights belong to the particle class and not to one filter, so this reads the value that
    // every particle shares. The dereference needs an entry for INIT.
    static float initWeight() { return *ParticleMaxProb::getWeights().get(ParticleProbType::INIT); }

    std::optional<ManualClock> clock_;
    // The doubles take their answers from here and note their calls here, so it is declared before
    // filter_ and outlives it on destruction.
    FilterRecords records_;
    std::unique_ptr<Filter> filter_;
    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

TEST_F(PositioningParticleFilterTest,
       AfterAUserInputTheInitWeightCountsUntilAMinuteAndAnAbsoluteUpdateHavePassed) {
    ASSERT_TRUE(init(USER_INPUT));
    EXPECT_EQ(records_.initializer.lastType, ParticleProbType::INIT);
    EXPECT_EQ(records_.initializer.lastNumParticles, 3);
    const auto* first = dynamic_cast<const ParticleMaxProb*>(filter_->getParticles().front().get());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getLogProbByProbType(ParticleProbType::INIT).has_value());
    // The clock has not moved since init, so this is the initialisation time, and the offsets of
    // the table count from it. An offset of -1 puts the absolute update one millisecond before the
    // initialisation, which does not count.
    const double t0 = now();

    struct Case {
        const char* name;
        double at;  // ms after the initialisation
        std::optional<double> absUpdate;
        bool updating;
    };
    // Both conditions must hold: 59999 ms is still too early even with an update, 60000 ms is
    // enough, and without an update later than the initialisation the minute alone changes
    // nothing.
    const Case cases[] = {
        {"at once", 0.0, std::nullopt, false},
        {"an update but not a minute", 59999.0, 1000.0, false},
        {"a minute but no update", 60000.0, std::nullopt, false},
        {"an update before the initialisation", 60000.0, -1.0, false},
        {"a minute and an update", 60000.0, 1000.0, true},
        {"and on every resampling after", 90000.0, 1000.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records_.updater.absUpdateTime_ms =
            c.absUpdate ? std::optional<double>(t0 + *c.absUpdate) : std::nullopt;
        const std::string log = resampleLog(t0 + c.at);
        // The weight is put back to 1 on each resampling and only then lowered to 0 if both
        // conditions hold. The reset line therefore appears once in every case, and the update
        // line only in the last two.
        EXPECT_EQ(TestSupport::countOf(log, "PositioningParticleFilter: Resetting weights"), 1u) << log;
        EXPECT_EQ(TestSupport::countOf(log, "PositioningParticleFilter: Updating weights"),
                  c.updating ? 1u : 0u);
        EXPECT_EQ(initWeight(), c.updating ? 0.0F : 1.0F);
    }
    EXPECT_EQ(records_.resampler.calls, 6);
}

TEST_F(PositioningParticleFilterTest, AfterAWifiInitialisationTheInitWeightIsNeverTouched) {
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    EXPECT_EQ(records_.initializer.lastType, ParticleProbType::RSS_WIFI);
    // Writes the shared weight through a throwaway particle. 0.25 is neither the 1 nor the 0 that
    // the filter would set, so a reset as well as an update would show in the final check.
    ParticleMaxProb(0, 0, ParticleProbType::INIT, LogProb(0.0F))
        .updateAbsWeight(ParticleProbType::INIT, 0.25F);
    // With an absolute update after the init, the later two resamplings at 61 s and 120 s would
    // lower the weight after a user input. Only the Wi-Fi source keeps it untouched here.
    records_.updater.absUpdateTime_ms = now() + 1000.0;
    for (double at : {0.0, 61000.0, 120000.0}) {
        const std::string log = resampleLog(now() + at);
        EXPECT_EQ(TestSupport::countOf(log, "Resetting weights"), 0u);
        EXPECT_EQ(TestSupport::countOf(log, "Updating weights"), 0u);
    }
    EXPECT_EQ(initWeight(), 0.25F);
}

TEST_F(PositioningParticleFilterTest, EachDataSourceInitialisesItsOwnProbabilityType) {
    using enum ParticleProbType;
    struct Case {
        DataSources source;
        ParticleProbType type;
    };
    // Sources without a probability type of their own fall back to INIT, as does the unknown value
    // 99. Names that exist in both enums, such as GPS, need DataSources in front, because the
    // using declaration makes the bare name mean the probability type.
    const Case cases[] = {
        {NONE, INIT},
        {BAROMETER, INIT},
        {DataSources::BEACON_PROXIMITY, ParticleProbType::BEACON_PROXIMITY},
        {BLE_AD_HOC_CLOSE_RANGE, BLE_AD_HOC},
        {BLE_AD_HOC_FAR_RANGE, BLE_AD_HOC},
        {BLE_RSS_DATA, INIT},
        {BLE_RSS_POSITIONS, RSS_BLE},
        {BUILDING_TO_BUILDING, INIT},
        {INDOOR_TO_OUTDOOR, INIT},
        {OUTDOOR_TO_INDOOR, INIT},
        {DataSources::GPS, ParticleProbType::GPS},
        {USER_INPUT, INIT},
        {USER_INPUT_INIT_NOT_RELIABLE, INIT},
        {DataSources::WIFI_CONNECTIVITY, ParticleProbType::WIFI_CONNECTIVITY},
        {WIFI_RSS_POSITIONS, RSS_WIFI},
        {WIFI_RSS_DATA, INIT},
        {IMDF_WIFI_POSITION, IMDF_WIFI},
        {static_cast<DataSources>(99), INIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Checks the conversion by itself and then through init, since init must hand the
        // converted type on to the initializer. The same filter is initialised again for each
        // case, so a type kept from the previous case would fail.
        EXPECT_EQ(Filter::convertDataSourceToParticleProbType(c.source), c.type);
        ASSERT_TRUE(init(c.source));
        EXPECT_EQ(records_.initializer.lastType, c.type);
    }
}

TEST_F(PositioningParticleFilterTest, ConfidenceStatesHaveTheirDisplayNames) {
    struct Case {
        int value;
        const char* name;
    };
    // Values are matched exactly and not by range: 35 lies between two known states and still
    // gives the fallback name, as does -1.
    const Case cases[] = {{0, "kPfBadConvergence"},  {10, "kPfIsConverging"}, {20, "PF_UNDER_CONVERGED"},
                          {30, "PF_OVER_CONVERGED"}, {40, "kPfMedium"},       {50, "kPfHigh"},
                          {35, "UNKNOWN_ACCURACY"},  {-1, "UNKNOWN_ACCURACY"}};
    for (const Case& c : cases)
        EXPECT_STREQ(Filter::convertPFConfidenceToString(static_cast<PFConfidenceState>(c.value)), c.name);
}

TEST_F(PositioningParticleFilterTest, TheFirstStepJudgesTheMovedParticlesAgainstThePeakEstimatedAfterInit) {
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    const double initTime = now();
    EXPECT_EQ(filter_->getInitUnixTime_ms(), initTime);
    // Fixes what the estimator double reports as the peak. The filter takes it over in
    // estimatePosition and keeps it for the judgement of the next step.
    records_.estimator.peak = std::make_pair(20.0, 25.0);
    ASSERT_NE(filter_->estimatePosition(), nullptr);
    pass(std::chrono::seconds(2));

    // A prediction without a step moves the particles but neither counts nor judges.
    records_.predictor.dx = 1.0;
    filter_->predict(ParticlePrediction());
    EXPECT_EQ(records_.predictor.calls, 1);
    EXPECT_EQ(filter_->getStepsSinceReset(), 0u);
    EXPECT_TRUE(records_.convergence.calls.empty());

    // The estimator is not asked again: the peak stays at (20, 25) while the particles stand at (21, 25).
    records_.predictor.dx = 0.0;
    // With dx back at 0 the particles stay where the first prediction put them, so the deviation
    // measured comes from that move alone. The invalid count must be set before predict, which
    // passes it on to the judgement.
    filter_->setInvalidNumParticlesOnPredict(2);
    filter_->predict(stepPrediction(now()));
    ASSERT_EQ(records_.convergence.calls.size(), 1u);
    const auto& call = records_.convergence.calls[0];
    EXPECT_EQ(call.stepsSinceReset, 1);
    EXPECT_EQ(call.lastResetTime_ms, initTime);
    EXPECT_EQ(call.particleCount, 3);
    EXPECT_EQ(call.invalidParticleCount, 2);
    EXPECT_EQ(call.setSize, 3u);
    // Three deviations of (1, 0) about the peak: variance 3 / 2 along x.
    EXPECT_NEAR(call.particleAccuracy, std::sqrt(1.5F), 1e-5F);
    EXPECT_EQ(records_.estimator.calls, 1);
    EXPECT_EQ(filter_->getLastConfidenceState(), kPfMedium);

    // Without a current peak the convergence is not judged.
    records_.estimator.noPeak = true;
    // The estimate must run again for the missing peak to replace the stored one; until then the
    // filter would go on judging against (20, 25). The following step is still counted, which
    // gives 2.
    filter_->estimatePosition();
    filter_->predict(stepPrediction(now()));
    EXPECT_EQ(records_.convergence.calls.size(), 1u);
    EXPECT_EQ(filter_->getStepsSinceReset(), 2u);
}

TEST_F(PositioningParticleFilterTest, ABadConvergenceOfAnIndoorFilterRequestsAResetThroughTheSharedFlags) {
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    EXPECT_EQ(Current::last_particle_filter_reset_ms.load(), now());
    // Set by hand because the filter's init does not raise this flag. It has to be true beforehand
    // for the later drop to false to be visible.
    Current::algorithm_service_init = true;  // as the service sets it after a successful init
    filter_->estimatePosition();
    // One answer per judged step, used in order: the first step leaves the flags alone, the second
    // triggers the reset, and the third shows that a state after it does not.
    records_.convergence.states = {kPfMedium, kPfBadConvergence, kPfIsConverging};

    filter_->predict(stepPrediction(now()));
    EXPECT_TRUE(Current::algorithm_service_init.load());
    pass(std::chrono::seconds(5));
    // The clock moved 5 s since init, so this time differs from the one init stored, and the
    // checks below can tell a new reset time from the old one.
    const double resetTime = now();
    testing::internal::CaptureStdout();
    filter_->predict(stepPrediction(now()));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "PositioningParticleFilter: VelnoraStatus Reset Triggered"), 1u);
    EXPECT_FALSE(Current::algorithm_service_init.load());
    EXPECT_EQ(Current::last_particle_filter_reset_ms.load(), resetTime);
    EXPECT_EQ(filter_->getInitUnixTime_ms(), resetTime);
    EXPECT_TRUE(filter_->isResetRequested());
    EXPECT_EQ(filter_->getParticles().size(), 3u);  // the particles stay

    // Counts as a prediction but not as a step. Together with the three steps it makes four
    // predictions but three judgements, and the last judgement sees step 1 again because the reset
    // put the step count back to 0.
    filter_->predict(ParticlePrediction());
    pass(std::chrono::seconds(1));
    filter_->predict(stepPrediction(now()));
    ASSERT_EQ(records_.convergence.calls.size(), 3u);
    EXPECT_EQ(records_.convergence.calls[0].stepsSinceReset, 1);
    EXPECT_EQ(records_.convergence.calls[1].stepsSinceReset, 2);
    EXPECT_EQ(records_.convergence.calls[2].stepsSinceReset, 1);
    EXPECT_EQ(records_.convergence.calls[2].lastResetTime_ms, resetTime);
    EXPECT_EQ(filter_->getNumPredictions(), 4u);
    // The reset time is not rewritten by a later state.
    EXPECT_EQ(Current::last_particle_filter_reset_ms.load(), resetTime);

    // A later successful init ends the request, and the prediction count keeps going.
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    // The request stays set until an init succeeds. Init clears the step count as well but leaves
    // the prediction count, so the next prediction is number 5.
    EXPECT_FALSE(filter_->isResetRequested());
    EXPECT_EQ(filter_->getStepsSinceReset(), 0u);
    filter_->predict(ParticlePrediction());
    EXPECT_EQ(filter_->getNumPredictions(), 5u);
}

// A Wi-Fi observation whose fingerprint on the filter's floor lies at (x, y) with a 10 m accuracy.
ParticleObservation wifiAt(double x, double y, double time_ms) {
    auto positions = std::make_shared<RssPositions>(time_ms);
    positions->set(kFloor, std::make_shared<RssFloorPosition>(
                               std::make_shared<Position>(kProperty, kBuilding, kFloor, x, y, 10.0F, time_ms),
                               Prob(1.0)));
    // Only the Wi-Fi positions are filled in, so no other kind of observation takes part in these
    // updates.
    ParticleObservation observation;
    observation.wifiRssPositions = std::move(positions);
    return observation;
}

TEST_F(PositioningParticleFilterTest, WifiFingerprintsThatKeepPointingElsewhereResetTheFilter) {
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    Current::algorithm_service_init = true;
    records_.estimator.peak = std::make_pair(20.0, 25.0);
    filter_->estimatePosition();

    // Scans that agree with the estimate, then three that agree on a place 50 m away: no reset yet.
    filter_->update(wifiAt(22.0, 25.0, now()));
    // The peak is at x = 20, so the first scan at 22 is 2 m off, while these at 70, 71 and 72 are
    // 50 to 52 m off and lie close to each other. Three of them in a row are not enough.
    for (int i = 0; i < 3; ++i) {
        pass(std::chrono::seconds(3));
        filter_->update(wifiAt(70.0 + i, 25.0, now()));
    }
    EXPECT_TRUE(Current::algorithm_service_init.load());
    EXPECT_FALSE(filter_->isResetRequested());

    // The fourth asks for a reset through the shared flags, as a bad convergence does.
    pass(std::chrono::seconds(3));
    const double resetTime = now();
    testing::internal::CaptureStdout();
    filter_->update(wifiAt(73.0, 25.0, now()));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "Wi-Fi fingerprints disagree with the estimate: reset"), 1u) << log;
    EXPECT_FALSE(Current::algorithm_service_init.load());
    EXPECT_EQ(Current::last_particle_filter_reset_ms.load(), resetTime);
    EXPECT_TRUE(filter_->isResetRequested());
    // One agreeing scan, three disagreeing ones and the one that asks for the reset: the updater
    // receives all five, so the request does not keep the observation from being applied.
    EXPECT_EQ(records_.updater.calls, 5);

    // Fingerprints of another floor are no evidence against an estimate on this one.
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    Current::algorithm_service_init = true;
    for (int i = 0; i < 6; ++i) {
        pass(std::chrono::seconds(3));
        // wifiAt places its fingerprint on kFloor, so the positions are exchanged below for a set
        // that holds only the next floor. The place and accuracy stay the same, which leaves the
        // floor as the difference.
        ParticleObservation elsewhere = wifiAt(70.0, 25.0, now());
        auto otherFloor = std::make_shared<RssPositions>(now());
        otherFloor->set(kFloor + 1, std::make_shared<RssFloorPosition>(
                                        std::make_shared<Position>(kProperty, kBuilding, kFloor + 1, 70.0, 25.0,
                                                                   10.0F, now()),
                                        Prob(1.0)));
        elsewhere.wifiRssPositions = otherFloor;
        filter_->update(elsewhere);
    }
    EXPECT_TRUE(Current::algorithm_service_init.load());
}

TEST_F(PositioningParticleFilterTest, APropertyLevelFilterNeverWritesTheSharedResetFlags) {
    struct Case {
        const char* name;
        int buildingId;
        int floorId;
    };
    // Each case lacks a building or a floor, where 0 counts as missing just like -1. One valid id
    // alone does not make the filter indoor.
    const Case cases[] = {{"no building", -1, -1},
                          {"building 0", 0, 0},
                          {"building but no floor", kBuilding, 0},
                          {"floor but no building", -1, kFloor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New records for each case, so that the single judgement expected below is not mixed with
        // those of earlier cases.
        FilterRecords records;
        filter_ = TestSupport::makeFilterWithDoubles(records, 3);
        Current::algorithm_service_init = true;
        // A marker that no clock time in this test equals, so any write by init or by the reset
        // would show.
        Current::last_particle_filter_reset_ms = 123.0;
        ASSERT_TRUE(init(DataSources::GPS, c.buildingId, c.floorId));
        EXPECT_FALSE(filter_->isIndoor());
        EXPECT_EQ(filter_->getInitUnixTime_ms(), now());
        filter_->estimatePosition();
        records.convergence.states = {kPfBadConvergence};
        pass(std::chrono::seconds(3));
        filter_->predict(stepPrediction(now()));
        ASSERT_EQ(records.convergence.calls.size(), 1u);
        // The filter still requests a reset and moves its own reset time forward by the 3 s that
        // passed. Only the shared flags are left alone, which a filter without a building or floor
        // must not touch.
        EXPECT_TRUE(filter_->isResetRequested());
        EXPECT_EQ(filter_->getInitUnixTime_ms(), now());
        EXPECT_EQ(filter_->getStepsSinceReset(), 0u);
        EXPECT_TRUE(Current::algorithm_service_init.load());
        EXPECT_EQ(Current::last_particle_filter_reset_ms.load(), 123.0);
    }
}

TEST_F(PositioningParticleFilterTest, AnEmptySetHasNoEstimateAndSkipsTheNextJudgement) {
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    ASSERT_NE(filter_->estimatePosition(), nullptr);
    ASSERT_NE(filter_->getLastEstimate(), nullptr);

    // A failed init: the ids change, the set is the initializer's empty one and the init time stays.
    const double initTime = filter_->getInitUnixTime_ms();
    pass(std::chrono::seconds(1));
    // Makes the initializer double deliver no particles, which init reports as a failure.
    records_.initializer.count = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(filter_->init(kProperty, StandardVenue::kBuilding2, StandardVenue::kB2Floor0,
                               WIFI_RSS_POSITIONS, PointAccuracy(70.0, 20.0, 4.0F, 4.0F, 0.0F),
                               std::nullopt));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "PositioningParticleFilter: Init failed due to empty particle set"),
              1u);
    // The ids are taken over even though init fails, while the initialisation time keeps its old
    // value. A caller therefore cannot tell from the ids that an init succeeded.
    EXPECT_EQ(filter_->getBuildingId(), StandardVenue::kBuilding2);
    EXPECT_EQ(filter_->getFloorId(), StandardVenue::kB2Floor0);
    EXPECT_TRUE(filter_->getParticles().empty());
    EXPECT_EQ(filter_->getInitUnixTime_ms(), initTime);

    // An empty set gives null without asking the estimator, so its call count stays at 1 from the
    // first estimate. The earlier estimate is dropped too, and the next step is not judged.
    EXPECT_EQ(filter_->estimatePosition(), nullptr);
    EXPECT_EQ(filter_->getLastEstimate(), nullptr);
    EXPECT_EQ(records_.estimator.calls, 1);
    filter_->predict(stepPrediction(now()));
    // The predictor is still called with the empty set, and so are the updater and the resampler
    // below. These strategies must therefore cope with zero particles.
    EXPECT_EQ(records_.predictor.lastSetSize, 0u);
    EXPECT_TRUE(records_.convergence.calls.empty());
    filter_->update(ParticleObservation());
    filter_->resample(now());
    EXPECT_EQ(records_.updater.calls, 1);
    EXPECT_EQ(records_.resampler.calls, 1);
    EXPECT_FALSE(filter_->getParticleHeading(PointAccuracy(70.0, 20.0, 4.0F, 4.0F, 0.0F), 0.95F).has_value());
    EXPECT_TRUE(filter_->getPFStateSnapshot()->empty());
}

TEST_F(PositioningParticleFilterTest, InitClearsTheHistoriesWhenThePropertyIsKnown) {
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));  // no property description: nothing to clear with
    installVenue();
    // The capture starts after the first init, so the one line expected comes from the second,
    // which finds the property description.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "BaseParticleHistory: clearHistory"), 1u);
}

TEST_F(PositioningParticleFilterTest, WithMagneticProcessingEveryJudgedStepExtendsTheHistories) {
    installVenue();
    ASSERT_NE(MapDataManager::getInstance()->getCachedBuildingDataPos(kBuilding)->getLevelMagneticMap(kFloor),
              nullptr);
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    filter_->estimatePosition();
    // The step lies 10 ms ahead of the clock, so the timestamp check proves that the history takes
    // the time of the step and not the current time.
    filter_->predict(stepPrediction(now() + 10.0));
    for (const auto& particle : filter_->getParticles()) {
        const auto* history = dynamic_cast<const ParticleMaxProb*>(particle.get());
        ASSERT_EQ(history->getPtHistory().size(), 1u);
        EXPECT_EQ(history->getPtHistory().back().getTimestamp(), now() + 10.0);
        EXPECT_NE(history->getCurrentHexCubePtr(), nullptr);
    }
    // With magnetic processing off, a second judged step leaves each history at one point. The
    // switch is shared by the process, and TearDown puts it back.
    AlgorithmParams::run_mag_field = false;
    filter_->predict(stepPrediction(now() + 20.0));
    for (const auto& particle : filter_->getParticles())
        EXPECT_EQ(dynamic_cast<const ParticleMaxProb*>(particle.get())->getPtHistory().size(), 1u);
}

TEST_F(PositioningParticleFilterTest, ValidPointsComeFromTheFloorOrFromTheProperty) {
    installVenue();
    struct Case {
        const char* name;
        int buildingId;
        int floorId;
        Mercator point;
        bool valid;
    };
    // A building above 0 with a floor other than 0 is tested against that floor's data, and a
    // missing floor or building makes the point invalid. Without a usable building or floor the
    // property decides, and there only outdoor points pass: (30, 25) is valid in the corridor of
    // building 1 but invalid for building 0.
    const Case cases[] = {
        {"corridor", kBuilding, kFloor, Mercator(30, 25), true},
        {"bench", kBuilding, kFloor, Mercator(33, 38.5), false},
        {"unknown floor", kBuilding, 99, Mercator(30, 25), false},
        {"building without data", StandardVenue::kBuilding2, StandardVenue::kB2Floor0, Mercator(70, 20),
         false},
        {"building 0: outdoors", 0, kFloor, Mercator(55, 50), true},
        {"building 0: inside a building", 0, kFloor, Mercator(30, 25), false},
        {"building 12, floor 0: outdoors", 12, 0, Mercator(55, 50), true},
        {"building 12, floor 0: inside a building", 12, 0, Mercator(30, 25), false},
        {"outside the property", -1, -1, Mercator(150, 50), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The filter is not initialised in this test: the answer depends on the ids passed in and
        // the cached map data, not on the filter's own building and floor.
        EXPECT_EQ(filter_->isPointLocationValid(kProperty, c.buildingId, c.floorId, c.point), c.valid);
    }
    EXPECT_FALSE(filter_->isPointLocationValid(7, -1, -1, Mercator(55, 50)));  // property not cached
}

TEST_F(PositioningParticleFilterTest, UpdatesAndInjectionsAreCountedAndInjectionsWaitForTheirTime) {
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    filter_->update(ParticleObservation());
    filter_->update(ParticleObservation());
    EXPECT_EQ(filter_->getNumUpdates(), 2u);
    EXPECT_EQ(records_.updater.calls, 2);

    filter_->inject(ParticleObservation());
    EXPECT_EQ(filter_->getNumInjections(), 1u);
    // Blocks injections for the next second. The second call then reaches neither the injector nor
    // the counter, which is why both stand at 1 until the clock has moved 1001 ms.
    AlgorithmParams::next_allowed_particle_injection_unix_time_ms = now() + 1000.0;
    filter_->inject(ParticleObservation());
    EXPECT_EQ(records_.injector.calls, 1);
    pass(std::chrono::milliseconds(1001));
    filter_->inject(ParticleObservation());
    EXPECT_EQ(records_.injector.calls, 2);
    EXPECT_EQ(filter_->getNumInjections(), 2u);

    records_.resampler.answer = false;
    EXPECT_FALSE(filter_->shouldResample(now()));
    records_.resampler.answer = true;
    EXPECT_TRUE(filter_->shouldResample(now()));
    // Asking whether to resample returns the strategy's answer and does not count as a resampling.
    EXPECT_EQ(filter_->getNumResamples(), 0u);
}

TEST_F(PositioningParticleFilterTest, TheParticleHeadingAveragesThePreviousHeadingsInsideTheArea) {
    // Must be set before init, which is when the particles are created.
    records_.initializer.count = 4;
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    const BaseParticle::Particles& particles = filter_->getParticles();
    // The two headings inside the area average to 0.3. If particle 2 with its 3.0 were included,
    // the mean would be 1.2, and if particle 3 counted as zero it would be 0.2, so the check
    // excludes both mistakes.
    particles[0]->setHeading(0.2F);
    particles[1]->setHeading(0.4F);
    particles[2]->setX(40.0);  // outside the area
    particles[2]->setHeading(3.0F);
    // particles[3] has no previous heading.
    const PointAccuracy area(20.0, 25.0, 4.0F, 4.0F, 0.0F);
    const std::optional<float> heading = filter_->getParticleHeading(area, 0.95F);
    ASSERT_TRUE(heading.has_value());
    EXPECT_NEAR(*heading, 0.3F, 1e-5F);
    // No particle lies near (90, 90), so there is nothing to average and the result is empty
    // instead of 0, which would be a real heading.
    EXPECT_FALSE(filter_->getParticleHeading(PointAccuracy(90.0, 90.0, 1.0F, 1.0F, 0.0F), 0.95F).has_value());
}

TEST_F(PositioningParticleFilterTest, TheStateSnapshotHoldsEachParticlesProbabilities) {
    records_.initializer.count = 1;
    ASSERT_TRUE(init(WIFI_RSS_POSITIONS));
    auto* particle = dynamic_cast<ParticleMaxProb*>(filter_->getParticles().front().get());
    // Three different values, so that a snapshot field filled from the wrong probability type
    // would fail.
    particle->initialize(ParticleProbType::RSS_WIFI, LogProb(-1.0F));
    particle->initialize(ParticleProbType::GPS, LogProb(-2.0F));
    particle->initialize(ParticleProbType::MagneticRelative, LogProb(-3.0F));
    const auto snapshot = filter_->getPFStateSnapshot();
    ASSERT_EQ(snapshot->size(), 1u);
    const PFStateData& data = snapshot->front();
    EXPECT_EQ(data.x, 20.0F);
    EXPECT_EQ(data.y, 25.0F);
    // The particle has no hex cube here, as no map data is installed, and the snapshot shows this
    // as -1 in both coordinates.
    EXPECT_EQ(data.hexCubeX, -1);
    EXPECT_EQ(data.hexCubeY, -1);
    EXPECT_EQ(data.logProbWifi.get(), -1.0F);
    EXPECT_EQ(data.logProbGps.get(), -2.0F);
    EXPECT_EQ(data.logProbMagnetic.get(), -3.0F);
    // A type that was never initialised on the particle appears as the logarithm of zero
    // probability, so a reader of the snapshot must expect this value and not a gap.
    EXPECT_EQ(data.logProbImdfWifi.get(), Constants::LOG_PROB_NEG_INF);
    EXPECT_EQ(data.logProbPf.get(), particle->getLogProb().get());
}

}  // namespace
}  // namespace VelnoraCpp
