#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Zone.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingClusters.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/DataHelper.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/helpers/MathCalc.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using Items = HashMap<int32_t, ByteArray>;

constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kFloor0 = StandardVenue::kB1Floor0;
constexpr int kFloor1 = StandardVenue::kB1Floor1;
constexpr int kFloor2 = StandardVenue::kB1Floor2;

// Cluster ids of building 1: 100000 + 1000 n + k over 10 m squares from (10,10); odd k are calibrated.
// The spatial grid has 5 m cells with edges on multiples of 5, and a cluster is listed in every cell
// its bounding box touches, the cells just right of and above it included.
constexpr int clusterId(int floorNumber, int k) { return 100000 + 1000 * floorNumber + k; }

std::vector<int32_t> idsOf(const std::vector<std::shared_ptr<Cluster>>& clusters) {
    std::vector<int32_t> ids;
    for (const auto& cluster : clusters) ids.push_back(cluster->getClusterId());
    return ids;
}

bool contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

int32_t idOrNone(const std::shared_ptr<Cluster>& cluster) {
    return cluster == nullptr ? -1 : cluster->getClusterId();
}

class DataHelperTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        Current::map_to_real_scf = 1.0f;
        TestSupport::installVenueProperty(*venue_);
    }
    void TearDown() override {
        MapDataFixture::TearDown();
        Current::map_to_real_scf = 1.0f;
    }

    // Building 1 with every part, cached in the manager. With `widenCluster2`, the uncalibrated cluster
    // (20,10)-(30,20) reaches to x = 35 and so overlaps the calibrated cluster (30,10)-(40,20).
    std::shared_ptr<BuildingDataPos> install(bool widenCluster2 = false) {
        Items items = venue_->buildingItems(kBuilding);
        if (widenCluster2) {
            PositioningProto::BuildingClusters clusters = venue_->buildingClusters(kBuilding);
            const double xOffset = clusters.xoffset();
            for (auto& floor : *clusters.mutable_floorclustersmap()) {
                for (auto& pair : *floor.mutable_value()->mutable_clustermap()) {
                    if (pair.key() != clusterId(0, 2)) continue;
                    for (auto& point : *pair.mutable_value()->mutable_boundarylocal()) {
                        if (point.x() + xOffset > 29.0) point.set_x(static_cast<float>(35.0 - xOffset));
                    }
                }
            }
            auto bytes = std::make_shared<ByteArray>();
            bytes->serializeToByteArray(clusters);
            items.set(EnumsProto::BUILDING_DATA_TYPE_CLUSTERS, bytes);
        }
        data_ = std::make_shared<InitBuildingDataUiDetectPos>(kBuilding, items, 3, nullptr);
        MapDataManager::getInstance()->putBuildingData(kBuilding, data_);
        return MapDataManager::getInstance()->getCachedBuildingDataPos(kBuilding);
    }

    // The first id of the point's own-cell candidates (in the set's order) whose cluster boundary has
    // the smallest distance, optionally among calibrated clusters only.
    static int32_t firstNearestOfOwnCell(const BuildingDataPos& pos, const Mercator& point,
                                         bool calibratedOnly) {
        int32_t best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        for (const int32_t id : pos.getLocalClusterIds(kFloor0, point, 0.0f)) {
            const auto cluster = pos.getCluster(kFloor0, id);
            if (cluster == nullptr || (calibratedOnly && !cluster->isCalibrated())) continue;
            const float d = MathCalc::distFromPointToPolygon(point, cluster->getBoundary());
            if (d < bestDistance) {
                bestDistance = d;
                best = id;
            }
        }
        return best;
    }

    std::shared_ptr<Entity> buildingEntity(int32_t entityId) const {
        return data_ == nullptr ? nullptr : data_->getPositioning()->getEntity(entityId);
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
    std::shared_ptr<BuildingData> data_;
};

// ---- Exact and nearest clusters

