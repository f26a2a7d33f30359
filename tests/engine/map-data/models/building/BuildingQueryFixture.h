#pragma once

// Installs a venue's description, property data and one building's display part (every collection with
// holes and spatial grids) in the map-data manager, for the building query tests. Optionally rewrites the
// building's entity message first, so a test can give entities types or parents the venue builder does
// not make.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/engine/map-data/modules/MapDataTestDoubles.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::testing {

using EntityEdit = std::function<void(int32_t entityId, PositioningProto::Entity& entity)>;

// The building's display part built from the venue's items, installed with the venue's description
// and property data. `edit`, when given, sees every building entity message before the collections are
// built. Call MapDataManager::reset() in SetUp and TearDown.
inline std::shared_ptr<TestBuildingDataUI> installVenueBuilding(const TestSupport::VenueBuilder& venue,
                                                                int32_t buildingId,
                                                                const EntityEdit& edit = nullptr) {
    MapDataManager* manager = MapDataManager::getInstance();
    manager->putPropertyInfo(venue.propertyId(), readPropertyInfo(venue.descriptionJson()));
    HashMap<int32_t, ByteArray> propertyItems = venue.propertyItems();
    manager->putPropertyData(venue.propertyId(),
                             std::make_shared<PropertyData>(venue.propertyId(), propertyItems, 1));

    HashMap<int32_t, ByteArray> items = venue.buildingItems(buildingId);
    if (edit) {
        PositioningProto::BuildingEntities entities = venue.buildingEntities(buildingId);
        for (auto& pair : *entities.mutable_entitymap()) edit(pair.key(), *pair.mutable_value());
        const std::string bytes = entities.SerializeAsString();
        items.set(TestBuildingDataUI::kEntitiesCode, std::make_shared<ByteArray>(bytes.data(), bytes.size()));
    }
    auto building = std::make_shared<TestBuildingDataUI>(venue.propertyId(), buildingId,
                                                         manager->getBuildingInfo(buildingId));
    building->installCollections(items);
    manager->putBuildingDataUi(buildingId, building);
    return building;
}

}  // namespace VelnoraCpp::testing
