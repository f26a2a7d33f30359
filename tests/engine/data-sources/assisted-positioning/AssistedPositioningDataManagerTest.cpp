/*
 * Checks how an AssistedPositioningDataManager passes questions one way and answers the other.
 * Questions go to the registered request listeners and then to the host's bridge; an answer event
 * is split into its members, and each goes to the listeners of its kind. The recorders of a test
 * write into one shared log, so comparing its lines checks the calls and their order at once. Each
 * log is declared before the recorders that write into it and so outlives them.
 */
#include "engine/data-sources/assisted-positioning/AssistedPositioningDataManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Zone.h"
#include "engine/data-sources/assisted-positioning/models/AssistedPositioningEvent.h"
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"
#include "engine/data-sources/assisted-positioning/models/FloorSelectionEvent.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationRequest.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationResponse.h"
#include "tests/support/IntakeRecorders.h"

namespace VelnoraCpp {
namespace {

using TestSupport::AssistedAnswerRecorder;
using TestSupport::AssistedBridgeRecorder;
using TestSupport::AssistedRequestRecorder;
using TestSupport::CallLog;
using Lines = std::vector<std::string>;

// The two zones differ only in their last number, 10 and 11. Every call makes a new request, so a
// test that compares identity has to keep the pointer it sent.
std::shared_ptr<ZoneChangeConfirmationRequest> zoneChangeRequest() {
    auto request = std::make_shared<ZoneChangeConfirmationRequest>();
    request->setPreviousZone(std::make_shared<Zone>(1, 1, 10));
    request->setNewZone(std::make_shared<Zone>(1, 1, 11));
    return request;
}

// The four answer recorders registered with one manager, writing into one log.
class AssistedPositioningDataManagerTest : public testing::Test {
  protected:
    // One recorder implements all four answer interfaces, and each registration covers just one of
    // them. The casts choose which, as a bare pointer would fit several overloads.
    void registerAnswers(AssistedPositioningDataManager& manager, AssistedAnswerRecorder& answers) {
        manager.registerObserver(static_cast<IAssistedZoneChangeConfirmation*>(&answers));
        manager.registerObserver(static_cast<IAssistedFloorSelection*>(&answers));
        manager.registerObserver(static_cast<IAssistedSelectedNearbyEntity*>(&answers));
        manager.registerObserver(static_cast<IAssistedSelectedCurrentLocation*>(&answers));
    }

