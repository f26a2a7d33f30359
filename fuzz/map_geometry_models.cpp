// Map geometry arrives inside map data from a server we do not control. The first byte picks a message
// (entity, polygon, floor polygons, floor points, floor polylines, point, polyline); the rest is parsed as
// that message and fed to the engine's readers, whose getters, geometry queries and (memory-only) look-ups
// are then called. Nothing may crash; the sanitizers catch any fault on the way. The debug line goes to
// standard output: run libFuzzer with -close_fd_mask=1 to keep it quiet.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/map-data/models/building/InitBuildingEntities.h"
#include "engine/map-data/models/building/InitFloorPoints.h"
#include "engine/map-data/models/building/InitFloorPolygons.h"
#include "engine/map-data/models/building/InitFloorPolylines.h"
#include "engine/map-data/models/general/InitEntity.h"
#include "engine/map-data/models/general/InitMapPoint.h"
#include "engine/map-data/models/general/InitMapPolygon.h"
#include "engine/map-data/models/general/InitMapPolyline.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/proto/PositioningProto.pb.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;

// Keeps the reads from being optimised away.
volatile double sink = 0.0;

// The first two ids, 1 and 2, are repeated as property and building id in entitiesFor, and the
// offsets 1000.0 and 2000.0 return as the hex grid's Mercator in readPolygon; change them
// together. It sits at namespace scope, so the addresses handed to the point and polyline models
// stay valid for every run.
const ParentMercatorOffset kBuilding(1, 2, 21, 1000.0, 2000.0);

// Every result is folded into one local double, whose value means nothing; only the final write to
// sink matters. The parameter is not const, so the caller has to pass a named entity, while the
// other readers also take temporaries.
void readEntity(Entity& entity) {
    // The leading 0.0 turns the whole left-to-right chain into double additions. Ids can be any
    // 32-bit value: 0.0 + 2147483647 + 1 gives 2147483648.0, whereas the same sum in int would
    // overflow and the sanitizer would blame this harness instead of the engine.
    double sum =
        0.0 + entity.getMapDataType() + entity.getPropertyId() + entity.getBuildingId() + entity.getFloorId();
    sum += 0.0 + entity.getEntityId() + entity.getPointId() + entity.getPolylineId() + entity.getPolygonId();
    sum += static_cast<double>(entity.getNodeIds().size() + entity.getChildrenEntityIds().size());
    sum += 0.0 + entity.getParentEntityId() + entity.getEntityType() + entity.getSubEntityType();
    sum += 0.0 + entity.getCartoCssHeight();
    sum += static_cast<double>(entity.getCartoCssLayerName().size() + entity.getCartoCssClassName().size() +
                               entity.getCartoCssTextLayerName().size() +
                               entity.getCartoCssTextClassName().size());
    sum += entity.isCartoCssFade() + entity.hasParent() + entity.hasChildren() + entity.isRoutable();
    sum += 0.0 + entity.getEntityZone().getEntityId();
    sum += 0.0 + entity.getGeometryType() + static_cast<double>(entity.getGeometryTypeLabel().size());
    // Each comparison is 0 or 1, so this int sum stays between 0 and 3 and needs no leading 0.0.
    // Only presence is read; the pointers are not followed, so null is a normal answer here.
    sum +=
        (entity.getPolygon() != nullptr) + (entity.getPolyline() != nullptr) + (entity.getPoint() != nullptr);
    sum += static_cast<double>(entity.getNodes().size()) + (entity.getLocation() != nullptr);
    sum += entity.isBlocksWalkingPath() + entity.isBlocksLineOfSight() + entity.isValidWithinPolygon();
    sum += entity.isTransition() + entity.isPathway() + entity.isFloorOpening() + entity.isWall() +
           entity.isFloorBoundary() + entity.isVegetatation() + entity.isPointOfInterestType();
    sink = sink + sum;
}

