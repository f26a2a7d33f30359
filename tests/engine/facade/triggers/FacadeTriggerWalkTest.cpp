// Geofences and campaign triggers driven by the real blue dot: a walk along building 1's corridor of the
// standard venue past its information point, fed through the facade as a phone feeds it, with three
// host geofences around the point (on entering, on staying 10 s, on leaving) and one campaign whose
// trigger fires on entering the same point. The events the host receives are compared with the moments
// the walker's true path crosses the geofence's entry and exit distances.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/models/EntityZone.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/geofences/models/GeofenceTrigger.h"
#include "engine/geofences/modules/location-criteria/PoiVicinityLocationCriteria.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/swig-bridge/GeofenceCallback.h"
#include "engine/swig-bridge/MarketingDataCallback.h"
#include "engine/swig-bridge/MarketingEventCallback.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/CallRecording.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/FacadeWalk.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticGps.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using TestSupport::SyntheticWalk;

// The information point of building 1's ground floor, a point entity in the corridor.
constexpr double kPointX = 35.0;
constexpr double kPointY = 26.0;
// A point entity has no polygon, so its distance threshold is the activation distance alone (raised to
// at least 7.5 m); an entity is entered within 1 m more and left beyond 3 m more.
constexpr double kActivation_m = 7.5;
constexpr double kEntry_m = kActivation_m + 1.0;
constexpr double kExit_m = kActivation_m + 3.0;
constexpr double kDwell_s = 10.0;
// How far in time the blue dot's crossings may lie from the walker's: its error along the corridor at
// walking pace.
constexpr double kDotLag_ms = 3000.0;

// The campaign the host hands over when the engine asks for property 1: one trigger on entering the
// information point's vicinity.
const char* const kCampaigns = R"([{"_id": "campaign-1", "triggers": [{"_id": "trigger-1", "location": {
    "activationZone": "VICINITY", "direction": "ON_ENTER", "activationDistance": 7.5,
    "entities": [{"propertyId": 1, "buildingId": 1, "floorId": 10, "entityId": 1014}]}}]}])";

struct Event {
    std::string id;
    double time_ms = 0.0;
};

// The host's geofence and marketing receivers: each call with the engine time it came at.
class TriggerHost : public GeofenceCallback, public MarketingEventCallback {
  public:
    void onGeofenceTriggered(int32_t /*propertyId*/, const std::string& geofenceId) override {
        geofences.add({geofenceId, EngineClock::unixTime_ms()});
    }
    void onMarketingContentRequest(int32_t propertyId, MarketingDataCallback* reply) override {
        requests.add(propertyId);
        if (reply != nullptr)
            reply->onMarketingDataReady(propertyId, propertyId == 1, propertyId == 1 ? kCampaigns : "");
    }
    void onMarketingEvent(int32_t /*propertyId*/, const std::string& triggerId,
                          const std::string& campaignId) override {
        campaigns.add({triggerId + "/" + campaignId, EngineClock::unixTime_ms()});
    }

    TestSupport::Recorded<Event> geofences;
    TestSupport::Recorded<Event> campaigns;
    TestSupport::Recorded<int32_t> requests;
};

std::shared_ptr<GeofenceTrigger> pointGeofence(const std::string& id,
                                               ILocationCriteria::LocationTriggerDirection direction,
                                               float delay_s) {
    PoiVicinityLocationCriteria::Builder criteria;
    criteria.setTriggerDirection(direction)
        .setTriggerDelay(delay_s, true)
        .setActivationDistanceTh(static_cast<float>(kActivation_m))
        .addEntityZone(EntityZone(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                  StandardVenue::kB1Floor0, StandardVenue::kB1InfoPoint));
    return GeofenceTrigger::Builder(StandardVenue::kPropertyId, id)
        .setLocationCriteria(criteria.build())
        .build();
}

