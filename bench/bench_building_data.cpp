// Loading and querying the map data of a large building: the five-floor mall of tests/support/LargeVenue.h
// (about 49,000 layer-0 hex places per floor in three layers, 2,000 clusters, 500 access points), its
// items serialised by the venue builder as the host's store hands them over.
//
// BuildingLoad: ours (a `BuildingData` of type UI_DETECT_POS built from the items: every message parsed
// and turned into the display, detection and positioning models, with the spatial grid) against the bare
// parsing of the same items into their messages with `ParseFromArray`, the least any loading must do. Only
// the building is timed in both; the results are destroyed with the timer paused.
//
// LocationValidity: ours (`BuildingDataUtilsPos::isPointLocationValid`, spatial-grid candidates) against
// a plain scan of every polygon and every calibrated cluster of the floor with the same point-in-polygon
// test, for 4,096 fixed random points over floor 1 and a 2 m margin around it. Both must give the same
// result on every point; the set-up checks that and refuses to run otherwise.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/params/AlgorithmConfigParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/building/BuildingDataParse.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/helpers/MathCalc.h"
#include "tests/support/LargeVenue.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::LargeVenue;

constexpr int32_t kVersion = 3;
constexpr int32_t kQueryFloorId = LargeVenue::floorId(1);

// An empty message of the type stored under a building data-type code; null for an unknown code.
std::unique_ptr<google::protobuf::MessageLite> newMessage(int32_t code) {
    namespace P = PositioningProto;
    switch (code) {
        case BuildingDataCode::kAccessPointInfos:
            return std::make_unique<P::BuildingAccessPointInfos>();
        case BuildingDataCode::kBeaconInfos:
            return std::make_unique<P::BuildingBeaconInfos>();
        case BuildingDataCode::kCartoCssZipFile:
            return std::make_unique<P::BuildingCartoCssZipFile>();
        case BuildingDataCode::kClusters:
            return std::make_unique<P::BuildingClusters>();
        case BuildingDataCode::kEntities:
            return std::make_unique<P::BuildingEntities>();
        case BuildingDataCode::kEntrances:
            return std::make_unique<P::BuildingEntrances>();
        case BuildingDataCode::kMagneticMap:
            return std::make_unique<P::BuildingMagneticMap>();
        case BuildingDataCode::kMixedHexGrid:
            return std::make_unique<P::BuildingMixedHexGrid>();
        case BuildingDataCode::kNodes:
            return std::make_unique<P::BuildingNodes>();
        case BuildingDataCode::kParams:
            return std::make_unique<P::BuildingParams>();
        case BuildingDataCode::kPoints:
            return std::make_unique<P::BuildingPoints>();
        case BuildingDataCode::kPolygons:
            return std::make_unique<P::BuildingPolygons>();
        case BuildingDataCode::kPolylines:
            return std::make_unique<P::BuildingPolylines>();
        case BuildingDataCode::kRssClusterMap:
            return std::make_unique<P::BuildingRssClusterMap>();
        case BuildingDataCode::kTransitions:
            return std::make_unique<P::BuildingTransitions>();
        default:
            return nullptr;
    }
}

// One stored item as raw bytes, for the bare parse.
struct RawItem {
    int32_t code = 0;
    std::vector<char> bytes;
};

// The large building's items, their raw copies and one building data built from them for the queries.
// `error` is empty when everything was built and checked.
struct Venue {
    HashMap<int32_t, ByteArray> items;
    std::vector<RawItem> raw;
    int64_t totalBytes = 0;
    int64_t layerHexes[LargeVenue::kHexLayers] = {};
    std::shared_ptr<BuildingData> data;
    std::string error;
};

