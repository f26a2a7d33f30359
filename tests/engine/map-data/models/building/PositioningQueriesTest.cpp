/*
 * Checks a building's positioning queries twice over: against hand-placed points with known
 * answers, and against a brute-force scan that avoids the spatial grid. The fixture turns a venue
 * into data items, may replace the valid-areas setting or drop the parameters, builds the building
 * data from them and hands out its positioning part. The last test gives that part to probePoints,
 * which picks points, and to FloorScan, which works out the expected answer for each. Venue and
 * building data are fixture members, and each build replaces the building data of the one before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/params/AlgorithmConfigParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/MapPolyline.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/helpers/MathCalc.h"
#include "tests/support/LargeVenue.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ValidAreasItems.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using Items = HashMap<int32_t, ByteArray>;

constexpr int kBuilding = StandardVenue::kBuilding1;
// These are floor ids, which the queries take. clusterId below takes the floor numbers 0 and 1
// instead, so the two must not be mixed.
constexpr int kFloor0 = StandardVenue::kB1Floor0;
constexpr int kFloor1 = StandardVenue::kB1Floor1;

// Cluster ids of building 1: 100000 + 1000 n + k; odd k are calibrated.
constexpr int clusterId(int floorNumber, int k) { return 100000 + 1000 * floorNumber + k; }

// GoogleTest makes a new fixture object for each test, so no test sees the venue or building data
// of another.
class PositioningQueriesTest : public TestSupport::MapDataFixture {
  protected:
    // The base class set-up runs first, then the description is installed. A fatal failure here
    // makes GoogleTest skip the test body, so the tests can rely on both.
    void SetUp() override {
        MapDataFixture::SetUp();
        ASSERT_NE(TestSupport::installVenueDescription(*venue_), nullptr);
    }

    // Building 1's positioning part; `areas` (a message value) is set for every device type unless null.
    std::shared_ptr<BuildingDataPos> buildPos(const PositioningProto::ValidPositioningAreas* areas,
                                              bool withParams = true) {
        return buildPosOf(*venue_, kBuilding, areas, withParams);
    }

    // The positioning part of any venue's building, as buildPos.
    std::shared_ptr<BuildingDataPos> buildPosOf(const TestSupport::VenueBuilder& venue, int buildingId,
                                                const PositioningProto::ValidPositioningAreas* areas,
                                                bool withParams = true) {
        return buildPosOf(venue, buildingId, venue.buildingItems(buildingId), areas, withParams);
    }
    // The same from the building's items, made once by the caller.
    std::shared_ptr<BuildingDataPos> buildPosOf(const TestSupport::VenueBuilder& venue, int buildingId,
                                                Items items,
                                                const PositioningProto::ValidPositioningAreas* areas,
                                                bool withParams = true) {
        // Dropping the parameters takes precedence: with withParams false, areas is ignored. With
        // withParams true and areas null the items stay as the venue made them, so the venue's own
        // setting applies.
        if (!withParams) {
            items.remove(EnumsProto::BUILDING_DATA_TYPE_PARAMS);
        } else if (areas != nullptr) {
            items = TestSupport::withValidAreas(std::move(items), venue, buildingId, *areas);
        }
        // Kept in the member as well as returned through its positioning part, because the display
        // element test reads the UI part from the same object after this call.
        data_ = std::make_shared<InitBuildingDataUiDetectPos>(buildingId, items, 3, nullptr);
        return data_->getPositioning();
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
    std::shared_ptr<BuildingData> data_;
};

// Each row builds the building anew with its own setting and asks about one point of floor 0.
TEST_F(PositioningQueriesTest, PointLocationValidityFollowsTheValidAreasSetting) {
    // The enum names carry numbers instead of meanings. The settings table of the scan test pins
    // the same pairs: 10 is PATHWAYS_ONLY, 30 is ACCESSIBLE_AREAS and 0 is
    // CALIBRATED_AREAS_AND_PATHWAYS.
    const auto pathways = PositioningProto::VALID_POSITIONING_AREAS_10;
    const auto accessible = PositioningProto::VALID_POSITIONING_AREAS_30;
    const auto calibrated = PositioningProto::VALID_POSITIONING_AREAS_0;
    // The cluster numbers fit a grid of 10 m cells, four to a row, starting at (10,10). For k=2
    // the column is (2-1)%4 = 1 and the row (2-1)/4 = 0, so the cell runs from (20,10) to (30,20)
    // and holds (25,15). For k=11 column 2 and row 2 give (30,30)-(40,40), which holds the bench.
    const Mercator storeUncalibrated(25.0, 15.0);  // store 1005, in uncalibrated cluster k=2
    const Mercator storeCalibrated(32.0, 15.0);    // store 1005, in calibrated cluster k=3
    const Mercator corridor(25.0, 25.0);           // pathway, in uncalibrated cluster k=6
    const Mercator bench(33.0, 38.5);              // furniture, in calibrated cluster k=11
    // The point has to be clear of clusters too: outside the boundary a calibrated cluster is
    // enough to make a point valid, unless the setting is pathways only.
    const Mercator apron(8.0, 25.0);               // outside the floor boundary, no cluster
    struct Case {
        const char* name;
        PositioningProto::ValidPositioningAreas areas;
        Mercator point;
        bool valid;
    };
    // Rows differ in one respect where possible. Under the calibrated setting the two store points
    // have the same kind of area and differ in their cluster, while the corridor passes in an
    // uncalibrated cluster and the bench fails in a calibrated one. So a cluster is neither needed
    // on a pathway nor able to override furniture.
    const Case cases[] = {
        {"pathways: store in calibrated cluster", pathways, storeCalibrated, false},
        {"pathways: corridor", pathways, corridor, true},
        {"accessible: store", accessible, storeUncalibrated, true},
        {"accessible: furniture", accessible, bench, false},
        {"accessible: corridor", accessible, corridor, true},
        {"accessible: outside the floor", accessible, apron, false},
        {"calibrated: store in uncalibrated cluster", calibrated, storeUncalibrated, false},
        {"calibrated: store in calibrated cluster", calibrated, storeCalibrated, true},
        {"calibrated: corridor needs no cluster", calibrated, corridor, true},
        {"calibrated: furniture in calibrated cluster", calibrated, bench, false},
        {"calibrated: outside the floor", calibrated, apron, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<BuildingDataPos> pos = buildPos(&c.areas);
        ASSERT_NE(pos, nullptr);
        // Confirms the premise of the table, that even k is uncalibrated and odd k calibrated. If
        // the venue changed, the rows could otherwise still pass for the wrong reason.
        ASSERT_NE(pos->getCluster(kFloor0, clusterId(0, 2)), nullptr);
        ASSERT_FALSE(pos->getCluster(kFloor0, clusterId(0, 2))->isCalibrated());
        ASSERT_TRUE(pos->getCluster(kFloor0, clusterId(0, 3))->isCalibrated());
        EXPECT_EQ(pos->isPointLocationValid(kFloor0, c.point), c.valid);
    }
}

TEST_F(PositioningQueriesTest, NothingIsValidWithoutParametersOrFloor) {
    const auto accessible = PositioningProto::VALID_POSITIONING_AREAS_30;
    // With the parameters removed there is no valid-areas setting to apply, and the answer must be
    // false for a corridor and a store alike, not a default that accepts them.
    const std::shared_ptr<BuildingDataPos> noParams = buildPos(nullptr, false);
    ASSERT_NE(noParams, nullptr);
    ASSERT_EQ(noParams->getBuildingParams(), nullptr);
    EXPECT_FALSE(noParams->isPointLocationValid(kFloor0, Mercator(25.0, 25.0)));
    EXPECT_FALSE(noParams->isPointLocationValid(kFloor0, Mercator(25.0, 15.0)));

    // The same corridor point is valid once the parameters are there, so the refusals above come
    // from the missing parameters and not from the point. Floor 99 does not exist and must give
    // false as well.
    const std::shared_ptr<BuildingDataPos> pos = buildPos(&accessible);
    EXPECT_TRUE(pos->isPointLocationValid(kFloor0, Mercator(25.0, 25.0)));
    EXPECT_FALSE(pos->isPointLocationValid(99, Mercator(25.0, 25.0)));
}

// Covers the look-ups by id, by position and by transmitter, each with a hit and with an unknown
// floor or key. Unknown input gives null, an empty set or false.
TEST_F(PositioningQueriesTest, ClusterLookUps) {
    const std::shared_ptr<BuildingDataPos> pos = buildPos(nullptr);
    ASSERT_NE(pos, nullptr);
    ASSERT_NE(pos->getFloorClusters(kFloor0), nullptr);
    EXPECT_EQ(pos->getFloorClusters(99), nullptr);

    // By id alone: the floor that has it, null when no floor has it.
    const std::shared_ptr<Cluster> upstairs = pos->getCluster(clusterId(1, 3));
    ASSERT_NE(upstairs, nullptr);
    EXPECT_EQ(upstairs->getFloorId(), kFloor1);
    // clusterId(1, 3) is 100000 + 1000 + 3 = 101003, a cluster of floor 1. Asking floor 0 for it
    // must give null and not fall back on the search over all floors.
    EXPECT_EQ(pos->getCluster(kFloor0, clusterId(1, 3)), nullptr);
    EXPECT_EQ(pos->getCluster(999), nullptr);

    // The clusters of the point's own cell, and with a buffer across the floor.
    const Mercator point(32.0, 15.0);
    // (32,15) lies in cluster 3. Cluster 12 is the cell (40,30)-(50,40), whose nearest corner is 8
    // m and 15 m away along the axes, thus 17 m in a straight line. A buffer of 0 must miss it and
    // one of 40 m must reach it.
    const HashSet<int32_t> own = pos->getLocalClusterIds(kFloor0, point, 0.0f);
    EXPECT_TRUE(own.containsKey(clusterId(0, 3)));
    EXPECT_FALSE(own.containsKey(clusterId(0, 12)));
    EXPECT_TRUE(pos->getLocalClusterIds(kFloor0, point, 40.0f).containsKey(clusterId(0, 12)));
    EXPECT_TRUE(pos->getLocalClusterIds(99, point, 0.0f).empty());

    // RSS cluster maps and magnetic maps per floor.
    EXPECT_NE(pos->getFloorRssClusterMap(kFloor0), nullptr);
    // The same transmitter is asked for on its floor and on an unknown one, and an unknown
    // transmitter on a known floor, so both reasons for a null result are tested apart.
    EXPECT_NE(pos->getRssClusterMap(kFloor0, "02:00:00:01:00:01"), nullptr);
    EXPECT_EQ(pos->getRssClusterMap(kFloor0, "02:00:00:09:09:09"), nullptr);
    EXPECT_EQ(pos->getRssClusterMap(99, "02:00:00:01:00:01"), nullptr);
    EXPECT_NE(pos->getLevelMagneticMap(kFloor0), nullptr);
    EXPECT_EQ(pos->getLevelMagneticMap(99), nullptr);

    EXPECT_TRUE(pos->isPointInValidHexLocation(kFloor0, Mercator(25.0, 25.0)));
    EXPECT_FALSE(pos->isPointInValidHexLocation(99, Mercator(25.0, 25.0)));
}

TEST_F(PositioningQueriesTest, DisplayElementsByIdAcrossFloors) {
    // The returned positioning part is not needed; the call is made for its effect on data_, whose
    // UI part is read next.
    buildPos(nullptr);
    const std::shared_ptr<BuildingDataUI> ui = data_->getUi();
    ASSERT_NE(ui, nullptr);
    const PositioningProto::BuildingPoints points = venue_->buildingPoints(kBuilding);
    const PositioningProto::BuildingPolylines polylines = venue_->buildingPolylines(kBuilding);
    int checked = 0;
    for (const auto& floor : points.floorpoints()) {
        for (const auto& point : floor.value().points()) {
            ASSERT_NE(ui->getPoint(point.key()), nullptr);
            // Comparing the pointers demands the very same object from both look-ups, not just an
            // equal one.
            EXPECT_EQ(ui->getPoint(point.key()), ui->getPoint(floor.key(), point.key()));
            ++checked;
        }
    }
    for (const auto& floor : polylines.floorlines()) {
        for (const auto& line : floor.value().polylines()) {
            ASSERT_NE(ui->getPolyline(line.key()), nullptr);
            EXPECT_EQ(ui->getPolyline(line.key()), ui->getPolyline(floor.key(), line.key()));
            ++checked;
        }
    }
    // Guards against loops that never ran: with no points or polylines in the messages, every
    // check above would be skipped and the test would still pass.
    EXPECT_GE(checked, 2) << "the venue has an information point and a railing";
    EXPECT_EQ(ui->getPoint(-5), nullptr);
    EXPECT_EQ(ui->getPolyline(-5), nullptr);
}

// ---- The point tests against a scan of every polygon and cluster of the floor

// The point tests of one floor by a scan of every polygon that the spatial grid indexes (an entity that is
// neither a boundary type nor a pathway) and every calibrated cluster, without the grid.
class FloorScan {
  public:
    // Filters polygons and clusters once so that each point test is a plain loop. floorId must
    // name a floor that has polygons, since floor_ is used at once.
    FloorScan(const BuildingDataPos& pos, int floorId) : pos_(pos), floorId_(floorId) {
        floor_ = pos.getFloorPolygons(floorId);
        for (const auto& [polygonId, polygon] : floor_->getPolygonMap()) {
            // A null polygon yields a null entity and is skipped below, so entries of polygons_
            // always have both pointers set and later code need not check them.
            std::shared_ptr<Entity> entity =
                polygon == nullptr ? nullptr : pos.getEntity(polygon->getEntityId());
            // Pathways are left out here because pathway() reads them through the floor's pathway
            // ids instead.
            if (entity == nullptr || entity->isBoundaryType() || entity->isPathway()) continue;
            polygons_.push_back({polygonId, polygon, entity});
        }
        if (const std::shared_ptr<FloorClusters> clusters = pos.getFloorClusters(floorId)) {
            for (const auto& [clusterId, cluster] : clusters->getClusterMap()) {
                // Uncalibrated clusters are dropped now, so later any cluster that holds a point
                // counts. A floor without clusters leaves the list empty and
                // calibratedClusterHolds false.
                if (cluster != nullptr && cluster->isCalibrated()) calibrated_.push_back(cluster);
            }
        }
    }

    // isPointLocationValid, for the three settings the building parameters can carry.
    bool locationValid(const Mercator& point, AlgorithmConfigParams::ValidPositioningAreas areas) const {
        // Must come before the boundary test: in this mode a calibrated cluster cannot rescue a
        // point outside the floor, while in the other two modes the next line lets it.
        if (areas == AlgorithmConfigParams::PATHWAYS_ONLY) return pathway(point);
        if (!pos_.isPointInFloorBoundary(floorId_, point)) return calibratedClusterHolds(point);
        // The need for a cluster is only noted in the loop, because a later polygon may still
        // reject the point outright. Deciding at the first polygon would make the answer depend on
        // their order. A store point in cluster 2 sets the flag and fails; one in cluster 3 sets
        // it and passes; a corridor point finds no indexed polygon, so the flag stays false and it
        // passes.
        bool needsCluster = false;
        for (const Indexed& indexed : holding(point)) {
            const Entity& entity = *indexed.entity;
            // Furniture gets no exemption here, unlike in makesInaccessible. A point on a bench is
            // therefore refused as a location although the bench alone does not make it
            // inaccessible.
            if (entity.isFloorOpening() || entity.isInaccessible() || entity.isObstacleType()) return false;
            if (areas == AlgorithmConfigParams::ACCESSIBLE_AREAS) continue;
            // Polygons whose entity is a pathway never reach this loop, so the test matters for
            // the other polygons that the floor lists among its pathway ids.
            if (floor_->getPathwayPolygonIds().count(indexed.polygonId) == 0) needsCluster = true;
        }
        return !needsCluster || calibratedClusterHolds(point);
    }

    // isPointInAccessibleLocation: inside the floor boundary and in no polygon that makes it inaccessible.
    bool accessible(const Mercator& point) const {
        // No cluster is consulted, so a point outside the boundary can be a valid location through
        // a calibrated cluster and still not be accessible.
        return pos_.isPointInFloorBoundary(floorId_, point) && !heldBy(point, makesInaccessible);
    }

  private:
    // The id is the key in the floor's polygon map and is kept because the pathway ids are looked
    // up by it.
    struct Indexed {
        int32_t polygonId;
        std::shared_ptr<MapPolygon> polygon;
        std::shared_ptr<Entity> entity;
    };

    static bool makesInaccessible(const Entity& entity) {
        return entity.isFloorOpening() || entity.isInaccessible() ||
               (entity.isObstacleType() && !entity.isFurniture());
    }

    // Returns every polygon that holds the point, not the first, since polygons may overlap and
    // any one of them can decide the answer.
    std::vector<Indexed> holding(const Mercator& point) const {
        std::vector<Indexed> found;
        for (const Indexed& indexed : polygons_) {
            if (MathCalc::pointInPolygon(point, indexed.polygon->getBoundary())) found.push_back(indexed);
        }
        return found;
    }
    // Takes a plain function pointer, so a lambda passed here must capture nothing.
    bool heldBy(const Mercator& point, bool (*excludes)(const Entity&)) const {
        for (const Indexed& indexed : holding(point)) {
            if (excludes(*indexed.entity)) return true;
        }
        return false;
    }
    bool calibratedClusterHolds(const Mercator& point) const {
        for (const std::shared_ptr<Cluster>& cluster : calibrated_) {
            if (MathCalc::pointInPolygon(point, cluster->getBoundary())) return true;
        }
        return false;
    }
    // isPointInPathway: inside the floor boundary, on a pathway polygon, and in no polygon that makes the
    // point inaccessible, nor in a room or washroom.
    bool pathway(const Mercator& point) const {
        if (!pos_.isPointInFloorBoundary(floorId_, point)) return false;
        bool onPathway = false;
        for (const int32_t pathwayId : floor_->getPathwayPolygonIds()) {
            const std::shared_ptr<MapPolygon> pathway = pos_.getPolygon(pathwayId);
            // One pathway is enough. After a hit the short circuit skips further polygon tests,
            // and a pathway id without a polygon counts as a miss.
            onPathway = onPathway || (pathway != nullptr && pathway->isPointInPolygon(point));
        }
        return onPathway && !heldBy(point, [](const Entity& entity) {
                   return makesInaccessible(entity) || entity.isRoom() || entity.isWashroom();
               });
    }

    // Held by reference, so the building data must outlive the scan.
    const BuildingDataPos& pos_;
    int floorId_;
    std::shared_ptr<FloorPolygons> floor_;
    std::vector<Indexed> polygons_;
    std::vector<std::shared_ptr<Cluster>> calibrated_;
};

// Points that probe the floor: uniform ones over the building's box widened by 12 m (so the cells at the
// grid's border and beyond are hit), every vertex and points along every edge of the floor's polygons
// and clusters (edges often lie on grid-cell edges), and points on and just beside the grid's cell edges
// (the grid's origin is the building outline's centroid, its cells 5 m).
std::vector<Mercator> probePoints(const BuildingDataPos& pos, int floorId, int uniformCount, uint32_t seed) {
    std::vector<Mercator> points;
    const BoundingBox box = pos.getBuildingBoundary()->getBoundingBox();
    // A fixed seed makes a failing run repeatable with the same build. The order in which the two
    // coordinates of a point are drawn is left to the compiler, so the points may differ between
    // toolchains.
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> xs(box.getMinX() - 12.0, box.getMaxX() + 12.0);
    std::uniform_real_distribution<double> ys(box.getMinY() - 12.0, box.getMaxY() + 12.0);
    std::uniform_real_distribution<double> along(0.0, 1.0);
    for (int i = 0; i < uniformCount; ++i) points.emplace_back(xs(engine), ys(engine));
    // Each edge adds three points: its start vertex, its middle and a random spot. The end vertex
    // comes in as the start of the next edge, which covers every vertex if the ring repeats its
    // first one at the end. A rectangle stored as 5 vertices gives 4 edges and 12 points; a ring
    // with fewer than two vertices adds none.
    const auto addRing = [&](const std::vector<Mercator>& ring) {
        for (std::size_t k = 1; k < ring.size(); ++k) {
            const Mercator& a = ring[k - 1];
            const Mercator& b = ring[k];
            for (const double t : {0.0, 0.5, along(engine)})
                points.emplace_back(a.getX() + t * (b.getX() - a.getX()),
                                    a.getY() + t * (b.getY() - a.getY()));
        }
    };
    for (const auto& [id, polygon] : pos.getFloorPolygons(floorId)->getPolygonMap())
        addRing(polygon->getBoundary());
    if (const std::shared_ptr<FloorClusters> clusters = pos.getFloorClusters(floorId)) {
        for (const auto& [id, cluster] : clusters->getClusterMap()) addRing(cluster->getBoundary());
    }
    const Mercator& origin = pos.getBuildingBoundary()->getCentroid();
    constexpr double kCell = 5.0;
    // Each round adds 7 offsets times 3 points, so a uniformCount of 6000 gives 750 rounds and
    // 15750 points.
    for (int i = 0; i < uniformCount / 8; ++i) {
        // Snaps a random coordinate down to a cell edge. With an origin at 30, a draw of 37.2
        // gives 30 + 5 * floor(1.44) = 35, and a draw of 28 gives 30 + 5 * floor(-0.4) = 25.
        const double edgeX = origin.getX() + kCell * std::floor((xs(engine) - origin.getX()) / kCell);
        const double edgeY = origin.getY() + kCell * std::floor((ys(engine) - origin.getY()) / kCell);
        // The offsets run from exactly on the edge to 10 micrometres on either side, where
        // rounding could put a point in the neighbouring cell. The third point uses opposite signs
        // in x and y and so probes around cell corners.
        for (const double offset : {0.0, 1e-9, -1e-9, 1e-7, -1e-7, 1e-5, -1e-5}) {
            points.emplace_back(edgeX + offset, ys(engine));
            points.emplace_back(xs(engine), edgeY + offset);
            points.emplace_back(edgeX + offset, edgeY - offset);
        }
    }
    return points;
}

// Builds each of the three venue entries under each of the three settings, nine buildings in all,
// and compares both point tests with the scan on each chosen floor.
TEST_F(PositioningQueriesTest, PointTestsEqualAScanOfEveryPolygonAndClusterOnBothVenues) {
    // Owns the large venue for the whole test, because the table below stores plain pointers.
    const std::unique_ptr<TestSupport::VenueBuilder> large = TestSupport::largeVenue();
    struct Venue {
        const char* name;
        const TestSupport::VenueBuilder* venue;
        int buildingId;
        int uniformCount;
    };
    const Venue venues[] = {
        {"standard venue, building 1", venue_.get(), StandardVenue::kBuilding1, 6000},
        {"standard venue, building 2", venue_.get(), StandardVenue::kBuilding2, 3000},
        {"large venue", large.get(), TestSupport::LargeVenue::kBuildingId, 2000},
    };
    // The large venue's upper floors repeat floor 1; floor 0 has the entrances, floor 1 the openings.
    const int largeFloors[] = {TestSupport::LargeVenue::floorId(0), TestSupport::LargeVenue::floorId(1)};
    const struct {
        PositioningProto::ValidPositioningAreas message;
        AlgorithmConfigParams::ValidPositioningAreas areas;
    } settings[] = {
        {PositioningProto::VALID_POSITIONING_AREAS_0, AlgorithmConfigParams::CALIBRATED_AREAS_AND_PATHWAYS},
        {PositioningProto::VALID_POSITIONING_AREAS_10, AlgorithmConfigParams::PATHWAYS_ONLY},
        {PositioningProto::VALID_POSITIONING_AREAS_30, AlgorithmConfigParams::ACCESSIBLE_AREAS},
    };
    // Incremented before each use, so every combination of building, setting and floor gets its
    // own points, the first with seed 18.
    uint32_t seed = 17;
    for (const Venue& venue : venues) {
        // Made once per building entry and reused for its three settings, with only the
        // valid-areas setting changed for each.
        const Items items = venue.venue->buildingItems(venue.buildingId);
        for (const auto& setting : settings) {
            SCOPED_TRACE(std::string(venue.name) + ", valid areas " + std::to_string(setting.areas));
            const std::shared_ptr<BuildingDataPos> pos =
                buildPosOf(*venue.venue, venue.buildingId, items, &setting.message);
            ASSERT_NE(pos, nullptr);
            // Checks that the message value arrived as the enum value the scan is given. Otherwise
            // the two sides would be compared under different settings.
            ASSERT_EQ(pos->getBuildingParams()->getAlgorithmConfigParams().getValidPositioningAreas(),
                      setting.areas);
            const std::vector<int32_t> floorIds =
                venue.venue == large.get()
                    ? std::vector<int32_t>(std::begin(largeFloors), std::end(largeFloors))
                    : pos->getFloorIds();
            for (const int32_t floorId : floorIds) {
                int valid = 0;
                int accessible = 0;
                const std::vector<Mercator> points = probePoints(*pos, floorId, venue.uniformCount, ++seed);
                const FloorScan scan(*pos, floorId);
                for (const Mercator& point : points) {
                    const bool expected = scan.locationValid(point, setting.areas);
                    // Fatal, so the test stops at the first mismatch with its floor and
                    // coordinates instead of reporting thousands of points.
                    ASSERT_EQ(pos->isPointLocationValid(floorId, point), expected)
                        << "floor " << floorId << " at (" << point.getX() << ", " << point.getY() << ")";
                    const bool expectedAccessible = scan.accessible(point);
                    ASSERT_EQ(pos->isPointInAccessibleLocation(floorId, point), expectedAccessible)
                        << "floor " << floorId << " at (" << point.getX() << ", " << point.getY() << ")";
                    valid += expected ? 1 : 0;
                    accessible += expectedAccessible ? 1 : 0;
                }
                // Both answers occur on every floor, so the comparison covers both sides.
                EXPECT_GT(valid, 0) << "floor " << floorId;
                EXPECT_LT(valid, static_cast<int>(points.size())) << "floor " << floorId;
                EXPECT_GT(accessible, 0) << "floor " << floorId;
            }
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
