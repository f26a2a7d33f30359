#include "tests/support/MapDataSeeding.h"

#include <string>
#include <utility>

#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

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
        PositioningProto::BuildingEntities entities = venue.buildingEntities(buildingId);
        for (auto& pair : *entities.mutable_entitymap()) edit(pair.key(), *pair.mutable_value());
        const std::string bytes = entities.SerializeAsString();
        items.set(TestBuildingDataUI::kEntitiesCode, std::make_shared<ByteArray>(bytes.data(), bytes.size()));
    }
    MapDataManager* manager = MapDataManager::getInstance();
    auto building = std::make_shared<TestBuildingDataUI>(venue.propertyId(), buildingId,
                                                         manager->getBuildingInfo(buildingId));
    building->installCollections(items);
    manager->putBuildingDataUi(buildingId, building);
    return building;
}

}  // namespace VelnoraCpp::TestSupport