Venue& venue() {
    static Venue* built = [] {
        auto* v = new Venue();
        const std::unique_ptr<TestSupport::VenueBuilder> builder = TestSupport::largeVenue();
        auto info = std::make_shared<PropertyInfo>();
        if (!info->deserialize(builder->descriptionJson())) {
            v->error = "the description JSON did not read";
            return v;
        }
        MapDataManager::getInstance()->putPropertyInfo(LargeVenue::kPropertyId, info);
        v->items = builder->buildingItems(LargeVenue::kBuildingId);
        for (const auto& [code, bytes] : v->items) {
            if (bytes == nullptr) continue;
            v->raw.push_back({code, bytes->getCharArray()});
            v->totalBytes += static_cast<int64_t>(bytes->getLength());
            const std::unique_ptr<google::protobuf::MessageLite> message = newMessage(code);
            if (message == nullptr || !parseBuildingDataItem(*bytes, *message)) {
                v->error = "item " + std::to_string(code) + " has no message type or does not parse";
            }
        }
        PositioningProto::BuildingMixedHexGrid grid;
        const std::shared_ptr<ByteArray> gridBytes = v->items.get(BuildingDataCode::kMixedHexGrid);
        if (gridBytes != nullptr && gridBytes->parseToProtobuf(grid)) {
            for (const auto& floor : grid.floormixedhexgridmap()) {
                for (const auto& layer : floor.value().serializedlayersets()) {
                    if (layer.layernumber() < 0 || layer.layernumber() >= LargeVenue::kHexLayers) continue;
                    for (const auto& column : layer.xindexmap()) {
                        v->layerHexes[layer.layernumber()] += column.value().yindicies_size();
                    }
                }
            }
        }
        v->data = std::make_shared<BuildingData>(LargeVenue::kBuildingId, UI_DETECT_POS, v->items, kVersion,
                                                 nullptr);
        if (v->error.empty() && (v->data->getUi() == nullptr || v->data->getDetect() == nullptr ||
                                 v->data->getPositioning() == nullptr)) {
            v->error = "the building data lacks a display, detection or positioning part";
        }
        return v;
    }();
    return *built;
}

void addVenueCounters(benchmark::State& state, const Venue& v) {
    state.SetBytesProcessed(state.iterations() * v.totalBytes);
    state.counters["item_MiB"] = static_cast<double>(v.totalBytes) / (1024.0 * 1024.0);
    // Per floor: the stored hexagons of each layer and the layer-0 places they cover (a layer-n hexagon
    // covers 7^n).
    double basePlaces = 0.0;
    double cover = 1.0;
    for (int layer = 0; layer < LargeVenue::kHexLayers; ++layer) {
        const double perFloor = static_cast<double>(v.layerHexes[layer]) / LargeVenue::kFloorCount;
        state.counters["hexes_layer" + std::to_string(layer)] = perFloor;
        basePlaces += cover * perFloor;
        cover *= 7.0;
    }
    state.counters["base_places"] = basePlaces;
}

