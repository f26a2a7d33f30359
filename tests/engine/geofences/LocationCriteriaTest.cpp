// The location criteria's common rules (delay, ignore-if-changed, notification, names, debug text) and
// the enter/exit rule of the property, building and floor criteria, with the engine's current state for
// a re-check.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/geofences/modules/location-criteria/BuildingLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/FloorLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/PropertyLocationCriteria.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/geofences/GeofenceTestDoubles.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

using Direction = ILocationCriteria::LocationTriggerDirection;
using Type = ILocationCriteria::LocationTriggerType;
using TestSupport::at;
using TestSupport::status;

enum class Kind { Property, Building, Floor };

// The three builders are separate types, so the same chain is written out per kind and the result
// is returned as the common base. The defaults give a criterion that reacts at once.
std::shared_ptr<ILocationCriteria> make(Kind kind, int id, Direction direction, float delay_s = 0.0F,
                                        bool ignoreIfChanged = false) {
    switch (kind) {
        case Kind::Property:
            return PropertyLocationCriteria::Builder(id)
                .setTriggerDirection(direction)
                .setTriggerDelay(delay_s, ignoreIfChanged)
                .build();
        case Kind::Building:
            return BuildingLocationCriteria::Builder(id)
                .setTriggerDirection(direction)
                .setTriggerDelay(delay_s, ignoreIfChanged)
                .build();
        case Kind::Floor:
            return FloorLocationCriteria::Builder(id)
                .setTriggerDirection(direction)
                .setTriggerDelay(delay_s, ignoreIfChanged)
                .build();
    }
    // Reached only when `kind` holds none of the three enumerators, since each case returns.
    return nullptr;
}

// Feeds the criterion an event showing `id` in the place its kind watches (property 5 for the
// building and floor events, building 0 for the property events).
void feed(ILocationCriteria& criteria, Kind kind, int id) {
    // Property and building criteria listen to location statuses, floor criteria to positions. The
    // casts are to references, so a kind that does not fit its criterion throws std::bad_cast
    // instead of skipping the event unnoticed.
    switch (kind) {
        case Kind::Property:
            dynamic_cast<LocStateCriteria&>(criteria).onLocationStatusChange(status(id, 0));
            break;
        case Kind::Building:
            dynamic_cast<LocStateCriteria&>(criteria).onLocationStatusChange(status(5, id));
            break;
        case Kind::Floor:
            dynamic_cast<PositionCriteria&>(criteria).onPositionChange(at(5, 1, id));
            break;
    }
}