TEST_F(DataHelperTest, ExactAndNearbyClustersComeFromThePointsOwnCell) {
    const std::shared_ptr<BuildingDataPos> pos = install();
    ASSERT_NE(pos, nullptr);
    const Zone zone(StandardVenue::kPropertyId, kBuilding, kFloor0);
    const int none = -1;
    struct Case {
        const char* name;
        Mercator point;
        int exact;             // findExactCluster, calibratedOnly false
        int exactCalibrated;   // findExactCluster, calibratedOnly true
        int nearby;            // findNearbyClusterByDistance, false
        int either;            // findExactOrNearbyCluster, false
        int eitherCalibrated;  // findExactOrNearbyCluster, true
    };
    const Case cases[] = {
        // The cell (25..30, 15..20) lists only the uncalibrated cluster 2.
        {"inside uncalibrated cluster", Mercator(27.0, 15.0), clusterId(0, 2), none, clusterId(0, 2),
         clusterId(0, 2), none},
        // The cell (30..35, 15..20) lists clusters 2 and 3; the point lies in 3 only.
        {"inside calibrated cluster", Mercator(32.0, 15.0), clusterId(0, 3), clusterId(0, 3), clusterId(0, 3),
         clusterId(0, 3), clusterId(0, 3)},
        // East of the floor: the cell (50..55, 25..30) lists the uncalibrated cluster 8 only.
        {"outside, cell lists a cluster", Mercator(52.0, 27.0), none, none, clusterId(0, 8), clusterId(0, 8),
         none},
        // West of the floor: cluster 5 begins 2 m away, across the cell border; the cell lists nothing.
        {"outside, cell lists none", Mercator(8.0, 25.0), none, none, none, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idOrNone(DataHelper::findExactCluster(kBuilding, kFloor0, c.point, false)), c.exact);
        EXPECT_EQ(idOrNone(DataHelper::findExactCluster(zone, c.point, false)), c.exact);
        EXPECT_EQ(idOrNone(DataHelper::findExactCluster(kBuilding, kFloor0, c.point, true)),
                  c.exactCalibrated);
        EXPECT_EQ(idOrNone(DataHelper::findNearbyClusterByDistance(kBuilding, kFloor0, c.point, false)),
                  c.nearby);
        EXPECT_EQ(idOrNone(DataHelper::findNearbyClusterByDistance(zone, c.point, false)), c.nearby);
        EXPECT_EQ(idOrNone(DataHelper::findExactOrNearbyCluster(zone, c.point, false)), c.either);
        EXPECT_EQ(idOrNone(DataHelper::findExactOrNearbyCluster(zone, c.point, true)), c.eitherCalibrated);
    }
    // Another floor of the building has its own clusters; a floor the building lacks has none.
    EXPECT_EQ(idOrNone(DataHelper::findExactCluster(kBuilding, kFloor1, Mercator(32.0, 15.0), false)),
              clusterId(1, 3));
    EXPECT_EQ(DataHelper::findExactOrNearbyCluster(Zone(1, kBuilding, 99), Mercator(32.0, 15.0), false),
              nullptr);
}

TEST_F(DataHelperTest, CalibratedOnlyPassesOverAnUncalibratedClusterThatHoldsThePoint) {
    const std::shared_ptr<BuildingDataPos> pos = install(/*widenCluster2=*/true);
    ASSERT_NE(pos, nullptr);
    const Mercator point(32.0, 15.0);
    const auto uncalibrated = pos->getCluster(kFloor0, clusterId(0, 2));
    ASSERT_FALSE(uncalibrated->isCalibrated());
    ASSERT_TRUE(MathCalc::pointInPolygon(point, uncalibrated->getBoundary()));
    const HashSet<int32_t> candidates = pos->getLocalClusterIds(kFloor0, point, 0.0f);
    ASSERT_TRUE(candidates.containsKey(clusterId(0, 2)) && candidates.containsKey(clusterId(0, 3)));

    EXPECT_EQ(idOrNone(DataHelper::findExactCluster(kBuilding, kFloor0, point, true)), clusterId(0, 3));
    EXPECT_EQ(idOrNone(DataHelper::findExactOrNearbyCluster(Zone(1, kBuilding, kFloor0), point, true)),
              clusterId(0, 3));
    // Without the restriction the first holder in the candidate set's order is returned.
    const int32_t firstHolder = *std::find_if(candidates.begin(), candidates.end(), [&](int32_t id) {
        return MathCalc::pointInPolygon(point, pos->getCluster(kFloor0, id)->getBoundary());
    });
    EXPECT_EQ(idOrNone(DataHelper::findExactCluster(kBuilding, kFloor0, point, false)), firstHolder);
}