void BM_BuildingLoadOurs(benchmark::State& state) {
    const Venue& v = venue();
    if (!v.error.empty()) {
        state.SkipWithError(v.error.c_str());
        return;
    }
    for (auto _ : state) {
        auto data = std::make_unique<BuildingData>(LargeVenue::kBuildingId, UI_DETECT_POS, v.items, kVersion,
                                                   nullptr);
        benchmark::DoNotOptimize(data.get());
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    addVenueCounters(state, v);
}

void BM_BuildingLoadRef(benchmark::State& state) {
    const Venue& v = venue();
    if (!v.error.empty()) {
        state.SkipWithError(v.error.c_str());
        return;
    }
    std::vector<std::unique_ptr<google::protobuf::MessageLite>> messages;
    for (auto _ : state) {
        for (const RawItem& item : v.raw) {
            std::unique_ptr<google::protobuf::MessageLite> message = newMessage(item.code);
            const bool parsed =
                message->ParseFromArray(item.bytes.data(), static_cast<int>(item.bytes.size()));
            benchmark::DoNotOptimize(parsed);
            messages.push_back(std::move(message));
        }
        state.PauseTiming();
        messages.clear();
        state.ResumeTiming();
    }
    addVenueCounters(state, v);
}

// ---- LocationValidity

// The floor's polygons and calibrated clusters gathered once for the plain scan, and the sample points.
struct PlainFloor {
    struct Area {
        const MapPolygon* polygon = nullptr;
        // Floor openings, inaccessible areas and obstacles: never a valid place.
        bool blocks = false;
    };
    std::vector<const MapPolygon*> boundaries;
    // Every polygon of the floor but its boundaries and pathways (pathways never ask for more).
    std::vector<Area> areas;
    std::vector<const Cluster*> calibratedClusters;
    std::vector<Mercator> points;
    std::shared_ptr<BuildingDataPos> positioning;
    double validShare = 0.0;
    std::string error;
};

bool inCalibratedCluster(const PlainFloor& f, const Mercator& point) {
    for (const Cluster* cluster : f.calibratedClusters) {
        if (MathCalc::pointInPolygon(point, cluster->getBoundary())) return true;
    }
    return false;
}

// Location validity with the valid positioning areas CALIBRATED_AREAS_AND_PATHWAYS, by scanning the whole
// floor: outside the boundary only a calibrated cluster makes a place valid; inside, no polygon holding
// the point may block, and each one that is not a pathway needs a calibrated cluster holding the point.
bool plainLocationValid(const PlainFloor& f, const Mercator& point) {
    bool insideBoundary = false;
    for (const MapPolygon* boundary : f.boundaries) {
        if (boundary->isPointInPolygon(point)) {
            insideBoundary = true;
            break;
        }
    }
    if (!insideBoundary) return inCalibratedCluster(f, point);
    for (const PlainFloor::Area& area : f.areas) {
        if (!MathCalc::pointInPolygon(point, area.polygon->getBoundary())) continue;
        if (area.blocks || !inCalibratedCluster(f, point)) return false;
    }
    return true;
}

PlainFloor& plainFloor() {
    static PlainFloor* built = [] {
        auto* f = new PlainFloor();
        const Venue& v = venue();
        if (!v.error.empty()) {
            f->error = v.error;
            return f;
        }
        f->positioning = v.data->getPositioning();
        const BuildingDataPos& pos = *f->positioning;
        const std::shared_ptr<BuildingParams> params = pos.getBuildingParams();
        const std::shared_ptr<FloorPolygons> polygons = pos.getFloorPolygons(kQueryFloorId);
        const std::shared_ptr<FloorClusters> clusters = pos.getFloorClusters(kQueryFloorId);
        if (params == nullptr || polygons == nullptr || clusters == nullptr) {
            f->error = "the floor's polygons or clusters or the building parameters are missing";
            return f;
        }
        if (params->getAlgorithmConfigParams().getValidPositioningAreas() !=
            AlgorithmConfigParams::CALIBRATED_AREAS_AND_PATHWAYS) {
            f->error = "the plain scan covers CALIBRATED_AREAS_AND_PATHWAYS only";
            return f;
        }
        for (const auto& [id, polygon] : polygons->getBoundaryMap()) {
            if (polygon != nullptr) f->boundaries.push_back(polygon.get());
        }
        for (const auto& [id, polygon] : polygons->getPolygonMap()) {
            if (polygon == nullptr) continue;
            const std::shared_ptr<Entity> entity = pos.getEntity(polygon->getEntityId());
            if (entity == nullptr || entity->isBoundaryType() || entity->isPathway()) continue;
            f->areas.push_back({polygon.get(), entity->isFloorOpening() || entity->isInaccessible() ||
                                                   entity->isObstacleType()});
        }
        for (const auto& [id, cluster] : clusters->getClusterMap()) {
            if (cluster != nullptr && cluster->isCalibrated()) f->calibratedClusters.push_back(cluster.get());
        }

        std::mt19937 random(20261227u);
        std::uniform_real_distribution<double> x(-2.0, LargeVenue::kWidth + 2.0);
        std::uniform_real_distribution<double> y(-2.0, LargeVenue::kHeight + 2.0);
        int valid = 0;
        int mismatches = 0;
        while (f->points.size() < 4096) {
            const Mercator point(x(random), y(random));
            const bool ours = pos.isPointLocationValid(kQueryFloorId, point);
            const bool plain = plainLocationValid(*f, point);
            if (ours != plain) {
                if (mismatches++ == 0) {
                    std::fprintf(stderr, "LocationValidity: ours %d, plain scan %d at (%.3f, %.3f)\n",
                                 ours ? 1 : 0, plain ? 1 : 0, point.getX(), point.getY());
                }
            }
            valid += ours ? 1 : 0;
            f->points.push_back(point);
        }
        if (mismatches != 0) {
            f->error = std::to_string(mismatches) +
                       " of 4096 points answered differently by ours and the plain scan";
        }
        f->validShare = static_cast<double>(valid) / static_cast<double>(f->points.size());
        return f;
    }();
    return *built;
}

template <typename Query>
void runLocationValidity(benchmark::State& state, Query query) {
    const PlainFloor& f = plainFloor();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    int64_t valid = 0;
    for (auto _ : state) {
        for (const Mercator& point : f.points) valid += query(f, point) ? 1 : 0;
    }
    benchmark::DoNotOptimize(valid);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.points.size()));
    state.counters["valid_share"] = f.validShare;
    state.counters["polygons"] = static_cast<double>(f.areas.size());
    state.counters["calibrated_clusters"] = static_cast<double>(f.calibratedClusters.size());
}

void BM_LocationValidityOurs(benchmark::State& state) {
    runLocationValidity(state, [](const PlainFloor& f, const Mercator& point) {
        return f.positioning->isPointLocationValid(kQueryFloorId, point);
    });
}

void BM_LocationValidityRef(benchmark::State& state) { runLocationValidity(state, plainLocationValid); }

BENCHMARK(BM_BuildingLoadOurs)->Name("BuildingLoad_Ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildingLoadRef)
    ->Name("BuildingLoad_RefParseOnly")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LocationValidityOurs)->Name("LocationValidity_Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocationValidityRef)->Name("LocationValidity_RefPlainScan")->Unit(benchmark::kMicrosecond);

}  // namespace
