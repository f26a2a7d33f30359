// The turn detector fed steps through a step channel, as the hub broadcasts them.

#include "engine/data-processing/dead-reckoning/TurnDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "engine/data-processing/dead-reckoning/OnTurnDetectedListener.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/Turn.h"
#include "engine/utils/tools/Observable.h"

namespace VelnoraCpp {
namespace {

constexpr double kStart_ms = 1796083200000.0;

class TurnRecorder : public OnTurnDetectedListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onTurnDetected(std::shared_ptr<const Turn> turn) override {
        std::lock_guard<std::mutex> lock(mutex_);
        turns.push_back(std::move(turn));
    }
    void onMotionTypeStateChange(TurnDetector::MotionType motionType) override {
        std::lock_guard<std::mutex> lock(mutex_);
        motionTypes.push_back(motionType);
    }
    std::vector<std::shared_ptr<const Turn>> turns;
    std::vector<TurnDetector::MotionType> motionTypes;

  private:
    std::mutex mutex_;
};

// The heading change in radians that the detector reads back as exactly `degrees` (when one exists within
// a few units in the last place; else the nearest).
float radiansFor(float degrees) {
    float g = degrees / 57.295776F;
    for (int i = 0; i < 16 && g * 57.295776F != degrees; ++i) {
        g = std::nextafter(g, g * 57.295776F < degrees ? INFINITY : -INFINITY);
    }
    return g;
}

// Broadcasts one step per heading change (degrees), 500 ms apart, 0.7 m long.
class StepFeed {
  public:
    explicit StepFeed(Observable<RealTimeStepListener>& channel) : channel_(channel) {}
    void walk(const std::vector<float>& degrees) {
        for (const float d : degrees) {
            auto step = std::make_shared<Step>();
            step->deltaGyro = radiansFor(d);
            step->stepLength = 0.7F;
            step->unixTime_ms = kStart_ms + 500.0 * count_++;
            std::shared_ptr<const Step> shared = step;
            channel_.broadcast([&](RealTimeStepListener& listener) { listener.onRealTimeStep(shared); });
        }
    }
    void straight(int steps) { walk(std::vector<float>(static_cast<size_t>(steps), 0.0F)); }