TEST_F(DataHelperTest, NearestClusterKeepsTheFirstOfEqualDistances) {
    const std::shared_ptr<BuildingDataPos> pos = install();
    ASSERT_NE(pos, nullptr);
    // North of the floor at x = 30: the cell (30..35, 40..45) lists the uncalibrated cluster 10
    // (20..30, 30..40) and the calibrated cluster 11 (30..40, 30..40), both 2 m away at their corner.
    const Mercator point(30.0, 42.0);
    const auto ten = pos->getCluster(kFloor0, clusterId(0, 10));
    const auto eleven = pos->getCluster(kFloor0, clusterId(0, 11));
    ASSERT_EQ(MathCalc::distFromPointToPolygon(point, ten->getBoundary()),
              MathCalc::distFromPointToPolygon(point, eleven->getBoundary()));
    const HashSet<int32_t> candidates = pos->getLocalClusterIds(kFloor0, point, 0.0f);
    ASSERT_TRUE(candidates.containsKey(clusterId(0, 10)) && candidates.containsKey(clusterId(0, 11)));

    const int32_t first = firstNearestOfOwnCell(*pos, point, false);
    EXPECT_TRUE(first == clusterId(0, 10) || first == clusterId(0, 11));
    EXPECT_EQ(idOrNone(DataHelper::findNearbyClusterByDistance(kBuilding, kFloor0, point, false)), first);
    EXPECT_EQ(idOrNone(DataHelper::findNearbyClusterByDistance(*pos, kFloor0, candidates, point, false)),
              first);
    EXPECT_EQ(idOrNone(DataHelper::findNearbyClusterByDistance(kBuilding, kFloor0, point, true)),
              clusterId(0, 11));
    EXPECT_EQ(DataHelper::findExactCluster(kBuilding, kFloor0, point, false), nullptr);
}

