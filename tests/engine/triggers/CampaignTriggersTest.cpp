// Campaign triggers and their criteria: the campaign reader, the behaviour keywords, the location JSON
// with its building, delay and vicinity rules over the standard venue, and a trigger's combined state.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/models/MobileSearchEvent.h"
#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/dev-tools/TestingModuleCallback.h"
#include "engine/triggers/models/BehaviourCriteria.h"
#include "engine/triggers/models/ITriggerStateChange.h"
#include "engine/triggers/models/LocationCriteriaOld.h"
#include "engine/triggers/models/PropertyTriggers.h"
#include "engine/triggers/models/Trigger.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/triggers/TriggerTestHosts.h"
#include "tests/support/CallRecording.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/RoutingVenueNodes.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using TriggerTests::buildingTrigger;

// Records every state a criterion announces, and every combined change a trigger reports.
struct StateRecorder : ITriggerCriteriaChange, ITriggerStateChange {
    // Called by a single criterion. The two overloads differ in their parameters, so one recorder
    // can be the owner of criteria and the listener of a trigger at once, with separate lists for
    // each.
    void onTriggerStateChange(TriggerCriteriaType /*type*/, bool triggered) override {
        states.add(triggered);
    }
    // Called by a trigger for its combined state and kept as text, for example "t on" followed by
    // "t off".
    void onTriggerStateChange(int32_t /*propertyId*/, const std::string& triggerId, bool active) override {
        changes.add(triggerId + (active ? " on" : " off"));
    }
    TestSupport::Recorded<bool> states;
    TestSupport::Recorded<std::string> changes;
};

// A building id of 0 or -1 stands for being outside every building in the tests below.
std::shared_ptr<const LocationStatus> status(int propertyId, int buildingId) {
    return std::make_shared<const LocationStatus>(propertyId, buildingId);
}

// A position in building 1 of the standard venue; only the floor and the coordinates vary between
// calls.
std::shared_ptr<const IPosition> at(int floorId, double x, double y) {
    return std::make_shared<const Position>(StandardVenue::kPropertyId, StandardVenue::kBuilding1, floorId, x,
                                            y, 1.0F, 0.0);
}