// The state is a pulse and not a presence flag: it is true for the event that shows the crossing
// and drops to false with the next event, even if the user has not moved.
TEST(LocationCriteriaTest, EnterAndExitCriteriaHoldForTheEventThatShowsTheTransition) {
    struct Case {
        const char* what;
        Kind kind;
        int id;
        Direction direction;
        std::vector<int> events;
        // One expected state per event, so this list must be as long as `events`. `reported` may
        // be shorter, because an event that changes nothing sends no report.
        std::vector<bool> states;
        std::vector<bool> reported;
    };
    // In the first case 0 reports nothing, 12 enters and reports true, the second 12 is no
    // crossing and reports false, and the last 0 adds nothing. A first status inside counts as an
    // entry, but a first status outside does not count as an exit, as nothing shows the user was
    // ever inside.
    const Case cases[] = {
        {"building 12 on enter",
         Kind::Building,
         12,
         Direction::ON_ENTER,
         {0, 12, 12, 0},
         {false, true, false, false},
         {true, false}},
        {"a first status already in building 12",
         Kind::Building,
         12,
         Direction::ON_ENTER,
         {12},
         {true},
         {true}},
        {"building 12 on exit", Kind::Building, 12, Direction::ON_EXIT, {12, 0}, {false, true}, {true}},
        {"a first status outside building 12, on exit",
         Kind::Building,
         12,
         Direction::ON_EXIT,
         {0},
         {false},
         {}},
        {"property 5 left for property 7",
         Kind::Property,
         5,
         Direction::ON_EXIT,
         {5, 7},
         {false, true},
         {true}},
        {"floor 31 on enter",
         Kind::Floor,
         31,
         Direction::ON_ENTER,
         {30, 31, 31},
         {false, true, false},
         {true, false}},
        {"no direction",
         Kind::Building,
         12,
         Direction::UNKNOWN,
         {0, 12, 0, 12},
         {false, false, false, false},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh criterion, because the judgement depends on the event before and
        // would otherwise carry over from the previous case.
        const auto criteria = make(c.kind, c.id, c.direction);
        TestSupport::CriteriaReports reports;
        criteria->setTriggerCriteriaChangeListener(&reports);
        for (size_t i = 0; i < c.events.size(); ++i) {
            feed(*criteria, c.kind, c.events[i]);
            EXPECT_EQ(criteria->isTriggered(), c.states[i]) << "after event " << i;
        }
        EXPECT_EQ(reports.states.all(), c.reported);
    }
}

// One step of a delay script: at `at_ms` (engine time from the start) request a state, or only check.
struct Step {
    // Times are offsets from the start of the case, not from the step before, and must not
    // decrease within a script. Two steps may share a time.
    int at_ms;
    // Check makes no request; it shows what the passing of time alone has done.
    enum { RequestTrue, RequestFalse, Check } action;
    // The state expected after the step's action, including anything that fell due on the way to
    // it.
    bool triggered;
};

// A request for true starts the delay, and further ones while it is pending neither restart it nor
// queue another. With 2.5 s and requests at 0 and 1000 ms, the state is false at 2499 and true at
// 2500; a restarted delay would end at 3500. The check at 3600 and the single report show that no
// second event followed.
TEST(LocationCriteriaTest, ADelayedTriggerFiresOnceItsDelayHasPassedFromTheFirstRequest) {
    struct Case {
        const char* what;
        float delay_s;
        bool ignoreIfChanged;
        std::vector<Step> steps;
        std::vector<bool> reported;
    };
    // Unlike a trigger, the criterion reports repeated states too, hence true, true, false without
    // a delay. A false is applied and reported at once even when the state is false already. It
    // then either cancels the pending true, leaving only false, or with the flag off lets it fire
    // at 2500 ms, giving false, true.
    const Case cases[] = {
        {"no delay: at once, every time",
         0.0F,
         false,
         {{0, Step::RequestTrue, true}, {0, Step::RequestTrue, true}, {10, Step::RequestFalse, false}},
         {true, true, false}},
        {"a negative delay is none", -1.0F, true, {{0, Step::RequestTrue, true}}, {true}},
        {"2.5 s: the first request counts",
         2.5F,
         false,
         {{0, Step::RequestTrue, false},
          {1000, Step::RequestTrue, false},
          {2499, Step::Check, false},
          {2500, Step::Check, true},
          {3600, Step::Check, true}},
         {true}},
        {"a false while pending, ignore-if-changed: dropped",
         2.5F,
         true,
         {{0, Step::RequestTrue, false}, {1000, Step::RequestFalse, false}, {4000, Step::Check, false}},
         {false}},
        {"a false while pending, always fire: fires anyway",
         2.5F,
         false,
         {{0, Step::RequestTrue, false}, {1000, Step::RequestFalse, false}, {2500, Step::Check, true}},
         {false, true}},
        {"a false is never delayed",
         2.5F,
         true,
         {{0, Step::RequestTrue, false}, {2500, Step::Check, true}, {2600, Step::RequestFalse, false}},
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Engine time moves only when the test advances it, so the delays take no real time and
        // the limits are exact. The clock is declared before the probe and so outlives it and its
        // delayed events.
        ManualClock clock(TestSupport::kManualStartUnix_ms);
        // Read once the manual clock is in place, so that the step times are counted on that
        // clock.
        const auto start = EngineClock::now();
        TestSupport::ProbeCriteria probe;
        probe.setTriggerDelay(c.delay_s, c.ignoreIfChanged);
        TestSupport::CriteriaReports reports;
        probe.setTriggerCriteriaChangeListener(&reports);
        for (const Step& step : c.steps) {
            // Time moves first and the action follows, so an event due by this step has fired
            // before the new request is made.
            clock.advanceTo(start + std::chrono::milliseconds(step.at_ms));
            if (step.action == Step::RequestTrue) probe.request(true);
            if (step.action == Step::RequestFalse) probe.request(false);
            EXPECT_EQ(probe.isTriggered(), step.triggered) << "at " << step.at_ms << " ms";
        }
        EXPECT_EQ(reports.states.all(), c.reported);
    }
}

// The same delay rules with real building statuses. The entry at 0 s would fire at 3 s, the second
// status arrives at 1 s, and the check is made at 4 s. Returning to 0 cancels the event only with
// the flag on. A repeated 12 is no new entry, yet it leaves the pending event alone, so the
// trigger still fires.
TEST(LocationCriteriaTest, AUserWhoLeftBeforeTheDelayEndedIsNotReportedWhenChangesAreIgnored) {
    struct Case {
        const char* what;
        bool ignoreIfChanged;
        int secondBuilding;
        bool firedAfterDelay;
    };
    const Case cases[] = {
        {"left, ignore-if-changed", true, 0, false},
        {"left, always fire", false, 0, true},
        {"still inside (a repeated status), ignore-if-changed", true, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock clock(TestSupport::kManualStartUnix_ms);
        const auto criteria = make(Kind::Building, 12, Direction::ON_ENTER, 3.0F, c.ignoreIfChanged);
        TestSupport::CriteriaReports reports;
        criteria->setTriggerCriteriaChangeListener(&reports);
        feed(*criteria, Kind::Building, 0);
        feed(*criteria, Kind::Building, 12);
        // Makes sure that the entry is really waiting; otherwise the cases that expect no trigger
        // could pass without any delay having started.
        EXPECT_TRUE(criteria->hasPendingDelayedEvent());
        clock.advance(std::chrono::seconds(1));
        feed(*criteria, Kind::Building, c.secondBuilding);
        clock.advance(std::chrono::seconds(3));
        EXPECT_EQ(criteria->isTriggered(), c.firedAfterDelay);
        // An exit may have been reported as false before the delayed true, so only the last report
        // tells whether the event fired. The check for an empty list comes first because back()
        // needs an element.
        const std::vector<bool> heard = reports.states.all();
        EXPECT_EQ(!heard.empty() && heard.back(), c.firedAfterDelay);
    }
}

// A re-check gets no event; it builds one from the engine's shared state and judges it by the
// usual rule. That state is static, so it is reset at both ends to keep other tests out of it.
TEST(LocationCriteriaTest, ARecheckJudgesTheEnginesCurrentState) {
    Current::resetForTesting();
    const auto building = make(Kind::Building, 12, Direction::ON_ENTER);
    Current::property_id.store(5);
    Current::building_id.store(12);
    EXPECT_TRUE(building->reCheckTriggerState());
    // The rebuilt status shows the building both now and before: no longer a transition.
    EXPECT_FALSE(building->reCheckTriggerState());

    const auto floor = make(Kind::Floor, 31, Direction::ON_ENTER);
    EXPECT_FALSE(floor->reCheckTriggerState());  // no user position: nothing judged
    // The floor criterion takes its floor from the user position, so the building id stored above
    // was not enough for it. Once floor 31 is there, the first judgement counts as an entry.
    Current::user_position.set(Position(5, 12, 31, 3.0, 4.0, 1.0F, 0.0));
    EXPECT_TRUE(floor->reCheckTriggerState());
    Current::resetForTesting();
}

TEST(LocationCriteriaTest, NamesAndDebugText) {
    // A number cast to either enum gives "UNKNOWN" when it has no name, so the lookup can be used
    // in logs without checking the value first.
    EXPECT_EQ(ILocationCriteria::getLocationTriggerTypeName(static_cast<Type>(700)), "UNKNOWN");
    EXPECT_EQ(ILocationCriteria::getLocationTriggerTypeName(Type::POI_VICINITY), "POI_kPoiVicinity");
    EXPECT_EQ(ILocationCriteria::getLocationTriggerDirectionName(Direction::UNKNOWN), "UNKNOWN");
    EXPECT_EQ(ILocationCriteria::getLocationTriggerDirectionName(static_cast<Direction>(300)), "UNKNOWN");

    struct Case {
        std::shared_ptr<ILocationCriteria> criteria;
        const char* text;
    };
    // The delay part, with its closing newline, appears only when a delay is set; the first text
    // therefore ends right after the id. The words in brackets follow the ignore flag.
    const Case cases[] = {
        {make(Kind::Building, 12, Direction::ON_ENTER), "Location:\n   BUILDING - ON_ENTER\n   bId: 12"},
        {make(Kind::Floor, 31, Direction::ON_EXIT, 1.5F, true),
         "Location:\n   FLOOR - ON_EXIT\n   fId: 31   Delay(s): 1.5 (IgnoreIfChanged)\n"},
        {make(Kind::Property, 5, Direction::UNKNOWN, 2.0F, false),
         "Location:\n   PROPERTY - UNKNOWN\n   pId: 5   Delay(s): 2 (AlwaysFire)\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        // In the stream's default format the precision counts significant digits, not decimals,
        // which is why 1.5 stays 1.5 and 2.0 is written as 2.
        out.precision(2);
        c.criteria->debugCriteria(out, "   ");
        EXPECT_EQ(out.str(), c.text);
    }
}

}  // namespace
}  // namespace VelnoraCpp
