// The alert manager: alerts read from the host's JSON over the standard venue, what they block for
// routing per building key, deleting them, and the host's alert events.
#include "engine/triggers/modules/AlertManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/triggers/models/Alert.h"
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

// Feeds alerts to an AlertManager as JSON text over the standard routing venue and reads the
// result back through the node, entity and snapshot queries. The zones name a hall and a staircase
// on one floor of building 1; the manager turns them into blocked nodes, so the venue must be
// installed before an alert is added. The first fixture has no registry behind its manager and
// covers blocking, deletion and the event callback. The second wires another manager to a
// TriggerManager, a manual clock and a recording host, and follows a trigger from the alert JSON
// through the trigger queue to the host.
constexpr int kP = StandardVenue::kPropertyId;
constexpr int kB1 = StandardVenue::kBuilding1;
constexpr int kF10 = StandardVenue::kB1Floor0;
// The tests count on the hall having exactly one routing node, kHallNode: blocking it must leave a
// single entry under building 1 in the snapshot.
constexpr int kHall = StandardVenue::b1Entity(0, StandardVenue::kB1Hall);
constexpr int kHallNode = StandardVenue::b1Node(0, 6);
constexpr int kStairs = StandardVenue::b1Entity(0, StandardVenue::kB1Stairs);
constexpr int kStairsNode = StandardVenue::b1Node(0, 11);

// An entity zone is four plain numbers in the order property, building, floor, entity: zone(1099)
// gives [1,1,10,1099].
std::string zone(int entityId) {
    return "[" + std::to_string(kP) + "," + std::to_string(kB1) + "," + std::to_string(kF10) + "," +
           std::to_string(entityId) + "]";
}

// Alert `alertId` of the standard property whose one modification `modification` names `zones`.
std::string alertJson(const std::string& alertId, const std::string& zones,
                      const std::string& modification = "BLOCKED") {
    // The property id is the literal 1 and has to agree with kP, under which the tests query.
    // `zones` goes in unquoted between the brackets, so several zones are passed as one string
    // joined with commas. There is no "communication" member, so such an alert carries no
    // triggers.
    return R"({"propertyId":1,"_id":")" + alertId +
           R"(","actionPayload":{"modifiedLocations":[{"modification":")" + modification +
           R"(","locations":{"entityZones":[)" + zones + "]}}]}}";
}

// The blacklist queries answer null when nothing blocks the node or entity. Mapping null to an
// empty list makes a missing answer fail the comparison instead of being dereferenced; tests that
// must tell null from empty compare with nullptr directly.
std::vector<std::string> idsOf(const std::shared_ptr<std::vector<std::string>>& ids) {
    return ids ? *ids : std::vector<std::string>{};
}

// Each test gets its own alert manager and venue, so no alert carries over from one test to the
// next.
class AlertManagerTest : public TestSupport::MapDataFixture {
  protected:
    // The base fixture sets up first and the venue goes in after it; without the venue the zones
    // would name entities that the map data does not have, and those block nothing.
    void SetUp() override {
        MapDataFixture::SetUp();
        venue_ = TestSupport::installStandardRoutingVenue();
    }

    // Keeps the venue's builder for as long as the test runs.
    std::unique_ptr<TestSupport::VenueBuilder> venue_;
    // With a null registry there is no trigger manager to hand triggers to. Alerts are still
    // stored, block nodes and can be found by trigger id.
    AlertManager alerts_{nullptr};
};