class CampaignTriggersTest : public TestSupport::MapDataFixture {
  protected:
    // Current holds the user's whereabouts in static state, which some tests overwrite. Resetting
    // it before and after each test keeps those ids from leaking into the next one.
    void SetUp() override {
        MapDataFixture::SetUp();
        Current::resetForTesting();
    }
    void TearDown() override {
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // A criterion read from `json` (the "location" object) for property 5, reporting to `recorder_`.
    std::shared_ptr<LocationCriteriaOld> location(const std::string& json, int propertyId = 5) {
        // Uses EXPECT and not ASSERT because a fatal assertion cannot return from a function with
        // a result. The reader also has to accept badly typed members and even a JSON array, which
        // then leave the defaults in place; only text that is not JSON fails here.
        rapidjson::Document document;
        EXPECT_TRUE(JSONBase::initDocument(json, document)) << json;
        // The criterion gets `manager_` and from then on receives the location statuses that a
        // test sends to that manager.
        auto criteria = std::make_shared<LocationCriteriaOld>(&manager_, propertyId, &recorder_);
        EXPECT_TRUE(criteria->deserializeFromObj(document));
        return criteria;
    }

    // Declared first and so destroyed last, after the recorder and the manager.
    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    StateRecorder recorder_;
    TriggerManager manager_{nullptr};
};

TEST_F(CampaignTriggersTest, TheCampaignReaderKeepsTheUsableTriggersOfEveryCampaign) {
    // Two triggers that must be dropped: one is complete except for its id, the other has an id
    // and visit limits but no keywords.
    const std::string noId = R"({"location":{"activationZone":"BUILDING","direction":"ON_ENTER"}})";
    const std::string noKeywords = R"({"_id":"k","behaviour":{"userVisitsMin":2,"userVisitsMax":5}})";
    struct Case {
        const char* what;
        std::string json;
        bool read;
        std::vector<std::string> triggers;  // "trigger/campaign", sorted
    };
    // `read` is about the list as a whole, not about its content: an empty list or a bare object
    // fails, while a list whose campaigns give no usable trigger is read successfully and leaves
    // the map empty.
    const Case cases[] = {
        {"empty list", "[]", false, {}},
        {"an object", R"({"_id":"c1"})", false, {}},
        {"no triggers key", R"([{"_id":"c1"}])", true, {}},
        {"a broken campaign is skipped",
         R"([{"_id":"c1","triggers":[]},{"_id":"c2","triggers":[)" + buildingTrigger("t2", 12) + "]}]",
         true,
         {"t2/c2"}},
        {"non-object campaign and triggers",
         R"([5,{"_id":"c2","triggers":"x"},{"_id":"c3","triggers":[1,)" + buildingTrigger("t3", 12) + "]}]",
         true,
         {"t3/c3"}},
        {"the later duplicate wins",
         R"([{"_id":"c1","triggers":[)" + buildingTrigger("a", 12) + R"(]},{"_id":"c2","triggers":[)" +
             buildingTrigger("a", 13) + "]}]",
         true,
         {"a/c2"}},
        {"no _id, or a behaviour without keywords",
         R"([{"_id":"c1","triggers":[)" + noId + "," + noKeywords + R"(,{"_id":7,"behaviour":{}}]}])",
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh collection for each case, so no trigger from a previous case can appear in the
        // result.
        PropertyTriggers triggers(5, TRIGGER_DATA_TYPE_CAMPAIGN, &manager_, nullptr);
        EXPECT_EQ(triggers.deserialize(c.json), c.read);
        std::vector<std::string> read;
        for (const auto& [id, trigger] : triggers.getTriggerMap())
            read.push_back(id + "/" + trigger->getCampaignId());
        // Sorted so that the comparison does not depend on the iteration order of the map.
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, c.triggers);
    }
    // The table shows only that the later campaign's name wins. Building 13 instead of 12 shows
    // that the whole trigger, criteria included, comes from the later campaign.
    PropertyTriggers duplicate(5, TRIGGER_DATA_TYPE_CAMPAIGN, &manager_, nullptr);
    ASSERT_TRUE(duplicate.deserialize(R"([{"_id":"c1","triggers":[)" + buildingTrigger("a", 12) +
                                      R"(]},{"_id":"c2","triggers":[)" + buildingTrigger("a", 13) + "]}]"));
    EXPECT_EQ(duplicate.getTriggerMap().get("a")->getLocationCriteria()->getBuildingId(), 13);
}

TEST_F(CampaignTriggersTest, AKeywordMatchesWholeSearchesInAnyCaseAndTheSelectedStringFirst) {
    rapidjson::Document document;
    // The number 3 is no keyword; it is passed over and does not make the reader fail.
    ASSERT_TRUE(JSONBase::initDocument(R"({"keywordList":["Coffee","tea",3]})", document));
    struct Case {
        const char* search;
        const char* selected;
        bool matches;
    };
    // Case is ignored, but the whole string has to match: neither an extra word nor a leading
    // space is forgiven. A selected string can match while the search text is empty.
    const Case cases[] = {{"coffee", "", true},   {"COFFEE", "", true}, {"coffee shop", "", false},
                          {" coffee", "", false}, {"", "Coffee", true}, {"latte", "espresso", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.search) + "|" + c.selected);
        // Owner and criterion are new for each case, because a match would otherwise stay in the
        // criterion and in the recorded states.
        StateRecorder owner;
        BehaviourCriteria behaviour(&manager_, &owner);
        ASSERT_TRUE(behaviour.deserializeFromObj(document));
        EXPECT_FALSE(behaviour.isTriggered());
        behaviour.onMobileSearchEvent(std::make_shared<const MobileSearchEvent>(c.search, c.selected, "bar"));
        EXPECT_EQ(behaviour.isTriggered(), c.matches);
        // A search that does not match announces nothing at all, not even a false.
        EXPECT_EQ(owner.states.all(), c.matches ? std::vector<bool>{true} : std::vector<bool>{});
    }

