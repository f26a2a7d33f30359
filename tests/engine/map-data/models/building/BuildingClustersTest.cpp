// The building's cluster collection: one floor collection per floor id, with the building's ids and
// offsets reaching every cluster through the floor collection.
#include <gtest/gtest.h>

#include <memory>

#include "engine/map-data/models/building/InitBuildingClusters.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// The venue's coordinates are compared within this margin. The small message below uses values
// such as 3.5 and -4.0, which binary floating point holds exactly, and is therefore checked with
// EXPECT_DOUBLE_EQ.
constexpr double kTolerance = 1e-4;

// Sets only the key and the centroid, given relative to the building offset. Whatever ids the
// finished cluster reports besides its own must then come from the collections above it.
void addCluster(PositioningProto::FloorClusters* floor, int32_t clusterId, float x, float y) {
    auto* pair = floor->add_clustermap();
    pair->set_key(clusterId);
    pair->mutable_value()->mutable_centroidlocal()->set_x(x);
    pair->mutable_value()->mutable_centroidlocal()->set_y(y);
}

TEST(BuildingClustersTest, VenueClustersOfEachFloorLieWhereTheVenuePutsThem) {
    const auto venue = TestSupport::standardVenue();
    const std::shared_ptr<BuildingClusters> clusters =
        std::make_shared<InitBuildingClusters>(venue->buildingClusters(StandardVenue::kBuilding1));
    EXPECT_EQ(clusters->getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(clusters->getBuildingId(), StandardVenue::kBuilding1);
    // The collection spans several floors, so it reports -1 as its own floor id; each floor
    // collection below it reports a real one.
    EXPECT_EQ(clusters->getFloorId(), -1);
    EXPECT_DOUBLE_EQ(clusters->getXOffset(), 20.0);
    EXPECT_DOUBLE_EQ(clusters->getYOffset(), 15.0);
    ASSERT_EQ(clusters->getFloorClustersMap().size(), 3u);

    for (const int floorNumber : {0, 1, 2}) {
        // This sum relies on the building's floor ids being consecutive, so that floor number 2 is
        // two ids above kB1Floor0.
        const int32_t floorId = StandardVenue::kB1Floor0 + floorNumber;
        const auto floor = clusters->getFloorClustersMap().get(floorId);
        ASSERT_NE(floor, nullptr) << floorId;
        EXPECT_EQ(floor->getFloorId(), floorId);
        EXPECT_EQ(floor->getBuildingId(), StandardVenue::kBuilding1);
        EXPECT_DOUBLE_EQ(floor->getXOffset(), 20.0);
        EXPECT_EQ(floor->getClusterMap().size(), 12u);
        // Cluster k = 6 is the cell (20,20)-(30,30); its ids come from the floor it is filed under.
        const auto cluster = floor->getClusterMap().get(100000 + 1000 * floorNumber + 6);
        // Cluster ids contain the floor number: floor 1 asks for 100000 + 1000 * 1 + 6 = 101006.
        // The expected centroid (25, 25) is the middle of the cell and already includes the
        // building offset.
        ASSERT_NE(cluster, nullptr) << floorId;
        EXPECT_NEAR(cluster->getX(), 25.0, kTolerance) << floorId;
        EXPECT_NEAR(cluster->getY(), 25.0, kTolerance) << floorId;
        EXPECT_EQ(cluster->getFloorId(), floorId);
        EXPECT_EQ(cluster->getPropertyId(), StandardVenue::kPropertyId);
        // Another floor's cluster is not filed here.
        EXPECT_EQ(floor->getClusterMap().get(100000 + 1000 * ((floorNumber + 1) % 3) + 6), nullptr);
    }
    EXPECT_EQ(clusters->getFloorClustersMap().get(StandardVenue::kB2Floor0), nullptr);
}

TEST(BuildingClustersTest, ARepeatedFloorKeepsTheLaterCollectionAndMissingFloorsAreEmpty) {
    PositioningProto::BuildingClusters message;
    message.set_propertyid(3);
    message.set_buildingid(30);
    message.set_xoffset(1000.0);
    message.set_yoffset(-500.0);
    auto* first = message.add_floorclustersmap();
    first->set_key(301);
    addCluster(first->mutable_value(), 1, 1.0f, 2.0f);
    auto* second = message.add_floorclustersmap();
    // The key repeats 301, so this floor collection takes the place of the first one. Cluster 1
    // disappears with it and is not carried over.
    second->set_key(301);
    addCluster(second->mutable_value(), 2, 3.5f, -4.0f);
    message.add_floorclustersmap()->set_key(302);  // no floor message
    const BuildingClusters clusters(message);

    ASSERT_EQ(clusters.getFloorClustersMap().size(), 2u);
    const auto floor = clusters.getFloorClustersMap().get(301);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->getClusterMap().get(1), nullptr);
    const auto cluster = floor->getClusterMap().get(2);
    ASSERT_NE(cluster, nullptr);
    // Offset plus local value: 1000 + 3.5 = 1003.5 for x and -500 + (-4) = -504 for y.
    EXPECT_DOUBLE_EQ(cluster->getX(), 1003.5);
    EXPECT_DOUBLE_EQ(cluster->getY(), -504.0);
    EXPECT_EQ(cluster->getBuildingId(), 30);
    const auto empty = clusters.getFloorClustersMap().get(302);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getClusterMap().empty());
    // Even a floor made from a bare key takes the building's ids, here property 3.
    EXPECT_EQ(empty->getPropertyId(), 3);

    // The braces matter: with empty parentheses in their place, C++ would read this line as the
    // declaration of a function named none.
    const BuildingClusters none(PositioningProto::BuildingClusters{});
    EXPECT_TRUE(none.getFloorClustersMap().empty());
}

}  // namespace
}  // namespace VelnoraCpp