// Each case breaks one thing and expects its own log line plus the general "alert dropped" line,
// with nothing stored afterwards.
TEST_F(AlertManagerTest, UnreadableAlertsAreLoggedAndDropped) {
    // A valid modification that would block the hall. Cases built around it can only be dropped
    // for the member they spoil, and an alert kept by mistake would show up in the blacklist.
    const std::string blocked = R"("actionPayload":{"modifiedLocations":[{"modification":"BLOCKED",)"
                                R"("locations":{"entityZones":[)" +
                                zone(kHall) + "]}}]}";
    struct Case {
        const char* what;
        std::string json;
        const char* logged;
    };
    // The first case expects an empty text, which find() locates at position 0 in any output, so
    // that case rests on the "alert dropped" line alone.
    const Case cases[] = {
        {"not JSON", "{\"propertyId\":1,", ""},
        {"not an object", "[1,2]", "Alert: deserialize failed due to non-object"},
        {"no actionPayload", R"({"propertyId":1,"_id":"a"})", "Alert: field 'actionPayload' is not found"},
        {"actionPayload not an object", R"({"propertyId":1,"actionPayload":[]})",
         "Alert: deserialize failed actionPayload is not an object"},
        {"modifiedLocations empty", R"({"propertyId":1,"actionPayload":{"modifiedLocations":[]}})",
         "Alert: modifiedLocations is size 0"},
        {"modifiedLocations not an array", R"({"propertyId":1,"actionPayload":{"modifiedLocations":{}}})",
         "Alert: deserialize failed modifiedLocs is not an array or is size 0"},
        {"propertyId a string", R"({"propertyId":"1",)" + blocked + "}",
         "Alert: Failed to deserialize propertyId"},
        {"communication not an object", R"({"propertyId":1,)" + blocked + R"(,"communication":3})",
         "Alert: deserialize failed communication is not an object"},
        {"communication without triggers",
         R"({"propertyId":1,"_id":"c",)" + blocked + R"(,"communication":{}})",
         "Alert: deserialize failed due to cannot find triggers object (alertId: c)"},
        {"empty triggers", R"({"propertyId":1,"_id":"c",)" + blocked + R"(,"communication":{"triggers":[]}})",
         "Alert: deserialize failed due to non-array or empty trigger list (alertId: c)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture spans just this one addAlert call, so a message from an earlier case cannot
        // satisfy the search.
        testing::internal::CaptureStdout();
        alerts_.addAlert(c.json);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("AlertManager: addAlert: alert dropped"), std::string::npos) << log;
        // Both keys are checked because an alert without a readable property id would be filed
        // under -1. Null, not an empty snapshot, shows that no alert was kept at all.
        EXPECT_EQ(alerts_.getInstantaneousNodeBlacklistByBuilding(kP), nullptr);
        EXPECT_EQ(alerts_.getInstantaneousNodeBlacklistByBuilding(-1), nullptr);
    }
}

TEST_F(AlertManagerTest, ABlockedBuildingEntityBlocksItsNodesUnderItsBuilding) {
    alerts_.addAlert(alertJson("hall", zone(kHall)));
    EXPECT_EQ(idsOf(alerts_.checkRoutingNodeBlacklist(kP, kB1, kHallNode)), std::vector<std::string>{"hall"});
    EXPECT_EQ(idsOf(alerts_.checkRoutingEntityBlacklist(kP, kB1, kHall)), std::vector<std::string>{"hall"});
    // The block belongs to building 1. Asking for the same node at the property level (-1) or
    // under another property finds nothing.
    EXPECT_EQ(alerts_.checkRoutingNodeBlacklist(kP, -1, kHallNode), nullptr);
    EXPECT_EQ(alerts_.checkRoutingNodeBlacklist(kP + 1, kB1, kHallNode), nullptr);
    const auto snapshot = alerts_.getInstantaneousNodeBlacklistByBuilding(kP);
    ASSERT_NE(snapshot, nullptr);
    // The snapshot maps building keys to blocked nodes: here one building, holding one node.
    EXPECT_EQ(snapshot->size(), 1u);
    ASSERT_NE(snapshot->get(kB1), nullptr);
    EXPECT_EQ(snapshot->get(kB1)->size(), 1u);
    EXPECT_TRUE(snapshot->get(kB1)->containsKey(kHallNode));
}

