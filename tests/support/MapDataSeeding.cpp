/*
 * Fills the process-wide map-data manager with a venue's data, to the depth a test needs. The
 * install functions nest: a building first installs its property, which first installs the
 * description, so one call to the deepest is enough. The description has to be in place early
 * because the building object is created with the building info looked up in the manager.
 * propertyDescriptionJson stands apart: it only returns text and touches no manager.
 */
#include "tests/support/MapDataSeeding.h"

#include <string>
#include <utility>

#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

std::string propertyDescriptionJson(
    int32_t propertyId,
    const std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>>& floorsByBuilding) {
    std::string buildings;
    for (const auto& [buildingId, floors] : floorsByBuilding) {
        std::string floorMap;
        for (const auto& [floorId, number] : floors) {
            // The comma goes before every entry but the first, so floors {10, 0} and {11, 1}
            // become "10":{"floorNumber":0},"11":{"floorNumber":1}, and an empty list leaves an
            // empty object. The parentheses around the second part are needed: without them two C
            // string pointers would be added, which does not compile.
            floorMap +=
                (floorMap.empty() ? "" : ",") +
                ("\"" + std::to_string(floorId) + "\":{\"floorNumber\":" + std::to_string(number) + "}");
        }
        buildings += (buildings.empty() ? "" : ",") +
                     ("\"" + std::to_string(buildingId) +
                      R"(":{"positioningMode":"MODE_POSITIONING","maxRootVersions":{"MODE_POSITIONING":1},)"
                      R"("centroid":{"x":0,"y":0},"defaultFloorId":-1,"floorInfoMap":{)" +
                      floorMap + "}}");
    }
    return R"({"propertyId":)" + std::to_string(propertyId) +
           R"(,"positioningMode":"MODE_POSITIONING","maxRootVersions":{"MODE_POSITIONING":1},)"
           R"("centroid":{"x":0,"y":0},"southWestMostPoint":{"x":0,"y":0},"northEastMostPoint":{"x":10,"y":10},)"
           R"("inclination_Deg":0,"declination_Deg":0,"magIntensity_uT":0,"buildingInfoMap":{)" +
           buildings + "}}";
}

void resetMapData() { MapDataManager::getInstance()->reset(); }

std::shared_ptr<PropertyInfo> installVenueDescription(const VenueBuilder& venue) {
    std::shared_ptr<PropertyInfo> info = readPropertyInfo(venue.descriptionJson());
    MapDataManager::getInstance()->putPropertyInfo(venue.propertyId(), info);
    return info;
}

std::shared_ptr<PropertyData> installVenueProperty(const VenueBuilder& venue) {
    installVenueDescription(venue);
    HashMap<int32_t, ByteArray> items = venue.propertyItems();
    auto data = std::make_shared<PropertyData>(venue.propertyId(), items, 1);
    MapDataManager::getInstance()->putPropertyData(venue.propertyId(), data);
    return data;
}

std::shared_ptr<TestBuildingDataUI> installVenueBuilding(const VenueBuilder& venue, int32_t buildingId,
                                                         const EntityEdit& edit) {
    installVenueProperty(venue);
    HashMap<int32_t, ByteArray> items = venue.buildingItems(buildingId);
    if (edit) {
        // The edits go to a local message whose serialised bytes then replace just the entities
        // item; the other items stay as the venue built them. Serialising has to follow the loop,
        // or the edits would be lost.
        PositioningProto::BuildingEntities entities = venue.buildingEntities(buildingId);
        for (auto& pair : *entities.mutable_entitymap()) edit(pair.key(), *pair.mutable_value());
        const std::string bytes = entities.SerializeAsString();
        items.set(TestBuildingDataUI::kEntitiesCode, std::make_shared<ByteArray>(bytes.data(), bytes.size()));
    }
    MapDataManager* manager = MapDataManager::getInstance();
    auto building = std::make_shared<TestBuildingDataUI>(venue.propertyId(), buildingId,
                                                         manager->getBuildingInfo(buildingId));
    building->installCollections(items);
    // Handed over last, so that the manager receives a building whose collections are already
    // installed.
    manager->putBuildingDataUi(buildingId, building);
    return building;
}

}  // namespace VelnoraCpp::TestSupport
