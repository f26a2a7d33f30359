// Point-to-point line of sight on a realistic floor of a building's display part, built the way the
// loading builds it (map-data messages through BuildingData, spatial grid of 5 m cells).
//
// The floor: 160 x 80 m with four rows of 20 stores (8 x 10 m, rooms), 40 short walls and 40 benches in
// the corridors between the rows, and two floor openings: 162 entity polygons. Sight lines are 1024 fixed
// random segments of up to N metres (2 m: particle moves, 20 m: routing and landmarks).
//
// LineOfSight: ours (`BuildingDataUtils::hasLineOfSight`, spatial-grid candidates, map look-ups and the
// blocking rules) against the brute force over every blocking polygon of the floor, with the blocking
// rings gathered beforehand as Boost.Geometry rings, each tested with `boost::geometry::intersects`
// (segment against ring) after the same both-ends-inside skip.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/building/InitBuildingDataUiOnly.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace {

using namespace VelnoraCpp;

// These ids and sizes are repeated as literals in descriptionJson(): property 1, building key "1",
// floor key "10" and the north-east corner 160, 80. A change here needs the same change there.
constexpr int32_t kPropertyId = 1;
constexpr int32_t kBuildingId = 1;
constexpr int32_t kFloorId = 10;
// Must stay clear of the ids floor() hands out from 1 upwards, which end at 162, because the
// boundary shares the entity map with them.
constexpr int32_t kBoundaryId = 1000;
constexpr double kWidth = 160.0;
constexpr double kHeight = 80.0;

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgRing = bg::model::ring<BgPoint>;
using BgSegment = bg::model::segment<BgPoint>;

// An axis-aligned rectangle in metres. Callers keep x0 < x1 and y0 < y1: one swapped pair would
// give a negative area in addEntity and reverse the corner order in addRing.
struct Box {
    double x0, y0, x1, y1;
};

// Appends the four corners, starting at (x0, y0) and going along the x axis first, without
// repeating the first one. The coordinates narrow to float here, so a wall edge such as 15.9 is
// rounded in the messages while the reference rings keep it as a double.
void addRing(google::protobuf::RepeatedPtrField<PositioningProto::LocalPoint>* ring, const Box& b) {
    const double xs[] = {b.x0, b.x1, b.x1, b.x0};
    const double ys[] = {b.y0, b.y0, b.y1, b.y1};
    for (int i = 0; i < 4; ++i) {
        PositioningProto::LocalPoint* p = ring->Add();
        p->set_x(static_cast<float>(xs[i]));
        p->set_y(static_cast<float>(ys[i]));
    }
}

std::shared_ptr<ByteArray> bytesOf(const google::protobuf::MessageLite& message) {
    const std::string bytes = message.SerializeAsString();
    return std::make_shared<ByteArray>(bytes.data(), bytes.size());
}

std::string descriptionJson() {
    // Used at both property and building level. It has no comma at either end, so the pieces
    // around it must supply them.
    const std::string modes =
        R"("positioningMode":"MODE_POSITIONING","maxRootVersions":{"MODE_POSITIONING":1,"MODE_INFO":1})";
    return R"({"propertyId":1,"name":"Bench",)" + modes +
           R"(,"centroid":{"x":80,"y":40},"southWestMostPoint":{"x":0,"y":0},)"
           R"("northEastMostPoint":{"x":160,"y":80},"inclination_Deg":60,"declination_Deg":2,)"
           R"("magIntensity_uT":48,"mapTiles":{"filerId":"tiles-1","filename":"property-1.mbtiles"},)"
           R"("buildingInfoMap":{"1":{"name":"Mall",)" +
           modes +
           R"(,"centroid":{"x":80,"y":40},"defaultFloorId":10,)"
           R"("floorInfoMap":{"10":{"floorNumber":0,"floorNameShort":"G","imdfOrdinal":0}}}}})";
}

// The floor's map data, its blocking rings for the reference and the sight lines.
struct Floor {
    std::shared_ptr<BuildingData> data;
    std::shared_ptr<BuildingDataUI> ui;
    // Holds 122 of the 162 polygons: 80 rooms, 40 walls and 2 openings. The 40 benches and the
    // floor boundary are left out.
    std::vector<BgRing> blockingRings;
};