TEST_F(AlertManagerTest, APropertyEntityIsBlockedAtThePropertyLevel) {
    // The south sidewalk, a property entity with the property nodes 1 to 3.
    alerts_.addAlert(alertJson("sidewalk", "[1,0,0," + std::to_string(StandardVenue::kSouthSidewalk) + "]"));
    // The zone is written with building 0 and floor 0, yet its blocks are found under building key
    // -1, the key of the property level.
    for (const int node : {1, 2, 3}) {
        SCOPED_TRACE(node);
        EXPECT_EQ(idsOf(alerts_.checkRoutingNodeBlacklist(kP, -1, node)),
                  std::vector<std::string>{"sidewalk"});
    }
    EXPECT_EQ(idsOf(alerts_.checkRoutingEntityBlacklist(kP, -1, StandardVenue::kSouthSidewalk)),
              std::vector<std::string>{"sidewalk"});
}

TEST_F(AlertManagerTest, OnlyBlockedModificationsOfWellFormedZonesBlock) {
    // Another modification, a zone of three numbers, a zone of text and an entity the venue does not have:
    // the alert is kept and blocks nothing.
    alerts_.addAlert(alertJson("open", zone(kHall), "OPENED"));
    alerts_.addAlert(alertJson("odd", R"([1,1,10],["1","1","10","1003"],)" + zone(1099)));
    const auto snapshot = alerts_.getInstantaneousNodeBlacklistByBuilding(kP);
    // A snapshot that exists but is empty means that alerts are held and none of them blocks; a
    // property without alerts gives null instead.
    ASSERT_NE(snapshot, nullptr);
    EXPECT_TRUE(snapshot->empty());
    EXPECT_EQ(alerts_.checkRoutingNodeBlacklist(kP, kB1, kHallNode), nullptr);

    // An alert with triggers and without a property id is filed under -1.
    alerts_.addAlert(R"({"_id":"x","actionPayload":{"modifiedLocations":[{"modification":"BLOCKED",)"
                     R"("locations":{"entityZones":[)" +
                     zone(kStairs) + R"(]}}]},"communication":{"triggers":[{"_id":"t"}]}})");
    // The alert's own property id decides where it is filed, so the query uses -1 although the
    // zone names property 1. The building key still comes from the zone.
    EXPECT_EQ(idsOf(alerts_.checkRoutingNodeBlacklist(-1, kB1, kStairsNode)), std::vector<std::string>{"x"});
}

