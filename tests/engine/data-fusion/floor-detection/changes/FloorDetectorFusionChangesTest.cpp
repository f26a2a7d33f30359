#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "tests/engine/data-fusion/floor-detection/fusion/FloorFusionTestSupport.h"
#include "tests/support/InternalStateRecord.h"
#include "tests/support/LogText.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

using TestSupport::FloorFusionFixture;
using TestSupport::StandardVenue;

using TestSupport::asDoubles;

// Floor changes of the standard building 1 (floors 10, 11, 12 with numbers 0, 1, 2): stairs 101 (10-11)
// and 102 (11-12), elevator 103 (10-11), all reversible; the stairs nodes lie at (37, 13) on every floor.
class FloorDetectorFusionChangesTest : public FloorFusionFixture {
  protected:
    static constexpr int kStairs01 = StandardVenue::kB1StairsUp0;
    static constexpr int kStairs12 = StandardVenue::kB1StairsUp1;
    static constexpr int kElevator01 = StandardVenue::kB1ElevatorUp0;
    static constexpr int kStairsNode1 = StandardVenue::b1Node(1, StandardVenue::kB1Stairs);

    void SetUp() override {
        FloorFusionFixture::SetUp();
        installBuilding();
        Current::algorithm_service_init = true;
    }

    static std::shared_ptr<BuildingDataPos> building() {
        return MapDataManager::getInstance()->getCachedBuildingDataPos(kBuilding);
    }
    static std::shared_ptr<Transition> transition(int id) {
        return building()->getBuildingTransitions()->getTransitions().get(id);
    }
    // A candidate floor of a change, reached through `transitions` (their arrival node on `to` as the
    // sequence's end node), with probability `p` and the kind `kind` certain.
    static std::shared_ptr<FloorChangeDetail> candidate(
        int from, int to, double p, const std::vector<std::shared_ptr<Transition>>& transitions,
        FloorChangeType kind = FloorChangeType::STAIRS) {
        const auto number = [](int floorId) { return floorId - StandardVenue::kB1Floor0; };
        auto detail = std::make_shared<FloorChangeDetail>(from, number(from), to, number(to), Prob(p));
        detail->typeProbs[kind] = Prob(1.0);
        for (const std::shared_ptr<Transition>& t : transitions) detail->transitionSequence.addTransition(t);
        if (!transitions.empty() && transitions.back() != nullptr) {
            const std::shared_ptr<Transition>& last = transitions.back();
            if (const std::shared_ptr<Node> end = building()->getNode(
                    last->getEndFloorId() == to ? last->getEndNodeId() : last->getStartNodeId())) {
                detail->transitionSequence.setEndNode(*end);
            }
        }
        return detail;
    }
    static FloorChange changeUp(double start, double end,
                                std::vector<std::shared_ptr<FloorChangeDetail>> details) {
        FloorChange change(FloorChange::UP, start, end, 4.5f);
        change.details = std::move(details);
        return change;
    }
    // A rise from floor 0 with candidates to floor 1 (0.6, by the stairs) and floor 2 (0.2, by both
    // stairs), 1 s to 8 s after `t`.
    static FloorChange toFloors1And2(double t) {
        return changeUp(t + 1000.0, t + 8000.0,
                        {candidate(kFloor0, kFloor1, 0.6, {transition(kStairs01)}),
                         candidate(kFloor0, kFloor2, 0.2, {transition(kStairs01), transition(kStairs12)})});
    }
    static void noUserPosition() {
        Current::user_position.sync([] { Current::user_position.getMutable().reset(); });
    }
    static void userAt(int floorId, double x, double y) {
        Current::user_position.set(Position(kProperty, kBuilding, floorId, x, y, 5.0f, now()));
    }
    // The user says they are on floor 0 at the stairs: the filter starts there and the buffers hold floor
    // 0 alone.
    void startOnFloor0() {
        userAt(kFloor0, 37.0, 13.0);
        fusion().processUserInput(kFloor0, true, at(37.0, 13.0, 5.0f));
        settle();
        ASSERT_EQ(init_.count(), 1u);
        filterRunsOn(kFloor0);
    }
    void occur(const FloorChange& change) {
        fusion().onPossibleFloorChangeOccurred(change);
        settle();
    }

    // Outlives the developer manager's reset in TearDown.
    TestSupport::ToastSink toasts_;
};

