/*
 * Checks how a floor's clusters are built from a protobuf message and placed on the map. Centroids
 * in the message are local, and the parent building's offsets are added to them. One test passes a
 * parent and the other passes null, which shows where ids and offsets come from in both cases.
 */
#include "engine/map-data/models/building/FloorClusters.h"

#include <gtest/gtest.h>

#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

// The value gets no cluster id, only a centroid whose y is fixed at 1, so tests tell entries apart
// by x.
void addCluster(PositioningProto::FloorClusters* message, int32_t key, float centroidX) {
    auto* pair = message->add_clustermap();
    pair->set_key(key);
    pair->mutable_value()->mutable_centroidlocal()->set_x(centroidX);
    pair->mutable_value()->mutable_centroidlocal()->set_y(1.0f);
}

TEST(FloorClustersTest, StoresClustersUnderTheirKeysTheLaterOfARepeatedKeyWinning) {
    const ParentMercatorOffset building(4, 9, -1, 50.0, 60.0);
    PositioningProto::FloorClusters message;
    addCluster(&message, 1, 2.0f);
    addCluster(&message, 2, 3.0f);
    addCluster(&message, 1, 4.0f);
    // Property, building and offsets come from the parent, while the floor id 92 is passed
    // separately.
    const FloorClusters floor(message, &building, 92);

    EXPECT_EQ(floor.getPropertyId(), 4);
    EXPECT_EQ(floor.getBuildingId(), 9);
    EXPECT_EQ(floor.getFloorId(), 92);
    EXPECT_DOUBLE_EQ(floor.getXOffset(), 50.0);
    EXPECT_DOUBLE_EQ(floor.getYOffset(), 60.0);
    ASSERT_EQ(floor.getClusterMap().size(), 2u);

    const auto first = floor.getClusterMap().get(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getClusterId(), 1);
    // Offset 50 plus local x 4 from the later entry; 52 would mean that the first entry for key 1
    // had been kept.
    EXPECT_DOUBLE_EQ(first->getX(), 54.0);
    EXPECT_DOUBLE_EQ(first->getY(), 61.0);
    EXPECT_EQ(first->getFloorId(), 92);
    EXPECT_EQ(first->getBuildingId(), 9);
    EXPECT_EQ(floor.getClusterMap().get(3), nullptr);
}

TEST(FloorClustersTest, WithoutABuildingOffsetsAreMinusOneAndClustersUseThem) {
    PositioningProto::FloorClusters message;
    addCluster(&message, 1, 2.0f);
    const FloorClusters floor(message, nullptr, 92);
    EXPECT_EQ(floor.getPropertyId(), -1);
    EXPECT_EQ(floor.getBuildingId(), -1);
    EXPECT_DOUBLE_EQ(floor.getXOffset(), -1.0);
    EXPECT_DOUBLE_EQ(floor.getYOffset(), -1.0);
    const auto cluster = floor.getClusterMap().get(1);
    ASSERT_NE(cluster, nullptr);
    // The offset of -1 is added like a real one: -1 + 2 = 1 for x, and -1 + 1 = 0 for y.
    EXPECT_DOUBLE_EQ(cluster->getX(), 1.0);
    EXPECT_DOUBLE_EQ(cluster->getY(), 0.0);
    EXPECT_EQ(cluster->getFloorId(), 92);
}

}  // namespace
}  // namespace VelnoraCpp