    // A matching selected string is the only one counted.
    BehaviourCriteria behaviour(&manager_, &recorder_);
    ASSERT_TRUE(behaviour.deserializeFromObj(document));
    behaviour.onMobileSearchEvent(std::make_shared<const MobileSearchEvent>("tea", "coffee", "bar"));
    // Both "tea" and "coffee" are keywords, but only the selected string is recorded, in lower
    // case although the list spells it "Coffee".
    EXPECT_EQ(behaviour.getPlotCriteria()->foundKeywords, std::vector<std::string>{"coffee"});
    // Without keywords the reader fails.
    rapidjson::Document visits;
    ASSERT_TRUE(JSONBase::initDocument(R"({"keywordList":[],"userVisitsMin":2,"userVisitsMax":5})", visits));
    // Visit limits alone do not make a behaviour criterion; an empty keyword list counts as none.
    EXPECT_FALSE(BehaviourCriteria(&manager_, &recorder_).deserializeFromObj(visits));
}

TEST_F(CampaignTriggersTest, ABuildingCriterionFiresOnTheStatusThatShowsTheEntry) {
    // The criterion is created for property 5 while its entity names property 3. The statuses
    // below carry property 3, the one of the entity.
    const auto entered = location(R"({"activationZone":"BUILDING","direction":"ON_ENTER",)"
                                  R"("entities":[{"propertyId":3,"buildingId":12,"entityId":40}]})");
    std::vector<bool> states;
    // Outside, entry, a repeated status inside, and leaving again.
    for (const int buildingId : {0, 12, 12, 0}) {
        manager_.onLocationStatusChange(status(3, buildingId));
        // The manager passes the status on through a queue, so the state can be read only once the
        // queue is idle.
        EngineClock::waitUntilIdle();
        states.push_back(entered->isTriggered());
    }
    // An entry holds for the one status that shows it: the second status in building 12 already
    // clears it.
    EXPECT_EQ(states, (std::vector<bool>{false, true, false, false}));
    // Four statuses give two announcements, because the owner hears only about changes.
    EXPECT_EQ(recorder_.states.all(), (std::vector<bool>{true, false}));
}

TEST_F(CampaignTriggersTest, ACriterionWhoseEntitiesGiveNoPlaceNeverFires) {
    // In every case the entities give no usable building or floor. Such a criterion must stay
    // silent instead of treating the missing place as a match.
    const struct {
        const char* what;
        const char* json;
    } cases[] = {
        {"building id as a text, entry",
         R"({"activationZone":"BUILDING","direction":"ON_ENTER","entities":[{"propertyId":3,"buildingId":"12","entityId":40}]})"},
        {"entities that are not objects, entry",
         R"({"activationZone":"BUILDING","direction":"ON_ENTER","entities":[12,"12",null,[12]]})"},
        {"no entities, exit", R"({"activationZone":"BUILDING","direction":"ON_EXIT","entities":[]})"},
        {"building id as a text, exit",
         R"({"activationZone":"BUILDING","direction":"ON_EXIT","entities":[{"propertyId":3,"buildingId":"12","entityId":40}]})"},
        {"floor id as a text, entry",
         R"({"activationZone":"FLOOR","direction":"ON_ENTER","entities":[{"propertyId":3,"floorId":"10","entityId":40}]})"},
        {"floor entities that are not objects, exit",
         R"({"activationZone":"FLOOR","direction":"ON_EXIT","entities":["10"]})"},
    };
    // The user is outside every building and on no floor.
    Current::property_id.store(3);
    // A building id that could not be read stays at -1, the same number that stands for outside
    // here. Comparing the two naively would make the user appear to be at the criterion's place.
    Current::building_id.store(-1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto criteria = location(c.json, 3);
        // The re-check judges by the current whereabouts alone, before any status or position has
        // been reported.
        EXPECT_FALSE(criteria->reCheckTriggerState());
        // Going back and forth twice gives entries into and exits from both -1 and 12, so entry
        // and exit criteria each meet every change that could fire them by mistake.
        for (const int buildingId : {-1, 12, -1, 12}) {
            manager_.onLocationStatusChange(status(3, buildingId));
            EngineClock::waitUntilIdle();
            EXPECT_FALSE(criteria->isTriggered());
        }
        // The same for floors: onto floor 10 and off it again, with the position given straight to
        // the criterion.
        for (const int floorId : {-1, StandardVenue::kB1Floor0, -1}) {
            criteria->onPositionChange(at(floorId, 10.0, 10.0));
            EXPECT_FALSE(criteria->isTriggered());
        }
    }
    // All cases report to the same recorder, so one check at the end covers even a state that was
    // announced and withdrawn between two reads.
    EXPECT_TRUE(recorder_.states.all().empty());
}