// Two candidates, to floors 1 and 2 with weights 0.6 and 0.2, replace the buffers' evidence by 0.75 and
// 0.25; the buffers decide floor 1, whose stairs end on floor 1, so the filter starts there (source
// BAROMETER, 7.5 m, at the change's end), and the user is asked once to confirm the move from floor 0.
TEST_F(FloorDetectorFusionChangesTest, AFloorChangeInitialisesAtTheEndOfItsTransitionAndAsksOnce) {
    DeveloperParams::enable_toasts = true;
    DeveloperParams::toast_barometer = true;
    DeveloperManager::getInstance()->setTestingModuleCallback(&toasts_);
    startOnFloor0();
    const double t = now();
    occur(toFloors1And2(t));

    EXPECT_EQ(asDoubles(peer().bufferProbs()), (std::map<int32_t, double>{{kFloor1, 0.75}, {kFloor2, 0.25}}));
    EXPECT_EQ(peer().bufferFloor(), kFloor1);
    const std::vector<AlgorithmInitializationEvent> events = init_.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].source, BAROMETER);
    EXPECT_EQ(events[1].zone.getFloorId(), kFloor1);
    EXPECT_NEAR(events[1].accuracy.getAccuracy(), 7.5f, 1e-4f);
    EXPECT_DOUBLE_EQ(events[1].accuracy.getX(), 37.0);
    EXPECT_DOUBLE_EQ(events[1].accuracy.getY(), 13.0);
    EXPECT_DOUBLE_EQ(events[1].time, t + 8000.0);
    EXPECT_EQ(peer().curFloorId(), kFloor1);

    const std::vector<std::shared_ptr<ZoneChangeConfirmationRequest>> requests = requests_.zoneChanges();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->getPreviousZone()->getFloorId(), kFloor0);
    EXPECT_EQ(requests[0]->getNewZone()->getFloorId(), kFloor1);
    EXPECT_EQ(requests[0]->getNewZone()->getBuildingId(), kBuilding);

    // The change is recorded from the floor it started on, with the probabilities it started with.
    const std::vector<FloorChangeEvent> history = peer().history();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].fromFloorId, kFloor0);
    EXPECT_EQ(history[1].toFloorId, kFloor1);
    EXPECT_EQ(asDoubles(history[1].fromProbs), (std::map<int32_t, double>{{kFloor0, 1.0}}));

    DeveloperManager::getInstance()->flush();
    EXPECT_EQ(toasts_.toasts(),
              (std::vector<std::string>{"Floor change triggered (Barometer): STAIRS -> UP (dH = "
                                        "4.50 m ) [G -> L1] ",
                                        "Floor change occured (Barometer) "}));

    // A later change that ends on the floor it started from (floor 1) asks nothing.
    occur(changeUp(t + 20000.0, t + 28000.0, {candidate(kFloor1, kFloor1, 0.6, {transition(kStairs01)})}));
    EXPECT_EQ(init_.count(), 2u);
    EXPECT_EQ(requests_.zoneChanges().size(), 1u);
}

// With internal-state recording on, the initialisation at the end of a transition records the change
// with the kind of its candidate between the two floors.
TEST_F(FloorDetectorFusionChangesTest, RecordingKeepsTheBarometricChange) {
    AlgorithmParams::record_cpp_internal_state = true;
    CppInternalStateManager::getInstance()->resetForTesting();
    startOnFloor0();
    const double t = now();
    occur(changeUp(t + 1000.0, t + 8000.0, {candidate(kFloor0, kFloor1, 0.6, {transition(kStairs01)})}));
    ASSERT_EQ(init_.count(), 2u);
    const std::optional<CppInternalStateProto::CppInternalState> record =
        TestSupport::takeInternalStateRecord();
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->floordetectionevents_size(), 1);
    const auto& tracked = record->floordetectionevents(0).barometerdhtracker();
    EXPECT_DOUBLE_EQ(tracked.changestarttime(), t + 1000.0);
    EXPECT_DOUBLE_EQ(tracked.changeendtime(), t + 8000.0);
    EXPECT_EQ(tracked.changetype(), CppInternalStateProto::TYPE_ENUM_STAIRS);
    EXPECT_EQ(tracked.changedirection(), CppInternalStateProto::DIRECTION_ENUM_UP);
}

// When the buffers decide the floor the change started on, the filter is left alone; with recording on,
// the height change is recorded with the kind of the first candidate leaving that floor.
TEST_F(FloorDetectorFusionChangesTest, DecidingTheStartFloorInitialisesNothing) {
    AlgorithmParams::record_cpp_internal_state = true;
    CppInternalStateManager::getInstance()->resetForTesting();
    startOnFloor0();
    const double t = now();
    testing::internal::CaptureStdout();
    occur(changeUp(t + 1000.0, t + 8000.0,
                   {candidate(kFloor0, kFloor1, 0.2, {transition(kElevator01)}, FloorChangeType::ELEVATOR),
                    candidate(kFloor0, kFloor0, 0.6, {transition(kStairs01)})}));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(peer().bufferFloor(), kFloor0);
    EXPECT_EQ(init_.count(), 1u);
    EXPECT_TRUE(requests_.zoneChanges().empty());
    EXPECT_EQ(TestSupport::countOf(log, "Skipped Barometer init. DidFloorsChange: No"), 1u);
    const std::optional<CppInternalStateProto::CppInternalState> record =
        TestSupport::takeInternalStateRecord();
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->floordetectionevents_size(), 1);
    EXPECT_EQ(record->floordetectionevents(0).barometerdhtracker().changetype(),
              CppInternalStateProto::TYPE_ENUM_ELEVATOR);
    EXPECT_FLOAT_EQ(record->floordetectionevents(0).barometerdhtracker().deltaheight(), 4.5f);
}

