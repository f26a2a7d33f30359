#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

class BuildingDataUI;
class HeadingData;
class Transition;

// A door of a building that leads outside or into another building: its place (map metres, absolute),
// its entity, polygon, name and entrance/exit type. It also tells which zones lie beyond it and which
// way a user coming in through it is likely to face. Built once by the building's entrance collection
// and only read afterwards; any thread may read it. Look-ups use data held in memory and never load.
class BuildingEntrance : public IMercatorZone {
  public:
    // Reads the message; `entranceId` is the key under which the collection holds it. z is the height of
    // the entrance's floor when the map-data manager knows the floor, else 0. Entrance/exit types outside
    // 10 to 50 read as 0.
    BuildingEntrance(const PositioningProto::BuildingEntrance& message, int32_t propertyId,
                     int32_t buildingId, int32_t entranceId);
    BuildingEntrance(const BuildingEntrance&) = default;
    BuildingEntrance& operator=(const BuildingEntrance&) = default;
    ~BuildingEntrance() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }
    void setPropertyId(int32_t propertyId) { propertyId_ = propertyId; }
    void setBuildingId(int32_t buildingId) { buildingId_ = buildingId; }
    void setFloorId(int32_t floorId) { floorId_ = floorId; }

    double getX() const override { return x_; }
    void setX(double x) override { x_ = x; }
    double getY() const override { return y_; }
    void setY(double y) override { y_ = y; }
    double getZ() const override { return z_; }
    void setZ(double z) override { z_ = z; }

    // The entrance/exit entity.
    int32_t getEntityId() const { return entityId_; }
    int32_t getEntranceId() const { return entranceId_; }
    int32_t getPolygonId() const { return polygonId_; }
    const std::string& getName() const { return name_; }
    // An EntranceExitType code (10 primary, 20 secondary, 30 emergency exit, 40 restricted, 50
    // building-to-building; 0 unknown).
    int32_t getEntranceExitType() const { return entranceExitType_; }

    // The zones reached through this entrance: those beyond the property transitions of its entity's
    // nodes, or the property's outdoor zone (property id, -1, -1) when none is found. Empty when the
    // property data or the building's display data is not in memory.
    std::unordered_set<Zone, Zone::Hash, Zone::Compare> getTransitionZones() const;

    // The zone `transition` leads to from `zone` (the end zone from its start zone; the start zone from
    // its end zone when reversible); empty otherwise.
    static std::optional<Zone> findLinkedZone(const Transition& transition, const IZone& zone);

    // The heading of a user who has just come in here: the circular mean of the directions from the
    // entity's nodes to their neighbours, with an accuracy of 85 degrees. Empty (with a verbose log line
    // naming the reason) when the data is missing or the directions disagree too much. Defined with the
    // heading (engine/data-processing/), so a caller links velnora_data_processing.
    std::optional<HeadingData> getInitialHeading() const;

    // The circular mean of the directions (radians) from the node `nodeId` of `building` to each of its
    // neighbours found there; empty when the node or every neighbour is missing.
    static std::optional<float> findAvgHeadingFromEntranceNode(const BuildingDataUI& building,
                                                               int32_t nodeId);

  private:
    static constexpr char kLogTag[] = "BuildingEntrance:";

    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    int32_t entityId_;
    int32_t entranceId_;
    int32_t polygonId_;
    std::string name_;
    double x_;
    double y_;
    double z_;
    int32_t entranceExitType_;
};

}  // namespace VelnoraCpp