TEST_F(CampaignTriggersTest, LocationWordsAndValuesOfTheWrongKindLeaveTheDefaults) {
    struct Case {
        const char* what;
        const char* json;
        LocationCriteriaOld::LocationTriggerType type;
        LocationCriteriaOld::LocationTriggerDirection direction;
        int buildingId;
        size_t zones;
        float delay;
    };
    // The words are matched exactly, so "Building" and "ON_ENTRY" are unknown. An entity with
    // property 0, or with a building id only, makes no zone, yet building 9 is kept. A delay
    // counts only as an object with a numeric amount: a bare 2.5 leaves 0. The id 3000000000 is
    // above 2147483647, the largest signed 32-bit number, and is not taken.
    const Case cases[] = {
        {"no direction",
         R"({"activationZone":"BUILDING","entities":[{"propertyId":3,"buildingId":12,"entityId":4}]})",
         LocationCriteriaOld::BUILDING, LocationCriteriaOld::DIRECTION_UNKNOWN, 12, 1, 0.0F},
        {"geofence", R"({"activationZone":"GEOFENCE","direction":"ON_ENTER"})", LocationCriteriaOld::GEOFENCE,
         LocationCriteriaOld::ON_ENTER, -1, 0, 0.0F},
        {"misspelt", R"({"activationZone":"Building","direction":"ON_ENTRY"})", LocationCriteriaOld::UNKNOWN,
         LocationCriteriaOld::DIRECTION_UNKNOWN, -1, 0, 0.0F},
        {"ids that do not name an entity",
         R"({"activationZone":"BUILDING","entities":[{"propertyId":0,"buildingId":12,"entityId":4},{"buildingId":9}]})",
         LocationCriteriaOld::BUILDING, LocationCriteriaOld::DIRECTION_UNKNOWN, 9, 0, 0.0F},
        {"delay object", R"({"activationZone":"FLOOR","activationDelay":{"amount":2.5,"ignore":true}})",
         LocationCriteriaOld::FLOOR, LocationCriteriaOld::DIRECTION_UNKNOWN, -1, 0, 2.5F},
        {"delay number", R"({"activationZone":"FLOOR","activationDelay":2.5})", LocationCriteriaOld::FLOOR,
         LocationCriteriaOld::DIRECTION_UNKNOWN, -1, 0, 0.0F},
        {"wrong types",
         R"({"activationZone":5,"direction":["ON_ENTER"],"activationDistance":"4","activationDelay":{"amount":"2","ignore":1},)"
         R"("entities":[{"propertyId":"3","buildingId":1.5,"entityId":4},{"propertyId":3,"entityId":3000000000}]})",
         LocationCriteriaOld::UNKNOWN, LocationCriteriaOld::DIRECTION_UNKNOWN, -1, 0, 0.0F},
        {"not an object", R"([1,2])", LocationCriteriaOld::UNKNOWN, LocationCriteriaOld::DIRECTION_UNKNOWN,
         -1, 0, 0.0F},
    };
    // Places the user in building 12 of property 3. For the case without a direction the place
    // then matches fully, and only the unknown direction keeps the re-check from firing.
    Current::property_id.store(3);
    Current::building_id.store(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto criteria = location(c.json, 3);
        EXPECT_EQ(criteria->getTriggerType(), c.type);
        EXPECT_EQ(criteria->getTriggerDirection(), c.direction);
        EXPECT_EQ(criteria->getBuildingId(), c.buildingId);
        EXPECT_EQ(criteria->getEntityZones().size(), c.zones);
        EXPECT_EQ(criteria->getTriggerDelay(), c.delay);
        // None of them ever fires, neither on a re-check nor on an entry.
        EXPECT_FALSE(criteria->reCheckTriggerState());
        // From outside into building 12: a real entry, which would fire a complete building
        // criterion.
        manager_.onLocationStatusChange(status(3, -1));
        manager_.onLocationStatusChange(status(3, 12));
        EngineClock::waitUntilIdle();
        EXPECT_FALSE(criteria->isTriggered());
    }
    // The delay object is read even when the location has no activation zone.
    EXPECT_TRUE(location(R"({"activationDelay":{"amount":2.5,"ignore":true}})")->isIgnoreIfChanged());
    EXPECT_TRUE(recorder_.states.all().empty());
}

