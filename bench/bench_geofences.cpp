// Geofence evaluation per blue-dot position.
//
// GeofencePositions: 1,000 POI-vicinity geofences, each on one 8 x 8 m store of a real venue (building
// 1: ten floors of 97 stores, building 2: one floor of 30), with line of sight tested on the building's
// cached display data. Each iteration hands one position of a walk along the corridors of building 1's
// ground floor to the geofence manager (its position task re-broadcasts it to the 1,000 criteria) and
// waits for the queue. Against the plain point-in-polygon loop over the same 1,000 store polygons.
// Criteria on other floors than the user's are skipped on their zone, as the manager would in a real
// venue; the reference tests every polygon.
//
// PoiVicinity50: one criterion with 50 entities of the property's map data (points, so no line of sight
// is needed: the line of sight is always true), evaluated directly per position, against a loop of 50
// std::hypot over a std::vector of the same points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/EntityZone.h"
#include "engine/core/models/Position.h"
#include "engine/geofences/models/GeofenceTrigger.h"
#include "engine/geofences/modules/GeofenceManager.h"
#include "engine/geofences/modules/location-criteria/PoiVicinityLocationCriteria.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLogOutput.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::rect;

constexpr int32_t kProperty = 1;
constexpr int kStoresPerFloor = 97;
constexpr int kColumns = 16;
constexpr double kPitch = 12.0;
constexpr double kStoreSide = 8.0;

// A walk along the corridors of building 1's ground floor: 256 positions.
std::vector<std::shared_ptr<const IPosition>> corridorWalk() {
    std::vector<std::shared_ptr<const IPosition>> walk;
    for (int i = 0; i < 256; ++i) {
        const double x = 2.0 + std::fmod(i * 3.7, kColumns * kPitch);
        const double y = 2.0 + kPitch * (i % 7) - 0.5;  // the corridor below each row of stores
        walk.push_back(std::make_shared<const Position>(kProperty, 1, 10, x, y, 2.0F, 0.0));
    }
    return walk;
}

// The venue with its 1,000 stores, installed in the map-data manager; returns their zones.
std::vector<EntityZone> installStores() {
    TestSupport::VenueBuilder venue(kProperty);
    venue.boundary(rect(-10.0, -10.0, 500.0, 200.0));
    std::vector<EntityZone> zones;
    const auto addFloors = [&venue, &zones](int buildingId, int floors, int storesOnLast, double originX) {
        auto& building = venue.building(buildingId)
                             .name("B")
                             .outline(rect(originX, 0.0, originX + kColumns * kPitch + 4.0, 8 * kPitch));
        for (int n = 0; n < floors; ++n) {
            auto& floor = building.floor(n);
            floor.pathway(rect(originX, 0.0, originX + kColumns * kPitch + 4.0, 8 * kPitch));
            const int stores = n == floors - 1 ? storesOnLast : kStoresPerFloor;
            for (int s = 0; s < stores; ++s) {
                const double x = originX + 4.0 + kPitch * (s % kColumns);
                const double y = 4.0 + kPitch * (s / kColumns);
                floor.store(rect(x, y, x + kStoreSide, y + kStoreSide), "Store");
                zones.emplace_back(kProperty, buildingId, floor.floorId(), floor.lastEntityId());
            }
        }
    };
    addFloors(1, 10, kStoresPerFloor, 0.0);
    addFloors(2, 1, 1000 - 10 * kStoresPerFloor, 250.0);
    TestSupport::installVenueBuilding(venue, 1);
    TestSupport::installVenueBuilding(venue, 2);
    return zones;
}

std::shared_ptr<PoiVicinityLocationCriteria> vicinityOf(const std::vector<EntityZone>& zones) {
    PoiVicinityLocationCriteria::Builder builder;
    builder.setTriggerDirection(ILocationCriteria::LocationTriggerDirection::ON_ENTER)
        .setActivationDistanceTh(5.0F);
    for (const EntityZone& zone : zones) builder.addEntityZone(zone);
    return builder.build();
}

void quiet() { DebugLogOutput::setErrorsOnly(true); }