TEST_F(AlertManagerTest, DeletingAlertsFreesTheirBlocksAndThenTheProperty) {
    // The hall is blocked by both alerts and the stairs only by "a", which lets the deletions
    // below tell shared blocks from single ones. The ids come back in the order in which the
    // alerts were added.
    alerts_.addAlert(alertJson("a", zone(kHall) + "," + zone(kStairs)));
    alerts_.addAlert(alertJson("b", zone(kHall)));
    EXPECT_EQ(idsOf(alerts_.checkRoutingNodeBlacklist(kP, kB1, kHallNode)),
              (std::vector<std::string>{"a", "b"}));

    alerts_.deleteAlert(kP, "a");
    // The stairs lose their only alert and answer null, while the hall stays blocked by "b".
    EXPECT_EQ(alerts_.checkRoutingNodeBlacklist(kP, kB1, kStairsNode), nullptr);
    EXPECT_EQ(idsOf(alerts_.checkRoutingNodeBlacklist(kP, kB1, kHallNode)), std::vector<std::string>{"b"});
    // Neither an unknown id nor a known id under the wrong property may disturb the alert "b" of
    // property 1.
    alerts_.deleteAlert(kP, "unknown");
    alerts_.deleteAlert(kP + 5, "b");
    EXPECT_EQ(idsOf(alerts_.checkRoutingNodeBlacklist(kP, kB1, kHallNode)), std::vector<std::string>{"b"});

    // Re-adding an alert under its id replaces what the old version blocked.
    alerts_.addAlert(alertJson("b", zone(kStairs)));
    alerts_.addAlert(alertJson("b", zone(kHall)));
    // "b" appears once, not twice, and the stairs from its previous version are free again.
    EXPECT_EQ(idsOf(alerts_.checkRoutingNodeBlacklist(kP, kB1, kHallNode)), std::vector<std::string>{"b"});
    EXPECT_EQ(alerts_.checkRoutingNodeBlacklist(kP, kB1, kStairsNode), nullptr);

    alerts_.deleteAlert(kP, "b");
    EXPECT_EQ(alerts_.checkRoutingNodeBlacklist(kP, kB1, kHallNode), nullptr);
    // With its last alert the property itself is gone, so the snapshot is null rather than empty.
    EXPECT_EQ(alerts_.getInstantaneousNodeBlacklistByBuilding(kP), nullptr);

    alerts_.addAlert(alertJson("c", zone(kHall)));
    alerts_.addAlert(alertJson("d", zone(kStairs)));
    alerts_.deleteAlert(kP, "c");
    // The building key stays in the snapshot, with what the other alert still blocks.
    const auto snapshot = alerts_.getInstantaneousNodeBlacklistByBuilding(kP);
    ASSERT_NE(snapshot, nullptr);
    ASSERT_NE(snapshot->get(kB1), nullptr);
    EXPECT_FALSE(snapshot->get(kB1)->containsKey(kHallNode));
    EXPECT_TRUE(snapshot->get(kB1)->containsKey(kStairsNode));
    // "d" is still held at this point; deleteAlerts removes whatever is left of the property
    // without naming ids.
    alerts_.deleteAlerts(kP);
    EXPECT_EQ(alerts_.getInstantaneousNodeBlacklistByBuilding(kP), nullptr);
}

TEST_F(AlertManagerTest, ASnapshotAndAReturnedListAreTheCallersOwn) {
    alerts_.addAlert(alertJson("a", zone(kHall)));
    const auto snapshot = alerts_.getInstantaneousNodeBlacklistByBuilding(kP);
    const auto ids = alerts_.checkRoutingNodeBlacklist(kP, kB1, kHallNode);
    // Writes into the returned list. The query repeated below must still give "a" alone, so the
    // list cannot be the manager's own storage.
    ids->push_back("changed by the caller");
    alerts_.addAlert(alertJson("b", zone(kStairs)));

    // The snapshot was taken before "b" was added and must not gain the stairs afterwards.
    EXPECT_FALSE(snapshot->get(kB1)->containsKey(kStairsNode));
    EXPECT_EQ(idsOf(alerts_.checkRoutingNodeBlacklist(kP, kB1, kHallNode)), std::vector<std::string>{"a"});
}

struct RecordingAlertCallback : AlertEventCallback {
    void onAlertEvent(int32_t propertyId, const std::string& triggerId, const std::string& alertId) override {
        // Flattens an event to "property/trigger/alert", for example "1/t1/a", so that a whole
        // sequence of events compares as a list of strings.
        events.add(std::to_string(propertyId) + "/" + triggerId + "/" + alertId);
    }
    TestSupport::Recorded<std::string> events;
};

TEST_F(AlertManagerTest, AlertEventsReachTheHostWhileACallbackIsSet) {
    RecordingAlertCallback host;
    // No callback is set yet. The event is dropped rather than queued: "t0" does not appear after
    // the callback is set either.
    alerts_.onAlertEvent(kP, "t0", "a");
    alerts_.setAlertEventCallback(&host);
    alerts_.onAlertEvent(kP, "t1", "a");
    // Takes the pointer back before `host`, a local of this test, goes out of scope; "t2" must
    // then go nowhere.
    alerts_.setAlertEventCallback(nullptr);
    alerts_.onAlertEvent(kP, "t2", "a");
    EXPECT_EQ(host.events.all(), std::vector<std::string>{"1/t1/a"});
}