TEST_F(CampaignTriggersTest, ADelayedEntryFiresAfterItsDelayUnlessTheUserLeftFirst) {
    const std::string entities = R"("entities":[{"propertyId":3,"buildingId":12,"entityId":40}])";
    // Both settings run through the same steps; only the last expectation differs between them.
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "IgnoreIfChanged" : "AlwaysFire");
        StateRecorder owner;
        const std::string json = R"({"activationZone":"BUILDING","direction":"ON_ENTER","activationDelay":)"
                                 R"({"amount":2.5,"ignore":)" +
                                 std::string(ignore ? "true" : "false") + "}," + entities + "}";
        rapidjson::Document document;
        ASSERT_TRUE(JSONBase::initDocument(json, document));
        // The statuses go directly to this criterion instead of through the manager's queue. It is
        // declared after its owner and is therefore destroyed before it.
        LocationCriteriaOld criteria(&manager_, 3, &owner);
        criteria.deserializeFromObj(document);

        // An entry with the user staying (a second status inside changes nothing) fires 2500 ms later.
        criteria.onLocationStatusChange(status(3, 12));
        // 1000 ms and 1499 ms make 2499 ms, one short of the delay; the next millisecond completes
        // 2500 ms. Had the second status inside restarted the delay, the criterion would still be
        // waiting then.
        clock_.advance(std::chrono::seconds(1));
        criteria.onLocationStatusChange(status(3, 12));
        clock_.advance(std::chrono::milliseconds(1499));
        EXPECT_FALSE(criteria.isTriggered());
        clock_.advance(std::chrono::milliseconds(1));
        EXPECT_TRUE(criteria.isTriggered());
        // After firing, the next status inside clears the state, just as it does without a delay.
        criteria.onLocationStatusChange(status(3, 12));
        EXPECT_FALSE(criteria.isTriggered());

        // Leaving during the delay drops it only with "ignore".
        criteria.onLocationStatusChange(status(3, 0));
        // A new entry, left again after 1 s. The 2 s that follow bring the total to 3 s, past the
        // 2.5 s delay: without "ignore" the entry still fires although the user is gone, with it
        // nothing happens.
        criteria.onLocationStatusChange(status(3, 12));
        clock_.advance(std::chrono::seconds(1));
        criteria.onLocationStatusChange(status(3, 0));
        clock_.advance(std::chrono::seconds(2));
        EXPECT_EQ(criteria.isTriggered(), !ignore);
    }
}

