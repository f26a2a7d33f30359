/*
 * Resolves the places a route visits into property ids, building ids and map locations, and builds
 * and copies those places. A location waypoint carries its coordinates, while an entity waypoint
 * carries zone ids and looks the coordinates up on request. The base class therefore works through
 * the virtual `getLocations`, and the entity kind overrides the id queries to read its zones
 * directly. `getSingleLocationWaypoint` narrows a waypoint with several candidates to the one that
 * fits a given node. The builders fill an object they already hold in a shared pointer.
 */
#include "engine/map-routing/models/Waypoint.h"

#include <algorithm>

#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

namespace {

// The property id of the first zone, -1 without zones.
template <typename Zone>
int32_t firstPropertyId(const std::vector<Zone>& zones) {
    return zones.empty() ? -1 : zones.front().getPropertyId();
}

// The building id that every zone shares; -1 when they differ or without zones.
template <typename Zone>
int32_t commonBuildingId(const std::vector<Zone>& zones) {
    // This test must come first, because `front()` on an empty vector is undefined.
    if (zones.empty()) {
        return -1;
    }
    const int32_t buildingId = zones.front().getBuildingId();
    // Zones in buildings 7, 7 give 7, while 7, 8 give -1, since no single building then describes
    // the waypoint.
    const bool same = std::all_of(zones.begin(), zones.end(), [buildingId](const Zone& zone) {
        return zone.getBuildingId() == buildingId;
    });
    return same ? buildingId : -1;
}

}  // namespace

int32_t Waypoint::getPropertyId() const {
    const std::shared_ptr<std::vector<MercatorZone>> locations = getLocations();
    return locations ? firstPropertyId(*locations) : -1;
}

int32_t Waypoint::getBuildingId() const {
    const std::shared_ptr<std::vector<MercatorZone>> locations = getLocations();
    return locations ? commonBuildingId(*locations) : -1;
}

// The dynamic type decides the copy, because `Waypoint` is abstract and can't be copied by itself.
std::shared_ptr<Waypoint> Waypoint::clone() const {
    if (const auto* impl = dynamic_cast<const WaypointImpl*>(this)) {
        return std::make_shared<WaypointImpl>(*impl);
    }
    if (const auto* entity = dynamic_cast<const EntityWaypoint*>(this)) {
        return std::make_shared<EntityWaypoint>(*entity);
    }
    auto copy = std::make_shared<WaypointImpl>();
    // A null list stays null in the copy; otherwise the copy gets its own vector, so later edits
    // to either list don't reach the other.
    if (const std::shared_ptr<std::vector<MercatorZone>> locations = getLocations()) {
        copy->locations_ = std::make_shared<std::vector<MercatorZone>>(*locations);
    }
    return copy;
}

