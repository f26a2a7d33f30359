#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"

namespace VelnoraCpp {

class Entity;
class IMercatorZone;
class Node;
class Waypoint;

// The stops of a request, in visiting order. Entries may be null where an operation says so.
using WaypointList = std::vector<std::shared_ptr<Waypoint>>;
using WaypointListPtr = std::shared_ptr<WaypointList>;

// A place that a route starts from or stops at: explicit map locations (WaypointImpl) or map entities
// named by their entity zones (EntityWaypoint).
//
// Threads: no lock. A waypoint is built on one thread and then only read; every const operation,
// clone and getSingleLocationWaypoint included, leaves the waypoint unchanged, so pool threads may read
// one waypoint at the same time.
//
// Ownership: waypoints live in shared pointers. The class derives from enable_shared_from_this only so
// that VectorBuilder::add, which takes a raw pointer, can join the existing owners of a waypoint that
// already lives in a shared pointer instead of making a second owner (which would free it twice).
class Waypoint : public std::enable_shared_from_this<Waypoint> {
  public:
    class Builder;
    class VectorBuilder;

    virtual ~Waypoint() = default;

    // The property id of the first location; -1 without locations.
    virtual int32_t getPropertyId() const;
    // The building id shared by every location; -1 when they differ or without locations.
    virtual int32_t getBuildingId() const;
    // The waypoint's locations; may be null. See each kind for whether the list is the waypoint's own.
    virtual std::shared_ptr<std::vector<MercatorZone>> getLocations() const = 0;
    // The waypoint's entity zones (empty for a location waypoint).
    virtual const std::vector<EntityZone>& getEntityZones() const = 0;
    virtual const std::string& getName() const = 0;

    // A new waypoint of the same kind: a WaypointImpl copy (sharing its location list), an EntityWaypoint
    // copy, or for any other kind a WaypointImpl with copies of its locations in a new list.
    std::shared_ptr<Waypoint> clone() const;
    // A new waypoint with the one location or entity zone that belongs to `node`: the zone whose entity is
    // the node's, else the nearest location or zone (ties keep the earlier one). An entity waypoint without
    // zones gives an empty entity waypoint with its name.
    std::shared_ptr<Waypoint> getSingleLocationWaypoint(const Node& node) const;

  protected:
    Waypoint() = default;
    // Copies start with no owner of their own (enable_shared_from_this is not copied).
    Waypoint(const Waypoint&) = default;
    Waypoint& operator=(const Waypoint&) = default;
};

// A waypoint of explicit locations.
//
// Sharing: getLocations returns the held list itself, and a copy (copy constructor, clone) shares the list
// with its source, so a change to the list through one is seen by the other. The name and entity zones
// are copied.
class WaypointImpl : public Waypoint {
  public:
    WaypointImpl() = default;
    WaypointImpl(const WaypointImpl&) = default;
    WaypointImpl& operator=(const WaypointImpl&) = default;
    ~WaypointImpl() override = default;

    // The held list itself; null until the first location is added.
    std::shared_ptr<std::vector<MercatorZone>> getLocations() const override { return locations_; }
    // Always empty for location waypoints.
    const std::vector<EntityZone>& getEntityZones() const override { return entityZones_; }
    const std::string& getName() const override { return name_; }

  private:
    friend class Waypoint;
    friend class Waypoint::Builder;

    std::shared_ptr<std::vector<MercatorZone>> locations_;
    std::string name_;
    std::vector<EntityZone> entityZones_;
};

// A waypoint of map entities, given by their entity zones (property, building, floor and entity ids).
class EntityWaypoint : public Waypoint {
  public:
    class Builder;

    EntityWaypoint() = default;
    EntityWaypoint(const EntityWaypoint&) = default;
    EntityWaypoint& operator=(const EntityWaypoint&) = default;
    ~EntityWaypoint() override = default;

    // The property id of the first zone; -1 without zones.
    int32_t getPropertyId() const override;
    // The building id shared by every zone; -1 when they differ or without zones.
    int32_t getBuildingId() const override;
    // A new list, never null: the locations of the zones' entities in zone order, skipping entities that
    // are not in the loaded map data. May block while the map-data manager loads data.
    std::shared_ptr<std::vector<MercatorZone>> getLocations() const override;
    const std::vector<EntityZone>& getEntityZones() const override { return entityZones_; }
    // The modifiable zones.
    std::vector<EntityZone>& getEntityZones() { return entityZones_; }
    const std::string& getName() const override { return name_; }

    // True when both hold the same number of zones and every zone of this waypoint equals at least one
    // zone of `other`. Names are not compared, and the test is one-sided: {A, A} == {A, B}, but
    // {A, B} != {A, A}.
    bool operator==(const EntityWaypoint& other) const;
    bool operator!=(const EntityWaypoint& other) const { return !(*this == other); }

  private:
    friend class EntityWaypoint::Builder;

    std::vector<EntityZone> entityZones_;
    std::string name_;
};

// Builds a location waypoint. build() hands out the builder's own object, not a copy: a later addLocation
// on the same builder changes the waypoint already built.
class Waypoint::Builder {
  public:
    // Holds a new empty WaypointImpl.
    Builder();

    // Appends a plain MercatorZone copy of `zone` when it is not null (creating the list on first use), and
    // in every case sets the name.
    Builder& addLocation(const IMercatorZone* zone, const std::string& name);

    // The held waypoint itself.
    std::shared_ptr<Waypoint> build() const { return waypoint_; }

  private:
    std::shared_ptr<WaypointImpl> waypoint_;
};

// Builds an entity waypoint; each add appends one zone and sets the name, so the last add decides it.
// build() hands out the builder's own object, not a copy: a later add changes the waypoint already built.
class EntityWaypoint::Builder {
  public:
    // Holds a new empty EntityWaypoint.
    Builder();

    Builder& add(const EntityZone& zone, const std::string& name);
    Builder& add(int32_t propertyId, int32_t buildingId, int32_t floorId, int32_t entityId,
                 const std::string& name);
    // The zone and entity id of the map entity.
    Builder& add(const Entity& entity, const std::string& name);

    // The held waypoint itself.
    std::shared_ptr<EntityWaypoint> build() const { return waypoint_; }

  private:
    std::shared_ptr<EntityWaypoint> waypoint_;
};

// Builds a list of waypoints. build() hands out the held list itself.
class Waypoint::VectorBuilder {
  public:
    // Holds a new empty list.
    VectorBuilder();

    // Takes ownership of `waypoint` and appends it; null appends a null entry. The caller must not delete
    // the pointer afterwards. A waypoint that already lives in a shared pointer (one handed out by a
    // builder, or added here before) is appended as one more owner of that pointer, so it is never freed
    // twice.
    VectorBuilder& add(Waypoint* waypoint);

    // The held list itself.
    WaypointListPtr build() const { return list_; }

  private:
    WaypointListPtr list_;
};

}  // namespace VelnoraCpp
