#include "engine/data-processing/barometer-landmark/BarometerLandmarkProcessingManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/BarometerChange.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ToastSink.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using Manager = BarometerLandmarkProcessingManager;

constexpr int32_t kBuilding = TestSupport::StandardVenue::kBuilding1;
constexpr int32_t kFloor = 10;
constexpr double kT0 = 1796083200000.0;

struct LandmarkSpec {
    int32_t id;
    double startX, startY, endX, endY;
    double deltaHeight;
    // Links leaving the landmark: (started x, y) -> (linked x, y).
    std::vector<std::array<double, 4>> links;
};

// The standard floor 10 landmarks of these tests: stairs 1 from (34,13) to (40,13) rising 4.5 m, whose
// end links to stairs 2 starting at (40,15); stairs 2 rising 4.5 m to (46,15); a ramp 3 far from the
// user; a stair 4 near the user going down 9 m (it disagrees with every rise).
std::vector<LandmarkSpec> standardLandmarks() {
    return {{1, 34, 13, 40, 13, 4.5, {{40, 13, 40, 15}}},
            {2, 40, 15, 46, 15, 4.5, {}},
            {3, 500, 500, 510, 500, 4.5, {}},
            {4, 30, 20, 30, 26, -9.0, {}}};
}

PositioningProto::BuildingBarometerLandmarks landmarksMessage(const std::vector<LandmarkSpec>& specs) {
    PositioningProto::BuildingBarometerLandmarks message;
    message.set_propertyid(TestSupport::StandardVenue::kPropertyId);
    message.set_buildingid(kBuilding);
    auto* floorEntry = message.add_floorbarometerlandmarksmap();
    floorEntry->set_key(kFloor);
    PositioningProto::FloorBarometerLandmarks* floor = floorEntry->mutable_value();
    floor->set_floorid(kFloor);
    for (const LandmarkSpec& spec : specs) {
        auto* entry = floor->add_barometerlandmarksmap();
        entry->set_key(spec.id);
        PositioningProto::BarometerLandmark* landmark = entry->mutable_value();
        landmark->set_landmarkid(spec.id);
        landmark->mutable_startmercator()->set_x(spec.startX);
        landmark->mutable_startmercator()->set_y(spec.startY);
        landmark->mutable_endmercator()->set_x(spec.endX);
        landmark->mutable_endmercator()->set_y(spec.endY);
        landmark->set_deltaheight(spec.deltaHeight);
        for (const auto& l : spec.links) {
            PositioningProto::BarometerLandmarkLink* link = landmark->add_linkedlandmarks();
            link->mutable_startedmercator()->set_x(l[0]);
            link->mutable_startedmercator()->set_y(l[1]);
            link->mutable_linkedmercator()->set_x(l[2]);
            link->mutable_linkedmercator()->set_y(l[3]);
        }
    }
    return message;
}

// Installs building 1's positioning data with the landmarks as its barometer-landmark item.
void installBuildingWithLandmarks(const std::vector<LandmarkSpec>& specs) {
    const auto venue = TestSupport::standardVenue();
    TestSupport::installVenueProperty(*venue);
    HashMap<int32_t, ByteArray> items = venue->buildingItems(kBuilding);
    items.set(EnumsProto::BUILDING_DATA_TYPE_BAROMETER_LANDMARKS,
              TestSupport::VenueBuilder::toByteArray(landmarksMessage(specs)));
    MapDataManager::getInstance()->putBuildingData(
        kBuilding, std::make_shared<InitBuildingDataUiDetectPos>(kBuilding, items, 3, nullptr));
}

void setUser(double x, double y) {
    Position::Builder builder;
    builder.setMercator(Mercator(x, y)).setFloorId(kFloor).setBuildingId(kBuilding);
    Current::user_position = std::optional<Position>(*builder.buildPtr());
}

std::shared_ptr<const BarometerChange> change(double deltaHeight, double middle_ms) {
    return std::make_shared<BarometerChange>(deltaHeight < 0 ? BarometerChange::DOWN : BarometerChange::UP,
                                             std::fabs(deltaHeight), 8000.0, middle_ms);
}

std::vector<int32_t> idsOf(const std::vector<std::shared_ptr<BarometerLandmark>>& landmarks) {
    std::vector<int32_t> ids;
    for (const auto& landmark : landmarks) ids.push_back(landmark->getLandmarkId());
    std::sort(ids.begin(), ids.end());
    return ids;
}

class BarometerLandmarkProcessingManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestSupport::resetMapData();
        TestSupport::resetDeveloperTools();
        Current::resetForTesting();
        DeveloperParams::enable_toasts = true;
        DeveloperParams::toast_barometer = true;
        DeveloperManager::getInstance()->setTestingModuleCallback(&sink_);
        Current::floor_id.store(kFloor);
    }
    void TearDown() override {
        TestSupport::resetDeveloperTools();
        Current::resetForTesting();
        TestSupport::resetMapData();
    }

    // The toasts so far, sorted: the landmarks of a floor are visited in the map's order.
    std::vector<std::string> toasts() {
        DeveloperManager::getInstance()->flush();
        std::vector<std::string> all = sink_.toasts();
        std::sort(all.begin(), all.end());
        return all;
    }

    TestSupport::ToastSink sink_;
};

// The score of a change against a landmark, with the tolerance on the reference's magnitude (so a
// landmark going down gets the same band as one going up) and the score kept within [0, maxProb].
TEST_F(BarometerLandmarkProcessingManagerTest, LinearScoreTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double ref, value, maxProb, sigma, expected;
    } cases[] = {
        {3.0, 3.2, 1.0, 0.15, 1.0},                       // 0.2 inside the 0.3 band
        {3.0, 3.5, 1.0, 0.15, 0.0},                       // 0.5 beyond 0.45
        {1.0, 1.3, 1.0, 0.15, 1.0 - (0.3 - 0.1) / 0.45},  // about 0.556
        {-3.0, -3.2, 1.0, 0.15, 1.0},                     // going down: the same band
        {-1.0, -1.3, 1.0, 0.15, 1.0 - (0.3 - 0.1) / 0.45},
        {3.0, -3.0, 1.0, 0.15, 0.0},  // opposite directions
        {0.0, 0.4, 0.5, 0.15, 0.0},   // 0.5 - 0.4 / 0.45 < 0: no match, not negative
        {4.5, 4.5, 1.0, 0.15, 1.0},
        {4.5, nan, 1.0, 0.15, 0.0},
        {0.0, 0.0, 1.0, 0.0, 0.0},  // no tolerance at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ref << " vs " << c.value);
        EXPECT_NEAR(Manager::getLinearProb(c.ref, c.value, c.maxProb, c.sigma), c.expected, 1e-9);
    }
}

TEST_F(BarometerLandmarkProcessingManagerTest,
       MatchesNearLandmarksKeepsTheFloorsLandmarksAndTheContinuingLinks) {
    installBuildingWithLandmarks(standardLandmarks());
    setUser(38, 14);
    Manager manager(nullptr, nullptr);
    ASSERT_TRUE(manager.start(kBuilding));

    manager.OnPossibleDeltaHeightEvent(change(4.4, kT0));
    manager.start(kBuilding);  // waits for the change's task
    EXPECT_EQ(toasts(), (std::vector<std::string>{"You were at landmark 1 \nLM 4.5 DH 4.4 Possibility 1",
                                                  "You were at landmark 2 \nLM 4.5 DH 4.4 Possibility 1"}));
    // Landmark 4 is near and disagrees: dropped; landmark 3 is far: kept for the next change.
    EXPECT_EQ(idsOf(manager.getPrevLandmarks()), (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(manager.getPrevLinks().size(), 1u);
    EXPECT_EQ(manager.getPrevLinks()[0]->getLinkedMercator().getY(), 15.0);
    EXPECT_EQ(manager.getPrevChange().getValue(), 0.0f);
    EXPECT_EQ(manager.getPrevChange().getTimestamp(), kT0);

    // 20 s later, still near: the climb continues, and the link into landmark 2's start triples its score.
    manager.OnPossibleDeltaHeightEvent(change(4.5, kT0 + 20000));
    manager.start(kBuilding);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"You were at landmark 1 \nLM 4.5 DH 4.4 Possibility 1",
                                                  "You were at landmark 1 \nLM 4.5 DH 4.5 Possibility 1",
                                                  "You were at landmark 2 \nLM 4.5 DH 4.4 Possibility 1",
                                                  "You were at landmark 2 \nLM 4.5 DH 4.5 Possibility 3"}));
}

TEST_F(BarometerLandmarkProcessingManagerTest, ADescentMatchesALandmarkGoingDownWithinTheSameBand) {
    installBuildingWithLandmarks({{7, 30, 20, 30, 26, -3.0, {}}});
    setUser(30, 22);
    Manager manager(nullptr, nullptr);
    manager.start(kBuilding);
    manager.OnPossibleDeltaHeightEvent(change(-3.2, kT0));
    manager.start(kBuilding);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"You were at landmark 7 \nLM -3 DH -3.2 Possibility 1"}));
}