// From the south sidewalk north to building 1's west entrance, in and east along the corridor past the
// information point, a pause beside it, and back west along the corridor. Coming in from outdoors the
// engine places the dot at the entrance, where the walker is; a walk that starts inside begins from a
// 30 m indoor fix and keeps a large offset along the corridor for a long time.
TestSupport::Route pastTheInformationPoint() {
    const int f0 = StandardVenue::kB1Floor0;
    TestSupport::Route route;
    route.waypoints = {{7, 8, f0, 10.0},  {7, 25, f0},        {10.5, 25, f0},
                       {13, 25, f0, 5.0}, {35, 25, f0, 25.0}, {14, 25, f0, 15.0}};
    return TestSupport::atWalkingPace(route, TestSupport::PhoneSwing::Handheld);
}

// The first moment from `from_ms` on at which the truth's distance to the point passes `limit_m`
// (inward when `inward`).
double truthCrossing(const SyntheticWalk& walk, double from_ms, double limit_m, bool inward) {
    for (const auto& truth : walk.truth) {
        if (truth.time_ms < from_ms) continue;
        const double d = std::hypot(truth.x - kPointX, truth.y - kPointY);
        if (inward ? d <= limit_m : d > limit_m) return truth.time_ms;
    }
    return NAN;
}

const Event* find(const std::vector<Event>& events, const std::string& id) {
    for (const auto& event : events)
        if (event.id == id) return &event;
    return nullptr;
}

class FacadeTriggerWalkTest : public testing::Test {
  protected:
    void SetUp() override { TestSupport::resetEngineForWalk(); }
    void TearDown() override { TestSupport::resetEngineAfterWalk(); }
};