TEST_F(CampaignTriggersTest, AVicinityIsEnteredWithinItsThresholdAndLeftBeyondItsExitSlack) {
    const auto venue = TestSupport::installStandardRoutingVenue();
    constexpr int kStore = StandardVenue::b1Entity(0, StandardVenue::kB1Store);
    const std::string entity =
        R"({"propertyId":1,"buildingId":1,"floorId":10,"entityId":)" + std::to_string(kStore) + "}";
    // A vicinity criterion around the store with an activation distance of 4, differing only in
    // its direction.
    const auto near = [&](const std::string& direction) {
        return location(R"({"activationZone":"VICINITY","direction":")" + direction +
                            R"(","activationDistance":4,"entities":[)" + entity + "]}",
                        1);
    };
    // Without zones the activation distance stays as read.
    EXPECT_EQ(location(R"({"activationZone":"VICINITY","activationDistance":4})")->getActivationDistance(),
              4.0F);

    // The store is a 12 m square centred at (28, 16): radius 8.49 m, threshold 15.99 m; along the corridor
    // (y 25) it is entered up to x 42.4 and left beyond x 44.7.
    const auto entering = near("ON_ENTER");
    // The 4 from the JSON has become 7.5 now that there is a zone. Half the diagonal of the 12 m
    // square is 8.485 m, and adding 7.5 gives the threshold of 15.985 m.
    EXPECT_EQ(entering->getActivationDistance(), 7.5F);
    EXPECT_NEAR(entering->getThreshold(EntityZone(1, 1, 10, kStore)), 15.985F, 0.01F);
    const struct {
        double x;
        bool triggered;
    } walk[] = {{48.0, false}, {42.0, true}, {44.0, true}, {46.0, false}, {43.0, false}, {42.0, true}};
    // The corridor runs 9 m from the store's centre, so the distances are about 21.9, 16.6, 18.4,
    // 20.1, 17.5 and 16.6 m. Entering needs about 17.0 m or less, leaving about 19.0 m or more. At
    // x 44 the user is between the two and stays in; at x 43, coming from outside, the user is
    // also between them and stays out. Without this gap a position wavering near the edge would
    // switch the state back and forth.
    for (const auto& step : walk) {
        SCOPED_TRACE(step.x);
        entering->onPositionChange(at(StandardVenue::kB1Floor0, step.x, 25.0));
        EXPECT_EQ(entering->isTriggered(), step.triggered);
    }
    // One plot for the one zone; its outer geofence has the threshold as its radius.
    const auto plots = entering->getPlotCriteria();
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_NEAR(plots[0]->outerGeofence->radius, 15.985F, 0.01F);
    EXPECT_TRUE(plots[0]->triggered);
    EXPECT_TRUE(plots[0]->recentChange);
    // A change counts as recent only for a while: 6 s after the last step the flag is gone. The
    // plots have to be fetched again, since the list above was made before the clock moved.
    clock_.advance(std::chrono::seconds(6));
    EXPECT_FALSE(entering->getPlotCriteria()[0]->recentChange);

    // Leaving for another floor is an exit.
    const auto leaving = near("ON_EXIT");
    // The first position is inside the vicinity, which is no exit. It is needed so that the next
    // position has something to leave.
    leaving->onPositionChange(at(StandardVenue::kB1Floor0, 42.0, 25.0));
    EXPECT_FALSE(leaving->isTriggered());
    // Same x and y on the other floor: the distance in the plane is unchanged, and the floor alone
    // makes this an exit.
    leaving->onPositionChange(at(StandardVenue::kB1Floor1, 42.0, 25.0));
    EXPECT_TRUE(leaving->isTriggered());
}

TEST_F(CampaignTriggersTest, ATriggerIsActiveWhileAllItsCriteriaHoldAndReportsOnlyChanges) {
    rapidjson::Document document;
    ASSERT_TRUE(JSONBase::initDocument(
        R"({"_id":"t","location":{"activationZone":"BUILDING","direction":"ON_EXIT",)"
        R"("entities":[{"propertyId":5,"buildingId":12,"entityId":40}]},"behaviour":{"keywordList":["shoes"]}})",
        document));
    // This trigger reports its combined state to the recorder, so the test reads `changes` and not
    // the states of single criteria.
    Trigger trigger(5, TRIGGER_DATA_TYPE_CAMPAIGN, "c", &manager_, &recorder_);
    ASSERT_TRUE(trigger.deserializeFromObj(document));
    // The third argument is filed according to the data type: a campaign id here, an alert id for
    // the alert trigger further down, with the other one left empty.
    EXPECT_EQ(trigger.getCampaignId(), "c");
    EXPECT_TRUE(trigger.getAlertId().empty());

    // An exit needs a status inside building 12 before the one outside.
    manager_.onLocationStatusChange(status(5, 12));
    manager_.onLocationStatusChange(status(5, 0));
    EngineClock::waitUntilIdle();
    EXPECT_TRUE(trigger.getLocationCriteria()->isTriggered());
    // The location part holds, but no search has matched yet, and one criterion out of two is not
    // enough.
    EXPECT_FALSE(trigger.isTriggered());
    // The second search matches as well but changes nothing in the combined state, so "t on" is
    // reported once.
    for (int i = 0; i < 2; ++i) {
        manager_.onMobileSearchEvent(std::make_shared<const MobileSearchEvent>("Shoes", "", "bar"));
        EngineClock::waitUntilIdle();
    }
    EXPECT_TRUE(trigger.isTriggered());
    EXPECT_EQ(recorder_.changes.all(), std::vector<std::string>{"t on"});
    // A repeated status outside ends the exit state of the location criterion. That is enough to
    // switch the trigger off, whatever the search criterion says.
    manager_.onLocationStatusChange(status(5, 0));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(recorder_.changes.all(), (std::vector<std::string>{"t on", "t off"}));

    // A trigger with only a behaviour criterion is never plotted.
    rapidjson::Document behaviourOnly;
    ASSERT_TRUE(
        JSONBase::initDocument(R"({"_id":"b","behaviour":{"keywordList":["shoes"]}})", behaviourOnly));
    Trigger searchOnly(5, TRIGGER_DATA_TYPE_ALERT, "a", &manager_, &recorder_);
    ASSERT_TRUE(searchOnly.deserializeFromObj(behaviourOnly));
    EXPECT_EQ(searchOnly.getAlertId(), "a");
    EXPECT_TRUE(searchOnly.getTriggerPlotting().empty());
    // A type number without a label or name gives an empty string.
    EXPECT_EQ(Trigger::getTriggerDataTypeLabel(3), "");
    EXPECT_EQ(Trigger::getTriggerNameByTriggerType(3), "");
}

