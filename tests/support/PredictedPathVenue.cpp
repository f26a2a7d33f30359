/*
 * Builds a one-floor hall and installs its positioning data in the map-data manager, optionally
 * with more obstacles than the venue itself has. The extra obstacles are written straight into the
 * building's entity and polygon messages, which then replace the matching serialized items before
 * the building data is built from them. The manager is a shared singleton, so an installation
 * replaces what it holds for this building.
 */
#include "tests/support/PredictedPathVenue.h"

#include <cstddef>

#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueGeometry.h"

namespace VelnoraCpp::TestSupport {

namespace {

using H = PredictedPathHall;

// The vertex mean (the ring's centroid may not be finite).
XY meanOf(const Ring& ring) {
    // Each vertex adds its share, so an empty ring runs no division and returns the starting
    // value. The corners (10, 10), (70, 10), (70, 50) and (10, 50) give (40, 30).
    XY mean;
    for (const XY& p : ring) {
        mean.x += p.x / static_cast<double>(ring.size());
        mean.y += p.y / static_cast<double>(ring.size());
    }
    return mean;
}

// Subtracts the origin in double and narrows only the small difference to float, which keeps more
// precision than narrowing both first.
void setLocal(PositioningProto::LocalPoint* out, XY p, XY origin) {
    out->set_x(static_cast<float>(p.x - origin.x));
    out->set_y(static_cast<float>(p.y - origin.y));
}

}  // namespace

std::unique_ptr<VenueBuilder> predictedPathHall() {
    auto venue = std::make_unique<VenueBuilder>(H::kPropertyId);
    venue->name("Predicted Path Hall").boundary(rect(0, 0, 100, 60));
    BuildingBuilder& building = venue->building(H::kBuilding);
    building.name("Hall").outline(rect(10, 10, 70, 50));
    // The walking line runs along y = 30 from x = 12 to 68, while the kiosk fills a 2 by 2 square
    // near a corner, 16 clear of that line.
    building.floor(H::kFloorNumber)
        .pathway(rect(10, 10, 70, 50), {{12, 30}, {68, 30}}, "Hall floor")
        .furniture(rect(66, 46, 68, 48), "Kiosk");
    return venue;
}

std::shared_ptr<BuildingDataPos> installPredictedPathHall(const VenueBuilder& venue,
                                                          const std::vector<Ring>& extraObstacles) {
    return installPredictedPathHall(venue, venue.buildingItems(H::kBuilding), extraObstacles);
}

std::shared_ptr<BuildingDataPos> installPredictedPathHall(const VenueBuilder& venue,
                                                          HashMap<int32_t, ByteArray> items,
                                                          const std::vector<Ring>& extraObstacles) {
    installVenueProperty(venue);
    if (!extraObstacles.empty()) {
        const XY origin = venue.buildings().at(H::kBuilding)->getOrigin();
        PositioningProto::BuildingEntities entities = venue.buildingEntities(H::kBuilding);
        PositioningProto::Entity kiosk;
        // The map is stored as a list of key and value pairs, hence the search. The kiosk serves
        // as the template for the obstacles' entities.
        for (const auto& pair : entities.entitymap()) {
            if (pair.key() == H::kKiosk) kiosk = pair.value();
        }
        PositioningProto::BuildingPolygons polygons = venue.buildingPolygons(H::kBuilding);
        PositioningProto::FloorPolygons* floor = nullptr;
        for (auto& pair : *polygons.mutable_floorpolygonsmap()) {
            if (pair.key() == H::kFloorId) floor = pair.mutable_value();
        }
        // Adds nothing when the floor has no polygons entry.
        for (size_t i = 0; floor != nullptr && i < extraObstacles.size(); ++i) {
            // One id serves as entity and polygon key, so the two refer to each other; the second
            // ring gets the first id plus one.
            const int id = H::kFirstExtraObstacle + static_cast<int>(i);
            const Ring& ring = extraObstacles[i];
            auto* entity = entities.add_entitymap();
            entity->set_key(id);
            *entity->mutable_value() = kiosk;
            entity->mutable_value()->set_polygonid(id);
            auto* polygon = floor->add_polygonmap();
            polygon->set_key(id);
            PositioningProto::MapPolygon* value = polygon->mutable_value();
            value->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
            value->set_entityid(id);
            value->set_parentboundarypolygonid(H::kFloorBoundary);
            for (const XY& p : ring) setLocal(value->add_boundarylocal(), p, origin);
            // An empty ring has no vertices to average, so its centroid stays unset.
            if (!ring.empty()) setLocal(value->mutable_centroidlocal(), meanOf(ring), origin);
            value->set_areaf(static_cast<float>(VenueGeometry::area(ring)));
        }
        // Both items are replaced together because their ids must match. They come from the venue,
        // so entities or polygons the caller edited in the items are overwritten when there are
        // extra obstacles; other items stay as passed.
        items.set(EnumsProto::BUILDING_DATA_TYPE_ENTITIES, VenueBuilder::toByteArray(entities));
        items.set(EnumsProto::BUILDING_DATA_TYPE_POLYGONS, VenueBuilder::toByteArray(polygons));
    }
    auto data = std::make_shared<InitBuildingDataUiDetectPos>(H::kBuilding, items, 3, nullptr);
    MapDataManager::getInstance()->putBuildingData(H::kBuilding, data);
    // Returns what the manager has cached, the same data the engine will read.
    return MapDataManager::getInstance()->getCachedBuildingDataPos(H::kBuilding);
}

}  // namespace VelnoraCpp::TestSupport
