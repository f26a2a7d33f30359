/*
 * Drives a real detector through nearby updates and checks two outputs: the calls it makes to the
 * owner of the nearby list, captured by a recorder, and the zones it returns for points. Venues
 * are installed in the shared map data first, then an update around a point runs on the detector's
 * own queue, and the look-ups that follow search the set this update left. The recorder keeps its
 * calls for the whole test, so an unchanged count after a further update shows that nothing new
 * was told. The weight table and the building names are read without any nearby update.
 */
#include "engine/data-fusion/building-detection/BuildingDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "tests/support/IndoorOutdoorRecorders.h"
#include "tests/support/IntakeRecorders.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::NearbyRecorder;
using TestSupport::StandardVenue;
using TestSupport::VenueBuilder;

// A second property far east of the standard one: building 3 "Depot" with floors 0 (id 30) and 1, whose
// ordinal-2 floor has the id 0.
constexpr int kFarPropertyId = 2;
constexpr int kFarBuilding = 3;
// An x offset in map units. It has to put each venue beyond the other's distance threshold,
// because one test moves the user between the two and expects the first to leave the nearby set.
constexpr double kFarEast = 5000.0;

// The boundary runs from x 5000 to 5100 and y 0 to 60, so its middle is (5050, 30), the point the
// tests update around. The outline covers only x 5010 to 5050, which leaves room inside the
// property but outside the building.
std::unique_ptr<VenueBuilder> farVenue() {
    auto venue = std::make_unique<VenueBuilder>(kFarPropertyId);
    venue->name("Quay")
        .origin({kFarEast + 50.0, 30.0})
        .boundary(TestSupport::rect(kFarEast, 0.0, kFarEast + 100.0, 60.0));
    TestSupport::BuildingBuilder& b = venue->building(kFarBuilding);
    b.name("Depot")
        .outline(TestSupport::rect(kFarEast + 10.0, 10.0, kFarEast + 50.0, 40.0))
        .origin({kFarEast + 20.0, 15.0});
    // Without a second argument the floor id comes out as ten times the building id plus the
    // ordinal: 30 here and 31 for the next floor, which the zone tests expect.
    b.floor(0).shortName("G");
    b.floor(1).shortName("L1");
    // The explicit 0 replaces the derived id 32. It gives an ordinal that exists but whose floor
    // yields no zone.
    b.floor(2, 0).shortName("L2");
    return venue;
}

// Detection parameters that lock aggressively to the building within `distance_m`.
PositioningProto::BuildingParams lockingParams(const VenueBuilder& venue, int buildingId, float distance_m) {
    // Starts from the venue's own parameters, so the two lock settings are the only difference
    // from a plain installation of that building.
    PositioningProto::BuildingParams params = venue.buildingParams(buildingId);
    PositioningProto::BuildingDetectParams* detect = params.mutable_buildingdetectparams();
    detect->set_aggressivelylocktobuilding(PositioningProto::OS_PROCESSING_TYPE_ALL);
    detect->set_aggressivelylocktobuildingdistth(distance_m);
    return params;
}

// Works on a copy, so the recorded call keeps its order. The tests thereby accept the ids in
// whatever order the detector gives them. A null list reads as an empty one.
std::vector<int> sorted(const std::shared_ptr<std::vector<int>>& ids) {
    std::vector<int> out = ids == nullptr ? std::vector<int>{} : *ids;
    std::sort(out.begin(), out.end());
    return out;
}

