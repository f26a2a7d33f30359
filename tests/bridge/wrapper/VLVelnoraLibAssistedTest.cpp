// The bridge's assisted-positioning answers, nearby-entity lists, geometry, alerts and geofence
// triggers, against the real facade: answers are read where the engine's intake hands them on, lists
// from a cached venue, geofences from what the engine's geofence manager then holds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/triggers/CppBuildingLocationCriteria.h"
#include "bridge/triggers/CppPoiVicinityLocationCriteria.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/interfaces/IDataSourceEvents.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geofences/modules/GeofenceManager.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/service/VelnoraServiceManager.h"
#include "engine/triggers/modules/AlertManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/IntakeRecorders.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/RecordingBridgeServices.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::StandardVenue;

// Both ids are held in 32 bits, the width the engine uses; where a bridge call takes 64-bit ids
// they widen without change.
constexpr int32_t kProperty = StandardVenue::kPropertyId;
constexpr int32_t kBuilding = StandardVenue::kBuilding1;
// This is 4294967296, whose low 32 bits are all zero. Adding a small id gives a number that a
// plain cut to 32 bits would turn back into that small id, so a lost range check would show up as
// an answer for a real place.
constexpr int64_t kBeyond32 = int64_t{1} << 32;

// Gives each test its own bridge over engine globals that have just been reset, since positions,
// parameters and developer switches are process-wide and would otherwise leak from one test to the
// next. Tests that check answers call startIntake first, make their bridge calls, wait for the
// engine clock, read answers_ and end with stopIntake.
class VLVelnoraLibAssistedTest : public VelnoraCpp::TestSupport::MapDataFixture {
  protected:
    // The globals are reset before the bridge is made, so that the facade it builds starts from
    // default parameters and with no user position left over.
    void SetUp() override {
        MapDataFixture::SetUp();
        VelnoraCpp::Current::resetForTesting();
        VelnoraCpp::AlgorithmParams::resetForTesting();
        VelnoraCpp::DeveloperParams::resetForTesting();
        bridge_ = std::make_unique<VLVelnoraLib>();
    }
    // Undoes SetUp in reverse. The bridge goes first, while the map data and the globals it may
    // still read are in place; the base fixture is taken down last.
    void TearDown() override {
        bridge_.reset();
        VelnoraCpp::DeveloperParams::resetForTesting();
        VelnoraCpp::AlgorithmParams::resetForTesting();
        VelnoraCpp::Current::resetForTesting();
        MapDataFixture::TearDown();
    }
    // The reference points into the state the bridge owns, so it must not be kept beyond bridge_.
    VelnoraCpp::VelnoraPositioningCpp& facade() { return *bridge_->shared()->cpp; }
    // Starts the engine's intake and records the four kinds of answer it hands on.
    VelnoraCpp::IDataSourceListeners& startIntake() {
        facade().startLocationServices();
        // The service manager hands out the event side of the intake. The listener side is another
        // interface of the same object, reached by a cast across the two, which gives null if the
        // object does not implement it.
        auto* listeners = dynamic_cast<VelnoraCpp::IDataSourceListeners*>(
            facade().getVelnoraServiceManager()->getDataSourceEvents());
        // EXPECT rather than ASSERT, because a fatal assertion works only in a function that
        // returns void, and this one returns a reference.
        EXPECT_NE(listeners, nullptr);
        listeners->registerAssistedSelectedCurrentLocationListener(&answers_);
        listeners->registerAssistedFloorSelectionListener(&answers_);
        listeners->registerAssistedSelectedNearbyEntityListener(&answers_);
        listeners->registerAssistedZoneChangeConfirmationListener(&answers_);
        return *listeners;
    }
    // Takes the same four registrations back before the services stop. The intake was given the
    // plain address of a fixture member, so none of them may outlive the test.
    void stopIntake(VelnoraCpp::IDataSourceListeners& listeners) {
        listeners.unRegisterAssistedSelectedCurrentLocationListener(&answers_);
        listeners.unRegisterAssistedFloorSelectionListener(&answers_);
        listeners.unRegisterAssistedSelectedNearbyEntityListener(&answers_);
        listeners.unRegisterAssistedZoneChangeConfirmationListener(&answers_);
        facade().stopLocationServices();
    }