// The static is initialised once, on the first call, so both benchmarks and all their lengths
// share one floor. The object is never deleted and the reference stays valid until the process
// ends. Callers fetch it before their timed loop, which keeps the build out of the measurement.
Floor& floor() {
    static Floor* built = [] {
        auto* f = new Floor();
        PositioningProto::BuildingEntities entities;
        entities.set_propertyid(kPropertyId);
        entities.set_buildingid(kBuildingId);
        PositioningProto::BuildingPolygons polygons;
        polygons.set_propertyid(kPropertyId);
        polygons.set_buildingid(kBuildingId);
        auto* floorEntry = polygons.add_floorpolygonsmap();
        floorEntry->set_key(kFloorId);
        PositioningProto::FloorPolygons* floorPolygons = floorEntry->mutable_value();
        addRing(polygons.mutable_buildingboundary()->mutable_boundarylocal(), {0, 0, kWidth, kHeight});

        // Writes one entity and its polygon under the same id, which is what links the two
        // messages. The boundary goes into the boundary map with parent -1; everything else goes
        // into the polygon map with the boundary as its parent. Blocking shapes are also copied to
        // the reference rings, so both sides of the benchmark come from the same boxes.
        const auto addEntity = [&](int32_t id, int32_t type, int32_t subType, const Box& box, bool boundary) {
            auto* e = entities.add_entitymap();
            e->set_key(id);
            PositioningProto::Entity* entity = e->mutable_value();
            entity->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
            entity->set_buildingid(kBuildingId);
            entity->set_floorid(kFloorId);
            entity->set_entitytype(type);
            entity->set_subentitytype(subType);
            entity->set_polygonid(id);
            entity->set_parententityid(boundary ? -1 : kBoundaryId);
            auto* p = boundary ? floorPolygons->add_boundarymap() : floorPolygons->add_polygonmap();
            p->set_key(id);
            p->mutable_value()->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
            p->mutable_value()->set_entityid(id);
            p->mutable_value()->set_areaf(static_cast<float>((box.x1 - box.x0) * (box.y1 - box.y0)));
            addRing(p->mutable_value()->mutable_boundarylocal(), box);
            // Rooms, walls and floor openings block (openings with the switch the benchmark sets).
            if (!boundary && !(type == EnumsProto::ENTITY_TYPE_OBSTACLE &&
                               subType == EnumsProto::OBSTACLE_ENTITY_TYPE_FURNITURE)) {
                // The first corner is repeated at the end because Boost's ring model is closed by
                // default, unlike the ring addRing writes.
                f->blockingRings.push_back(BgRing{{box.x0, box.y0},
                                                  {box.x1, box.y0},
                                                  {box.x1, box.y1},
                                                  {box.x0, box.y1},
                                                  {box.x0, box.y0}});
            }
        };
        addEntity(kBoundaryId, EnumsProto::ENTITY_TYPE_BOUNDARY,
                  EnumsProto::BOUNDARY_ENTITY_TYPE_FLOOR_BOUNDARY, {0, 0, kWidth, kHeight}, true);
        int32_t id = 1;
        for (int row = 0; row < 4; ++row) {
            // The rows start at y = 2, 22, 42 and 62. Stores are 10 m deep, so row 0 fills 2 to 12
            // and leaves a corridor from 12 to 22 before the next row.
            const double y0 = row * 20.0 + 2.0;
            for (int column = 0; column < 20; ++column) {
                addEntity(id++, EnumsProto::ENTITY_TYPE_STRUCTURE, EnumsProto::STRUCTURE_ENTITY_TYPE_ROOM,
                          {column * 8.0, y0, column * 8.0 + 8.0, y0 + 10.0}, false);
            }
            for (int k = 0; k < 10; ++k) {
                // x runs from 4 to 148 in steps of 16. In row 0 the first wall spans x 4 to 8 at y
                // 15.9 to 16.1, and its bench x 12 to 14 at y 18 to 19. The last bench ends at x =
                // 158, still inside the floor.
                const double x = k * 16.0 + 4.0;
                const double cy = y0 + 14.0;
                addEntity(id++, EnumsProto::ENTITY_TYPE_OBSTACLE, EnumsProto::OBSTACLE_ENTITY_TYPE_WALL,
                          {x, cy - 0.1, x + 4.0, cy + 0.1}, false);
                addEntity(id++, EnumsProto::ENTITY_TYPE_OBSTACLE, EnumsProto::OBSTACLE_ENTITY_TYPE_FURNITURE,
                          {x + 8.0, cy + 2.0, x + 10.0, cy + 3.0}, false);
            }
        }
        // Lies in the corridor above row 0 and encloses the wall at x 52 to 56, so a line with
        // both ends in the opening can still be blocked by that wall.
        addEntity(id++, EnumsProto::ENTITY_TYPE_STRUCTURE, EnumsProto::STRUCTURE_ENTITY_TYPE_FLOOR_OPENING,
                  {40.0, 13.0, 60.0, 21.0}, false);
        addEntity(id++, EnumsProto::ENTITY_TYPE_STRUCTURE, EnumsProto::STRUCTURE_ENTITY_TYPE_FLOOR_OPENING,
                  {100.0, 53.0, 120.0, 61.0}, false);

        PositioningProto::BuildingNodes nodes;
        nodes.set_propertyid(kPropertyId);
        nodes.set_buildingid(kBuildingId);
        PositioningProto::BuildingEntrances entrances;
        entrances.set_propertyid(kPropertyId);
        entrances.set_buildingid(kBuildingId);

        auto info = std::make_shared<PropertyInfo>();
        // A description that fails to parse is not registered and the build carries on. No error
        // is reported from here, so users of `ui` have to check it first.
        if (info->deserialize(descriptionJson()))
            MapDataManager::getInstance()->putPropertyInfo(kPropertyId, info);
        HashMap<int32_t, ByteArray> items;
        items.set(800, bytesOf(entities));
        items.set(900, bytesOf(entrances));
        items.set(1400, bytesOf(nodes));
        items.set(1700, bytesOf(polygons));
        f->data = std::make_shared<InitBuildingDataUiOnly>(kBuildingId, items, 1, nullptr);
        f->ui = f->data->getUi();
        return f;
    }();
    return *built;
}

