#pragma once

// One map entity (a store, a room, a landmark) named by its zone and entity id, with the level of map
// data it belongs to, and two lists that are filled on demand: the ids of nearby landmarks and a landmark
// text that the SDK layer computes.
//
// Equality and hash are the zone's: two entity zones on the same property, building and floor are equal
// whatever their entity ids, so code that removes duplicates by equality keeps one entity per zone. Tell
// entities apart by `entityId` as well.
//
// The look-ups read only what the process-wide map-data manager already holds (nothing is loaded) and
// may be called from any thread. The two optional fields are read and replaced atomically; the numbers
// belong to the thread that owns the object.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLZone.h"
#include "platform/AtomicSharedPtr.h"

namespace Velnora {

class VLEntityZone : public VLZone {
  public:
    // Ids 0, map data type 0, both lists absent.
    VLEntityZone() = default;
    VLEntityZone(int64_t propertyId, int64_t buildingId, int64_t floorId, int64_t entityId,
                 int64_t mapDataType = 0)
        : VLZone(propertyId, buildingId, floorId), entityId_(entityId), mapDataType_(mapDataType) {}
    ~VLEntityZone() override = default;

    // A new entity zone; map data type 0.
    static std::shared_ptr<VLEntityZone> initWithPropertyId_buildingId_floorId_entityId(int64_t propertyId,
                                                                                        int64_t buildingId,
                                                                                        int64_t floorId,
                                                                                        int64_t entityId);
    // A new entity zone with its map data type (1 property level, 2 building level, 0 none).
    static std::shared_ptr<VLEntityZone> initWithPropertyId_buildingId_floorId_entityId_mapDataType(
        int64_t propertyId, int64_t buildingId, int64_t floorId, int64_t entityId, int64_t mapDataType);
    // A new entity zone with the three ids of `zone`; map data type 0.
    static std::shared_ptr<VLEntityZone> initWithZone_entityId(const VLZone& zone, int64_t entityId);

    int64_t entityId() const { return entityId_; }
    void setEntityId(int64_t entityId) { entityId_ = entityId; }
    // Replaces the entity id, as setEntityId does.
    void setNewEntityId(int64_t entityId) { setEntityId(entityId); }
    int64_t mapDataType() const { return mapDataType_; }
    void setMapDataType(int64_t mapDataType) { mapDataType_ = mapDataType; }

    // Ids of landmark entities near this one, in the engine's order; absent until filled.
    std::optional<std::vector<int32_t>> landmarkEntityIds() const;
    void setLandmarkEntityIds(std::optional<std::vector<int32_t>> ids);
    // The landmark text the SDK layer stored; absent until then.
    std::optional<std::string> nearbyLandmarkName() const;
    void setNearbyLandmarkName(std::optional<std::string> name);

    // A new point at the entity's location: its polygon's centroid, else its polyline's first point, else
    // its point. Looked up in the building's display data when property, building and floor ids are all
    // greater than 0, else in the property's data. Null when the data is not held, the entity or its
    // geometry is missing (a polyline without points included), or an id lies outside the engine's range.
    std::shared_ptr<VLMercator> getLocation() const;
    // Fills `landmarkEntityIds` once from the held map data: from the building's display data when the
    // building id is 1 or more, else from the property's. Does nothing when the property id is below 1,
    // the list is already present, or the data is not held.
    void getNearbyLandmarkIds();

  private:
    int64_t entityId_ = 0;
    int64_t mapDataType_ = 0;
    // Null means absent.
    AtomicSharedPtr<const std::vector<int32_t>> landmarkEntityIds_;
    AtomicSharedPtr<const std::string> nearbyLandmarkName_;
};

}  // namespace Velnora