    // Holds the recording logger. Tests read its lines to prove that a refusal was reported, and
    // clear it when they need the lines of a single case.
    VelnoraCpp::TestSupport::ScopedBridgeServices services_;
    // Declared before the bridge, so it is destroyed after it; members go in reverse order of
    // declaration.
    VelnoraCpp::TestSupport::AssistedAnswerRecorder answers_;
    std::unique_ptr<VLVelnoraLib> bridge_;
};

TEST_F(VLVelnoraLibAssistedTest, PickedLocationsReachTheEngineWithTheirInputTypeAndNoHeight) {
    VelnoraCpp::IDataSourceListeners& listeners = startIntake();
    // The height is deliberately not zero: the check for 0.0 below would prove nothing if the zone
    // had come in at ground height. The x and y values are exact binary fractions, so they can be
    // compared without a tolerance.
    const VLMercatorZone zone(kProperty, kBuilding, 1003, 12.5, -7.25, 9.0);
    bridge_->onSelectedCurrentLocation(zone);
    bridge_->onSelectedCurrentLocationByAR(zone);
    // The recorder is read only once the engine clock has run out of work. Reading it directly
    // after the calls could find answers that are still on their way.
    VelnoraCpp::EngineClock::waitUntilIdle();

    const auto locations = answers_.locations.all();
    ASSERT_EQ(locations.size(), 2u);
    const VelnoraCpp::AssistPosInputType expected[] = {VelnoraCpp::ASSIST_POS_INPUT_USER,
                                                       VelnoraCpp::ASSIST_POS_INPUT_AR};
    // The index ties each answer to the call that made it: 0 is the user's own pick, 1 the one by
    // AR. The test therefore also fixes the order of delivery.
    for (size_t i = 0; i < locations.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<int>(locations[i]->getInputType()), static_cast<int>(expected[i]));
        const auto& at = locations[i]->getLocation();
        // Fatal, because the lines that follow dereference the pointer.
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at->getPropertyId(), kProperty);
        EXPECT_EQ(at->getBuildingId(), kBuilding);
        EXPECT_EQ(at->getFloorId(), 1003);
        EXPECT_EQ(at->getX(), 12.5);
        EXPECT_EQ(at->getY(), -7.25);
        EXPECT_EQ(at->getZ(), 0.0);
    }
    stopIntake(listeners);
}

TEST_F(VLVelnoraLibAssistedTest, AnswersToTheUsersQuestionsReachTheEngine) {
    VelnoraCpp::IDataSourceListeners& listeners = startIntake();
    // The flag chooses which of two fields the zone lands in: false fills the confirmed zone, true
    // the zone whose timer elapsed. The other field stays null, and that is how a reader tells the
    // two outcomes apart. Different floors, 1001 and 1002, show that the responses were not
    // swapped.
    bridge_->setZoneChangeConfirmation_expired(VLZone(kProperty, kBuilding, 1001), false);
    bridge_->setZoneChangeConfirmation_expired(VLZone(kProperty, kBuilding, 1002), true);
    // Only a floor id is passed here, without property or building, so the recorder keeps plain
    // numbers for this kind of answer.
    bridge_->setSelectedFloorEvent(1002);
    bridge_->setSelectedNearbyEntity_buildingId_floorId_entity(kProperty, kBuilding, 1001, 77);
    VelnoraCpp::EngineClock::waitUntilIdle();

    const auto responses = answers_.responses.all();
    ASSERT_EQ(responses.size(), 2u);
    ASSERT_NE(responses[0]->getConfirmedZone(), nullptr);
    EXPECT_EQ(responses[0]->getConfirmedZone()->getFloorId(), 1001);
    EXPECT_EQ(responses[0]->getTimerElapsedZone(), nullptr);
    EXPECT_EQ(responses[1]->getConfirmedZone(), nullptr);
    ASSERT_NE(responses[1]->getTimerElapsedZone(), nullptr);
    EXPECT_EQ(responses[1]->getTimerElapsedZone()->getPropertyId(), kProperty);
    EXPECT_EQ(responses[1]->getTimerElapsedZone()->getBuildingId(), kBuilding);
    EXPECT_EQ(responses[1]->getTimerElapsedZone()->getFloorId(), 1002);

    EXPECT_EQ(answers_.floorIds.all(), std::vector<int32_t>{1002});
    const auto entities = answers_.entityZones.all();
    ASSERT_EQ(entities.size(), 1u);
    // Compared with a zone built from the same four ids, so a mix-up in the order of the
    // arguments, such as floor and entity, would fail here.
    EXPECT_EQ(*entities[0], VelnoraCpp::EntityZone(kProperty, kBuilding, 1001, 77));
    stopIntake(listeners);
}