void GeofencePositions_Ours(benchmark::State& state) {
    quiet();
    Current::resetForTesting();
    TestSupport::resetMapData();
    const std::vector<EntityZone> zones = installStores();
    GeofenceManager manager(nullptr);
    manager.setEnabled(true);
    std::vector<std::shared_ptr<GeofenceTrigger>> triggers;
    for (size_t i = 0; i < zones.size(); ++i) {
        triggers.push_back(GeofenceTrigger::Builder(kProperty, "g" + std::to_string(i))
                               .setLocationCriteria(vicinityOf({zones[i]}))
                               .build());
    }
    manager.addGeofences(kProperty, triggers);
    const auto walk = corridorWalk();
    size_t step = 0;
    for (auto _ : state) {
        manager.onPositionChange(walk[step++ % walk.size()]);
        // A waited-for task behind the position task: the evaluation has ended when it answers.
        benchmark::DoNotOptimize(manager.removeGeofence(-5, "none"));
    }
    manager.setEnabled(false);
    TestSupport::resetMapData();
}
BENCHMARK(GeofencePositions_Ours)->Unit(benchmark::kMicrosecond);

void GeofencePositions_RefPointInPolygonLoop(benchmark::State& state) {
    quiet();
    TestSupport::resetMapData();
    const std::vector<EntityZone> zones = installStores();
    std::vector<std::vector<Mercator>> polygons;
    for (const EntityZone& zone : zones) {
        const auto entity = zone.getEntity();
        const auto polygon = entity ? entity->getPolygon() : nullptr;
        if (polygon) polygons.push_back(polygon->getBoundary());
    }
    if (polygons.size() != zones.size()) state.SkipWithError("a store polygon is missing");
    const auto walk = corridorWalk();
    size_t step = 0;
    for (auto _ : state) {
        const IPosition& position = *walk[step++ % walk.size()];
        int inside = 0;
        for (const std::vector<Mercator>& polygon : polygons)
            inside += MathCalc::pointInPolygon(position, polygon);
        benchmark::DoNotOptimize(inside);
    }
    TestSupport::resetMapData();
}
BENCHMARK(GeofencePositions_RefPointInPolygonLoop)->Unit(benchmark::kMicrosecond);

// 50 property-level points on a 10 x 5 grid of 6 m, and their zones.
struct PointVenue {
    std::vector<EntityZone> zones;
    std::vector<Mercator> points;
};

PointVenue installPoints() {
    TestSupport::VenueBuilder venue(kProperty);
    venue.boundary(rect(-10.0, -10.0, 100.0, 60.0));
    for (int i = 0; i < 50; ++i) venue.outdoorPoint({6.0 * (i % 10), 6.0 * (i / 10)}, "Kiosk");
    const auto property = TestSupport::installVenueProperty(venue);
    PointVenue result;
    for (int id = 1; id < 200 && result.zones.size() < 50; ++id) {
        const EntityZone zone(kProperty, 0, 0, id);
        const auto entity = zone.getEntity();
        if (entity == nullptr || entity->getLocation() == nullptr) continue;
        result.zones.push_back(zone);
        result.points.emplace_back(entity->getLocation()->getX(), entity->getLocation()->getY());
    }
    return result;
}

std::vector<std::shared_ptr<const IPosition>> pointWalk() {
    std::vector<std::shared_ptr<const IPosition>> walk;
    for (int i = 0; i < 256; ++i) {
        walk.push_back(std::make_shared<const Position>(kProperty, 0, 0, std::fmod(i * 1.3, 60.0),
                                                        std::fmod(i * 0.7, 30.0), 2.0F, 0.0));
    }
    return walk;
}

void PoiVicinity50_Ours(benchmark::State& state) {
    quiet();
    Current::resetForTesting();
    TestSupport::resetMapData();
    const PointVenue venue = installPoints();
    if (venue.zones.size() != 50) state.SkipWithError("fewer than 50 points");
    const auto criteria = vicinityOf(venue.zones);
    const auto walk = pointWalk();
    size_t step = 0;
    for (auto _ : state) {
        criteria->onPositionChange(walk[step++ % walk.size()]);
        benchmark::DoNotOptimize(criteria->isTriggered());
    }
    TestSupport::resetMapData();
}
BENCHMARK(PoiVicinity50_Ours)->Unit(benchmark::kMicrosecond);

void PoiVicinity50_RefHypotLoop(benchmark::State& state) {
    TestSupport::resetMapData();
    const PointVenue venue = installPoints();
    const auto walk = pointWalk();
    size_t step = 0;
    for (auto _ : state) {
        const IPosition& position = *walk[step++ % walk.size()];
        int near = 0;
        for (const Mercator& point : venue.points) {
            near += std::hypot(point.getX() - position.getX(), point.getY() - position.getY()) <= 8.5;
        }
        benchmark::DoNotOptimize(near);
    }
    TestSupport::resetMapData();
}
BENCHMARK(PoiVicinity50_RefHypotLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