  private:
    Observable<RealTimeStepListener>& channel_;
    int count_ = 0;
};

// A detector on its own step and placement channels, reporting to a recorder.
struct Rig {
    Rig() : detector(&steps, &placements), feed(steps) { detector.setOnTurnDetectedListener(&recorder); }
    Observable<RealTimeStepListener> steps{"test:Step"};
    Observable<IPlacementChangeListener> placements{"test:Placement"};
    TurnRecorder recorder;
    TurnDetector detector;
    StepFeed feed;
};

TEST(TurnDetectorTest, RunsOfThirtyDegreesOrMoreAreTurnsAndLongOnesAreSplitAtNinety) {
    using MT = TurnDetector::MotionType;
    struct Case {
        const char* name;
        std::vector<float> turning;
        size_t turns;
        // Turn events (two segments each) of the reported turn.
        size_t events;
        float rotationDeg;
        std::vector<MT> motionTypes;
    };
    const Case cases[] = {
        {"29.9 degrees", {14.95F, 14.95F}, 0, 0, 0.0F, {}},
        // Under way at the second turning step (the newest value is not smoothed yet), then 25 degrees
        // with the first straight step, and the full 30 with the second, which reports the turn.
        {"30 degrees", {15.0F, 15.0F}, 1, 1, 30.0F, {MT::TURN_MOTION, MT::STRAIGHT_MOTION}},
        {"-30 degrees, a left turn", {-15.0F, -15.0F}, 1, 1, -30.0F, {MT::TURN_MOTION, MT::STRAIGHT_MOTION}},
        // Reported at the first straight step, before the last 10 degrees of smoothing arrive.
        {"180 degrees", {30, 30, 30, 30, 30, 30}, 1, 1, 170.0F, {MT::TURN_MOTION, MT::STRAIGHT_MOTION}},
        // Two events of at least 90 degrees; the tail of about 13 degrees gives none.
        {"200 degrees", std::vector<float>(10, 20.0F), 1, 2, 193.33F, {MT::TURN_MOTION, MT::STRAIGHT_MOTION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        EXPECT_EQ(rig.steps.getNumObservers(), 1u);
        rig.feed.straight(3);
        rig.feed.walk(c.turning);
        rig.feed.straight(4);
        rig.detector.getNumBufferedSteps();
        ASSERT_EQ(rig.recorder.turns.size(), c.turns);
        EXPECT_EQ(rig.recorder.motionTypes, c.motionTypes);
        if (c.turns == 0) continue;
        const Turn& turn = *rig.recorder.turns[0];
        EXPECT_EQ(turn.segments.size(), 2 * c.events);
        EXPECT_NEAR(turn.rotation, c.rotationDeg * 0.017453292F, 1e-3F);
        EXPECT_LE(turn.startTime_ms, kStart_ms + 500.0 * 3);
        EXPECT_GE(turn.endTime_ms, kStart_ms + 500.0 * (3 + c.turning.size() - 1));
        EXPECT_DOUBLE_EQ(turn.halfDuration_ms, (turn.endTime_ms - turn.startTime_ms) / 2);
        float distance = 0.0F;
        for (const Turn::TurnSegment& segment : turn.segments) distance += segment.distance;
        EXPECT_FLOAT_EQ(distance, 0.7F * static_cast<float>(turn.getNumSteps()));
        // The first segment of a turn keeps the heading before it, roughly: it points less than the
        // whole rotation away, to the same side.
        EXPECT_LE(std::abs(turn.segments.front().heading), std::abs(turn.rotation));
        EXPECT_GE(turn.segments.front().heading * turn.rotation, 0.0F);
    }
}

TEST(TurnDetectorTest, TheDetectorLeavesItsChannelsWhenDestroyed) {
    Observable<RealTimeStepListener> steps("test:Step");
    Observable<IPlacementChangeListener> placements("test:Placement");
    { TurnDetector detector(&steps, &placements); }
    EXPECT_EQ(steps.getNumObservers(), 0u);
    EXPECT_EQ(placements.getNumObservers(), 0u);
}

TEST(TurnDetectorTest, APlacementChangeMakesTheMotionUnknownUntilTheNextStep) {
    Rig rig;
    rig.feed.straight(4);
    rig.placements.broadcast([](IPlacementChangeListener& listener) { listener.onPlacementChange(nullptr); });
    rig.feed.straight(1);
    rig.detector.getNumBufferedSteps();
    EXPECT_EQ(rig.recorder.motionTypes, (std::vector<TurnDetector::MotionType>{
                                            TurnDetector::UNKNOWN_MOTION, TurnDetector::STRAIGHT_MOTION}));
    EXPECT_EQ(TurnDetector::debugMotionType(TurnDetector::UNKNOWN_MOTION), "UNKNOWN_MOTION");
    EXPECT_EQ(TurnDetector::debugMotionType(static_cast<TurnDetector::MotionType>(7)), "UNKNOWN_MOTION");
}

TEST(TurnDetectorTest, TheStepListStaysShortOnALongStraightWalkAndTurnsAreStillFound) {
    Rig rig;
    // A wobbly straight walk: each step's heading change ±3 degrees.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> wobble(-3.0F, 3.0F);
    std::vector<float> straight(3000);
    for (float& d : straight) d = wobble(rng);
    size_t most = 0;
    for (size_t i = 0; i < straight.size(); i += 100) {
        rig.feed.walk(std::vector<float>(straight.begin() + static_cast<long>(i),
                                         straight.begin() + static_cast<long>(i) + 100));
        most = std::max(most, rig.detector.getNumBufferedSteps());
    }
    EXPECT_TRUE(rig.recorder.turns.empty());
    EXPECT_LT(most, 40u);
    // A right-angle turn after it is found as before.
    rig.feed.walk({30, 30, 30});
    rig.feed.straight(3);
    rig.detector.getNumBufferedSteps();
    ASSERT_EQ(rig.recorder.turns.size(), 1u);
    EXPECT_NEAR(rig.recorder.turns[0]->rotation, 1.5708F, 0.2F);
}

}  // namespace
}  // namespace VelnoraCpp