// An id wider than the engine's 32 bits is refused by every call that hands ids to the engine (with an
// error line), never clamped or cut to another place's id: nothing reaches the engine for it.
TEST_F(VLVelnoraLibAssistedTest, AnswersWithAnIdBeyondTheEnginesRangeAreRefused) {
    VelnoraCpp::IDataSourceListeners& listeners = startIntake();
    // 4294967296 + 1002 = 4294968298. Cut to 32 bits it would become 1002, a floor id the test
    // above uses, and clamped it would become 2147483647; either would reach the engine as an
    // ordinary id.
    constexpr int64_t kWide = kBeyond32 + 1002;
    // Each call carries the wide id in one place and valid ids elsewhere: as building here, then
    // as floor, as entity and as property further down. A check that looked only at the first id
    // of a zone would let some of them through.
    bridge_->onSelectedCurrentLocation(VLMercatorZone(kProperty, kWide, 1003, 1.0, 2.0, 0.0));
    bridge_->setZoneChangeConfirmation_expired(VLZone(kProperty, kBuilding, kWide), false);
    bridge_->setSelectedFloorEvent(kWide);
    // The negative counterpart lies below the 32-bit minimum, so the lower bound is tested as well
    // as the upper one.
    bridge_->setSelectedFloorEvent(-kWide);
    bridge_->setSelectedNearbyEntity_buildingId_floorId_entity(kProperty, kBuilding, 1001, kWide);
    // These two calls answer directly, so their refusal shows in the return value as well as in
    // the log.
    EXPECT_FALSE(bridge_->deserializePropertyDataSync(kWide));
    EXPECT_FALSE(bridge_->deserializeBuildingDataSync(kWide));
    // Waiting matters even though nothing is expected: without it the recorders might be empty
    // merely because a wrongly accepted answer had not arrived yet.
    VelnoraCpp::EngineClock::waitUntilIdle();

    EXPECT_TRUE(answers_.locations.all().empty());
    EXPECT_TRUE(answers_.responses.all().empty());
    EXPECT_TRUE(answers_.floorIds.all().empty());
    EXPECT_TRUE(answers_.entityZones.all().empty());
    // Counts by message text, so other lines logged meanwhile do not disturb the result.
    size_t refusals = 0;
    for (const auto& line : services_->lines()) {
        refusals +=
            line.message.find("lie outside the engine's id range; refused") != std::string::npos ? 1 : 0;
    }
    // One line for each refused call: five answers, the floor event being sent twice, and the two
    // deserialize calls.
    EXPECT_EQ(refusals, 7u);
    stopIntake(listeners);
}

