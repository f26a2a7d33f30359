// The blue dot end to end on the standard venue: the particle filter's corridor walk (real intake, dead
// reckoning, radio positioning and filter service; tests/support/PFWalkPipeline.h) feeds every fused
// estimate into a real blue-dot manager, whose steps, is-moving updates, heading estimates and floor
// changes come from the same dead-reckoning hub. What the host would see is recorded: the shown
// positions, the animation's frames, the visibility, the valid-blue-dot state and the headings, each with
// the engine time it arrived at. Seeds are fixed and every pool has one thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/PositioningMode.h"
#include "engine/core/ValidBlueDotErrorType.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEventListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmResetListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-processing/dead-reckoning/delta_height/IPossibleFloorChangeListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/OnHeadingEstimateListener.h"
#include "engine/swig-bridge/BearingCallback.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/BlueDotTestSupport.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/PFWalkPipeline.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/VenueBuilder.h"
#include "tests/support/VenueGeometry.h"
#include "tests/support/VenueHexGrid.h"

namespace VelnoraCpp {
namespace {

using TestSupport::RecordedValues;
using TestSupport::StandardVenue;
using TestSupport::SyntheticWalk;

constexpr int kFloor = StandardVenue::kB1Floor0;
// The animation's timing with its defaults: a 33 ms frame period and 38 frames per 1.25 s slide.
constexpr double kFramePeriod_ms = 33.0;
constexpr size_t kFramesPerSlide = 38;
// Engine time let pass after the walk's last record, so that the last slide ends.
constexpr auto kSettle = std::chrono::milliseconds(3000);

// A shown position with the engine time it reached the positioning listener at.
struct Shown {
    double at_ms;
    Position position;
};

// Stands in for the service manager: keeps every position the blue dot shows, with the engine time, and
// makes it the engine's user position, as the service manager does.
class ShownPositions : public PositioningListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onPositionChange(std::shared_ptr<const IPosition> position) override {
        if (position == nullptr) return;
        const Position copy = Position::clone(*position);
        Current::user_position.set(copy);
        shown.add({TimeHelper::unixTime_ms(), copy});
        threads.add(std::this_thread::get_id());
    }
    RecordedValues<Shown> shown;
    RecordedValues<std::thread::id> threads;
};

// One animation event with the engine time and thread it arrived on.
struct Frame {
    double at_ms;
    double x;
    double y;
    bool isFirstFrame;
    std::thread::id thread;
};

class AnimationFrames : public OnPositionAnimationEventListener {
  public:
    void onPositionAnimationEvent(std::shared_ptr<const IPosition> position, bool isFirstFrame) override {
        if (position == nullptr) return;
        frames.add({TimeHelper::unixTime_ms(), position->getX(), position->getY(), isFirstFrame,
                    std::this_thread::get_id()});
    }
    RecordedValues<Frame> frames;
};

// Every heading the host hears, of any of the four kinds, with the value and engine time.
struct Bearing {
    char kind;  // 'p' phone, 'a' phone accuracy, 'u' user, 'f' fused user
    double at_ms;
    float value;
};

class Bearings : public BearingCallback {
  public:
    void onPhoneHeadingChange(float heading) override { add('p', heading); }
    void onPhoneHeadingAccuracyChange(Confidence confidence) override {
        add('a', static_cast<float>(confidence));
    }
    void onUserHeadingChange(float heading) override { add('u', heading); }
    void onFusedUserHeadingChange(float heading) override { add('f', heading); }
    RecordedValues<Bearing> calls;

  private:
    void add(char kind, float value) { calls.add({kind, TimeHelper::unixTime_ms(), value}); }
};

// The floor-change events of the hub's channel, which the manager listens to as well.
struct FloorEvent {
    double at_ms;
    const char* kind;
};

class FloorChanges : public IPossibleFloorChangeListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onPossibleFloorChangeOccurred(const FloorChange& /*change*/) override { add("occurred"); }
    void onPossibleFloorChangeStarted(FloorChange::Direction /*direction*/) override { add("started"); }
    void onPossibleFloorChangeEnded(FloorChangeValidity /*validity*/) override { add("ended"); }
    RecordedValues<FloorEvent> events;

  private:
    void add(const char* kind) { events.add({TimeHelper::unixTime_ms(), kind}); }
};

