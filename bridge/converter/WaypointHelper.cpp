/*
 * Builds engine waypoints from bridge places and reads engine waypoints back. Downwards there are
 * two kinds: entity waypoints, made of zones, and location waypoints, made of map points; the
 * runtime type of the item decides which. Both narrow their ids first and skip an entry that does
 * not fit, so one bad entry costs only itself and the rest keep their order. Upwards the same
 * distinction is made by the engine waypoint's type, and nothing is narrowed or skipped.
 */
#include "bridge/converter/WaypointHelper.h"

#include <cinttypes>
#include <optional>
#include <string>
#include <vector>

#include "bridge/converter/VLPositionTypeConverter.h"
#include "bridge/data/VLSearchEntity.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/core/models/MercatorZone.h"

namespace Velnora {

namespace {

constexpr int64_t kError = 3;
constexpr char kConvertFrom[] = "+[WaypointHelper convertFrom:]";

// The four ids narrowed to the engine's range, or nothing (with an error line) when one does not fit.
std::optional<VelnoraCpp::EntityZone> engineEntityZone(int64_t propertyId, int64_t buildingId,
                                                       int64_t floorId, int64_t entityId,
                                                       const char* function) {
    // All four ids are narrowed before the test, so a single one out of range rejects the whole
    // zone. The message prints the wide values, since the narrowed ones may not exist.
    const auto p = VLIdentifierRange::narrow(propertyId);
    const auto b = VLIdentifierRange::narrow(buildingId);
    const auto f = VLIdentifierRange::narrow(floorId);
    const auto e = VLIdentifierRange::narrow(entityId);
    if (!p || !b || !f || !e) {
        VLBridgeServices::objcP(kError, function,
                                "entity zone %" PRId64 ":%" PRId64 ":%" PRId64 ":%" PRId64
                                " lies outside the engine's id range; left out",
                                propertyId, buildingId, floorId, entityId);
        return std::nullopt;
    }
    return VelnoraCpp::EntityZone(*p, *b, *f, *e);
}

// A location waypoint of `locations` (null entries and points with ids outside the engine's range left
// out) named `name`.
std::shared_ptr<VelnoraCpp::Waypoint> locationWaypoint(
    const std::vector<std::shared_ptr<VLMercatorZone>>& locations, const std::string& name) {
    VelnoraCpp::Waypoint::Builder builder;
    // The name is handed over first without a location, so the builder receives it even when the
    // list is empty or every entry below is skipped.
    builder.addLocation(nullptr, name);
    for (const auto& location : locations) {
        if (!location) continue;
        const auto p = VLIdentifierRange::narrow(location->propertyId());
        const auto b = VLIdentifierRange::narrow(location->buildingId());
        const auto f = VLIdentifierRange::narrow(location->floorId());
        if (!p || !b || !f) {
            VLBridgeServices::objcP(kError, kConvertFrom,
                                    "location %" PRId64 ":%" PRId64 ":%" PRId64
                                    " lies outside the engine's id range; left out",
                                    location->propertyId(), location->buildingId(), location->floorId());
            continue;
        }
        // The zone is a local of this iteration and the builder gets its address, so the pointer
        // is valid only until the iteration ends. The coordinates pass through unchanged.
        const VelnoraCpp::MercatorZone zone(*p, *b, *f, location->x(), location->y(), location->z());
        builder.addLocation(&zone, name);
    }
    return builder.build();
}

}  // namespace

std::shared_ptr<VelnoraCpp::Waypoint> WaypointHelper::convertFrom(const Searchable& searchable) {
    // The cast decides rather than isSearchEntity(), and it also gives access to dataType(), which
    // Searchable does not declare. An item that is not a VLSearchEntity is routed to by its
    // points, whatever entity zones it reports.
    const auto* searchEntity = dynamic_cast<const VLSearchEntity*>(&searchable);
    if (!searchEntity) return locationWaypoint(searchable.locations(), searchable.name());
    const std::string name = searchEntity->name();
    const bool propertyLevel = searchEntity->dataType() == 1;
    VelnoraCpp::EntityWaypoint::Builder builder;
    for (const auto& zone : searchEntity->entityZones()) {
        if (!zone) continue;
        // For a property-level entity the zone 7:12:3:40 goes down as 7:-1:3:40, with the floor
        // and entity ids kept. The -1 is put in before narrowing, so the zone's own building id
        // can then neither reject it nor appear in the error line.
        const auto engineZone = engineEntityZone(zone->propertyId(), propertyLevel ? -1 : zone->buildingId(),
                                                 zone->floorId(), zone->entityId(), kConvertFrom);
        if (engineZone) builder.add(*engineZone, name);
    }
    // Unlike in locationWaypoint, the name reaches this builder only along with a zone. If every
    // zone is null or rejected, build() runs on a builder that was given nothing.
    return builder.build();
}

std::shared_ptr<VelnoraCpp::Waypoint> WaypointHelper::convertFrom(const VelnoraWaypoint& waypoint) {
    // Shares the helper with the search path, so a rejected location is logged under the same
    // function name in both cases.
    return locationWaypoint(waypoint.getLocations(), waypoint.getName());
}

std::shared_ptr<VelnoraCpp::Waypoint> WaypointHelper::convertFromEntityZone(const VLEntityZone& entityZone) {
    VelnoraCpp::EntityWaypoint::Builder builder;
    const auto engineZone =
        engineEntityZone(entityZone.propertyId(), entityZone.buildingId(), entityZone.floorId(),
                         entityZone.entityId(), "+[WaypointHelper convertFromEntityZone:]");
    // A rejected zone has already been logged by the helper; the waypoint is then built from an
    // empty builder.
    if (engineZone) builder.add(*engineZone, std::string());
    return builder.build();
}

std::shared_ptr<VelnoraWaypoint> WaypointHelper::convertTo(
    const std::shared_ptr<VelnoraCpp::Waypoint>& waypoint) {
    if (!waypoint) return nullptr;
    std::vector<std::shared_ptr<VLMercatorZone>> locations;
    // A waypoint without a location list gives an empty vector here, not a null result.
    if (const auto engineLocations = waypoint->getLocations()) {
        locations.reserve(engineLocations->size());
        for (const auto& location : *engineLocations) {
            locations.push_back(VLPositionTypeConverter::convertFromMercatorZone(location));
        }
    }
    std::vector<std::shared_ptr<VLEntityZone>> entityZones;
    // Zones are copied only for an entity waypoint; for any other kind the list stays empty, even
    // if getEntityZones() would return some.
    if (dynamic_cast<const VelnoraCpp::EntityWaypoint*>(waypoint.get())) {
        for (const auto& zone : waypoint->getEntityZones()) {
            entityZones.push_back(VLPositionTypeConverter::convertFromEntityZone(zone));
        }
    }
    auto result = std::make_shared<VelnoraWaypoint>();
    // The object is created empty and filled by this one call before it is returned, so callers do
    // not see it half set.
    result->initialize(waypoint->getPropertyId(), waypoint->getBuildingId(), waypoint->getName(),
                       std::move(locations), std::move(entityZones));
    return result;
}

}  // namespace Velnora