TEST_F(VLVelnoraLibAssistedTest, NearbyEntitiesComeInTheEnginesOrderAndNeedAUserPosition) {
    const auto venue = VelnoraCpp::TestSupport::standardVenue();
    VelnoraCpp::TestSupport::installVenueProperty(*venue);
    // Puts the building into the map-data cache directly, so the list can be worked out without
    // loading a file.
    VelnoraCpp::MapDataManager::getInstance()->putBuildingData(
        kBuilding, std::make_shared<VelnoraCpp::InitBuildingDataUiDetectPos>(
                       kBuilding, venue->buildingItems(kBuilding), 3, nullptr));
    // The building is cached already but SetUp left no user position, so the empty answers come
    // from the missing position and not from missing data.
    EXPECT_TRUE(bridge_->getSelectNearbyEntityList(kBuilding).empty());
    EXPECT_TRUE(bridge_->getSelectNearbyEntityZoneDistances(kBuilding).empty());

    // In the corridor of the ground floor, a few metres from the store.
    VelnoraCpp::Current::user_position.set(
        VelnoraCpp::Position(kProperty, kBuilding, StandardVenue::kB1Floor0, 35.0, 26.0, 5.0F, 0.0));
    // The expected values come from the engine itself. The test therefore checks that the bridge
    // carries over order and content, not how the engine picks or ranks the entities.
    const auto engineList = facade().getSelectNearbyEntityList(kBuilding);
    ASSERT_NE(engineList, nullptr);
    const auto& entries = engineList->getEntityZoneDistances();
    // Without this an empty engine list would pass, because the loop below would compare nothing.
    ASSERT_FALSE(entries.empty());
    const std::vector<int32_t> ids = bridge_->getSelectNearbyEntityList(kBuilding);
    const auto distances = bridge_->getSelectNearbyEntityZoneDistances(kBuilding);
    // Both sizes are fatal checks, since the loop indexes the two bridge lists with positions
    // taken from the engine's list.
    ASSERT_EQ(ids.size(), entries.size());
    ASSERT_EQ(distances.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const VelnoraCpp::EntityZone& zone = entries[i].getEntityZone();
        EXPECT_EQ(ids[i], zone.getEntityId());
        ASSERT_NE(distances[i]->getZone(), nullptr);
        EXPECT_EQ(distances[i]->getZone()->propertyId(), zone.getPropertyId());
        EXPECT_EQ(distances[i]->getZone()->buildingId(), zone.getBuildingId());
        EXPECT_EQ(distances[i]->getZone()->floorId(), zone.getFloorId());
        EXPECT_EQ(distances[i]->getZone()->entityId(), zone.getEntityId());
        EXPECT_EQ(distances[i]->getDistance(), static_cast<double>(entries[i].getDistance()));
        // The bridge fills in the zone and the distance only; callers must be ready for a null
        // entity and look it up by the zone's ids.
        EXPECT_EQ(distances[i]->getEntity(), nullptr);
    }
    // Another building has no list.
    EXPECT_TRUE(bridge_->getSelectNearbyEntityList(StandardVenue::kBuilding2).empty());
}

TEST_F(VLVelnoraLibAssistedTest, GeometryUsesXAndYAndNeverGivesANegativeDistance) {
    struct DistanceCase {
        VLMercator a, b;
        double expected;
    };
    // The first two cases are the 3-4-5 triangle in both directions: sqrt(9 + 16) = 5. Counting
    // the height of 100 would give about 100.1, and a signed result would show when the points are
    // swapped. The last pair differs in height alone, hence 0.
    const DistanceCase distances[] = {
        {{0.0, 0.0, 0.0}, {3.0, 4.0, 100.0}, 5.0},  // z does not count
        {{3.0, 4.0, 0.0}, {0.0, 0.0, 0.0}, 5.0},
        {{-10.0, -10.0, 5.0}, {-10.0, -10.0, -5.0}, 0.0},
    };
    for (const DistanceCase& c : distances) {
        const double d = bridge_->getDistance_pos2(c.a, c.b);
        EXPECT_GE(d, 0.0);
        EXPECT_NEAR(d, c.expected, 1e-5);
    }
    // Geographic points: one hundredth of a degree of latitude is about 1.1 km.
    const double geographic = bridge_->getDistance_loc2(VLLatLng(51.5, -0.12), VLLatLng(51.51, -0.12));
    EXPECT_NEAR(geographic, 1112.0, 15.0);

    // A ring around a 10 by 10 square that closes by repeating its first corner. The null entry in
    // the middle has to be skipped: the four real corners then still form the square, and the
    // results below hold.
    const std::vector<std::shared_ptr<VLMercator>> square{VLMercator::initWithX_y_z(0.0, 0.0, 0.0),
                                                          VLMercator::initWithX_y_z(10.0, 0.0, 0.0),
                                                          nullptr,
                                                          VLMercator::initWithX_y_z(10.0, 10.0, 0.0),
                                                          VLMercator::initWithX_y_z(0.0, 10.0, 0.0),
                                                          VLMercator::initWithX_y_z(0.0, 0.0, 0.0)};
    EXPECT_TRUE(bridge_->isPoint_inPolygon(VLMercator(5.0, 5.0, 99.0), square));
    EXPECT_FALSE(bridge_->isPoint_inPolygon(VLMercator(15.0, 5.0, 0.0), square));
    // The nearest point of the square to (13, 14) is its corner (10, 10), 3 away in x and 4 in y,
    // which gives 5.
    EXPECT_NEAR(bridge_->getDistanceFromPoint_toPolygon(VLMercator(13.0, 14.0, 0.0), square), 5.0, 1e-5);
    // A polygon without points contains nothing; the call answers false instead of failing.
    EXPECT_FALSE(bridge_->isPoint_inPolygon(VLMercator(5.0, 5.0, 0.0), {}));

    const double now = bridge_->getTimestampMs();
    // Tells milliseconds from seconds: a present-day time in seconds is roughly a thousand times
    // smaller than this bound.
    EXPECT_GT(now, 1.6e12);
    EXPECT_LE(now, bridge_->getTimestampMs());
}

