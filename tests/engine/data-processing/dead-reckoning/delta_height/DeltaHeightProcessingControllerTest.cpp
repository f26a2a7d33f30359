/*
 * Drives a DeltaHeightProcessingController through its calls and checks what it returns, what its
 * listeners hear and what reaches its validator. TestController supplies the overrides,
 * RecordingValidator replaces the map check where a test wants to see the request, and the fixture
 * holds the registries and recorder that controllers are wired to. Tests that need a history build
 * the controller first and then broadcast positions and steps, so that its classifier receives
 * them. Floor changes and relative heights reach the recorder through the controller's queue,
 * which must be flushed before reading; vertical state changes are announced within the call.
 */
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightProcessingController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightValidator.h"
#include "tests/engine/data-processing/dead-reckoning/delta_height/ControllerTestSupport.h"

namespace VelnoraCpp {
namespace {

using TestSupport::FloorChangeRecorder;
using TestSupport::stackPosition;
using TestSupport::StackVenue;
using Calls = std::vector<std::string>;

// Keeps what it was asked and answers what it is told.
class RecordingValidator : public IDeltaHeightValidator {
  public:
    // Repeated calls stay separate entries, so a test can tell one forwarded building from two.
    void setPropertyBuilding(int32_t propertyId, int32_t buildingId) override {
        buildings.emplace_back(propertyId, buildingId);
    }
    // Stores a copy of the params, so a test can still inspect them after the call has returned.
    // While `answer` is left empty, as in the tests here, the change counts as rejected.
    std::optional<FloorChange> validateFloorChange(PossibleFloorChangeParams& params) override {
        asked.push_back(params);
        return answer;
    }

    std::vector<std::pair<int32_t, int32_t>> buildings;
    std::vector<PossibleFloorChangeParams> asked;
    std::optional<FloorChange> answer;
};

// The controller base with no tracker: the barometer as its source.
class TestController final : public DeltaHeightProcessingController {
  public:
    // One registries object fills both registry parameters, and the null first argument is the
    // absent tracker. The classifier and validator are handed over, while the registries and
    // listeners stay with the caller and must outlive the controller.
    TestController(TestSupport::RecordingRegistries* registries, IRelativeHeightChangeListener* heights,
                   IPossibleFloorChangeListener* floorChanges,
                   std::unique_ptr<DeltaHeightClassifier> classifier,
                   std::unique_ptr<IDeltaHeightValidator> validator)
        : DeltaHeightProcessingController(nullptr, registries, registries, heights, floorChanges,
                                          std::move(classifier), std::move(validator)) {}
    // The flag goes up in the derived destructor, before the base class starts its own teardown.
    ~TestController() override { beingDestroyed_ = true; }

    bool isBeingDestroyed() const override { return beingDestroyed_; }
    RelativeHeightChangeSource getSource() const override { return RelativeHeightChangeSource::BAROMETER; }
    // Adds nothing to the base's counting; the tests call it to read the number of steps the
    // classifier has seen.
    int32_t getNumSteps(double startTime, double endTime) const override {
        return DeltaHeightProcessingController::getNumSteps(startTime, endTime);
    }
    // With no tracker to ask, the expected status is an empty optional.
    std::optional<StableHeightChangeEvent> getTransitionStatus() override {
        return transitionStatusOf(nullptr);
    }

    // The controller keeps ownership, so the pointer must not be used once the controller is gone.
    DeltaHeightClassifier* getClassifier() { return classifier.get(); }

  private:
    std::atomic<bool> beingDestroyed_{false};
};

// Tests hold their controller in a local variable, so it is destroyed before the registries and
// the recorder it points to, which are members of the fixture.
class DeltaHeightProcessingControllerTest : public TestSupport::StackVenueFixture {
  protected:
    // kNone passes a null validator, kBarometric the real DeltaHeightValidator working on the
    // stack venue, and kRecording the double above, which tests reach through recordingValidator_.
    enum class Validator { kNone, kBarometric, kRecording };

    // A controller with a classifier (optional), a validator of the kind given and the recorder as its
    // listeners (the possible-floor-change one optional), set to the stack venue.
    std::unique_ptr<TestController> make(bool withClassifier, Validator kind,
                                         bool withFloorChangeListener = true) {
        std::unique_ptr<IDeltaHeightValidator> validator;
        // Cleared first, so that no pointer to an earlier controller's validator is left behind
        // when another kind is asked for.
        recordingValidator_ = nullptr;
        if (kind == Validator::kBarometric) validator = std::make_unique<DeltaHeightValidator>();
        if (kind == Validator::kRecording) {
            auto recording = std::make_unique<RecordingValidator>();
            // The raw pointer has to be taken before the move, which leaves `recording` empty.
            recordingValidator_ = recording.get();
            validator = std::move(recording);
        }
        auto controller = std::make_unique<TestController>(
            &registries_, &recorder_, withFloorChangeListener ? &recorder_ : nullptr,
            withClassifier ? std::make_unique<DeltaHeightClassifier>(nullptr, &registries_, &registries_)
                           : nullptr,
            std::move(validator));
        // The controller passes the building on to its validator. Without it the real validator
        // has no floors to match a height against and rejects the change.
        controller->setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
        return controller;
    }

