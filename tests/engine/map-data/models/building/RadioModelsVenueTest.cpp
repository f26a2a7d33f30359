// The radio and magnetic models read from the standard venue's building messages, which store every
// point relative to the building offset: a reader that forgets an offset gives wrong map positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/BuildingMagneticMap.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/general/AccessPointInfo.h"
#include "engine/map-data/models/general/BeaconInfo.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// Metres, so 0.1 mm, against cluster cells that are 10 m wide.
constexpr double kTolerance = 1e-4;

// The tests feed the venue's messages straight into the model classes, without building a whole
// building, so a failure points to one model.
class RadioModelsVenueTest : public ::testing::Test {
  protected:
    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
};

TEST_F(RadioModelsVenueTest, ClustersLieWhereTheVenuePutsThem) {
    const auto message = venue_->buildingClusters(StandardVenue::kBuilding1);
    // The parent offset carries the ids and offset of the building, with -1 in place of a floor
    // id. The clusters must still report the floor id given to FloorClusters.
    const ParentMercatorOffset building(message.propertyid(), message.buildingid(), -1, message.xoffset(),
                                        message.yoffset());
    // Points into the message, which therefore has to stay alive and unchanged while the pointer
    // is used. The entries are a list of key and value pairs, so the floor is found by a search,
    // and null means it is absent.
    const PositioningProto::FloorClusters* floorMessage = nullptr;
    for (const auto& pair : message.floorclustersmap()) {
        if (pair.key() == StandardVenue::kB1Floor0) floorMessage = &pair.value();
    }
    ASSERT_NE(floorMessage, nullptr);
    const FloorClusters floor(*floorMessage, &building, StandardVenue::kB1Floor0);
    // Four columns times three rows of cells.
    EXPECT_EQ(floor.getClusterMap().size(), 12u);

    // Cluster k = 1 is the 10 m cell (10,10)-(20,20); k = 6 the cell (20,20)-(30,30).
    struct Case {
        int32_t id;
        double minX, maxX, minY, maxY;
    };
    // For k = 6 the column is (6-1)%4 = 1 and the row (6-1)/4 = 1, so both coordinates start at 10
    // + 10 = 20. The ids are 100000 + k because the floor number is 0.
    const Case cases[] = {{100001, 10.0, 20.0, 10.0, 20.0}, {100006, 20.0, 30.0, 20.0, 30.0}};
    for (const Case& c : cases) {
        const auto cluster = floor.getClusterMap().get(c.id);
        ASSERT_NE(cluster, nullptr) << c.id;
        EXPECT_EQ(cluster->getPropertyId(), StandardVenue::kPropertyId);
        EXPECT_EQ(cluster->getBuildingId(), StandardVenue::kBuilding1);
        EXPECT_EQ(cluster->getFloorId(), StandardVenue::kB1Floor0);
        const BoundingBox box = cluster->getBoundingBox();
        EXPECT_NEAR(box.getMinX(), c.minX, kTolerance) << c.id;
        EXPECT_NEAR(box.getMaxX(), c.maxX, kTolerance) << c.id;
        EXPECT_NEAR(box.getMinY(), c.minY, kTolerance) << c.id;
        EXPECT_NEAR(box.getMaxY(), c.maxY, kTolerance) << c.id;
        // The cluster's own position is expected at the centre of its cell, for the first case (10
        // + 20) / 2 = 15 on both axes.
        EXPECT_NEAR(cluster->getX(), (c.minX + c.maxX) / 2.0, kTolerance) << c.id;
        EXPECT_NEAR(cluster->getY(), (c.minY + c.maxY) / 2.0, kTolerance) << c.id;
        // Has to be fatal and come first, since front() and back() are undefined on an empty
        // vector. The next check wants a closed ring, its first vertex repeated at the end.
        ASSERT_FALSE(cluster->getBoundary().empty());
        EXPECT_TRUE(cluster->getBoundary().front() == cluster->getBoundary().back());
    }
}