class BuildingDetectorTest : public TestSupport::MapDataFixture {
  protected:
    // The parameters and the engine-wide state are put back before the detector is built, so that
    // it never starts on what an earlier test left behind.
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        // The detector gets the address of the recorder, which must therefore outlive it. The four
        // nulls stand for collaborators these tests do without.
        detector_ = std::make_unique<BuildingDetectorFusion>(nullptr, nullptr, nullptr, nullptr, &nearby_);
    }
    void TearDown() override {
        // Destroyed before the engine state and the map data are torn down, so the detector and
        // its queue are not around while those are reset.
        detector_.reset();
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // The standard venue's description and the detection data of both its buildings.
    void installStandardVenue(const PositioningProto::BuildingParams* building1Params = nullptr) {
        // A failed ASSERT in this helper returns from the helper alone; the calling test runs on
        // and may then fail on missing map data.
        ASSERT_TRUE(
            TestSupport::installVenueDetection(*standard_, StandardVenue::kBuilding1, building1Params));
        ASSERT_TRUE(TestSupport::installVenueDetection(*standard_, StandardVenue::kBuilding2));
    }
    void installFarVenue() { ASSERT_TRUE(TestSupport::installVenueDetection(*far_, kFarBuilding)); }

    // Runs the nearby update around (x, y) on the detector's queue.
    void nearbyUpdateAt(double x, double y) {
        const Mercator point(x, y);
        // Waiting for the task lets the caller read the recorder right afterwards, and lets the
        // lambda capture the local point by reference. The task always returns true, so an empty
        // result means that it did not run.
        ASSERT_TRUE(detector_->getExecutor()
                        ->enqueueAndWait("test",
                                         [&] {
                                             detector_->updateNearbyPropertyAndBuildings(point);
                                             return true;
                                         })
                        .has_value());
    }
    // The standard property's centroid and the map length of `metres` there.
    Mercator standardCentroid() const {
        // The property info is dereferenced unchecked: a description of the standard property must
        // be installed before this or the length conversion below is called.
        return manager().getPropertyInfo(StandardVenue::kPropertyId)->getCentroid();
    }
    double standardMapLength(double metres) const {
        // Distances on the map are scaled. With a factor of 1.5, for example, 1000 m would be 1500
        // map units.
        return metres * manager().getPropertyInfo(StandardVenue::kPropertyId)->getRealToMap();
    }

    // Gives the names in the order of the calls since the test began, so comparing the whole list
    // checks the order and the absence of extra calls together.
    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const NearbyRecorder::Call& call : nearby_.calls.all()) names.push_back(call.name);
        return names;
    }

    static bool isZone(const std::shared_ptr<IZone>& zone, int propertyId, int buildingId, int floorId) {
        return zone != nullptr && zone->getPropertyId() == propertyId &&
               zone->getBuildingId() == buildingId && zone->getFloorId() == floorId;
    }

    const std::unique_ptr<VenueBuilder> standard_ = TestSupport::standardVenue();
    const std::unique_ptr<VenueBuilder> far_ = farVenue();
    // Declared before the detector, so it is destroyed after it even if the teardown has not
    // released the detector.
    NearbyRecorder nearby_;
    std::unique_ptr<BuildingDetectorFusion> detector_;
};