// Changes that say nothing leave the buffers, the filter and the user alone: no direction, no candidate,
// all weights 0 (no probability for the kind of the last transition), only floors the building does not
// have, or a start floor that no candidate leaves from.
TEST_F(FloorDetectorFusionChangesTest, ChangesWithoutUsableCandidatesChangeNothing) {
    startOnFloor0();
    const double t = now();
    FloorChange noChange =
        changeUp(t + 1000.0, t + 8000.0, {candidate(kFloor0, kFloor1, 0.6, {transition(kStairs01)})});
    noChange.direction = FloorChange::NO_CHANGE;
    auto wrongKind = candidate(kFloor0, kFloor1, 0.6, {transition(kStairs01)}, FloorChangeType::ELEVATOR);
    auto otherBuilding = candidate(kFloor0, StandardVenue::kB2Floor1, 0.9, {transition(kStairs01)});
    auto fromElsewhere = candidate(kFloor2, kFloor1, 0.9, {transition(kStairs12)});
    struct Case {
        const char* name;
        FloorChange change;
    };
    const Case cases[] = {
        {"no direction", noChange},
        {"no candidate", changeUp(t + 1000.0, t + 8000.0, {})},
        {"kind without probability", changeUp(t + 1000.0, t + 8000.0, {wrongKind})},
        {"floor of another building", changeUp(t + 1000.0, t + 8000.0, {otherBuilding, nullptr})},
        {"start floor left by no candidate", changeUp(t + 1000.0, t + 8000.0, {fromElsewhere})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        occur(c.change);
        EXPECT_EQ(peer().bufferFloor(), kFloor0);
        EXPECT_EQ(peer().bufferState(), DetectorBufferState::LOCKED);
        EXPECT_EQ(init_.count(), 1u);
        EXPECT_TRUE(requests_.zoneChanges().empty());
    }
}

// Without a user position each candidate weighs its own probability and has no transition: the buffers
// take the barometric evidence, but nothing initialises.
TEST_F(FloorDetectorFusionChangesTest, WithoutAUserPositionTheBuffersChangeButTheFilterDoesNot) {
    startOnFloor0();
    noUserPosition();
    const double t = now();
    occur(toFloors1And2(t));
    EXPECT_EQ(asDoubles(peer().bufferProbs()), (std::map<int32_t, double>{{kFloor1, 0.75}, {kFloor2, 0.25}}));
    EXPECT_EQ(peer().bufferFloor(), kFloor1);
    EXPECT_EQ(init_.count(), 1u);
    EXPECT_EQ(peer().curFloorId(), kFloor0);
    EXPECT_TRUE(requests_.zoneChanges().empty());
}

// A transition whose node on the candidate floor is not among the building's nodes gives no position:
// the "Found EndNode: No" line names floor -1 and nothing initialises.
TEST_F(FloorDetectorFusionChangesTest, ATransitionWithoutItsNodeOnTheNewFloorInitialisesNothing) {
    startOnFloor0();
    std::optional<PositioningProto::Transition> message = venue_->findTransition(kStairs01);
    ASSERT_TRUE(message.has_value());
    message->set_endnodeid(99999);
    auto broken = std::make_shared<Transition>(*message, kStairs01);
    const double t = now();
    testing::internal::CaptureStdout();
    occur(changeUp(t + 1000.0, t + 8000.0, {candidate(kFloor0, kFloor1, 0.6, {broken})}));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "Found EndNode: No (-1)"), 1u);
    EXPECT_EQ(init_.count(), 1u);
    EXPECT_EQ(peer().bufferFloor(), kFloor1);
}

