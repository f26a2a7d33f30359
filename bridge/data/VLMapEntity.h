#pragma once

// A view of one entity of the map data that the map-data manager holds in memory (a room, a wall, a
// point of interest, a building outline), at property or building level. Creation looks the entity up
// once, never loading, and keeps it alive for as long as the view lives; the entity's geometry, however,
// is looked up in the manager's memory on every geometry call, so it is absent once the manager drops
// it. The view carries one slot for the content layer's description of the same entity, read and replaced
// atomically; apart from it the view is immutable. Any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "engine/map-data/models/general/Entity.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLMapPoint;
class VLMapPolygon;
class VLMapPolyline;

class VLMapEntity : public PlatformObject {
  public:
    // Wraps an entity already at hand (never null).
    explicit VLMapEntity(std::shared_ptr<VelnoraCpp::Entity> entity) : entity_(std::move(entity)) {}
    ~VLMapEntity() override = default;

    // The property-level entity as held in the property's data; null, after an error line, when the data
    // or the entity is not held.
    static std::shared_ptr<VLMapEntity> initWithPropertyId_entityId(int64_t propertyId, int64_t entityId);
    // The entity of the building as held in the building's display data; null, after an error line, when
    // the data or the entity is not held.
    static std::shared_ptr<VLMapEntity> initWithBuildingId_entityId(int64_t buildingId, int64_t entityId);

    const std::shared_ptr<VelnoraCpp::Entity>& entity() const { return entity_; }

    // The content layer's description of this entity (the SDK's content entity object), or null. The
    // view stores it for the content layer and never reads it. The slot is a cache of the content, not
    // a part of the view's value, so it may be filled through a const view.
    std::shared_ptr<PlatformObject> getCMSEntityInfo() const { return entityInfo_.load(); }
    void setCMSEntityInfo(std::shared_ptr<PlatformObject> entityInfo) const {
        entityInfo_.store(std::move(entityInfo));
    }

    // "[eId:<entity id> - fId:<floor id> - bId:<building id>]", the engine ids in decimal.
    std::string description() const override;

    // ---- Ids and links.
    // 1 property level, 2 building level, 0 anything else.
    int64_t dataType() const;
    int64_t propertyId() const { return entity_->getPropertyId(); }
    int64_t buildingId() const { return entity_->getBuildingId(); }
    int64_t floorId() const { return entity_->getFloorId(); }
    int64_t entityId() const { return entity_->getEntityId(); }
    // Both the same value as `entityId`.
    int64_t entityNameId() const { return entity_->getEntityId(); }
    int64_t searchEntityId() const { return entity_->getEntityId(); }
    bool hasParent() const { return entity_->hasParent(); }
    bool hasChildren() const { return entity_->hasChildren(); }
    int64_t parentEntityId() const { return entity_->getParentEntityId(); }
    // In the engine set's (unspecified) order.
    std::vector<int32_t> childrenEntityIds() const;
    int64_t pointId() const { return entity_->getPointId(); }
    int64_t polylineId() const { return entity_->getPolylineId(); }
    int64_t polygonId() const { return entity_->getPolygonId(); }
    // In the engine set's (unspecified) order.
    std::vector<int32_t> nodeIds() const;
    int64_t entityType() const { return entity_->getEntityType(); }
    int64_t subEntityType() const { return entity_->getSubEntityType(); }
    // Whether routing nodes belong to the entity.
    bool isRoutable() const { return entity_->isRoutable(); }

    // ---- Geometry. The kind follows the entity's geometry ids: a polygon id wins over a polyline id,
    // which wins over a point id.
    bool isPolygon() const { return getGeometryType() == VelnoraCpp::Entity::kGeometryPolygon; }
    bool isPolyline() const { return getGeometryType() == VelnoraCpp::Entity::kGeometryPolyline; }
    bool isPoint() const { return getGeometryType() == VelnoraCpp::Entity::kGeometryPoint; }
    // 1 polygon, 2 polyline, 3 point, 0 none.
    int64_t getGeometryType() const { return entity_->getGeometryType(); }
    // A new point: the held polygon's centroid, else the held polyline's first vertex, else the held
    // point; null when none of them is held (or the polyline has no vertex).
    std::shared_ptr<VLMercator> centroid() const;
    // The held polygon's area (square map metres) and display height; 0 without a held polygon.
    double area() const;
    double elevation() const;
    // A new shape view of the entity's geometry when it is held: by building, floor and shape id for a
    // building entity (`isBuilding`), by property and shape id for a property entity (`isProperty`);
    // null otherwise.
    std::shared_ptr<VLMapPolygon> getPolygon() const;
    std::shared_ptr<VLMapPolyline> getPolyline() const;
    std::shared_ptr<VLMapPoint> getPoint() const;
    // Property id above 0 and floor id below 0.
    bool isProperty() const { return propertyId() > 0 && floorId() < 0; }
    // Property, building and floor ids all above 0.
    bool isBuilding() const { return propertyId() > 0 && buildingId() > 0 && floorId() > 0; }

    // ---- Map-style fields, as the map data gives them.
    double cartoCSSHeight() const { return entity_->getCartoCssHeight(); }
    std::string cartoCSSLayerName() const;
    std::string cartoCSSClassName() const;
    std::string cartoCSSTextLayerName() const;
    std::string cartoCSSTextClassName() const;
    bool isCartoCSSFade() const { return entity_->isCartoCssFade(); }

    // ---- Type predicates on (entity type, sub-entity type).
    bool isStructureType() const { return entity_->isStructureType(); }
    bool isRoom() const { return entity_->isRoom(); }
    bool isWashroom() const { return entity_->isWashroom(); }
    bool isElevator() const { return entity_->isElevator(); }
    bool isEscalator() const { return entity_->isEscalator(); }
    bool isEntranceExit() const { return entity_->isEntranceExit(); }
    bool isFloorOpening() const { return entity_->isFloorOpening(); }
    bool isInaccessible() const { return entity_->isInaccessible(); }
    bool isParking() const { return entity_->isParking(); }
    bool isPathway() const { return entity_->isPathway(); }
    bool isRamp() const { return entity_->isRamp(); }
    bool isStairs() const { return entity_->isStairs(); }
    bool isSteps() const { return entity_->isSteps(); }
    bool isTransition() const { return entity_->isTransition(); }
    bool isObstacleType() const { return entity_->isObstacleType(); }
    bool isFurniture() const { return entity_->isFurniture(); }
    bool isKiosk() const { return entity_->isKiosk(); }
    bool isObstruction() const { return entity_->isObstruction(); }
    bool isVegetation() const { return entity_->isVegetatation(); }
    bool isWall() const { return entity_->isWall(); }
    bool isWater() const { return entity_->isWater(); }
    bool isPointOfInterestType() const { return entity_->isPointOfInterestType(); }
    bool isBoundaryType() const { return entity_->isBoundaryType(); }

  private:
    const std::shared_ptr<VelnoraCpp::Entity> entity_;
    mutable AtomicSharedPtr<PlatformObject> entityInfo_;
};

}  // namespace Velnora