// Counts the hub's heading estimates: the rate the host would hear headings at without the blue dot's
// averaging and change threshold.
class HeadingEstimates : public OnHeadingEstimateListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onHeadingEstimate(std::shared_ptr<const HeadingEstimate> /*estimate*/) override { count.add(0); }
    RecordedValues<int> count;
};

// The particle filter's controller as the blue dot sees it: every fused estimate goes on to the
// manager; the raw fused point is kept for the figures.
class EstimateRelay : public FusedPositionListener, public OnAlgorithmResetListener {
  public:
    explicit EstimateRelay(BlueDotManager& manager) : manager_(manager) {}
    bool isBeingDestroyed() const override { return false; }
    void onAlgorithmReset(const AlgorithmInitializationEvent& /*event*/) override {}
    void onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) override {
        if (estimate == nullptr) return;
        if (const auto fused = estimate->getFusedPosition()) {
            fusedPoints.add({TimeHelper::unixTime_ms(), fused->getX(), fused->getY()});
        }
        manager_.onFusedPositionEstimate(std::move(estimate));
    }
    struct Point {
        double at_ms;
        double x;
        double y;
    };
    RecordedValues<Point> fusedPoints;

  private:
    BlueDotManager& manager_;
};

// What one walk gave the host.
struct WalkRecord {
    std::vector<Shown> shown;
    std::vector<std::thread::id> shownThreads;
    std::vector<Frame> frames;
    std::vector<Bearing> bearings;
    std::vector<FloorEvent> floorEvents;
    std::vector<bool> visibilities;
    std::vector<ValidBlueDotErrorType> validTypes;
    // The displayed error against the walker's truth at the time each position was shown (metres), and
    // the filter's own error for each estimate.
    std::vector<double> shownErrors;
    std::vector<double> fusedErrors;
    size_t headingEstimates = 0;
    // Engine time from the filter's start to the walk's last record (seconds).
    double walkDuration_s = 0.0;
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(fraction * (values.size() - 1) + 0.5));
    return values[index];
}

// A shown position that started a slide: not a refresh, which repeats the last position with a later
// timestamp only.
bool startsASlide(const std::vector<Shown>& shown, size_t i) {
    if (i == 0) return true;
    const Position& a = shown[i - 1].position;
    const Position& b = shown[i].position;
    return a.getX() != b.getX() || a.getY() != b.getY() || a.getFloorId() != b.getFloorId() ||
           a.getAccuracy() != b.getAccuracy();
}

using TestSupport::CorridorCase;
using TestSupport::corridorWalk;
using TestSupport::kCorridorCases;