void readPolygon(const MapPolygon& polygon) {
    double sum = 0.0 + polygon.getMapDataType() + polygon.getPropertyId() + polygon.getBuildingId() +
                 polygon.getFloorId();
    sum += 0.0 + polygon.getEntityId() + polygon.getPolygonId() + polygon.getParentBoundaryPolygonId();
    sum += 0.0 + polygon.getCentroid().getX() + polygon.getCentroid().getZ() + polygon.getArea() +
           polygon.getHeight();
    sum += static_cast<double>(polygon.getBoundary().size() + polygon.getHoles().size());
    // The query point is the polygon's own centroid, so the point-in-polygon test receives
    // coordinates that come from the same input as the ring, however extreme they are.
    sum += polygon.isPointInPolygon(polygon.getCentroid()) + (polygon.getEntity() != nullptr);
    const BoundingBox box = polygon.getBoundingBox();
    sum += box.getMinX() + box.getMaxY();
    // The hex outline walks every cell along every edge: only small rings are worth the time.
    if (polygon.getBoundary().size() <= 16 && std::fabs(box.getMaxX() - box.getMinX()) <= 500.0 &&
        std::fabs(box.getMaxY() - box.getMinY()) <= 500.0) {
        // The guard above also drops odd boxes. A NaN width fails the <= test, and fabs catches an
        // inverted box: a minimum of 900 and a maximum of -900 give 1800, which is rejected, while
        // a signed -1800 would have passed. A ring of 16 points in a 500 by 500 box is still
        // walked; 17 points are not.
        sum += static_cast<double>(
            polygon.getHexOutline(HexGridParams(Mercator(1000.0, 2000.0), 2.0f, 0.3f)).size());
    }
    polygon.debugPropertyCreation();
    sink = sink + sum;
}

void readPoint(const MapPoint& point) {
    // No 0.0 is needed at the front: sink is a double and + groups from the left, so each id is
    // converted before it is added.
    sink = sink + point.getMapDataType() + point.getPropertyId() + point.getBuildingId() +
           point.getFloorId() + point.getEntityId() + point.getPointId() + point.getX() + point.getY() +
           point.getZ() + (point.getEntity() != nullptr) + point.getPropertyPointBuildingId();
}

void readPolyline(const MapPolyline& polyline) {
    // The parentheses around the null comparison are required, because + binds tighter than != and
    // the whole sum would otherwise be compared with nullptr.
    sink = sink + polyline.getMapDataType() + polyline.getPropertyId() + polyline.getBuildingId() +
           polyline.getFloorId() + polyline.getPolylineId() + polyline.getEntityId() +
           static_cast<double>(polyline.getPoints().size()) + (polyline.getEntity() != nullptr) +
           polyline.getPropertyPolylineBuildingId();
}

// Entities for every polygon of the floor, their kind taken from the entity id, so that pathways,
// floor openings and transitions all occur.
std::shared_ptr<BuildingEntities> entitiesFor(const PositioningProto::FloorPolygons& floor) {
    // The number of entries must match the modulus used for the index below. A longer table would
    // leave its last entries unused, and a shorter one would be read past its end.
    static const int32_t kSubTypes[] = {1000, 500, 200, 800, 1400, 0};
    PositioningProto::BuildingEntities message;
    message.set_propertyid(1);
    message.set_buildingid(2);
    for (const auto& pair : floor.polygonmap()) {
        auto* entity = message.add_entitymap();
        const int32_t id = pair.value().entityid();
        // Several polygons may share an entity id and then add several entries with one key. The
        // values depend on the id alone, so such duplicates are identical and it does not matter
        // which one a reader keeps.
        entity->set_key(id);
        entity->mutable_value()->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
        entity->mutable_value()->set_entitytype(500);
        // The cast to unsigned keeps the index within 0 to 5 for negative ids. Id 7 gives index 1
        // and kind 500; id -1 becomes 4294967295, index 3 and kind 800. A signed -1 % 6 would be
        // -1 and read before the table.
        entity->mutable_value()->set_subentitytype(kSubTypes[static_cast<uint32_t>(id) % 6]);
    }
    return std::make_shared<InitBuildingEntities>(message);
}

}  // namespace