TEST_F(BuildingDetectorTest, WeightTableGivesTheBuildingSourcesAndNothingForTheOthers) {
    const DataSourceWeightMap& weights = detector_->getDataSourceWeights();
    // Compares addresses: the instance hands out the shared table itself, not an equal copy.
    EXPECT_EQ(&weights, &BuildingDetector::getWeights());
    const struct {
        DataSources source;
        float weight;  // 0: no entry
    } cases[] = {
        {BEACON_PROXIMITY, 3.0F},
        {BLE_AD_HOC_CLOSE_RANGE, 9.0F},
        {BLE_AD_HOC_FAR_RANGE, 2.0F},
        {BLE_RSS_DATA, 0.5F},
        {BUILDING_TO_BUILDING, 9.0F},
        {INDOOR_TO_OUTDOOR, 5.0F},
        {OUTDOOR_TO_INDOOR, 7.0F},
        {GPS, 10.0F},
        {USER_INPUT, 15.0F},
        {WIFI_CONNECTIVITY, 3.0F},
        {WIFI_RSS_DATA, 2.0F},
        {IMDF_WIFI_POSITION, 14.0F},
        {NONE, 0.0F},
        {BAROMETER, 0.0F},
        {BLE_RSS_POSITIONS, 0.0F},
        {USER_INPUT_INIT_NOT_RELIABLE, 0.0F},
        {WIFI_RSS_POSITIONS, 0.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        const auto it = weights.find(c.source);
        // The comparison with zero is exact because the marker is a literal from the table above,
        // not a computed value.
        if (c.weight == 0.0F) {
            EXPECT_EQ(it, weights.end());
        } else {
            ASSERT_NE(it, weights.end());
            EXPECT_EQ(it->second, c.weight);
        }
    }
}

TEST_F(BuildingDetectorTest, GetNameGivesTheBuildingsNameElseItsId) {
    installStandardVenue();
    EXPECT_EQ(BuildingDetector::getName(StandardVenue::kBuilding1), "Atrium");
    EXPECT_EQ(BuildingDetector::getName(99), "99");
    EXPECT_EQ(BuildingDetector::getName(-1), "-1");
}

TEST_F(BuildingDetectorTest, APropertyComesNearWithAllItsBuildingsAndTheirDetectionData) {
    installStandardVenue();
    const Mercator centre = standardCentroid();
    nearbyUpdateAt(centre.getX(), centre.getY());
    const std::vector<NearbyRecorder::Call> calls = nearby_.calls.all();
    // Stops the test unless exactly these two calls came, which also guards the indexing below.
    // The property is told before its buildings.
    ASSERT_EQ(callNames(), (std::vector<std::string>{"addNearbyProperties", "addNearbyBuildings"}));
    EXPECT_EQ(sorted(calls[0].ids), std::vector<int>{StandardVenue::kPropertyId});
    EXPECT_EQ(sorted(calls[1].ids), (std::vector<int>{StandardVenue::kBuilding1, StandardVenue::kBuilding2}));

    // The same neighbourhood again tells nothing.
    nearbyUpdateAt(centre.getX() + 1.0, centre.getY());
    EXPECT_EQ(nearby_.calls.size(), 2u);

    // The look-ups now search the nearby buildings.
    const Mercator inAnnex(80.0, 25.0);
    EXPECT_TRUE(isZone(detector_->getZone(&inAnnex, 1), StandardVenue::kPropertyId, StandardVenue::kBuilding2,
                       StandardVenue::kB2Floor1));
}

// The steps straddle both limits: 1200 m fails the 1000 m default, 999 m passes it, 1400 m passes
// only the 1500 m lock distance, and 1600 m fails that too.
TEST_F(BuildingDetectorTest, NearnessUses1000MetresUntilALockingBuildingIsLoadedThenItsLockDistance) {
    const PositioningProto::BuildingParams locking =
        lockingParams(*standard_, StandardVenue::kBuilding1, 1500.0F);
    installStandardVenue(&locking);
    const Mercator centre = standardCentroid();
    const auto eastOfCentre = [&](double metres) {
        nearbyUpdateAt(centre.getX() + standardMapLength(metres), centre.getY());
    };

    // Not near yet: judged with 1000 m, since no detection data are held.
    eastOfCentre(1200.0);
    // 1200 m is within building 1's lock distance of 1500 m, but that distance counts only once
    // the detection data are loaded, which happens when the property comes near.
    EXPECT_EQ(nearby_.calls.size(), 0u);
    eastOfCentre(999.0);
    ASSERT_EQ(callNames(), (std::vector<std::string>{"addNearbyProperties", "addNearbyBuildings"}));
    // The threshold is a map length, not metres, hence the conversion of the expected value.
    EXPECT_FLOAT_EQ(
        detector_->getPropertyDistanceThreshold(*manager().getPropertyInfo(StandardVenue::kPropertyId)),
        static_cast<float>(standardMapLength(1500.0)));

    // Once near, the building's lock distance holds it.
    eastOfCentre(1400.0);
    // With the 1000 m default still in force, this step would already have removed the property.
    EXPECT_EQ(nearby_.calls.size(), 2u);
    eastOfCentre(1600.0);
    // Leaving mirrors arriving: the buildings go first, then their property.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"addNearbyProperties", "addNearbyBuildings",
                                                     "removeNearbyBuildings", "removeNearbyProperties"}));
}

TEST_F(BuildingDetectorTest, APropertyLeavingAndAnotherComingNearAreToldInOrder) {
    installStandardVenue();
    installFarVenue();
    const Mercator centre = standardCentroid();
    nearbyUpdateAt(centre.getX(), centre.getY());
    ASSERT_EQ(nearby_.calls.size(), 2u);

    nearbyUpdateAt(kFarEast + 50.0, 30.0);
    const std::vector<NearbyRecorder::Call> calls = nearby_.calls.all();
    // A single update does both halves of the change, and the removals are told before the
    // additions.
    ASSERT_EQ(callNames(), (std::vector<std::string>{"addNearbyProperties", "addNearbyBuildings",
                                                     "removeNearbyBuildings", "removeNearbyProperties",
                                                     "addNearbyProperties", "addNearbyBuildings"}));
    EXPECT_EQ(sorted(calls[2].ids), (std::vector<int>{StandardVenue::kBuilding1, StandardVenue::kBuilding2}));
    EXPECT_EQ(sorted(calls[3].ids), std::vector<int>{StandardVenue::kPropertyId});
    EXPECT_EQ(sorted(calls[4].ids), std::vector<int>{kFarPropertyId});
    EXPECT_EQ(sorted(calls[5].ids), std::vector<int>{kFarBuilding});

    // The standard venue's detection data went with it: a point in the atrium now resolves to the
    // nearest nearby building, the depot, however far it is.
    const Mercator inAtrium(30.0, 25.0);
    EXPECT_TRUE(isZone(detector_->getZone(&inAtrium, 0), kFarPropertyId, kFarBuilding, 30));
}

