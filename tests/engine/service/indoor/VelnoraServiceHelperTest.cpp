// The entrance at which positioning restarts when the user walks from one hall of the two-halls venue
// into the other: which entrances count, which costs win, and when there is no answer.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Zone.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingEntrances.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/service/VelnoraServiceHelper.h"
#include "tests/engine/service/indoor/EntranceVenue.h"
#include "tests/support/MapDataFixture.h"

namespace VelnoraCpp::TestSupport {
namespace {

constexpr int kTwoHalls = EntranceVenue::kPropertyId;
constexpr int kWest = EntranceVenue::kWestHall;
constexpr int kEast = EntranceVenue::kEastHall;

class VelnoraServiceHelperTest : public MapDataFixture {
  protected:
    void install(const EntranceVenueSpec& spec) {
        venue_ = entranceVenue(spec);
        installEntranceVenue(*venue_);
    }
    // The user in the west hall.
    static MercatorZone user(double x = EntranceVenue::kUser.x, double y = EntranceVenue::kUser.y) {
        return MercatorZone(kTwoHalls, kWest, EntranceVenue::kWestFloor, x, y);
    }
    static std::shared_ptr<MercatorZone> find(const IMercatorZone& from, int buildingId = kEast) {
        return VelnoraServiceHelper::findEntranceLocation(from, buildingId);
    }
    static void expectDoor(const std::shared_ptr<MercatorZone>& zone, const PropertyVenueEntrance& door) {
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->getPropertyId(), kTwoHalls);
        EXPECT_EQ(zone->getBuildingId(), kEast);
        EXPECT_EQ(zone->getFloorId(), EntranceVenue::kEastFloor);
        EXPECT_DOUBLE_EQ(zone->getX(), door.door.x);
        EXPECT_DOUBLE_EQ(zone->getY(), door.door.y);
    }

    std::unique_ptr<VenueBuilder> venue_;
};

TEST_F(VelnoraServiceHelperTest, TheCheapestWalkingEntranceOfTheTargetWins) {
    EntranceVenueSpec spec;
    // The south door lies the long way round; the emergency exit in the middle of the west wall would be
    // the shortest way of all.
    spec.eastEntrances = {EntranceVenue::southDoor(), EntranceVenue::lowerWestDoor(),
                          EntranceVenue::westDoor(30)};
    install(spec);
    expectDoor(find(user()), EntranceVenue::lowerWestDoor());
}

TEST_F(VelnoraServiceHelperTest, ThereIsNoAnswerWithoutABuildingToComeFromOrGoTo) {
    install(EntranceVenueSpec());
    const MercatorZone onProperty(kTwoHalls, -1, -1, 45.0, 45.0);
    const MercatorZone buildingZero(kTwoHalls, 0, -1, 45.0, 45.0);
    EXPECT_EQ(find(onProperty), nullptr);
    EXPECT_EQ(find(buildingZero), nullptr);
    EXPECT_EQ(VelnoraServiceHelper::findEntranceLocation_fromProperty(onProperty, kEast), nullptr);
    EXPECT_EQ(find(user(), -1), nullptr);
    // A building the manager holds no data of.
    EXPECT_EQ(find(user(), 7), nullptr);
    // The same search finds the west door.
    expectDoor(find(user()), EntranceVenue::westDoor());
}

TEST_F(VelnoraServiceHelperTest, EmergencyExitsRestrictedAndUnknownEntrancesAreNoWayIn) {
    for (const int type : {30, 40, 0}) {
        SCOPED_TRACE(type);
        EntranceVenueSpec spec;
        spec.eastEntrances = {EntranceVenue::westDoor(type), EntranceVenue::lowerWestDoor(40)};
        resetMapData();
        install(spec);
        EXPECT_EQ(find(user()), nullptr);
    }
    // Nor out: the west hall's only exit is an emergency exit.
    EntranceVenueSpec spec;
    spec.westExits = {{{40.0, 45.0}, {44.0, 45.0}, 30}};
    resetMapData();
    install(spec);
    EXPECT_EQ(find(user()), nullptr);
}

TEST_F(VelnoraServiceHelperTest, AnEntranceTheWalkwayDoesNotReachIsNoAnswer) {
    // The north door's outside node lies on the north path: the route search ends elsewhere.
    EntranceVenueSpec spec;
    spec.eastEntrances = {EntranceVenue::northDoor()};
    install(spec);
    EXPECT_EQ(find(user()), nullptr);

    // With the west door as well, the west door is the answer.
    spec.eastEntrances = {EntranceVenue::northDoor(), EntranceVenue::westDoor()};
    resetMapData();
    install(spec);
    expectDoor(find(user()), EntranceVenue::westDoor());
}

TEST_F(VelnoraServiceHelperTest, OfTwoEntrancesEquallyFarTheFirstInSetOrderWins) {
    EntranceVenueSpec spec;
    spec.eastEntrances = {EntranceVenue::lowerWestDoor(), EntranceVenue::upperWestDoor()};
    install(spec);

    // The two doors cost the same to the last bit: the first of the target's candidates wins.
    const std::shared_ptr<BuildingDataPos> east =
        MapDataManager::getInstance()->getCachedBuildingDataPos(kEast);
    ASSERT_NE(east, nullptr);
    const MercatorZone around(Zone(kTwoHalls, kEast, -1), EntranceVenue::kUser.x, EntranceVenue::kUser.y);
    const HashSet<int32_t> candidates = east->getLocalEntranceIds(around, 50.0F);
    ASSERT_EQ(candidates.size(), 2U);
    const std::shared_ptr<BuildingEntrance> first =
        east->getBuildingEntrances()->getEntranceMap().get(*candidates.begin());
    ASSERT_NE(first, nullptr);

    const std::shared_ptr<MercatorZone> answer = find(user());
    ASSERT_NE(answer, nullptr);
    EXPECT_DOUBLE_EQ(answer->getX(), first->getX());
    EXPECT_DOUBLE_EQ(answer->getY(), first->getY());
}

}  // namespace
}  // namespace VelnoraCpp::TestSupport