TEST_F(AlertManagerTest, QueriesRunWhileAlertsAreAddedAndDeleted) {
    std::atomic<bool> stop{false};
    std::atomic<int> inconsistent{0};
    // The reader only counts what it finds wrong; the main thread checks the counter after the
    // join. An assertion that returned from the test before the join would destroy a running
    // thread and end the process.
    std::thread reader([&] {
        while (!stop.load()) {
            // The writer may act between these two queries, so snapshot and list can disagree with
            // each other. The checks below therefore look inside one result at a time.
            const auto snapshot = alerts_.getInstantaneousNodeBlacklistByBuilding(kP);
            const auto ids = alerts_.checkRoutingNodeBlacklist(kP, kB1, kHallNode);
            // The writer always adds and deletes the alert's two nodes together.
            if (snapshot && snapshot->get(kB1) &&
                snapshot->get(kB1)->containsKey(kHallNode) != snapshot->get(kB1)->containsKey(kStairsNode)) {
                inconsistent.fetch_add(1);
            }
            // Once the last alert is gone the answer has to be null; an empty list would be a
            // half-finished deletion.
            if (ids && ids->empty()) inconsistent.fetch_add(1);
        }
    });
    const std::string json = alertJson("a", zone(kHall) + "," + zone(kStairs));
    // Every round ends with a deletion, so whatever the timing, the property holds no alert after
    // the loop.
    for (int i = 0; i < 300; ++i) {
        alerts_.addAlert(json);
        alerts_.deleteAlert(kP, "a");
    }
    // Must come before the join, since the reader loops until it sees the flag.
    stop.store(true);
    reader.join();
    EXPECT_EQ(inconsistent.load(), 0);
    EXPECT_EQ(alerts_.getInstantaneousNodeBlacklistByBuilding(kP), nullptr);
}

// Alert "<alertId>" of the standard property blocking the hall, with one trigger "<triggerId>" that fires on
// entering building 1.
std::string alertWithTrigger(const std::string& alertId, const std::string& triggerId) {
    // alertJson returns a complete object. Its last closing brace is cut off, "communication" is
    // appended as one more member, and the added text closes the object again.
    const std::string base = alertJson(alertId, zone(kHall));
    return base.substr(0, base.size() - 1) + R"(,"communication":{"triggers":[{"_id":")" + triggerId +
           R"(","location":{"activationZone":"BUILDING","direction":"ON_ENTER",)"
           R"("entities":[{"propertyId":1,"buildingId":1,"entityId":1003}]}}]}})";
}

TEST_F(AlertManagerTest, AnAlertWithoutCommunicationHasNoTriggers) {
    alerts_.addAlert(alertJson("quiet", zone(kHall)));
    alerts_.addAlert(alertWithTrigger("loud", "t"));
    EXPECT_EQ(idsOf(alerts_.checkRoutingNodeBlacklist(kP, kB1, kHallNode)),
              (std::vector<std::string>{"quiet", "loud"}));
    EXPECT_EQ(alerts_.getAlertByTriggerId(kP, "t")->getAlertId(), "loud");
    // The lookup goes by trigger id, not by alert id, and the alert "quiet" brought no trigger.
    const auto quiet = alerts_.getAlertByTriggerId(kP, "quiet");
    EXPECT_EQ(quiet, nullptr);
}

