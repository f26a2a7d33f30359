#include "engine/map-routing/ThreadSafeDistanceMaps.h"

namespace VelnoraCpp {
namespace {

// The property maps and the building maps behave alike; `Maps` is the outer holder of either.

template <typename Maps>
bool hasMap(const Maps& maps, int id) {
    bool found = false;
    maps.read([&](const auto& byId) { found = byId.count(id) > 0; });
    return found;
}

template <typename Maps>
std::optional<float> getLink(const Maps& maps, int id, int a, int b) {
    std::optional<float> cost;
    maps.read([&](const auto& byId) {
        const auto entry = byId.find(id);
        if (entry == byId.end()) return;
        // The outer shared lock stays held, so the entry cannot be removed while it is read.
        entry->second.read([&](const DistanceMap& map) { cost = map.getAB(a, b); });
    });
    return cost;
}

template <typename Maps>
void initMap(Maps& maps, int id) {
    if (hasMap(maps, id)) return;
    // Another thread may have created the map since the test; try_emplace then leaves it alone.
    maps.sync([&] { maps.getMutable().try_emplace(id); });
}

template <typename Maps>
void addToMap(Maps& maps, int id, int a, int b, float d) {
    maps.sync([&] {
        auto& entry = maps.getMutable().try_emplace(id).first->second;
        entry.sync([&] { entry.getMutable().addAB(a, b, d); });
    });
}

template <typename Maps>
void removeMap(Maps& maps, int id) {
    if (!hasMap(maps, id)) return;
    maps.sync([&] { maps.getMutable().erase(id); });
}

}  // namespace

bool ThreadSafeDistanceMaps::hasProperty(int propertyId) const { return hasMap(propertyMaps_, propertyId); }

std::optional<float> ThreadSafeDistanceMaps::getPropertyLink(int propertyId, int a, int b) const {
    return getLink(propertyMaps_, propertyId, a, b);
}

void ThreadSafeDistanceMaps::initProperty(int propertyId) { initMap(propertyMaps_, propertyId); }

void ThreadSafeDistanceMaps::addToProperty(int propertyId, int a, int b, float d) {
    addToMap(propertyMaps_, propertyId, a, b, d);
}

void ThreadSafeDistanceMaps::removeProperty(int propertyId) { removeMap(propertyMaps_, propertyId); }

bool ThreadSafeDistanceMaps::hasBuilding(int buildingId) const { return hasMap(buildingMaps_, buildingId); }

std::optional<float> ThreadSafeDistanceMaps::getBuildingLink(int buildingId, int a, int b) const {
    return getLink(buildingMaps_, buildingId, a, b);
}

void ThreadSafeDistanceMaps::initBuilding(int buildingId) { initMap(buildingMaps_, buildingId); }

void ThreadSafeDistanceMaps::addToBuilding(int buildingId, int a, int b, float d) {
    addToMap(buildingMaps_, buildingId, a, b, d);
}

void ThreadSafeDistanceMaps::removeBuilding(int buildingId) { removeMap(buildingMaps_, buildingId); }

}  // namespace VelnoraCpp
