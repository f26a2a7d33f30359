/*
 * Checks how a cluster message becomes a cluster in map coordinates, with a closed outline,
 * bounding box, covariance matrix and neighbour sets. Tests using the fixture build the cluster
 * through a FloorClusters collection, so that ids and offsets arrive through the parent chain as
 * well as from the message. The last test builds one without a parent to pin the fallback values.
 * Empty outlines and setters without effect are covered too.
 */
#include "engine/map-data/models/general/Cluster.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

constexpr int32_t kProperty = 3;
constexpr int32_t kBuilding = 7;
constexpr int32_t kFloor = 71;
constexpr double kXOffset = 100.0;
constexpr double kYOffset = 200.0;

// Everything except the outline is fixed. Cluster 11 is listed twice among the linked neighbours
// on purpose, to show that duplicates merge.
PositioningProto::Cluster clusterMessage(const std::vector<std::pair<float, float>>& boundary) {
    PositioningProto::Cluster message;
    for (const auto& [x, y] : boundary) {
        auto* point = message.add_boundarylocal();
        point->set_x(x);
        point->set_y(y);
    }
    message.mutable_centroidlocal()->set_x(1.5f);
    message.mutable_centroidlocal()->set_y(-2.25f);
    message.set_areaf(12.5f);
    message.set_varx(4.0f);
    message.set_vary(9.0f);
    message.set_covxy(-1.5f);
    message.set_iscalibrated(true);
    message.add_linkednbhdclusters(11);
    message.add_linkednbhdclusters(12);
    message.add_linkednbhdclusters(11);
    message.add_notlinkednbhdclusters(13);
    return message;
}

// A floor collection of one building (ids and offsets above) holding `message` under cluster id 5.
class ClusterTest : public ::testing::Test {
  protected:
    // Wraps the message in a collection for one floor and fetches the cluster back by its id 5.
    // The collection is kept in the fixture so that it lives on while the test reads the cluster;
    // a second call replaces it.
    std::shared_ptr<Cluster> build(const PositioningProto::Cluster& message) {
        PositioningProto::FloorClusters floorMessage;
        auto* pair = floorMessage.add_clustermap();
        pair->set_key(5);
        *pair->mutable_value() = message;
        floor_ = std::make_unique<FloorClusters>(floorMessage, &building_, kFloor);
        return floor_->getClusterMap().get(5);
    }

    // The collection receives this object's address. It is declared before floor_ and is therefore
    // destroyed after it, an order that should be kept.
    ParentMercatorOffset building_{kProperty, kBuilding, -1, kXOffset, kYOffset};
    std::unique_ptr<FloorClusters> floor_;
};

TEST_F(ClusterTest, ThreeBoundaryPointsGiveAClosedOutlineOfFourMapPoints) {
    const auto cluster = build(clusterMessage({{0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 3.0f}}));
    ASSERT_NE(cluster, nullptr);

    // The first point is repeated at the end to close the outline, so three points become four.
    // Each is the offset (100, 200) plus the local point: (4, 0) becomes (104, 200).
    const std::vector<std::pair<double, double>> expected = {
        {100.0, 200.0}, {104.0, 200.0}, {100.0, 203.0}, {100.0, 200.0}};
    const auto& boundary = cluster->getBoundary();
    ASSERT_EQ(boundary.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(boundary[i].getX(), expected[i].first) << i;
        EXPECT_DOUBLE_EQ(boundary[i].getY(), expected[i].second) << i;
        EXPECT_DOUBLE_EQ(boundary[i].getZ(), 0.0) << i;
    }

    const BoundingBox box = cluster->getBoundingBox();
    // The argument order is smallest x, largest x, smallest y, largest y.
    EXPECT_EQ(box, BoundingBox(100.0, 104.0, 200.0, 203.0));
}