TEST_F(VLVelnoraLibAssistedTest, AlertsReachTheEnginesAlertManager) {
    // Builds the smallest alert the tests need: a property, an id and one location change with an
    // empty list of zones. The id is the only part that varies.
    const auto alert = [](const std::string& id) {
        return R"({"propertyId":)" + std::to_string(kProperty) + R"(,"_id":")" + id +
               R"(","actionPayload":{"modifiedLocations":[{"modification":"OPENED","locations":{"entityZones":[]}}]}})";
    };
    // An alert added before the alert callback is set is kept by the alert manager the facade made.
    bridge_->addAlert(alert("early"));
    facade().setAlertEventCallback(bridge_->shared()->alertEvent.get());
    VelnoraCpp::AlertManager& alerts = *facade().getAlertManager();
    // The list is looked up under kProperty, the id the alerts carry. It is non-null while at
    // least one alert is held and null again after the last has gone, even though these alerts
    // name no zones; the rest of the test relies on that.
    EXPECT_NE(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);
    bridge_->deleteAlert_alertId(kProperty, "early");
    EXPECT_EQ(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);

    // Malformed and empty texts must leave no entry behind and must not disturb the valid alerts
    // that follow.
    bridge_->addAlert("{not json");
    bridge_->addAlert("");
    EXPECT_EQ(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);
    bridge_->addAlert(alert("a"));
    bridge_->addAlert(alert("b"));
    EXPECT_NE(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);
    // With two alerts held, deleting one keeps the list; only the second deletion empties it. This
    // shows that deletion goes by alert id and not by property.
    bridge_->deleteAlert_alertId(kProperty, "a");
    EXPECT_NE(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);
    bridge_->deleteAlert_alertId(kProperty, "b");
    EXPECT_EQ(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);
    bridge_->addAlert(alert("c"));
    // Removes by property alone, without naming the alert.
    bridge_->deleteAlerts(kProperty);
    EXPECT_EQ(alerts.getInstantaneousNodeBlacklistByBuilding(kProperty), nullptr);
}