// The alert manager with a trigger manager, as the facade wires them.
class AlertTriggersTest : public AlertManagerTest {
  protected:
    // Only the alert side is wired here. Each test calls createTriggerManager itself, which lets
    // it add alerts before or after the trigger manager exists.
    void SetUp() override {
        AlertManagerTest::SetUp();
        registry_.setAlertManager(&wired_);
        wired_.setAlertEventCallback(&host_);
    }
    // The trigger manager is shut down while the host and both managers still exist, and before
    // the base fixture takes its part down. A test that never created one skips this.
    void TearDown() override {
        if (triggers_) triggers_->shutdown();
        AlertManagerTest::TearDown();
    }
    // The registry has to know the trigger manager before onTriggerManagerAvailable is called,
    // because the registry is all that `wired_` was given to find it. That call makes triggers of
    // alerts added earlier take effect.
    void createTriggerManager() {
        triggers_ = std::make_unique<TriggerManager>(&registry_);
        registry_.setTriggerManager(triggers_.get());
        wired_.onTriggerManagerAvailable();
    }
    // An entry is a change, so a status outside any building (0) comes first and building 1
    // second. The wait lets the queued work finish before the caller looks at the events. Needs
    // createTriggerManager to have run.
    void enterBuilding1() {
        triggers_->onLocationStatusChange(std::make_shared<const LocationStatus>(kP, 0));
        triggers_->onLocationStatusChange(std::make_shared<const LocationStatus>(kP, kB1));
        EngineClock::waitUntilIdle();
    }

    // Members are destroyed in reverse order: the alert manager first, then the trigger manager,
    // the registry, the host and, last, the clock.
    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    TriggerTests::AlertHost host_;
    TriggerTests::TriggerRegistry registry_;
    // Destroyed after the alert manager, whose triggers point at it.
    std::unique_ptr<TriggerManager> triggers_;
    // Built last, when the registry it points to already exists. The inherited `alerts_` has no
    // registry, so these tests work with this manager instead.
    AlertManager wired_{&registry_};
};

TEST_F(AlertTriggersTest, AnActiveAlertTriggerReachesTheHostOnTheTriggerQueue) {
    createTriggerManager();
    wired_.addAlert(alertWithTrigger("a", "t"));
    enterBuilding1();
    EXPECT_EQ(host_.events.all(), std::vector<std::string>{"1/t/a"});
    ASSERT_EQ(host_.threads.size(), 1u);
    // The event arrives on another thread than the one that reported the location.
    EXPECT_NE(host_.threads.all()[0], std::this_thread::get_id());

    // Deleting the alert removes its trigger from the trigger manager.
    wired_.deleteAlert(kP, "a");
    EngineClock::waitUntilIdle();
    // The property's entry in the trigger manager remains after the deletion; only its map of
    // triggers is empty.
    ASSERT_NE(triggers_->getAlertTriggers(kP), nullptr);
    EXPECT_TRUE(triggers_->getAlertTriggers(kP)->getTriggerMap().empty());
    enterBuilding1();
    // Entering the building again adds nothing: the one event is still the one from before the
    // deletion.
    EXPECT_EQ(host_.events.size(), 1u);
}

TEST_F(AlertTriggersTest, AnAlertAddedBeforeTheTriggerManagerExistedStillFires) {
    wired_.addAlert(alertWithTrigger("early", "t"));
    // Blocking for routing does not wait for a trigger manager; only the triggers do.
    EXPECT_EQ(idsOf(wired_.checkRoutingNodeBlacklist(kP, kB1, kHallNode)), std::vector<std::string>{"early"});
    createTriggerManager();
    // Lets the handover of the earlier alert's trigger finish before the entry is reported.
    EngineClock::waitUntilIdle();
    enterBuilding1();
    EXPECT_EQ(host_.events.all(), std::vector<std::string>{"1/t/early"});

    // Re-adding the alert under its id with another trigger replaces the old trigger.
    wired_.addAlert(alertWithTrigger("early", "u"));
    EngineClock::waitUntilIdle();
    // The triggers are keyed by their own ids, so "u" would not overwrite "t" by itself; the old
    // trigger has to be removed explicitly.
    const auto held = triggers_->getAlertTriggers(kP);
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->getTriggerMap().containsKey("t"));
    EXPECT_TRUE(held->getTriggerMap().containsKey("u"));
}

}  // namespace
}  // namespace VelnoraCpp
