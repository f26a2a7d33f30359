/*
 * Seeds the standard venue for routing searches and looks up graph nodes in the manager's cached
 * data, so a lookup finds only what was installed before it.
 */
#include "tests/support/RoutingVenueNodes.h"

#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp::TestSupport {

std::unique_ptr<VenueBuilder> installStandardRoutingVenue() {
    std::unique_ptr<VenueBuilder> venue = standardVenue();
    for (const int id : {StandardVenue::kBuilding1, StandardVenue::kBuilding2}) {
        const std::shared_ptr<TestBuildingDataUI> building = installVenueBuilding(*venue, id);
        // A building without display data is skipped and gets no parameters; the venue is returned
        // all the same.
        if (building != nullptr) {
            building->setBuildingParams(std::make_shared<BuildingParams>(venue->buildingParams(id)));
        }
    }
    return venue;
}

std::shared_ptr<Node> heldVenueNode(int propertyId, int nodeId) {
    MapDataManager* manager = MapDataManager::getInstance();
    if (nodeId < 10000) {
        const std::shared_ptr<PropertyData> property = manager->getCachedPropertyData(propertyId);
        return property != nullptr ? property->getNode(nodeId) : nullptr;
    }
    // Integer division drops the last four digits: 20003 gives building 2 and 30126 building 3.
    // `propertyId` plays no part for these ids.
    const std::shared_ptr<BuildingDataUI> building = manager->getCachedBuildingDataUi(nodeId / 10000);
    return building != nullptr ? building->getNode(nodeId) : nullptr;
}

}  // namespace VelnoraCpp::TestSupport