// Records the developer plots.
struct PlotRecorder : TestingModuleCallback {
    void onToastMessage(std::string /*text*/) override {}
    // Key and JSON are joined by a space, so one string comparison covers both.
    void onUpdate(const std::string& key, const std::string& json) override { plots.add(key + " " + json); }
    TestSupport::Recorded<std::string> plots;
};

TEST_F(CampaignTriggersTest, WithThePlotSwitchOnTheTriggersArePublishedAfterEachAnswer) {
    const auto venue = TestSupport::installStandardRoutingVenue();
    PlotRecorder recorder;
    // The recorder is a local of this test, so the callback has to be withdrawn from the shared
    // DeveloperManager before the test ends.
    DeveloperManager::getInstance()->setTestingModuleCallback(&recorder);
    const std::string campaigns =
        R"([{"_id":"c","triggers":[{"_id":"v","location":{"activationZone":"VICINITY","direction":"ON_ENTER",)"
        R"("entities":[{"propertyId":1,"buildingId":1,"floorId":10,"entityId":1005}]}},)" +
        buildingTrigger("b", 12) + "]}]";
    // The switch is off in the first pass and on in the second. Both passes load the same
    // campaigns into one recorder, so a single plot at the end shows that the first pass published
    // nothing.
    for (const bool on : {false, true}) {
        DeveloperParams::plot_geofences = on;
        manager_.onMarketingDataReady(on ? 1 : 2, true, campaigns);
        // The order matters: the triggers are read and their plots handed over on the queue, and
        // only then does flush() have something to deliver.
        EngineClock::waitUntilIdle();
        DeveloperManager::getInstance()->flush();
    }
    // The switch and the callback are static or shared state. They are reset before the
    // assertions, because a failing ASSERT returns at once and would leave them set for later
    // tests.
    DeveloperParams::resetForTesting();
    DeveloperManager::getInstance()->resetForTesting();
    // Only the vicinity trigger has a shape to draw.
    const std::vector<std::string> plots = recorder.plots.all();
    ASSERT_EQ(plots.size(), 1u);
    // rfind with position 0 finds the text only at the very start, so this is a prefix check. The
    // prefix ends after the geofence's centre, (28, 16), the centre of the store in the vicinity
    // test above; the values that follow are left open.
    EXPECT_EQ(
        plots[0].rfind(R"(notify_alert_triggers [{"triggerId":"v","triggered":false,"locationCriteria":)"
                       R"({"pId":1,"bId":1,"fId":10,"outerGeofence":{"x":28.0,"y":16.0,)",
                       0),
        0u)
        << plots[0];
}

}  // namespace
}  // namespace VelnoraCpp