// Without a property list nothing is known about what is near: the set, its detection data and the
// owner's list stay as they were, and the property is not announced a second time.
TEST_F(BuildingDetectorTest, NoPropertyListKeepsTheNearbySet) {
    installStandardVenue();
    const Mercator centre = standardCentroid();
    nearbyUpdateAt(centre.getX(), centre.getY());
    ASSERT_EQ(nearby_.calls.size(), 2u);

    TestSupport::resetMapData();
    // The list must be null here, not merely empty, since a null list is the case in which the set
    // is kept.
    ASSERT_EQ(manager().getPropertyInfos(), nullptr);
    nearbyUpdateAt(centre.getX(), centre.getY());
    EXPECT_EQ(nearby_.calls.size(), 2u);

    installStandardVenue();
    nearbyUpdateAt(centre.getX(), centre.getY());
    // The property is listed again but never left the set, so it is not new and no third call
    // follows.
    EXPECT_EQ(nearby_.calls.size(), 2u);
    const Mercator inAtrium(30.0, 25.0);
    EXPECT_TRUE(isZone(detector_->getZone(&inAtrium, 0), StandardVenue::kPropertyId,
                       StandardVenue::kBuilding1, StandardVenue::kB1Floor0));
}

TEST_F(BuildingDetectorTest, ABuildingAddedToANearPropertyLaterIsNotTakenIn) {
    // The property's description first knows building 1 alone, then both buildings.
    VenueBuilder oneBuilding(StandardVenue::kPropertyId);
    oneBuilding.name("Harbour Point").boundary(TestSupport::rect(0.0, 0.0, 100.0, 60.0));
    oneBuilding.building(StandardVenue::kBuilding1)
        .name("Atrium")
        .outline(TestSupport::rect(10.0, 10.0, 50.0, 40.0));
    ASSERT_NE(TestSupport::installVenueDescription(oneBuilding), nullptr);
    const Mercator centre = standardCentroid();
    nearbyUpdateAt(centre.getX(), centre.getY());
    ASSERT_EQ(nearby_.calls.size(), 2u);
    EXPECT_EQ(sorted(nearby_.calls.all()[1].ids), std::vector<int>{StandardVenue::kBuilding1});

    // Replaces the description under the same property id, now with building 2 as well. The
    // buildings were taken when the property came near, and it does not come near again.
    ASSERT_NE(TestSupport::installVenueDescription(*standard_), nullptr);
    nearbyUpdateAt(centre.getX(), centre.getY());
    EXPECT_EQ(nearby_.calls.size(), 2u);
}

TEST_F(BuildingDetectorTest, ZoneLookUpOverTheNearbyBuildings) {
    installStandardVenue();
    installFarVenue();
    nearbyUpdateAt(kFarEast + 50.0, 30.0);
    const struct {
        const char* name;
        double x, y;
        int level;
        int buildingId, floorId;  // -1: no zone
    } cases[] = {
        {"inside the depot, ground floor", kFarEast + 30.0, 25.0, 0, kFarBuilding, 30},
        {"inside the depot, first floor", kFarEast + 30.0, 25.0, 1, kFarBuilding, 31},
        {"the ordinal's floor has id 0", kFarEast + 30.0, 25.0, 2, -1, -1},
        {"no floor of the ordinal", kFarEast + 30.0, 25.0, 7, -1, -1},
        {"outside the depot: the nearest building", kFarEast + 80.0, 50.0, 1, kFarBuilding, 31},
    };
    // The point (5030, 25) lies in the depot's outline, while (5080, 50) lies outside it but
    // within the property. Both get floor 31 at level 1, so being outside changes how the building
    // is found, not how its floor is chosen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mercator point(c.x, c.y);
        const std::shared_ptr<IZone> zone = detector_->getZone(&point, c.level);
        if (c.buildingId < 0) {
            EXPECT_EQ(zone, nullptr);
        } else {
            EXPECT_TRUE(isZone(zone, kFarPropertyId, c.buildingId, c.floorId));
        }
    }
}