TEST_F(ClusterTest, ReadsCentroidSpreadAndNeighbourhoodWithTheParentsZone) {
    const auto cluster = build(clusterMessage({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}}));
    ASSERT_NE(cluster, nullptr);

    EXPECT_EQ(cluster->getClusterId(), 5);
    EXPECT_EQ(cluster->getPropertyId(), kProperty);
    EXPECT_EQ(cluster->getBuildingId(), kBuilding);
    EXPECT_EQ(cluster->getFloorId(), kFloor);
    // Offset plus local centroid: 100 + 1.5 = 101.5, and 200 - 2.25 = 197.75 on the next line.
    EXPECT_DOUBLE_EQ(cluster->getX(), 101.5);
    EXPECT_DOUBLE_EQ(cluster->getY(), 197.75);
    EXPECT_DOUBLE_EQ(cluster->getZ(), 0.0);
    EXPECT_DOUBLE_EQ(cluster->getCentroid().getX(), 101.5);
    EXPECT_FLOAT_EQ(cluster->getArea(), 12.5f);
    EXPECT_TRUE(cluster->isCalibrated());
    EXPECT_FLOAT_EQ(cluster->getVarX(), 4.0f);
    EXPECT_FLOAT_EQ(cluster->getVarY(), 9.0f);
    EXPECT_FLOAT_EQ(cluster->getCovXY(), -1.5f);

    // Three ids were added, but 11 came twice, so two remain.
    EXPECT_EQ(cluster->getLinkedNbhdClusters().size(), 2u);
    EXPECT_TRUE(cluster->getLinkedNbhdClusters().containsKey(11));
    EXPECT_TRUE(cluster->getLinkedNbhdClusters().containsKey(12));
    EXPECT_EQ(cluster->getNotLinkedNbhdClusters().size(), 1u);
    EXPECT_TRUE(cluster->getNotLinkedNbhdClusters().containsKey(13));
    EXPECT_TRUE(cluster->getFingerMembers().empty());

    const Matrix<double> covariance = cluster->getCovarianceMatrix();
    EXPECT_DOUBLE_EQ(covariance(0, 0), 4.0);
    EXPECT_DOUBLE_EQ(covariance(1, 1), 9.0);
    // The one covariance value fills both off-diagonal cells, which keeps the matrix symmetric;
    // the variances lie on the diagonal.
    EXPECT_DOUBLE_EQ(covariance(0, 1), -1.5);
    EXPECT_DOUBLE_EQ(covariance(1, 0), -1.5);
}

TEST_F(ClusterTest, AreaZeroStaysZero) {
    auto message = clusterMessage({{0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 3.0f}});
    message.set_areaf(0.0f);
    const auto cluster = build(message);
    ASSERT_NE(cluster, nullptr);
    // Zero is kept as a real area and is not replaced by a value computed from the outline, which
    // here would be 6.
    EXPECT_EQ(cluster->getArea(), 0.0f);
}

TEST_F(ClusterTest, NoBoundaryPointsGiveAnEmptyOutlineAndAnInvertedBox) {
    const auto cluster = build(clusterMessage({}));
    ASSERT_NE(cluster, nullptr);
    EXPECT_TRUE(cluster->getBoundary().empty());

    constexpr double kLargest = std::numeric_limits<double>::max();
    const BoundingBox box = cluster->getBoundingBox();
    // With no points to widen it, the box has its minimum at the largest double and its maximum at
    // the lowest. Such a box contains no point, so the check below is false even for the origin.
    EXPECT_EQ(box, BoundingBox(kLargest, -kLargest, kLargest, -kLargest));
    EXPECT_FALSE(box.containsPoint(0.0, 0.0));
}

TEST_F(ClusterTest, SettersLeaveTheClusterAsTheMapDataGivesIt) {
    const auto cluster = build(clusterMessage({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}}));
    ASSERT_NE(cluster, nullptr);
    // These calls are accepted but change nothing: the values read below are still those from the
    // message plus offset. Code that needs a moved cluster cannot get one through the setters.
    cluster->setX(-1.0);
    cluster->setY(-1.0);
    cluster->setZ(-1.0);
    cluster->setVarX(-1.0f);
    cluster->setVarY(-1.0f);
    cluster->setCovXY(-1.0f);
    EXPECT_DOUBLE_EQ(cluster->getX(), 101.5);
    EXPECT_DOUBLE_EQ(cluster->getY(), 197.75);
    EXPECT_DOUBLE_EQ(cluster->getZ(), 0.0);
    EXPECT_FLOAT_EQ(cluster->getVarX(), 4.0f);
    EXPECT_FLOAT_EQ(cluster->getVarY(), 9.0f);
    EXPECT_FLOAT_EQ(cluster->getCovXY(), -1.5f);
}

TEST(ClusterWithoutParentTest, ReturnsIdsMinusOneAndUsesZeroOffsets) {
    const Cluster cluster(clusterMessage({{2.0f, 3.0f}}), nullptr, 9);
    EXPECT_EQ(cluster.getPropertyId(), -1);
    EXPECT_EQ(cluster.getBuildingId(), -1);
    EXPECT_EQ(cluster.getFloorId(), -1);
    EXPECT_DOUBLE_EQ(cluster.getX(), 1.5);
    EXPECT_DOUBLE_EQ(cluster.getY(), -2.25);
    // Closing applies to a single point as well, so the outline holds (2, 3) twice. With no parent
    // the offset is zero and the local values are kept.
    ASSERT_EQ(cluster.getBoundary().size(), 2u);
    EXPECT_DOUBLE_EQ(cluster.getBoundary()[1].getX(), 2.0);
    EXPECT_DOUBLE_EQ(cluster.getBoundary()[1].getY(), 3.0);
}

}  // namespace
}  // namespace VelnoraCpp