class BlueDotWalkTest : public testing::Test {
  protected:
    void SetUp() override {
        TestSupport::resetEngineForWalk();
        Current::property_id = StandardVenue::kPropertyId;
        Current::building_id = StandardVenue::kBuilding1;
        // The property's mode, as the service manager sets it when positioning starts.
        Current::positioning_mode = MODE_POSITIONING;
        // The venue as a building in service has it: calibrated, surveyed, walled, with predicted paths.
        venue_ = TestSupport::standardVenueInService();
        ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, StandardVenue::kBuilding1, nullptr, true),
                  nullptr);
    }
    void TearDown() override { TestSupport::resetEngineAfterWalk(); }

    WalkRecord run(const TestSupport::PFWalkSetup& setup) {
        RandomSeed::fixForTesting(11);
        ParticleMaxProb::getWeights().reset();
        // No user position is known before the walk: the first shown position goes to the animation
        // listener at once.
        Current::user_position.sync([] { Current::user_position.getMutable().reset(); });
        const SyntheticWalk walk = TestSupport::generatePFWalk(*venue_, setup);

        ManualClock clock(walk.startTime_ms - 1000.0);
        TestSupport::PFWalkPipeline pipeline(StandardVenue::kPropertyId, StandardVenue::kBuilding1, kFloor);
        EXPECT_TRUE(pipeline.configured());
        FloorChanges floorChanges;
        HeadingEstimates headingEstimates;
        pipeline.registries().registerFloorChangeListener(&floorChanges);
        pipeline.registries().registerHeadingEstimateListener(&headingEstimates);

        ShownPositions shown;
        AnimationFrames frames;
        TestSupport::RecordingVisibilityListener visibility;
        TestSupport::RecordingValidBlueDotCallback valid;
        Bearings bearings;
        // Routing as the facade constructs it: it also supplies the blue dot's predicted paths.
        RoutingManager routing(MapDataManager::getInstance());
        auto manager = std::make_unique<BlueDotManager>(&routing, &pipeline.registries());
        manager->setPositioningListener(&shown);
        manager->setPositionAnimationEventListener(&frames);
        manager->setPositionVisibilityListener(&visibility);
        manager->setValidBlueDotCallback(&valid);
        manager->setBearingListener(&bearings);
        EstimateRelay relay(*manager);

        double startedAt_ms = 0.0;
        pipeline.feed(
            walk, clock, walk.startTime_ms + setup.startAfter_ms,
            [&] {
                startedAt_ms = TimeHelper::unixTime_ms();
                pipeline.startService(setup, walk, clock, &relay, &relay);
            },
            nullptr);
        const double endedAt_ms = TimeHelper::unixTime_ms();
        EngineClock::waitUntilIdle();
        clock.advance(kSettle);
        EngineClock::waitUntilIdle();
        pipeline.stop();
        manager.reset();
        pipeline.registries().unRegisterFloorChangeListener(&floorChanges);
        pipeline.registries().unRegisterHeadingEstimateListener(&headingEstimates);

        WalkRecord record;
        record.shown = shown.shown.all();
        record.shownThreads = shown.threads.all();
        record.frames = frames.frames.all();
        record.bearings = bearings.calls.all();
        record.floorEvents = floorChanges.events.all();
        record.visibilities = visibility.visibilities.all();
        record.validTypes = valid.types.all();
        record.headingEstimates = headingEstimates.count.size();
        record.walkDuration_s = (endedAt_ms - startedAt_ms) / 1000.0;
        for (const Shown& s : record.shown) {
            const TestSupport::TruthSample& truth = walk.truthAt(s.at_ms);
            record.shownErrors.push_back(
                std::hypot(s.position.getX() - truth.x, s.position.getY() - truth.y));
        }
        for (const EstimateRelay::Point& p : relay.fusedPoints.all()) {
            const TestSupport::TruthSample& truth = walk.truthAt(p.at_ms);
            record.fusedErrors.push_back(std::hypot(p.x - truth.x, p.y - truth.y));
        }
        return record;
    }

    // Prints the walk's figures, so that a reader of the test log sees how the dot did.
    static void report(const char* name, const WalkRecord& record) {
        std::printf(
            "BlueDotWalk %s: valid-blue-dot states %zu (first %d), visibility calls %zu (last %s)\n", name,
            record.validTypes.size(),
            record.validTypes.empty() ? -1 : static_cast<int>(record.validTypes.front()),
            record.visibilities.size(),
            record.visibilities.empty() ? "none" : (record.visibilities.back() ? "visible" : "hidden"));
        size_t moves = 0;
        for (size_t i = 0; i < record.shown.size(); ++i) moves += startsASlide(record.shown, i) ? 1 : 0;
        size_t phone = 0;
        for (const Bearing& b : record.bearings) phone += b.kind == 'p' ? 1 : 0;
        const double duration = std::max(record.walkDuration_s, 1e-3);
        std::printf(
            "BlueDotWalk %s: shown positions %zu (%zu moves, the others refreshes), displayed error median "
            "%.2f m, 90th percentile %.2f m "
            "(filter alone: %zu estimates, median %.2f m); animation frames %zu; heading callbacks %zu "
            "(%.2f per second, phone heading %.2f per second) from %zu heading estimates (%.2f per "
            "second) over %.1f s; floor-change events %zu\n",
            name, record.shown.size(), moves, percentile(record.shownErrors, 0.5),
            percentile(record.shownErrors, 0.9), record.fusedErrors.size(),
            percentile(record.fusedErrors, 0.5), record.frames.size(), record.bearings.size(),
            record.bearings.size() / duration, phone / duration, record.headingEstimates,
            record.headingEstimates / duration, record.walkDuration_s, record.floorEvents.size());
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

// Every shown position is finite, in building 1 on one of its floors, inside the floor's outline and in
// no wall or piece of furniture of that floor.
void expectShownOnTheFloorOutOfWalls(TestSupport::VenueBuilder& venue, const WalkRecord& record) {
    TestSupport::BuildingBuilder& building = venue.building(StandardVenue::kBuilding1);
    for (size_t i = 0; i < record.shown.size(); ++i) {
        const Position& p = record.shown[i].position;
        SCOPED_TRACE("shown position " + std::to_string(i) + " at (" + std::to_string(p.getX()) + ", " +
                     std::to_string(p.getY()) + "), floor " + std::to_string(p.getFloorId()));
        ASSERT_TRUE(std::isfinite(p.getX()) && std::isfinite(p.getY()) && std::isfinite(p.getAccuracy()));
        EXPECT_EQ(p.getBuildingId(), StandardVenue::kBuilding1);
        const int floorNumber = p.getFloorId() - StandardVenue::kB1Floor0;
        ASSERT_TRUE(floorNumber >= 0 && floorNumber <= 2);
        const TestSupport::FloorBuilder& floor = building.floor(floorNumber);
        const TestSupport::XY point{p.getX(), p.getY()};
        EXPECT_TRUE(TestSupport::VenueGeometry::contains(floor.boundaryRing(), point));
        const int type = TestSupport::VenueHexGrid::classify(floor, venue.hexTypes(), point);
        EXPECT_NE(type, venue.hexTypes().wall);
        EXPECT_NE(type, venue.hexTypes().obstacle);
    }
}

// The shown floor changes only after the hub reported a floor change (its start or its occurrence).
void expectNoFloorChangeWithoutADetectedOne(const WalkRecord& record) {
    size_t event = 0;
    bool detected = false;
    for (size_t i = 1; i < record.shown.size(); ++i) {
        for (; event < record.floorEvents.size() && record.floorEvents[event].at_ms <= record.shown[i].at_ms;
             ++event) {
            const std::string kind = record.floorEvents[event].kind;
            if (kind == "started" || kind == "occurred") detected = true;
        }
        if (record.shown[i].position.getFloorId() == record.shown[i - 1].position.getFloorId()) continue;
        EXPECT_TRUE(detected) << "shown position " << i << " moved from floor "
                              << record.shown[i - 1].position.getFloorId() << " to "
                              << record.shown[i].position.getFloorId() << " with no floor change detected";
        detected = false;
    }
}

// The animation's frames, counted under the engine clock: every frame comes from the animation's timer
// thread (but the very first shown position, which goes to the listener directly while no user position
// is known), one every 33 ms while a slide runs. Each slide starts with a flagged frame at the first
// frame period after a shown position, and either runs its 38 frames, the last on the slide's target, or
// is followed at the next period by the first frame of the next slide.
void expectFramesAtTheAnimationTiming(const WalkRecord& record) {
    ASSERT_FALSE(record.shown.empty());
    const std::thread::id managerThread = record.shownThreads.front();
    std::vector<Frame> frames;
    size_t direct = 0;
    for (const Frame& f : record.frames) {
        if (f.thread == managerThread) {
            ++direct;
        } else {
            frames.push_back(f);
        }
    }
    EXPECT_EQ(direct, 1U);
    ASSERT_FALSE(frames.empty());
    ASSERT_TRUE(frames.front().isFirstFrame);

    std::vector<double> slideStarts;
    for (size_t i = 1; i < record.shown.size(); ++i) {
        if (startsASlide(record.shown, i)) slideStarts.push_back(record.shown[i].at_ms);
    }
    const auto shownWithinAPeriodBefore = [&](double at_ms) {
        return std::any_of(slideStarts.begin(), slideStarts.end(), [at_ms](double t) {
            return t <= at_ms + 1e-6 && t >= at_ms - kFramePeriod_ms - 1e-6;
        });
    };
    // The target of a slide whose first frame came at `at_ms`: the last position shown before it.
    const auto targetBefore = [&](double at_ms) -> const Position& {
        size_t last = 0;
        for (size_t i = 0; i < record.shown.size() && record.shown[i].at_ms <= at_ms; ++i) last = i;
        return record.shown[last].position;
    };

    size_t slides = 0;
    size_t completeSlides = 0;
    for (size_t begin = 0; begin < frames.size();) {
        size_t end = begin + 1;
        while (end < frames.size() && !frames[end].isFirstFrame) ++end;
        SCOPED_TRACE("slide " + std::to_string(slides) + " from " + std::to_string(frames[begin].at_ms));
        ++slides;
        EXPECT_TRUE(shownWithinAPeriodBefore(frames[begin].at_ms));
        for (size_t i = begin + 1; i < end; ++i) {
            EXPECT_NEAR(frames[i].at_ms - frames[i - 1].at_ms, kFramePeriod_ms, 1e-3) << "frame " << i;
        }
        const size_t count = end - begin;
        EXPECT_LE(count, kFramesPerSlide);
        if (count == kFramesPerSlide) {
            ++completeSlides;
            const Position& target = targetBefore(frames[begin].at_ms);
            EXPECT_NEAR(frames[end - 1].x, target.getX(), 1e-9);
            EXPECT_NEAR(frames[end - 1].y, target.getY(), 1e-9);
        } else {
            ASSERT_LT(end, frames.size()) << "the last slide ended early, after " << count << " frames";
            EXPECT_NEAR(frames[end].at_ms - frames[end - 1].at_ms, kFramePeriod_ms, 1e-3)
                << "a slide ended after " << count << " frames without a following slide";
        }
        begin = end;
    }
    // Every shown position after the first starts a slide within one frame period.
    for (const double t : slideStarts) {
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(),
                                [t](const Frame& f) {
                                    return f.isFirstFrame && f.at_ms >= t - 1e-6 &&
                                           f.at_ms <= t + kFramePeriod_ms + 1e-6;
                                }))
            << "no slide after the position shown at " << t;
    }
    EXPECT_GE(completeSlides, 1U);
    std::printf("BlueDotWalk animation: %zu slides, %zu of them complete, %zu frames\n", slides,
                completeSlides, frames.size());
}