TEST_F(DataHelperTest, GivenCandidatesAreCheckedAgainstTheFloor) {
    const std::shared_ptr<BuildingDataPos> pos = install();
    ASSERT_NE(pos, nullptr);
    const Mercator point(32.0, 15.0);  // inside cluster 3 of every floor
    struct Case {
        const char* name;
        std::vector<int32_t> candidates;
        int exact;
        int nearby;
    };
    const Case cases[] = {
        {"no candidates", {}, -1, -1},
        {"unknown id", {999}, -1, -1},
        {"the same square on another floor", {clusterId(1, 3)}, -1, -1},
        {"a far cluster of the floor", {clusterId(0, 9)}, -1, clusterId(0, 9)},
        {"holder among others",
         {999, clusterId(1, 3), clusterId(0, 9), clusterId(0, 3)},
         clusterId(0, 3),
         clusterId(0, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HashSet<int32_t> ids;
        for (const int32_t id : c.candidates) ids.insert(id);
        EXPECT_EQ(idOrNone(DataHelper::findExactCluster(*pos, kFloor0, ids, point, false)), c.exact);
        EXPECT_EQ(idOrNone(DataHelper::findNearbyClusterByDistance(*pos, kFloor0, ids, point, false)),
                  c.nearby);
    }
}

// ---- Clusters seen from an entity

TEST_F(DataHelperTest, ClustersSeenFromAnEntity) {
    ASSERT_NE(install(), nullptr);
    const auto store = buildingEntity(StandardVenue::b1Entity(0, StandardVenue::kB1Store));
    const auto infoPoint = buildingEntity(StandardVenue::kB1InfoPoint);
    ASSERT_NE(store, nullptr);
    ASSERT_NE(infoPoint, nullptr);
    ASSERT_EQ(store->getGeometryType(), 1);
    ASSERT_NE(infoPoint->getGeometryType(), 1);

    // Cluster 2's centroid lies in the store; cluster 10's centroid lies in the washroom, whose walls
    // hide every corner of the store and the information point.
    const std::vector<int32_t> fromStore = idsOf(DataHelper::findClustersByLOSFromEntity(*store, false));
    EXPECT_TRUE(contains(fromStore, clusterId(0, 2)));
    EXPECT_FALSE(contains(fromStore, clusterId(0, 10)));
    std::vector<int32_t> sorted = fromStore;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a cluster listed twice";

    const auto calibratedFromStore = DataHelper::findClustersByLOSFromEntity(*store, true);
    EXPECT_FALSE(calibratedFromStore.empty());
    for (const auto& cluster : calibratedFromStore) EXPECT_TRUE(cluster->isCalibrated());
    EXPECT_FALSE(contains(idsOf(calibratedFromStore), clusterId(0, 2)));
    for (const auto& cluster : DataHelper::findClustersByLOSFromEntity(*store, false)) {
        EXPECT_EQ(cluster->getFloorId(), kFloor0);
    }

    // A point entity is seen from the clusters' centroids directly: (35,25) in the corridor sees it.
    const std::vector<int32_t> fromPoint = idsOf(DataHelper::findClustersByLOSFromEntity(*infoPoint, true));
    EXPECT_TRUE(contains(fromPoint, clusterId(0, 7)));
    EXPECT_FALSE(
        contains(idsOf(DataHelper::findClustersByLOSFromEntity(*infoPoint, false)), clusterId(0, 10)));
}

TEST_F(DataHelperTest, ClustersSeenFromAnEntityNeedABuildingEntityAndTheCachedPart) {
    ASSERT_NE(install(), nullptr);
    const auto propertyData =
        MapDataManager::getInstance()->getCachedPropertyData(StandardVenue::kPropertyId);
    ASSERT_NE(propertyData, nullptr);
    const auto fountain = propertyData->getEntity(StandardVenue::kFountain);
    ASSERT_NE(fountain, nullptr);
    EXPECT_TRUE(DataHelper::findClustersByLOSFromEntity(*fountain, false).empty());

    const auto store = buildingEntity(StandardVenue::b1Entity(0, StandardVenue::kB1Store));
    ASSERT_FALSE(DataHelper::findClustersByLOSFromEntity(*store, false).empty());
    TestSupport::resetMapData();
    EXPECT_TRUE(DataHelper::findClustersByLOSFromEntity(*store, false).empty());
}

// ---- Nearby entities

PointAccuracy positionWithAccuracy(double x, double y, float accuracy) {
    PointAccuracy position(x, y, 0.0f, 0.0f, 0.0f);
    if (std::isnan(accuracy)) {
        position.setVarX(accuracy);
        position.setVarY(accuracy);
    } else {
        position.setAccuracy(accuracy, 1.0f);
    }
    return position;
}

bool lists(const SelectNearbyEntityList& list, int32_t entityId, int32_t floorId) {
    for (const auto& entry : list.getEntityZoneDistances()) {
        if (entry.getEntityZone() == EntityZone(StandardVenue::kPropertyId, kBuilding, floorId, entityId)) {
            return true;
        }
    }
    return false;
}

TEST_F(DataHelperTest, NearbyEntitySearchRadiusFollowsTheAccuracyWithinBounds) {
    ASSERT_NE(install(), nullptr);
    // 18 m south of the building's south wall: the stores and rooms along it (y 10..22) lie in cells
    // that 20 m reach (four cells), the washroom (y 28..40) only in cells that 35 m reach (seven cells).
    const int32_t room = StandardVenue::b1Entity(0, StandardVenue::kB1Room);
    const int32_t washroom = StandardVenue::b1Entity(0, StandardVenue::kB1Washroom);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float accuracy;
        bool washroomListed;
    };
    const Case cases[] = {
        {"1 m searches 20 m", 1.0f, false},
        {"5 m searches 20 m", 5.0f, false},
        {"20 m", 20.0f, false},
        {"30 m", 30.0f, false},
        {"31 m", 31.0f, true},
        {"50 m searches 35 m", 50.0f, true},
        {"huge accuracy searches 35 m", 1e30f, true},
        {"infinite accuracy searches 35 m", inf, true},
        {"accuracy not a number searches 35 m", nan, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list =
            DataHelper::findSelectNearbyEntityList(kBuilding, positionWithAccuracy(30.0, -8.0, c.accuracy));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(lists(*list, room, kFloor0));
        EXPECT_EQ(lists(*list, washroom, kFloor0), c.washroomListed);
    }
    // Beyond the widest search nothing is listed.
    EXPECT_EQ(DataHelper::findSelectNearbyEntityList(kBuilding, positionWithAccuracy(30.0, -60.0, 50.0f)),
              nullptr);
}

TEST_F(DataHelperTest, NearbyEntitiesOfEveryFloorSortedByRealDistance) {
    ASSERT_NE(install(), nullptr);
    const int32_t storeK = StandardVenue::kB1Store;  // (22,10)-(34,22): 18 map metres north of the point
    const int32_t roomK = StandardVenue::kB1Room;    // (10,10)-(22,22): nearest corner (22,10)
    const float roomDistance = std::sqrt(8.0f * 8.0f + 18.0f * 18.0f);
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Current::map_to_real_scf = scale;
        // 5 real metres of accuracy at that scale: the search radius is the lower bound either way.
        const auto list =
            DataHelper::findSelectNearbyEntityList(kBuilding, positionWithAccuracy(30.0, -8.0, 5.0f / scale));
        ASSERT_NE(list, nullptr);
        const auto& entries = list->getEntityZoneDistances();
        for (size_t i = 1; i < entries.size(); ++i)
            EXPECT_LE(entries[i - 1].getDistance(), entries[i].getDistance());
        for (const int floorNumber : {0, 1, 2}) {
            const int32_t floorId = kFloor0 + floorNumber;
            EXPECT_TRUE(lists(*list, StandardVenue::b1Entity(floorNumber, storeK), floorId));
            for (const auto& entry : entries) {
                const int32_t id = entry.getEntityZone().getEntityId();
                if (id == StandardVenue::b1Entity(floorNumber, storeK)) {
                    EXPECT_FLOAT_EQ(entry.getDistance(), 18.0f * scale);
                }
                if (id == StandardVenue::b1Entity(floorNumber, roomK)) {
                    EXPECT_FLOAT_EQ(entry.getDistance(), roomDistance * scale);
                }
            }
        }
        EXPECT_FLOAT_EQ(entries.front().getDistance(), 18.0f * scale);
        EXPECT_TRUE(lists(*list, StandardVenue::b1Entity(2, roomK), kFloor2));
    }
}

TEST_F(DataHelperTest, NearbyEntitiesAreRoutablePolygonEntitiesOnly) {
    ASSERT_NE(install(), nullptr);
    // At the information point in the corridor, near the hall's bench: the nearest listed entity is the
    // store south of the corridor, 4.12 m away at its corner (34,22). The point of interest has no
    // polygon; the bench and the wall have no nodes; the corridor and hall are pathways, which the grid
    // does not index.
    const auto list =
        DataHelper::findSelectNearbyEntityList(kBuilding, positionWithAccuracy(35.0, 26.0, 5.0f));
    ASSERT_NE(list, nullptr);
    const auto& front = list->getEntityZoneDistances().front();
    EXPECT_EQ(front.getEntityZone().getEntityId() % 100, StandardVenue::kB1Store);
    EXPECT_FLOAT_EQ(front.getDistance(), std::sqrt(17.0f));
    EXPECT_TRUE(lists(*list, StandardVenue::b1Entity(0, StandardVenue::kB1Washroom), kFloor0));
    EXPECT_FALSE(lists(*list, StandardVenue::kB1InfoPoint, kFloor0));
    EXPECT_FALSE(lists(*list, StandardVenue::b1Entity(0, StandardVenue::kB1Bench), kFloor0));
    EXPECT_FALSE(lists(*list, StandardVenue::b1Entity(0, StandardVenue::kB1Wall), kFloor0));
    for (const auto& entry : list->getEntityZoneDistances()) {
        const auto entity = buildingEntity(entry.getEntityZone().getEntityId());
        ASSERT_NE(entity, nullptr);
        EXPECT_TRUE(entity->isRoutable());
    }
    // A position whose coordinates are not numbers lies in no cell.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(DataHelper::findSelectNearbyEntityList(kBuilding, positionWithAccuracy(nan, 26.0, 5.0f)),
              nullptr);
}