// libFuzzer calls this repeatedly in one process, and 0 is the normal return value, also for input
// that does not parse. The argument of selector has to agree with the cases of the switch, and
// reordering the cases changes what saved corpus inputs exercise.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::FuzzInput in(data, size);
    const uint8_t selector = in.selector(7);
    // Taken after the selector, so that the body starts behind the byte that chose the message.
    const fuzz::Bytes body = in.rest();
    switch (selector) {
        case 0: {
            PositioningProto::Entity message;
            if (!fuzz::parseMessage(message, body)) return 0;
            InitEntity entity(message, 1, 9);
            readEntity(entity);
            break;
        }
        case 1: {
            PositioningProto::MapPolygon message;
            if (!fuzz::parseMessage(message, body)) return 0;
            const InitMapPolygon building(message, kBuilding, 5);
            readPolygon(building);
            PositioningProto::PropertyEntities entities;
            auto* pair = entities.add_entitymap();
            // The single entry is keyed by the polygon's own entity id, so a look-up by that id
            // has something to find. The polygon built before it was given no entities at all.
            pair->set_key(message.entityid());
            pair->mutable_value()->set_buildingid(12);
            readPolygon(InitMapPolygon(message, kBuilding, 5, std::make_shared<PropertyEntities>(entities)));
            InitMapPolygon empty(kBuilding);
            // Grows a third polygon point by point instead of from the message. The loop reads
            // from building and appends to another object, so it never changes the container it
            // walks. A message without a boundary leaves the polygon empty, and readPolygon then
            // runs on that.
            for (const Mercator& point : building.getBoundary()) empty.addToBoundary(point);
            readPolygon(empty);
            break;
        }
        case 2: {
            PositioningProto::FloorPolygons message;
            if (!fuzz::parseMessage(message, body)) return 0;
            const std::shared_ptr<BuildingEntities> entities = entitiesFor(message);
            InitFloorPolygons floor(message, kBuilding, 21, entities, nullptr);
            // Holes are filled in before the maps are read, so that readPolygon sees them. The
            // entities are the ones the floor was built with, derived from the same message so
            // that their ids match.
            floor.populateHoles(entities);
            sink = sink + static_cast<double>(floor.getPathwayPolygonIds().size() +
                                              floor.getTransitionPolygonIds().size());
            for (const auto& [id, polygon] : floor.getPolygonMap()) readPolygon(*polygon);
            for (const auto& [id, polygon] : floor.getBoundaryMap()) readPolygon(*polygon);
            break;
        }
        case 3: {
            PositioningProto::FloorPoints message;
            if (!fuzz::parseMessage(message, body)) return 0;
            // Runs the same message with a parent offset and with none. The casts give both items
            // one type; a braced list of &kBuilding and a bare nullptr has no common type to
            // deduce, and the loop would not compile.
            for (const IParentMercatorOffset* parent : {static_cast<const IParentMercatorOffset*>(&kBuilding),
                                                        static_cast<const IParentMercatorOffset*>(nullptr)}) {
                const InitFloorPoints floor(message, parent, 21);
                for (const auto& [id, point] : floor.getPoints()) readPoint(*point);
            }
            break;
        }
        case 4: {
            PositioningProto::FloorPolylines message;
            if (!fuzz::parseMessage(message, body)) return 0;
            for (const IParentMercatorOffset* parent : {static_cast<const IParentMercatorOffset*>(&kBuilding),
                                                        static_cast<const IParentMercatorOffset*>(nullptr)}) {
                const InitFloorPolylines floor(message, parent, 21);
                for (const auto& [id, polyline] : floor.getPolylines()) readPolyline(*polyline);
            }
            break;
        }
        case 5: {
            PositioningProto::MapPoint message;
            if (!fuzz::parseMessage(message, body)) return 0;
            // The parent is passed by address, so its absence can be tried with null on the next
            // line. Each temporary model lives until its readPoint call has returned.
            readPoint(InitMapPoint(message, &kBuilding, 7));
            readPoint(InitMapPoint(message, nullptr, 7));
            break;
        }
        // Takes every selector value other than 0 to 5, so no value passes through the switch
        // without building a model.
        default: {
            PositioningProto::MapPolyline message;
            if (!fuzz::parseMessage(message, body)) return 0;
            readPolyline(InitMapPolyline(message, &kBuilding, 6));
            readPolyline(InitMapPolyline(message, nullptr, 6));
            break;
        }
    }
    return 0;
}