// The first change is never connected; a change more than 30 s after the previous one starts a new climb
// and drops the kept landmarks and links; one less than 30 s after, near a kept landmark, continues it.
TEST_F(BarometerLandmarkProcessingManagerTest, ConnectionToThePreviousChange) {
    installBuildingWithLandmarks(standardLandmarks());
    setUser(38, 14);
    const struct {
        const char* name;
        double gap_ms;
        double userX;
        bool connected;
    } cases[] = {{"29 s, near", 29000, 38, true},
                 {"31 s, near", 31000, 38, false},
                 {"29 s, far from every kept landmark", 29000, 300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Manager manager(nullptr, nullptr);
        manager.start(kBuilding);
        manager.stop();
        setUser(38, 14);
        EXPECT_FALSE(manager.isConnectedToPrevChange(*change(4.5, kT0)));
        manager.findAndReportMatchingLandmarks(false, *change(4.5, kT0));
        ASSERT_FALSE(manager.getPrevLinks().empty());
        setUser(c.userX, 14);
        EXPECT_EQ(manager.isConnectedToPrevChange(*change(4.5, kT0 + c.gap_ms)), c.connected);
        if (c.gap_ms > 30000) {
            EXPECT_TRUE(manager.getPrevLandmarks().empty());
            EXPECT_TRUE(manager.getPrevLinks().empty());
            EXPECT_EQ(manager.getPrevChange().getTimestamp(), kT0 + c.gap_ms);
        } else {
            EXPECT_FALSE(manager.getPrevLinks().empty());
        }
    }
}

// Changes are dropped while the building has no landmarks, the floor is unknown or has none, or the
// user's position is unknown; landmarks that arrive in the map data after `start` are read at the next
// change.
TEST_F(BarometerLandmarkProcessingManagerTest, ChangesWithoutLandmarksFloorOrPositionAreDropped) {
    Manager manager(nullptr, nullptr);
    manager.start(kBuilding);
    setUser(38, 14);
    manager.OnPossibleDeltaHeightEvent(change(4.5, kT0));  // no landmarks in the map data yet
    manager.start(kBuilding);
    EXPECT_EQ(manager.getPrevChange().getValue(), -1.0f);

    installBuildingWithLandmarks(standardLandmarks());
    Current::floor_id.store(-1);
    manager.OnPossibleDeltaHeightEvent(change(4.5, kT0 + 1000));
    Current::floor_id.store(11);  // a floor without landmarks
    manager.OnPossibleDeltaHeightEvent(change(4.5, kT0 + 2000));
    manager.start(kBuilding);
    Current::resetForTesting();  // no user position
    Current::floor_id.store(kFloor);
    manager.OnPossibleDeltaHeightEvent(change(4.5, kT0 + 3000));
    manager.start(kBuilding);
    EXPECT_EQ(manager.getPrevChange().getValue(), -1.0f);
    EXPECT_TRUE(toasts().empty());

    setUser(38, 14);
    manager.OnPossibleDeltaHeightEvent(change(4.5, kT0 + 4000));
    manager.start(kBuilding);
    EXPECT_EQ(manager.getPrevChange().getTimestamp(), kT0 + 4000);
    EXPECT_EQ(toasts().size(), 2u);
}

TEST_F(BarometerLandmarkProcessingManagerTest, TheConfigurationStartsAndStopsTheDetectorAndTheStateSurvives) {
    installBuildingWithLandmarks(standardLandmarks());
    setUser(38, 14);
    Manager manager(nullptr, nullptr);
    EXPECT_FALSE(manager.hasDetector());

    DataProcessingConfig config;
    config.setBuildingId(kBuilding);
    config.setProcessBarometerLandmark(true);
    EXPECT_TRUE(manager.applyConfig(&config));
    EXPECT_TRUE(manager.hasDetector());
    EXPECT_EQ(manager.getBuildingId(), kBuilding);
    manager.OnPossibleDeltaHeightEvent(change(4.5, kT0));
    manager.start(kBuilding);

    config.setProcessBarometerLandmark(false);
    EXPECT_TRUE(manager.applyConfig(&config));
    EXPECT_FALSE(manager.hasDetector());
    manager.OnPossibleDeltaHeightEvent(change(4.5, kT0 + 1000));  // ignored by the stopped queue
    EXPECT_EQ(manager.getPrevChange().getTimestamp(), kT0);
    EXPECT_FALSE(manager.getPrevLandmarks().empty());

    EXPECT_TRUE(manager.applyConfig(&config));  // stopping again changes nothing
    EXPECT_TRUE(manager.applyConfig(nullptr));
    config.setProcessBarometerLandmark(true);
    manager.applyConfig(&config);
    EXPECT_TRUE(manager.hasDetector());
    EXPECT_EQ(manager.getPrevChange().getTimestamp(), kT0);
}

}  // namespace
}  // namespace VelnoraCpp