TEST_F(RadioModelsVenueTest, AScanFindsTheClustersOfItsTransmittersAndPriorsFilter) {
    const auto message = venue_->buildingRssClusterMap(StandardVenue::kBuilding1);
    // Zero offsets are enough here, because the test looks at ids, signal statistics and priors
    // and at no position.
    const ParentMercatorOffset building(message.propertyid(), message.buildingid(), -1, 0.0, 0.0);
    const PositioningProto::FloorRssClusterMap* floorMessage = nullptr;
    for (const auto& pair : message.floorrssclustermap()) {
        if (pair.key() == StandardVenue::kB1Floor0) floorMessage = &pair.value();
    }
    ASSERT_NE(floorMessage, nullptr);
    const FloorRssClusterMap floor(*floorMessage, &building, StandardVenue::kB1Floor0);

    const std::string bssid = "02:00:00:01:00:01";
    const auto transmitter = floor.getRssClusterMap().get(bssid);
    ASSERT_NE(transmitter, nullptr);
    // One transmitter the floor knows and one it does not. The unknown one must add no cluster and
    // must not disturb the result of the other.
    const std::vector<std::shared_ptr<RssData>> scan = {
        std::make_shared<RssData>(Common::RSS_WIFI, bssid, "VelnoraNet", -60.0f),
        std::make_shared<RssData>(Common::RSS_WIFI, "02:ff:ff:ff:ff:ff", "other", -80.0f)};
    const auto ids = floor.getClusterIds(scan);
    // Equal size together with the membership checks in the loop proves that both sets are the
    // same, with no extra cluster.
    EXPECT_EQ(ids.size(), transmitter->getRssClusters().size());
    for (const auto& [clusterId, statistics] : transmitter->getRssClusters()) {
        EXPECT_TRUE(ids.containsKey(clusterId)) << clusterId;
        EXPECT_EQ(statistics->getBssid(), bssid);
        EXPECT_EQ(statistics->getRssType(), Common::RSS_WIFI);
    }

    const auto wifi = floor.getWifiRssPriorMap();
    EXPECT_EQ(wifi->getRssProcessingType(), 0);
    EXPECT_EQ(floor.getBleRssPriorMap()->getRssProcessingType(), 1);
    const auto own = wifi->getRssPriorMap().get(100001);
    ASSERT_NE(own, nullptr);
    const auto filtered = wifi->getRelevantPriors(0.5f).get(100001);
    ASSERT_NE(filtered, nullptr);
    // Shows that the filter really dropped something. The loop below would also pass on an empty
    // result, or on an unfiltered one whose values all exceed 0.5.
    EXPECT_LT(filtered->getPriors().size(), own->getPriors().size());
    for (const auto& [id, value] : filtered->getPriors()) EXPECT_GT(*value, 0.5f) << id;
}

TEST_F(RadioModelsVenueTest, AccessPointsAndBeaconsCarryTheirPlacementAndIdentity) {
    const auto message = venue_->buildingAccessPointInfos(StandardVenue::kBuilding1);
    const ParentMercatorOffset building(message.propertyid(), message.buildingid(), -1, message.xoffset(),
                                        message.yoffset());
    const PositioningProto::AccessPointInfo* apMessage = nullptr;
    for (const auto& pair : message.accesspointinfomap()) {
        if (pair.key() == "02:00:00:01:00:01") apMessage = &pair.value();
    }
    ASSERT_NE(apMessage, nullptr);
    const AccessPointInfo info(*apMessage, &building, "02:00:00:01:00:01");
    EXPECT_EQ(info.getSsid(), "VelnoraNet");
    const auto own = info.getFloorAccessPointCovar(StandardVenue::kB1Floor0);
    ASSERT_NE(own, nullptr);
    // The position (15,16) lies inside the cell of cluster 1, (10,10)-(20,20), and comes out right
    // only if the building offset is applied.
    EXPECT_NEAR(own->getX(), 15.0, kTolerance);
    EXPECT_NEAR(own->getY(), 16.0, kTolerance);
    EXPECT_NEAR(own->getFloorProbability(), 0.8, 1e-6);
    ASSERT_NE(info.getFloorAccessPointCovar(StandardVenue::kB1Floor1), nullptr);
    EXPECT_NEAR(info.getFloorAccessPointCovar(StandardVenue::kB1Floor1)->getFloorProbability(), 0.1, 1e-6);
    // A floor the transmitter has no entry for gives null, not an entry with probability 0.
    EXPECT_EQ(info.getFloorAccessPointCovar(StandardVenue::kB1Floor2), nullptr);

    const auto beacons = venue_->buildingBeaconInfos(StandardVenue::kBuilding1);
    // Fatal because beaconmap(0) below needs at least one element.
    ASSERT_GT(beacons.beaconmap_size(), 0);
    const auto& pair = beacons.beaconmap(0);
    const BeaconInfo beacon(pair.value(), &building, pair.key());
    EXPECT_EQ(beacon.getProximityUUID(), StandardVenue::kBeaconUuid);
    EXPECT_EQ(beacon.getMajor(), 1);
    // Matches the -1 in the building's parent offset: the beacon is tied to the building but to no
    // floor.
    EXPECT_EQ(beacon.getFloorId(), -1);
    EXPECT_EQ(beacon.getBuildingId(), StandardVenue::kBuilding1);
}

TEST_F(RadioModelsVenueTest, EveryMagneticHexagonOfEveryFloorIsFoundByValue) {
    const BuildingMagneticMap map(venue_->buildingMagneticMap(StandardVenue::kBuilding1));
    EXPECT_EQ(map.getBuildingId(), StandardVenue::kBuilding1);
    ASSERT_EQ(map.getLevelMagneticMap().size(), 3u);
    for (const auto& [floorId, floor] : map.getLevelMagneticMap()) {
        ASSERT_NE(floor, nullptr);
        const auto hexes = floor->getHexes();
        // Without this an empty floor would pass, since the loop below would have nothing to
        // check.
        EXPECT_FALSE(hexes.empty()) << floorId;
        for (const auto& hex : hexes) {
            // A fresh object of the same value finds the reference.
            const auto copy = std::make_shared<HexCube>(*hex);
            const auto reference = floor->getMagneticRefHex(copy);
            ASSERT_NE(reference, nullptr) << hex->toString();
            // The result must refer to the hexagon stored in the map, not to the copy used for the
            // search.
            EXPECT_EQ(reference->hex, hex);
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