// The host hears headings at a small fraction of the rate of the hub's heading estimates, each one
// finite; the valid-blue-dot state is reported once, and the dot is left visible exactly when it is valid.
void expectHeadingsAndValidity(const WalkRecord& record) {
    for (const Bearing& b : record.bearings)
        EXPECT_TRUE(std::isfinite(b.value)) << b.kind << " at " << b.at_ms;
    ASSERT_GT(record.walkDuration_s, 0.0);
    EXPECT_LT(static_cast<double>(record.bearings.size()) / record.walkDuration_s, 5.0);
    EXPECT_LT(2 * record.bearings.size(), record.headingEstimates);
    ASSERT_EQ(record.validTypes.size(), 1U);
    ASSERT_FALSE(record.visibilities.empty());
    EXPECT_EQ(record.visibilities.back(), record.validTypes.front() == BLUE_DOT_NO_ERROR);
}

// What the blue dot must keep on every corridor walk, at 100 Hz and 50 Hz motion and without a barometer:
// shown positions on the floor and out of walls, no floor change without a detected one, the animation's
// timing, a valid and visible dot, and heading callbacks at far less than the dead-reckoning rate.
TEST_F(BlueDotWalkTest, CorridorWalkShowsTheDotOnTheFloorOutOfWallsWithTheAnimationTiming) {
    for (const CorridorCase& c : kCorridorCases) {
        SCOPED_TRACE(c.name);
        const WalkRecord record = run(corridorWalk(c.motionRate_hz, c.barometerRate_hz));
        report(c.name, record);
        ASSERT_GE(record.shown.size(), 20U);
        expectShownOnTheFloorOutOfWalls(*venue_, record);
        expectNoFloorChangeWithoutADetectedOne(record);
        expectFramesAtTheAnimationTiming(record);
        expectHeadingsAndValidity(record);
    }
}

// The displayed error's median stays under 2 m on every corridor walk. Measured (seeds fixed, one thread)
// on the venue in service, the phone in the hand: 1.33 m / 0.90 m / 1.37 m (100 Hz / 50 Hz / no
// barometer), 90th percentile 6.1 m / 5.5 m / 6.0 m, while the filter's own estimates lie 4.8 to 5.3 m
// from the walker (median). With the predicted paths that venue configures, the dot leaves free mode and
// is carried along the corridor's line of sight step by step; what is left is the filter's lag along the
// corridor (see the particle filter's walk tests), which sets where each new path starts.
TEST_F(BlueDotWalkTest, CorridorWalkKeepsTheDisplayedErrorMedianUnderTwoMetres) {
    for (const CorridorCase& c : kCorridorCases) {
        SCOPED_TRACE(c.name);
        const WalkRecord record = run(corridorWalk(c.motionRate_hz, c.barometerRate_hz));
        report(c.name, record);
        ASSERT_FALSE(record.shownErrors.empty());
        EXPECT_LT(percentile(record.shownErrors, 0.5), 2.0);
    }
}

}  // namespace
}  // namespace VelnoraCpp