TEST_F(FacadeTriggerWalkTest, GeofencesAndACampaignFireWhenTheWalkerPassesTheirPoint) {
    const auto venue = TestSupport::standardVenueInService();
    const SyntheticWalk walk = SyntheticWalk::generate(*venue, pastTheInformationPoint(), 7,
                                                       TestSupport::detectionWalkOptions(100.0, 25.0));
    const std::vector<TestSupport::GpsFix> fixes = TestSupport::standardVenueFixes(walk, 7);

    TestSupport::FakeMapHost maps;
    maps.serveVenue(*venue, {StandardVenue::kBuilding1, StandardVenue::kBuilding2}, 3);
    TestSupport::FacadeHost host;
    TriggerHost triggers;
    DeveloperManager::getInstance();
    CppInternalStateManager::getInstance();
    MapDataManager::getInstance();
    {
        ManualClock clock(walk.startTime_ms - 5000.0);
        RandomSeed::fixForTesting(11);
        ParticleMaxProb::getWeights().reset();
        VelnoraPositioningCpp facade;
        TestSupport::prepareFacadeForWalk(facade, maps, host);
        facade.setGeofenceCallback(&triggers);
        facade.setMarketingEventCallback(&triggers);
        facade.initialize();
        EngineClock::waitUntilIdle();
        for (const int building : {StandardVenue::kBuilding1, StandardVenue::kBuilding2})
            facade.getMapDataManager()->getOrDownloadBuildingDataUi(building);
        ASSERT_TRUE(facade.addGeofences(
            StandardVenue::kPropertyId,
            {pointGeofence("enter", ILocationCriteria::LocationTriggerDirection::ON_ENTER, 0.0F),
             pointGeofence("dwell", ILocationCriteria::LocationTriggerDirection::ON_ENTER,
                           static_cast<float>(kDwell_s)),
             pointGeofence("exit", ILocationCriteria::LocationTriggerDirection::ON_EXIT, 0.0F)}));

        facade.startLocationServices();
        EngineClock::waitUntilIdle();
        TestSupport::feedWalkThroughFacade(facade, host, walk, fixes, clock);
        facade.stopLocationServices();
        EngineClock::waitUntilIdle();
    }
    EngineClock::waitUntilIdle();
    DeveloperManager::getInstance()->flush();

    // The blue dot's period: the median gap between the positions the host was shown.
    const auto shown = host.positions.all();
    std::vector<double> gaps;
    for (size_t i = 1; i < shown.size(); ++i) gaps.push_back(shown[i].time_ms - shown[i - 1].time_ms);
    ASSERT_FALSE(gaps.empty());
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    const double period_ms = gaps[gaps.size() / 2];

    const double enter_ms = truthCrossing(walk, walk.startTime_ms, kEntry_m, true);
    const double exit_ms = truthCrossing(walk, enter_ms, kExit_m, false);
    ASSERT_FALSE(std::isnan(enter_ms));
    ASSERT_FALSE(std::isnan(exit_ms));

    // When the blue dot itself crossed the same distances, on the point's floor.
    double dotEnter_ms = NAN;
    double dotExit_ms = NAN;
    for (const auto& s : shown) {
        if (!s.position || s.position->getFloorId() != StandardVenue::kB1Floor0) continue;
        const double d = std::hypot(s.position->getX() - kPointX, s.position->getY() - kPointY);
        if (std::isnan(dotEnter_ms) && d <= kEntry_m) dotEnter_ms = s.time_ms;
        if (!std::isnan(dotEnter_ms) && std::isnan(dotExit_ms) && d > kExit_m) dotExit_ms = s.time_ms;
    }
    std::printf("FacadeTriggerWalk: the blue dot enters %+.1f s and leaves %+.1f s from the truth\n",
                (dotEnter_ms - enter_ms) / 1000.0, (dotExit_ms - exit_ms) / 1000.0);

    const auto geofences = triggers.geofences.all();
    const auto campaigns = triggers.campaigns.all();
    for (const auto& event : geofences)
        std::printf("FacadeTriggerWalk: geofence %s at %+.1f s from the truth's entry\n", event.id.c_str(),
                    (event.time_ms - enter_ms) / 1000.0);
    for (const auto& event : campaigns)
        std::printf("FacadeTriggerWalk: campaign %s at %+.1f s from the truth's entry\n", event.id.c_str(),
                    (event.time_ms - enter_ms) / 1000.0);
    std::printf("FacadeTriggerWalk: blue-dot period %.0f ms, truth enters at %.1f s and leaves at %.1f s\n",
                period_ms, (enter_ms - walk.startTime_ms) / 1000.0, (exit_ms - walk.startTime_ms) / 1000.0);

    // Each geofence once, in the order the walk reaches them. The engine fires each within one blue-dot
    // period of the moment the blue dot crosses the distance (the dwell one 10 s after its entry), and
    // so within the dot's own error of the moment the walker does: the dot runs 2 to 3 m from the
    // walker along the corridor, about 2 s of walking.
    ASSERT_FALSE(std::isnan(dotEnter_ms));
    ASSERT_FALSE(std::isnan(dotExit_ms));
    ASSERT_EQ(geofences.size(), 3u);
    EXPECT_EQ(geofences[0].id, "enter");
    EXPECT_EQ(geofences[1].id, "dwell");
    EXPECT_EQ(geofences[2].id, "exit");
    const Event* enter = find(geofences, "enter");
    const Event* dwell = find(geofences, "dwell");
    const Event* exit = find(geofences, "exit");
    ASSERT_TRUE(enter && dwell && exit);
    EXPECT_NEAR(enter->time_ms, dotEnter_ms, period_ms);
    EXPECT_NEAR(dwell->time_ms, dotEnter_ms + kDwell_s * 1000.0, period_ms);
    EXPECT_NEAR(exit->time_ms, dotExit_ms, period_ms);
    EXPECT_NEAR(enter->time_ms, enter_ms, period_ms + kDotLag_ms);
    EXPECT_NEAR(dwell->time_ms, enter_ms + kDwell_s * 1000.0, period_ms + kDotLag_ms);
    EXPECT_NEAR(exit->time_ms, exit_ms, period_ms + kDotLag_ms);

    // The campaign was asked for once and fired once, on entering.
    EXPECT_EQ(triggers.requests.all(), std::vector<int32_t>{StandardVenue::kPropertyId});
    ASSERT_EQ(campaigns.size(), 1u);
    EXPECT_EQ(campaigns[0].id, "trigger-1/campaign-1");
    EXPECT_NEAR(campaigns[0].time_ms, dotEnter_ms, period_ms);
    EXPECT_NEAR(campaigns[0].time_ms, enter_ms, period_ms + kDotLag_ms);
}

}  // namespace
}  // namespace VelnoraCpp