// ---- Nothing cached

TEST_F(DataHelperTest, WithoutTheCachedPositioningPartEverythingIsEmpty) {
    const Zone zone(StandardVenue::kPropertyId, kBuilding, kFloor0);
    const Mercator point(32.0, 15.0);
    EXPECT_EQ(DataHelper::findExactCluster(kBuilding, kFloor0, point, false), nullptr);
    EXPECT_EQ(DataHelper::findNearbyClusterByDistance(kBuilding, kFloor0, point, false), nullptr);
    EXPECT_EQ(DataHelper::findExactCluster(zone, point, false), nullptr);
    EXPECT_EQ(DataHelper::findNearbyClusterByDistance(zone, point, false), nullptr);
    EXPECT_EQ(DataHelper::findExactOrNearbyCluster(zone, point, false), nullptr);
    EXPECT_EQ(DataHelper::findSelectNearbyEntityList(kBuilding, positionWithAccuracy(32.0, 15.0, 5.0f)),
              nullptr);
    // Another building's cached data is not used for this one.
    ASSERT_NE(install(), nullptr);
    EXPECT_EQ(
        DataHelper::findExactOrNearbyCluster(Zone(1, StandardVenue::kBuilding2, 20), Mercator(80, 14), false),
        nullptr);
    EXPECT_EQ(
        DataHelper::findSelectNearbyEntityList(StandardVenue::kBuilding2, positionWithAccuracy(80, 14, 5.0f)),
        nullptr);
}