std::shared_ptr<Waypoint> Waypoint::getSingleLocationWaypoint(const Node& node) const {
    if (const auto* entity = dynamic_cast<const EntityWaypoint*>(this)) {
        const std::vector<EntityZone>& zones = entity->getEntityZones();
        // Without zones there is nothing to choose from: the copy keeps the name and no zone.
        if (zones.size() <= 1) {
            return std::make_shared<EntityWaypoint>(*entity);
        }
        // Index 0 is also the fallback: when no zone matches the node's entity and none has a
        // location, the first zone is chosen.
        size_t best = 0;
        float bestDistance = Constants::MAX_FLOAT;
        for (size_t i = 0; i < zones.size(); ++i) {
            // An entity match ends the search at once and beats a nearer zone seen earlier. With
            // distances 5 and 3 and a match on the third zone, `best` is 2. The test precedes the
            // location lookup, so a match works even for a zone whose location can't be found.
            if (zones[i].getEntityId() == node.getEntityId()) {
                best = i;
                break;
            }
            const std::shared_ptr<MercatorZone> location = zones[i].getLocation();
            if (!location) {
                continue;
            }
            const float distance = MathCalc::distance(node, *location);
            // The strict comparison keeps the earlier of two equal distances: 5, 3, 3 leaves
            // `best` at 1.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return EntityWaypoint::Builder().add(zones[best], getName()).build();
    }

    const std::shared_ptr<std::vector<MercatorZone>> locations = getLocations();
    // With one location there is nothing to choose, so a plain copy is enough; it shares the
    // location list with this waypoint.
    if (const auto* impl = dynamic_cast<const WaypointImpl*>(this);
        impl && locations && locations->size() == 1) {
        return std::make_shared<WaypointImpl>(*impl);
    }
    auto result = std::make_shared<WaypointImpl>();
    result->name_ = getName();
    // With a null or empty list the result carries the name only and its own list stays null.
    if (locations && !locations->empty()) {
        size_t best = 0;
        float bestDistance = MathCalc::distance(node, locations->front());
        for (size_t i = 1; i < locations->size(); ++i) {
            const float distance = MathCalc::distance(node, (*locations)[i]);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        // A new vector of one element, so the source list keeps all its candidates and isn't
        // shared with the result.
        result->locations_ = std::make_shared<std::vector<MercatorZone>>(1, (*locations)[best]);
    }
    return result;
}

// Reads the ids from the zones, where the base version would call `getLocations` and could wait
// for map data.
int32_t EntityWaypoint::getPropertyId() const { return firstPropertyId(entityZones_); }

int32_t EntityWaypoint::getBuildingId() const { return commonBuildingId(entityZones_); }

std::shared_ptr<std::vector<MercatorZone>> EntityWaypoint::getLocations() const {
    auto locations = std::make_shared<std::vector<MercatorZone>>();
    for (const EntityZone& zone : entityZones_) {
        // Skipped entities make the list shorter than the zones, so an index into one must not be
        // used for the other.
        if (const std::shared_ptr<MercatorZone> location = zone.getLocation()) {
            locations->push_back(*location);
        }
    }
    return locations;
}

bool EntityWaypoint::operator==(const EntityWaypoint& other) const {
    if (entityZones_.size() != other.entityZones_.size()) {
        return false;
    }
    // Order doesn't matter: {A, B} equals {B, A}. Each zone is searched for in the whole other
    // list, so the cost grows with the square of the zone count.
    return std::all_of(entityZones_.begin(), entityZones_.end(), [&other](const EntityZone& zone) {
        return std::find(other.entityZones_.begin(), other.entityZones_.end(), zone) !=
               other.entityZones_.end();
    });
}

Waypoint::Builder::Builder() : waypoint_(std::make_shared<WaypointImpl>()) {}

Waypoint::Builder& Waypoint::Builder::addLocation(const IMercatorZone* zone, const std::string& name) {
    if (zone) {
        // The list is made only for a non-null zone, so a builder given nothing but null zones
        // yields a waypoint whose `getLocations` is null.
        if (!waypoint_->locations_) {
            waypoint_->locations_ = std::make_shared<std::vector<MercatorZone>>();
        }
        waypoint_->locations_->push_back(MercatorZone::clone(*zone));
    }
    waypoint_->name_ = name;
    return *this;
}

EntityWaypoint::Builder::Builder() : waypoint_(std::make_shared<EntityWaypoint>()) {}

EntityWaypoint::Builder& EntityWaypoint::Builder::add(const EntityZone& zone, const std::string& name) {
    waypoint_->entityZones_.push_back(zone);
    waypoint_->name_ = name;
    return *this;
}

EntityWaypoint::Builder& EntityWaypoint::Builder::add(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                      int32_t entityId, const std::string& name) {
    // The id and entity overloads both end in the zone overload, the one place that appends and
    // sets the name.
    return add(EntityZone(propertyId, buildingId, floorId, entityId), name);
}

EntityWaypoint::Builder& EntityWaypoint::Builder::add(const Entity& entity, const std::string& name) {
    return add(EntityZone(entity), name);
}

Waypoint::VectorBuilder::VectorBuilder() : list_(std::make_shared<WaypointList>()) {}

Waypoint::VectorBuilder& Waypoint::VectorBuilder::add(Waypoint* waypoint) {
    if (!waypoint) {
        list_->push_back(nullptr);
        return *this;
    }
    // Join the owners the waypoint already has, if any, so that it is freed exactly once.
    std::shared_ptr<Waypoint> owned = waypoint->weak_from_this().lock();
    // The lock is empty when no shared pointer owns the waypoint yet. `reset` then makes the first
    // owner and records it in the object, so adding the same raw pointer again finds that owner.
    // The waypoint must come from `new`, as the last owner deletes it.
    if (!owned) {
        owned.reset(waypoint);
    }
    list_->push_back(std::move(owned));
    return *this;
}

}  // namespace VelnoraCpp