    CallLog log_;
};

// Two questions are sent in a row, and each must have gone through listener and bridge before the
// next one begins.
TEST_F(AssistedPositioningDataManagerTest, QuestionsReachTheRequestListenersAndThenTheHost) {
    AssistedRequestRecorder requests(&log_);
    AssistedBridgeRecorder bridge(&log_);
    AssistedPositioningDataManager manager(&bridge);
    manager.registerObserver(&requests);

    const auto request = zoneChangeRequest();
    const auto list = std::make_shared<SelectNearbyEntityList>();
    list->insert(EntityZone(1, 1, 10, 1004), 2.5f);
    manager.onRequestZoneChangeConfirmation(request);
    manager.onRequestSelectNearbyEntityList(list);

    // The lines from both recorders alternate in one log. Two separate logs could not show that
    // the listener hears a question before the bridge does.
    EXPECT_EQ(log_.lines(),
              (Lines{"onRequestZoneChangeConfirmation", "bridge requestZoneChangeConfirmation",
                     "onRequestSelectNearbyEntityList", "bridge requestSelectNearbyEntityList"}));
    // Passed on unchanged: the same objects everywhere.
    EXPECT_EQ(requests.zoneChangeRequests.all().front(), request);
    // Comparing shared pointers compares addresses, so a copy with equal contents would fail here.
    EXPECT_EQ(bridge.zoneChangeRequests.all().front(), request);
    EXPECT_EQ(requests.nearbyEntityRequests.all().front(), list);
    EXPECT_EQ(bridge.nearbyEntityRequests.all().front(), list);
}

// The bridge recorder writes into the same log as the listener, so a call to it would add a line
// starting with "bridge" and break the comparison.
TEST_F(AssistedPositioningDataManagerTest, WithoutAUsableBridgeQuestionsGoNoFurtherThanTheListeners) {
    struct Case {
        const char* name;
        bool withBridge;
        bool bridgeBeingDestroyed;
    };
    const Case cases[] = {{"no bridge", false, false}, {"bridge being destroyed", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        AssistedRequestRecorder requests(&log);
        AssistedBridgeRecorder bridge(&log);
        bridge.setBeingDestroyed(c.bridgeBeingDestroyed);
        // In the first case the bridge object exists but is not handed over; in the second it is
        // handed over and reports that it is being destroyed.
        AssistedPositioningDataManager manager(c.withBridge ? &bridge : nullptr);
        manager.registerObserver(&requests);
        manager.onRequestZoneChangeConfirmation(zoneChangeRequest());
        // This list is empty and still reaches the listeners: the manager does not hold back a
        // question with no entities in it.
        manager.onRequestSelectNearbyEntityList(std::make_shared<SelectNearbyEntityList>());
        EXPECT_EQ(log.lines(), (Lines{"onRequestZoneChangeConfirmation", "onRequestSelectNearbyEntityList"}));
    }
}

// The order of the broadcasts is the manager's own: floor selection, zone change, nearby entity,
// current location. The cases set the members in another order to show that it has no influence.
TEST_F(AssistedPositioningDataManagerTest, EveryMemberThatIsSetIsBroadcastInItsOrder) {
    const auto floor = std::make_shared<const FloorSelectionEvent>(11);
    auto confirmed = std::make_shared<ZoneChangeConfirmationResponse>();
    confirmed->setConfirmedZone(std::make_shared<Zone>(1, 1, 11));
    // Only the zone of the elapsed timer is set here, no confirmed one. It goes out through the
    // same callback as a confirmation.
    auto expired = std::make_shared<ZoneChangeConfirmationResponse>();
    expired->setTimerElapsedZone(std::make_shared<Zone>(1, 1, 10));
    const auto entity = std::make_shared<const EntityZone>(1, 1, 10, 1004);
    const auto location = std::make_shared<const CurrentLocationEvent>(
        ASSIST_POS_INPUT_USER, std::make_shared<MercatorZone>(1, 1, 10, 30.0, 25.0));

    struct Case {
        const char* name;
        AssistedPositioningEvent event;
        Lines expected;
    };
    // The size has to cover the highest index filled in below; a further case needs a larger
    // number.
    std::vector<Case> cases(5);
    cases[0] = {"nothing set", AssistedPositioningEvent(), {}};
    cases[1].name = "floor and current location";
    // The location is set first, yet the floor is expected first.
    cases[1].event.setCurrentLocationEvent(location);
    cases[1].event.setFloorSelectionEvent(floor);
    cases[1].expected = {"onAssistedFloorSelectionEvent 11", "onSelectedCurrentLocation"};
    cases[2].name = "all four";
    cases[2].event.setCurrentLocationEvent(location);
    cases[2].event.setSelectedNearbyEntity(entity);
    cases[2].event.setZoneChangeConfirmationResponse(confirmed);
    cases[2].event.setFloorSelectionEvent(floor);
    cases[2].expected = {"onAssistedFloorSelectionEvent 11", "onZoneChangeConfirmation",
                         "onSelectedNearbyEntity", "onSelectedCurrentLocation"};
    cases[3].name = "an expired zone change";
    cases[3].event.setZoneChangeConfirmationResponse(expired);
    cases[3].expected = {"onZoneChangeConfirmation"};
    cases[4].name = "a nearby entity";
    cases[4].event.setSelectedNearbyEntity(entity);
    cases[4].expected = {"onSelectedNearbyEntity"};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        AssistedAnswerRecorder answers(&log);
        // Answers need no bridge, so the manager gets none.
        AssistedPositioningDataManager manager(nullptr);
        registerAnswers(manager, answers);
        manager.onAssistedPositioningEvent(c.event);
        EXPECT_EQ(log.lines(), c.expected);
        // The members are handed on as the same objects.
        for (const auto& response : answers.responses.all()) {
            EXPECT_EQ(response, c.event.getZoneChangeConfirmationResponse());
        }
        // These loops pass when nothing was recorded. That the calls took place is already settled
        // by the log comparison before them.
        for (const auto& zone : answers.entityZones.all()) EXPECT_EQ(zone, entity);
        for (const auto& event : answers.locations.all()) EXPECT_EQ(event, location);
    }
}

// Covers two reasons for silence: a listener not registered for the kind of answer, and one
// registered for every kind but being destroyed.
TEST_F(AssistedPositioningDataManagerTest, ListenersOfOtherKindsOrBeingDestroyedHearNothing) {
    AssistedAnswerRecorder floorsOnly(&log_);
    AssistedAnswerRecorder dying(&log_);
    AssistedPositioningDataManager manager(nullptr);
    manager.registerObserver(static_cast<IAssistedFloorSelection*>(&floorsOnly));
    registerAnswers(manager, dying);
    // Set only after registering, so the manager has to ask at the time of the broadcast and not
    // just when the listener signs up.
    dying.setBeingDestroyed(true);

    AssistedPositioningEvent event;
    event.setFloorSelectionEvent(std::make_shared<const FloorSelectionEvent>(21));
    event.setSelectedNearbyEntity(std::make_shared<const EntityZone>(1, 2, 21, 2104));
    manager.onAssistedPositioningEvent(event);
    // One line in all: the floor reaches `floorsOnly`, while the entity has no listener left but
    // the dying one.
    EXPECT_EQ(log_.lines(), Lines{"onAssistedFloorSelectionEvent 21"});
    EXPECT_EQ(floorsOnly.floorIds.all(), std::vector<int32_t>{21});

    manager.unRegisterObserver(static_cast<IAssistedFloorSelection*>(&floorsOnly));
    manager.onAssistedPositioningEvent(event);
    // The same event again adds nothing, so the count stays at the one floor heard before
    // unregistering.
    EXPECT_EQ(floorsOnly.floorIds.size(), 1u);
}

}  // namespace
}  // namespace VelnoraCpp