struct Segment {
    Mercator from;
    Mercator to;
};

// The generator is seeded afresh on each call, so both benchmarks get identical segments for the
// same maxLength. maxLength must not be below 0.1, the lower bound of the length distribution.
std::vector<Segment> segments(double maxLength) {
    std::mt19937 random(20261222u);
    std::uniform_real_distribution<double> x(1.0, kWidth - 1.0);
    std::uniform_real_distribution<double> y(1.0, kHeight - 1.0);
    std::uniform_real_distribution<double> length(0.1, maxLength);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    std::vector<Segment> result;
    while (result.size() < 1024) {
        const double fx = x(random);
        const double fy = y(random);
        const double l = length(random);
        const double a = angle(random);
        const double tx = fx + l * std::cos(a);
        const double ty = fy + l * std::sin(a);
        // Starts already keep 1 m from the edge, so only the far end can fail. From x = 158, a 2 m
        // line along the x axis ends at 160, beyond 159.5, and the whole segment is drawn again.
        // Longer maximum lengths are therefore rejected more often.
        if (tx < 0.5 || tx > kWidth - 0.5 || ty < 0.5 || ty > kHeight - 0.5) continue;
        result.push_back({Mercator(fx, fy), Mercator(tx, ty)});
    }
    return result;
}

// Stops at the first blocking ring, so a clear line costs a test of all 122 rings and a blocked
// one usually fewer.
bool bruteForceSight(const Floor& f, const Segment& s) {
    const BgPoint from(s.from.getX(), s.from.getY());
    const BgPoint to(s.to.getX(), s.to.getY());
    const BgSegment sight(from, to);
    for (const BgRing& ring : f.blockingRings) {
        // A ring counts as an area, so a line wholly inside a room would intersect it and be
        // reported as blocked without this skip. Both ends must be inside: from (4, 7) to (12, 7)
        // the line leaves the first store through its edge at x = 8 and is blocked.
        if (bg::within(from, ring) && bg::within(to, ring)) continue;
        if (bg::intersects(sight, ring)) return false;
    }
    return true;
}

void BM_LineOfSightOurs(benchmark::State& state) {
    const Floor& f = floor();
    if (f.ui == nullptr || f.ui->getBuildingSpatialGrid() == nullptr) {
        state.SkipWithError("the floor's display part or its spatial grid was not built");
        return;
    }
    const std::vector<Segment> lines = segments(static_cast<double>(state.range(0)));
    int64_t seen = 0;
    for (auto _ : state) {
        // One iteration covers all 1024 segments, so the reported time is for the whole batch;
        // items per second gives the rate for single lines.
        for (const Segment& s : lines)
            seen += f.ui->hasLineOfSight(kFloorId, s.from, s.to, true, false) ? 1 : 0;
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
    // Every iteration repeats the same segments, so the share does not depend on the iteration
    // count: 512 seen lines in each of 3 iterations give 1536 / 3072 = 0.5. Comparing it with the
    // reference's share shows whether the two methods agree on what is visible.
    state.counters["seen_share"] =
        static_cast<double>(seen) /
        static_cast<double>(state.iterations() * static_cast<int64_t>(lines.size()));
}

// Needs no check of `ui`, since it reads only the rings gathered while the floor was built.
void BM_LineOfSightRef(benchmark::State& state) {
    const Floor& f = floor();
    const std::vector<Segment> lines = segments(static_cast<double>(state.range(0)));
    int64_t seen = 0;
    for (auto _ : state) {
        for (const Segment& s : lines) seen += bruteForceSight(f, s) ? 1 : 0;
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
    state.counters["seen_share"] =
        static_cast<double>(seen) /
        static_cast<double>(state.iterations() * static_cast<int64_t>(lines.size()));
}

// The argument is the maximum segment length in metres. Both registrations need the same values,
// or the two sides would be timed on different segments.
BENCHMARK(BM_LineOfSightOurs)->Name("LineOfSight_Ours")->Arg(2)->Arg(20);
BENCHMARK(BM_LineOfSightRef)->Name("LineOfSight_RefBoostBruteForce")->Arg(2)->Arg(20);

}  // namespace