// Two buildings of one property share an outline and only one of them has a floor of ordinal 1. The
// look-up tries only the first containing building it meets: with the ordinal on that one it gives its
// zone, with the ordinal on the other it gives none. So of the two arrangements exactly one gives no
// zone, whichever building the container meets first.
TEST_F(BuildingDetectorTest, OnlyTheFirstOfTwoOverlappingBuildingsOfAPropertyIsTried) {
    constexpr int kPropertyId = 4;
    constexpr int kBuildingA = 41;
    constexpr int kBuildingB = 42;
    int withoutZone = 0;
    for (const int withOrdinal : {kBuildingA, kBuildingB}) {
        SCOPED_TRACE(withOrdinal);
        // Both rounds use the same property and building ids, so the first round's map data must
        // go before the second arrangement is installed.
        TestSupport::resetMapData();
        VenueBuilder venue(kPropertyId);
        venue.name("Twins").boundary(TestSupport::rect(0.0, 0.0, 100.0, 60.0));
        for (const int buildingId : {kBuildingA, kBuildingB}) {
            TestSupport::BuildingBuilder& b = venue.building(buildingId);
            b.name(buildingId == kBuildingA ? "Twin A" : "Twin B")
                .outline(TestSupport::rect(10.0, 10.0, 50.0, 40.0));
            b.floor(0);
            if (buildingId == withOrdinal) b.floor(1);
        }
        ASSERT_TRUE(TestSupport::installVenueDetection(venue, kBuildingA));
        ASSERT_TRUE(TestSupport::installVenueDetection(venue, kBuildingB));
        // A fresh detector starts without a nearby set. The old one would still hold property 4 as
        // near and would not take its buildings in again.
        detector_ = std::make_unique<BuildingDetectorFusion>(nullptr, nullptr, nullptr, nullptr, &nearby_);
        nearbyUpdateAt(50.0, 30.0);
        const Mercator inBoth(30.0, 25.0);
        const std::shared_ptr<IZone> zone = detector_->getZone(&inBoth, 1);
        if (zone == nullptr) {
            ++withoutZone;
        } else {
            // Floor ids follow the same rule as the depot's: 411 for building 41, 421 for building
            // 42.
            EXPECT_TRUE(isZone(zone, kPropertyId, withOrdinal, 10 * withOrdinal + 1));
        }
    }
    // A count of 0 would mean the second building is tried as well, and 2 that the ordinal is not
    // found in either arrangement.
    EXPECT_EQ(withoutZone, 1);
}

TEST_F(BuildingDetectorTest, NoNearbyBuildingsGiveNoZone) {
    installStandardVenue();
    // Far from every property: the nearby set is known and empty.
    nearbyUpdateAt(-20000.0, -20000.0);
    // The set goes from unknown to empty, with nothing to add or remove, so the owner hears
    // nothing.
    EXPECT_EQ(nearby_.calls.size(), 0u);
    const Mercator inAtrium(30.0, 25.0);
    // The point is inside building 1, yet the look-up does not go beyond the empty set to the rest
    // of the map data.
    EXPECT_EQ(detector_->getZone(&inAtrium, 0), nullptr);
}

// A look-up from the detector's own queue cannot wait for itself: it returns null at once.
TEST_F(BuildingDetectorTest, GetZoneOnTheDetectorsOwnQueueReturnsNullWithoutWaiting) {
    installStandardVenue();
    const Mercator inAtrium(30.0, 25.0);
    const std::optional<bool> nullOnQueue = detector_->getExecutor()->enqueueAndWait(
        "test", [&] { return detector_->getZone(&inAtrium, 0) == nullptr; });
    // The outer optional says whether the task ran at all; the value inside says whether the
    // look-up gave null. Both have to be checked, since an optional holding false still counts as
    // having a value.
    ASSERT_TRUE(nullOnQueue.has_value());
    EXPECT_TRUE(*nullOnQueue);
    // The same look-up from the test's thread succeeds, so the null above came from the queue and
    // not from the data. No nearby update has run in this test: a set that was never determined
    // does not block look-ups as a known empty one does.
    EXPECT_TRUE(isZone(detector_->getZone(&inAtrium, 0), StandardVenue::kPropertyId,
                       StandardVenue::kBuilding1, StandardVenue::kB1Floor0));
}

}  // namespace
}  // namespace VelnoraCpp