TEST_F(VLVelnoraLibAssistedTest, GeofencesReachTheEngineUnlessTheyCannotBeExpressed) {
    // Makes a builder for one geofence. The criteria may be null, which the engine accepts, as the
    // "any" geofence below shows.
    const auto described = [](int64_t propertyId, const std::string& id,
                              std::shared_ptr<ICppLocationCriteria> criteria) {
        auto builder = CppGeofenceTriggerBuilder::initWithPropertyId_geofenceId(propertyId, id);
        builder->setLocationCriteria(std::move(criteria));
        return builder;
    };
    // A criterion the bridge has no engine counterpart for. It derives from the common base, so
    // only a check of the concrete class can reject it.
    class Unknown final : public ICppLocationCriteria {};
    const auto building =
        described(kProperty, "lobby", CppBuildingLocationCriteria::initWithBuildingId(kBuilding));

    // The answer is the engine's: a manager switched off refuses.
    VelnoraCpp::GeofenceManager& manager = *facade().getGeofenceManager();
    // Switching on first makes the next line a real change from on to off, whatever state the
    // manager started in.
    manager.setEnabled(true);
    manager.setEnabled(false);
    EXPECT_FALSE(bridge_->addGeofenceTrigger_geofenceTriggerBuilder(kProperty, *building));
    manager.setEnabled(true);
    // The same builder is accepted now, so the refusal before it left the description usable and
    // stored nothing under its id.
    EXPECT_TRUE(bridge_->addGeofenceTrigger_geofenceTriggerBuilder(kProperty, *building));
    EXPECT_TRUE(
        bridge_->addGeofenceTrigger_geofenceTriggerBuilder(kProperty, *described(kProperty, "any", nullptr)));
    struct Refused {
        const char* name;
        std::shared_ptr<CppGeofenceTriggerBuilder> builder;
    };
    // The third case hides the wide id in the builder while the call below passes a valid property
    // id, so the builder's own id has to be checked as well.
    const Refused refused[] = {
        {"criterion of an unknown class", described(kProperty, "odd", std::make_shared<Unknown>())},
        {"building id beyond 32 bits",
         described(kProperty, "far", CppBuildingLocationCriteria::initWithBuildingId(kBeyond32))},
        {"property id beyond 32 bits",
         described(kBeyond32, "wide", CppBuildingLocationCriteria::initWithBuildingId(kBuilding))},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // Cleared for each case, so that exactly one line can be expected from the add and the
        // remove together.
        services_->clear();
        EXPECT_FALSE(bridge_->addGeofenceTrigger_geofenceTriggerBuilder(kProperty, *r.builder));
        // Nothing may be stored under a refused id, and removing an id that is not there adds no
        // log line of its own.
        EXPECT_FALSE(bridge_->removeGeofenceTrigger_geofenceId(kProperty, r.builder->getGeofenceId()));
        const auto lines = services_->lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].function, "-[VLVelnoraLib addGeofenceTrigger:geofenceTriggerBuilder:]");
        EXPECT_NE(lines[0].message.find(r.builder->getGeofenceId()), std::string::npos) << lines[0].message;
    }
    EXPECT_TRUE(bridge_->removeGeofenceTrigger_geofenceId(kProperty, "lobby"));
    EXPECT_FALSE(bridge_->removeGeofenceTrigger_geofenceId(kProperty, "lobby"));

    // A list goes in one call, in order; one description that cannot be expressed refuses the list.
    const auto vicinity = CppPoiVicinityLocationCriteria::init();
    // A property without geofences so far, so anything left over from a refused list would be
    // noticed.
    const int32_t other = kProperty + 1;
    // The valid description comes first on purpose: adding entries one by one would already have
    // stored "ok" before meeting the bad one.
    EXPECT_FALSE(bridge_->addGeofenceTriggers_geofenceTriggerBuilders(
        other, {described(other, "ok", vicinity), refused[0].builder}));
    EXPECT_FALSE(bridge_->addGeofenceTriggers_geofenceTriggerBuilders(
        other, {described(other, "ok", vicinity), nullptr}));
    // False means the property has no set at all, which proves that neither refused list was added
    // in part.
    EXPECT_FALSE(bridge_->removeAllGeofenceTriggers(other));
    // The second entry reuses the criteria object of the first property's "lobby" geofence, and
    // the same id is accepted because ids are kept apart by property.
    EXPECT_TRUE(bridge_->addGeofenceTriggers_geofenceTriggerBuilders(
        other,
        {described(other, "near", vicinity), described(other, "lobby", building->getLocationCriteria())}));
    EXPECT_TRUE(bridge_->removeGeofenceTrigger_geofenceId(other, "near"));
    EXPECT_TRUE(bridge_->removeGeofenceTrigger_geofenceId(other, "lobby"));

    // An empty list still reaches the engine, which makes the property's (empty) set.
    const int32_t third = kProperty + 2;
    EXPECT_TRUE(bridge_->addGeofenceTriggers_geofenceTriggerBuilders(third, {}));
    // True because the empty list made a set; false on the repeat, because the first call took the
    // set away. The answer reports whether a set existed, not whether it held any geofence.
    EXPECT_TRUE(bridge_->removeAllGeofenceTriggers(third));
    EXPECT_FALSE(bridge_->removeAllGeofenceTriggers(third));
    EXPECT_TRUE(bridge_->removeAllGeofenceTriggers(kProperty));  // "any" was still there
}

}  // namespace
}  // namespace Velnora