// ---- Older look-ups by id

TEST_F(DataHelperTest, OlderLookUpsUseNearbyCandidatesOrTheWholeFloor) {
    const std::shared_ptr<BuildingDataPos> pos = install();
    ASSERT_NE(pos, nullptr);
    const auto buildingClusters = pos->getBuildingClusters();
    const auto floorClusters = pos->getFloorClusters(kFloor0);
    ASSERT_NE(floorClusters, nullptr);
    const Mercator inUncalibrated(26.0, 11.0);  // inside cluster 2, 1 m from its outer edge
    const Mercator inCalibrated(32.0, 15.0);    // inside cluster 3

    // Cached: the candidates within 20 m, calibrated or not.
    EXPECT_EQ(DataHelper::findCluster_Old(buildingClusters, kFloor0, inCalibrated), clusterId(0, 3));
    EXPECT_EQ(DataHelper::findClusterNullable_Old(floorClusters, inUncalibrated), clusterId(0, 2));
    EXPECT_EQ(DataHelper::findClusterByDistance_Old(floorClusters, inUncalibrated), clusterId(0, 2));
    EXPECT_EQ(DataHelper::findCluster_Old(floorClusters, Mercator(52.0, 27.0)), clusterId(0, 8));

    // Not cached: every cluster of the floor; a point in an uncalibrated cluster has no exact result, and
    // the nearest calibrated centroid is that of cluster 3 (35,15).
    TestSupport::resetMapData();
    EXPECT_EQ(DataHelper::findClusterNullable_Old(floorClusters, inCalibrated), clusterId(0, 3));
    EXPECT_EQ(DataHelper::findClusterNullable_Old(floorClusters, inUncalibrated), std::nullopt);
    EXPECT_EQ(DataHelper::findClusterByDistance_Old(floorClusters, inUncalibrated), clusterId(0, 3));
    EXPECT_EQ(DataHelper::findCluster_Old(floorClusters, inUncalibrated), clusterId(0, 3));

    // Missing collections.
    EXPECT_EQ(DataHelper::findCluster_Old(std::shared_ptr<BuildingClusters>(), kFloor0, inCalibrated), -1);
    EXPECT_EQ(DataHelper::findCluster_Old(buildingClusters, 99, inCalibrated), -1);
    EXPECT_EQ(DataHelper::findClusterNullable_Old(nullptr, inCalibrated), std::nullopt);
    EXPECT_EQ(DataHelper::findClusterByDistance_Old(nullptr, inCalibrated), -1);
}

}  // namespace
}  // namespace VelnoraCpp