    // The user walks the corridor of floor 1 from 0 s to 40 s, a step every 1.2 s after the first.
    void walkOnFloorOne() {
        // One position per second, 41 in total, so a time within the walk is at most 500 ms away
        // from a position.
        for (double t = 0.0; t <= 40000.0; t += 1000.0) {
            registries_.broadcastPosition(stackPosition(1, StackVenue::kCorridor, 5.0F, t));
        }
        // Steps fall at 1200, 2400 and so on up to 30000 ms, so an event from 0 to 31250 ms covers
        // all 25 of them.
        for (int i = 1; i <= 25; ++i) registries_.broadcastStep(1200.0 * i);
    }

    TestSupport::RecordingRegistries registries_;
    FloorChangeRecorder recorder_;
    // Not an owner: the validator belongs to the controller made last, and the pointer is valid
    // only while that controller lives.
    RecordingValidator* recordingValidator_ = nullptr;
};

TEST_F(DeltaHeightProcessingControllerTest, AMovementIsAnnouncedOnlyWhenTheMapConfirmsItsStart) {
    struct Case {
        const char* name;
        Direction direction;
        float deltaHeight;
        bool walked;  // positions and steps on floor 1 before the change
        bool announced;
        Calls calls;
    };
    const Case cases[] = {
        {"an up start near the stairs", DIRECTION_UP, 2.0F, true, true, {"started UP"}},
        {"a down start near the stairs", DIRECTION_DOWN, -2.0F, true, true, {"started DOWN"}},
        {"an up start of 0.8 m", DIRECTION_UP, 0.8F, true, false, {}},
        {"an up start while the user's floor is unknown", DIRECTION_UP, 2.0F, false, false, {}},
        {"a real end", DIRECTION_HORIZONTAL, 0.0F, false, true, {"ended valid"}},
        {"a false transition", DIRECTION_HORIZONTAL, -10.0F, true, true, {"ended invalid"}},
        {"no such direction", static_cast<Direction>(2), 2.0F, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The registries are shared by the rows, so each row needs a new controller; otherwise the
        // row with the unknown floor would inherit the walks before it. The recorder is declared
        // first so that it outlives the controller that points to it.
        FloorChangeRecorder recorder;
        auto controller = std::make_unique<TestController>(
            &registries_, &recorder, &recorder,
            std::make_unique<DeltaHeightClassifier>(nullptr, &registries_, &registries_),
            std::make_unique<DeltaHeightValidator>());
        controller->setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
        if (c.walked) walkOnFloorOne();
        // The event lies inside the 40 s walk and lasts 12.5 s, so a 2 m rise means 0.16 m/s, the
        // speed of the stairs in the tests below.
        const StableHeightChangeEvent event(c.deltaHeight, 0.25F, 10000.0, 22500.0);
        EXPECT_EQ(controller->onVerticalStateChange(c.direction, event), c.announced);
        // The announcement has run by the time the call returns.
        EXPECT_EQ(recorder.calls(), c.calls);
        if (c.direction == DIRECTION_HORIZONTAL) {
            ASSERT_EQ(recorder.validities().size(), 1U);
            EXPECT_EQ(recorder.validities()[0].startTime, 10000.0);
            EXPECT_EQ(recorder.validities()[0].endTime, 22500.0);
        }
    }
}

// The UP event is the same one that the table above announces after a walk, so here the missing
// listener is what turns the answer to false.
TEST_F(DeltaHeightProcessingControllerTest, WithoutAFloorChangeListenerNothingIsAnnounced) {
    auto controller = make(true, Validator::kBarometric, /*withFloorChangeListener=*/false);
    walkOnFloorOne();
    const StableHeightChangeEvent event(2.0F, 0.25F, 10000.0, 22500.0);
    for (Direction direction : {DIRECTION_UP, DIRECTION_DOWN, DIRECTION_HORIZONTAL}) {
        SCOPED_TRACE(direction);
        EXPECT_FALSE(controller->onVerticalStateChange(direction, event));
    }
}

// Both changes run at 0.16 m/s (5 m in 31.25 s, 3 m in 18.75 s), so the height decides and not the
// speed. Floors are 5 m apart, and 3 m covers only 60 % of that.
TEST_F(DeltaHeightProcessingControllerTest, SettledChangesBecomeFloorChanges) {
    auto controller = make(true, Validator::kBarometric);
    walkOnFloorOne();
    // 5 m up in 25 steps at 0.16 m/s: the stairs to floor 2.
    EXPECT_TRUE(controller->onStableHeightChange(StableHeightChangeEvent(5.0F, 0.25F, 0.0, 31250.0)));
    // 3 m reaches no floor: rejected, and nobody is told.
    EXPECT_FALSE(controller->onStableHeightChange(StableHeightChangeEvent(3.0F, 0.25F, 0.0, 18750.0)));
    // The change is delivered on the queue, so reading the recorder before the flush could find it
    // empty.
    controller->getExecutor()->flush();
    EXPECT_EQ(recorder_.calls(), (Calls{"occurred"}));
    const std::vector<FloorChange> changes = recorder_.changes();
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes[0].direction, FloorChange::UP);
    // Every floor with a way up is a start candidate, each reaching the floor above by the stairs.
    std::vector<int32_t> from;
    // Having walked on floor 1 does not narrow the candidates. Floors 0, 1 and 2 qualify, while
    // floor 3 is the top and has nothing above it.
    for (const auto& detail : changes[0].details) {
        from.push_back(detail->fromFloorNumber);
        EXPECT_EQ(detail->toFloorNumber, detail->fromFloorNumber + 1);
        EXPECT_EQ(detail->toFloorId, StackVenue::floorId(detail->toFloorNumber));
        EXPECT_EQ(detail->getMaximalTransitionType(), FloorChangeType::STAIRS);
        EXPECT_NE(detail->transitionSequence.getStartNode(), nullptr);
        EXPECT_NE(detail->transitionSequence.getEndNode(), nullptr);
    }
    // The order of the details is not part of what is tested, so the floors are sorted before the
    // comparison.
    std::sort(from.begin(), from.end());
    EXPECT_EQ(from, (std::vector<int32_t>{0, 1, 2}));

    // Asked directly, the same change is returned to the caller and no listener hears of it.
    const std::optional<FloorChange> direct =
        controller->onPossibleStableHeightChange(StableHeightChangeEvent(5.0F, 0.25F, 0.0, 31250.0));
    ASSERT_TRUE(direct.has_value());
    EXPECT_EQ(direct->details.size(), 3U);
    // Flushed again so that an announcement queued by mistake would show up; the count must stay
    // at the one call made earlier.
    controller->getExecutor()->flush();
    EXPECT_EQ(recorder_.calls().size(), 1U);
}

// The true from onStableHeightChange() means that an invalid end was reported, not that a floor
// change was found. onPossibleStableHeightChange() answers its caller alone, so it returns an
// empty optional and adds no second call.
TEST_F(DeltaHeightProcessingControllerTest, WithoutAValidatorASettledChangeEndsInvalid) {
    auto controller = make(true, Validator::kNone);
    walkOnFloorOne();
    EXPECT_TRUE(controller->onStableHeightChange(StableHeightChangeEvent(5.0F, 0.25F, 1000.0, 31250.0)));
    EXPECT_FALSE(controller->onPossibleStableHeightChange(StableHeightChangeEvent(5.0F, 1000.0, 31250.0)));
    controller->getExecutor()->flush();
    EXPECT_EQ(recorder_.calls(), (Calls{"ended invalid"}));
    EXPECT_EQ(recorder_.validities().at(0).startTime, 1000.0);
    EXPECT_EQ(recorder_.validities().at(0).endTime, 31250.0);
}

TEST_F(DeltaHeightProcessingControllerTest, TheValidatorGetsTheClassificationAndTheClosestPositions) {
    const StableHeightChangeEvent event(5.0F, 0.25F, 3000.0, 31250.0);
    {
        SCOPED_TRACE("with a classifier");
        auto controller = make(true, Validator::kRecording);
        walkOnFloorOne();
        // The return value is ignored, since the double answers with an empty optional; only the
        // recorded request matters.
        controller->onPossibleStableHeightChange(event);
        ASSERT_EQ(recordingValidator_->asked.size(), 1U);
        const PossibleFloorChangeParams& asked = recordingValidator_->asked[0];
        EXPECT_EQ(asked.source, RelativeHeightChangeSource::BAROMETER);
        EXPECT_EQ(asked.event.startTime, 3000.0);
        // Relies on the classifier giving equal weights when it is asked about the same event
        // twice.
        EXPECT_EQ(asked.floorTypeWeights, controller->getClassifier()->determineDeltaHeightType(event));
        ASSERT_NE(asked.startPosition, nullptr);
        ASSERT_NE(asked.endPosition, nullptr);
        EXPECT_EQ(asked.startPosition->getTimestamp(), 3000.0);
        // The event ends at 31250 ms. The position at 31000 is 250 ms away and the one at 32000 is
        // 750 ms away, so the earlier one is passed on.
        EXPECT_EQ(asked.endPosition->getTimestamp(), 31000.0);
        EXPECT_EQ(
            recordingValidator_->buildings,
            (std::vector<std::pair<int32_t, int32_t>>{{StackVenue::kPropertyId, StackVenue::kBuilding}}));
    }
    {
        SCOPED_TRACE("without a classifier: uniform weights, the current user position as the end");
        auto controller = make(false, Validator::kRecording);
        controller->onPossibleStableHeightChange(event);
        // The user position is global state and is set between the two calls, so the first request
        // sees none and the second sees this one. Its time of 99 ms is far from the event's end,
        // which shows that the current position is taken whatever its age.
        Current::user_position.set(*stackPosition(2, StackVenue::kCorridor, 4.0F, 99.0));
        controller->onPossibleStableHeightChange(event);
        ASSERT_EQ(recordingValidator_->asked.size(), 2U);
        // Without a classifier there is a single entry, keyed -1 in place of a floor id.
        const FloorDeltaHeightTypeWeights uniform{
            {-1, DeltaHeightClassifier::uniformDeltaHeightTypeWeights()}};
        for (const PossibleFloorChangeParams& asked : recordingValidator_->asked) {
            EXPECT_EQ(asked.floorTypeWeights, uniform);
            EXPECT_EQ(asked.startPosition, nullptr);
        }
        EXPECT_EQ(recordingValidator_->asked[0].endPosition, nullptr);
        ASSERT_NE(recordingValidator_->asked[1].endPosition, nullptr);
        EXPECT_EQ(recordingValidator_->asked[1].endPosition->getFloorId(), StackVenue::floorId(2));
        EXPECT_EQ(recordingValidator_->asked[1].endPosition->getTimestamp(), 99.0);
        EXPECT_EQ(controller->getNumSteps(0.0, 1e9), 0);
    }
}

// Four heights go in and two come out, in their order. A NaN height or an infinite timestamp is
// enough on its own to drop a sample: 0.7 m is a good height and still does not arrive.
TEST_F(DeltaHeightProcessingControllerTest, RelativeHeightsAreForwardedUnchangedAndBrokenOnesDropped) {
    auto controller = make(true, Validator::kBarometric);
    controller->onRelativeHeightChange(RelativeHeightChangeSource::BAROMETER, 0.5F, 1000.0);
    controller->onRelativeHeightChange(RelativeHeightChangeSource::BAROMETER,
                                       std::numeric_limits<float>::quiet_NaN(), 1100.0);
    controller->onRelativeHeightChange(RelativeHeightChangeSource::BAROMETER, 0.7F,
                                       std::numeric_limits<double>::infinity());
    controller->onRelativeHeightChange(RelativeHeightChangeSource::BAROMETER, -1.25F, 1200.0);
    controller->getExecutor()->flush();
    const std::vector<FloorChangeRecorder::Height> heights = recorder_.heights();
    ASSERT_EQ(heights.size(), 2U);
    EXPECT_EQ(heights[0].deltaHeight, 0.5F);
    EXPECT_EQ(heights[0].timestamp, 1000.0);
    EXPECT_EQ(heights[1].deltaHeight, -1.25F);
    EXPECT_EQ(heights[1].timestamp, 1200.0);
}

TEST_F(DeltaHeightProcessingControllerTest, StepCountsComeFromTheClassifierAndTheQueueIsNamed) {
    auto controller = make(true, Validator::kBarometric);
    walkOnFloorOne();
    // The steps at 1200, 2400, 3600, 4800 and 6000 ms are counted, so a step exactly at the end
    // time belongs to the range.
    EXPECT_EQ(controller->getNumSteps(0.0, 6000.0), 5);
    EXPECT_EQ(controller->getLogTag(), "DeltaHeightProcessingController:");
    EXPECT_FALSE(controller->getTransitionStatus().has_value());
    // The shared table of queues is visible only inside the callback, so the pointer is copied out
    // for the comparison. The queue is registered under the same text as the log tag.
    SerialExecutionQueue* named = nullptr;
    SerialExecutionQueue::Queues.read([&](const auto& queues) {
        const auto found = queues.find("DeltaHeightProcessingController:");
        if (found != queues.end()) named = found->second;
    });
    EXPECT_EQ(named, controller->getExecutor());
}

}  // namespace
}  // namespace VelnoraCpp