// The floor a change starts on: with no recorded change, the current floor and the buffers' map; else the
// recorded change nearest in time to the start: one made before it gives the floor it went to (and its
// probabilities after), one made after it the floor it came from (and its probabilities before).
TEST_F(FloorDetectorFusionChangesTest, TheStartFloorComesFromTheRecordedChangeNearestInTime) {
    const double t = now();
    const FloorChange change = changeUp(t, t + 5000.0, {});
    EXPECT_EQ(peer().floorIdAtTransitionStart(change), -1);
    EXPECT_TRUE(peer().transitionStartFloorProbs().empty());

    FloorChangeEvent before(kFloor0, kFloor1, t - 30000.0);
    before.fromProbs[kFloor0] = Prob(0.9);
    before.toProbs[kFloor1] = Prob(0.8);
    peer().addHistory(before);
    EXPECT_EQ(peer().floorIdAtTransitionStart(change), kFloor1);
    EXPECT_EQ(asDoubles(peer().transitionStartFloorProbs()), (std::map<int32_t, double>{{kFloor1, 0.8}}));

    FloorChangeEvent after(kFloor2, kFloor1, t + 2000.0);
    after.fromProbs[kFloor2] = Prob(0.7);
    peer().addHistory(after);
    EXPECT_EQ(peer().floorIdAtTransitionStart(change), kFloor2);
    EXPECT_EQ(asDoubles(peer().transitionStartFloorProbs()), (std::map<int32_t, double>{{kFloor2, 0.7}}));
}

// Ties and the boundary of the nearest recorded change: a change made exactly at the start gives the
// floor it came from; of two changes equally near (2 s before and 2 s after), the older one decides.
TEST_F(FloorDetectorFusionChangesTest,
       OfEquallyNearRecordedChangesTheOlderDecidesAndOneAtTheStartGivesItsFrom) {
    const double t = now();
    const FloorChange change = changeUp(t, t + 5000.0, {});
    FloorChangeEvent atStart(kFloor2, kFloor1, t);
    FloorChangeEvent before(kFloor0, kFloor1, t - 2000.0);
    FloorChangeEvent after(kFloor2, kFloor0, t + 2000.0);
    const struct {
        const char* name;
        std::vector<FloorChangeEvent> recorded;
        int expected;
    } cases[] = {
        {"at the start", {atStart}, kFloor2},
        {"before, then after", {before, after}, kFloor1},
        {"after, then before", {after, before}, kFloor2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        for (const FloorChangeEvent& event : c.recorded) peer().addHistory(event);
        EXPECT_EQ(peer().floorIdAtTransitionStart(change), c.expected);
    }
}

// A start position for a platform estimate: at the node, on the estimate's floor, of the first candidate
// of the classified height change that fits, with 7.5 m; none without a status, a classification, or a
// user position (the first fitting candidate then has no transition, and no other is tried).
TEST_F(FloorDetectorFusionChangesTest, APlatformEstimateStartsAtTheTransitionOfTheHeightChange) {
    startOnFloor0();
    const double t = now();
    const StableHeightChangeEvent status(4.5f, t - 5000.0, t);
    EXPECT_EQ(peer().initPosNearTransition(status, kFloor1, t), nullptr);
    processing_.setFloorChangeClassifier(
        [&](const StableHeightChangeEvent& event) -> std::optional<FloorChange> {
            return changeUp(
                event.startTime, event.endTime,
                {candidate(kFloor0, kFloor1, 0.9, {transition(kStairs01)}),
                 candidate(kFloor0, kFloor2, 0.1, {transition(kStairs01), transition(kStairs12)})});
        });
    EXPECT_EQ(peer().initPosNearTransition(std::nullopt, kFloor1, t), nullptr);
    const std::shared_ptr<Position> position = peer().initPosNearTransition(status, kFloor1, t + 100.0);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->getFloorId(), kFloor1);
    EXPECT_DOUBLE_EQ(position->getX(), 37.0);
    EXPECT_DOUBLE_EQ(position->getY(), 13.0);
    EXPECT_NEAR(position->getAccuracy(), 7.5f, 1e-4f);
    EXPECT_DOUBLE_EQ(position->getTimestamp(), t + 100.0);
    EXPECT_EQ(building()->getNode(kStairsNode1)->getFloorId(), kFloor1);

    noUserPosition();
    EXPECT_EQ(peer().initPosNearTransition(status, kFloor1, t), nullptr);
}

// Started and ended only write their lines on the broadcasting thread.
TEST_F(FloorDetectorFusionChangesTest, ProgressEventsOnlyLog) {
    startOnFloor0();
    testing::internal::CaptureStdout();
    fusion().onPossibleFloorChangeStarted(FloorChange::UP);
    fusion().onPossibleFloorChangeEnded(FloorChangeValidity(true, now() - 5000.0, now()));
    settle();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "FloorDetector: Fused State: Barometer Event (Start) -> UP"), 1u);
    EXPECT_EQ(TestSupport::countOf(log, "FloorDetector: Fused State: Barometer Event (End)"), 1u);
    EXPECT_EQ(peer().bufferState(), DetectorBufferState::LOCKED);
    EXPECT_EQ(init_.count(), 1u);
}

}  // namespace
}  // namespace VelnoraCpp
