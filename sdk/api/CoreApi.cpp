#include "sdk/api/CoreApi.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "bridge/support/VLServiceSlot.h"
#include "engine/utils/math/RandomSeed.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/api/CoreApiInteface.h"
#include "sdk/api/SetupController.h"
#include "sdk/api/VenueMapDataStore.h"
#include "sdk/api/controllers/AnalyticsController.h"
#include "sdk/api/controllers/BuildingController.h"
#include "sdk/api/controllers/ConfigController.h"
#include "sdk/api/controllers/GeofenceController.h"
#include "sdk/api/controllers/LifecycleController.h"
#include "sdk/api/controllers/LocationController.h"
#include "sdk/api/controllers/MarketingController.h"
#include "sdk/api/controllers/PropertyController.h"
#include "sdk/api/controllers/RoutingController.h"
#include "sdk/api/controllers/SensorDataController.h"
#include "sdk/api/controllers/UtilsController.h"
#include "sdk/store/StoreVenue.h"
#include "sdk/store/VenueDirectory.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

static_assert(CoreApiInteface<CoreApi>);

std::shared_ptr<SetupController> CoreApi::SetupManager() { return SetupController::shared(); }

void CoreApi::initialize(std::shared_ptr<CoreInitCallback> callback) {
    SetupManager()->initialize(std::move(callback));
}

bool CoreApi::hasInit() { return SetupManager()->hasInit(); }

bool CoreApi::useLocalVenue(const std::string& path, std::vector<std::string>& problems) {
    if (hasInit()) {
        problems.push_back("the SDK is already set up: a local venue is chosen before CoreApi::initialize");
        return false;
    }
    const std::filesystem::path folder(path);
    std::error_code ec;
    std::optional<VenueContents> contents;
    if (std::filesystem::is_regular_file(folder / "properties.json", ec)) {
        contents = loadVenueDirectory(path, problems);
    } else if (std::filesystem::is_regular_file(folder / "Documents" / "DataModel.sqlite", ec)) {
        contents = loadStoreVenue(path, problems);
    } else {
        problems.push_back(path +
                           ": neither a venue directory (properties.json) nor a sandbox folder with a "
                           "map-data store (Documents/DataModel.sqlite)");
    }
    if (!contents) return false;
    VLPrint::p(VLPrint::Level::debug, __FILE__, "useLocalVenue(_:)", __LINE__,
               "Map data comes from the local venue %s: %zu properties, %zu buildings", path.c_str(),
               contents->descriptions.size(), contents->buildings.size());
    BridgeVelnoraCoreSyncApi::shared()->setMapDataStore(
        std::make_shared<VenueMapDataStore>(std::move(*contents)));
    return true;
}

void CoreApi::clearLocalVenue() { BridgeVelnoraCoreSyncApi::shared()->setMapDataStore(nullptr); }

bool CoreApi::useFixedRandomSeed(std::optional<uint64_t> seed) {
    if (hasInit()) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "useFixedRandomSeed(_:)", __LINE__,
                   "the SDK is already set up: a random seed is chosen before CoreApi::initialize");
        return false;
    }
    VelnoraCpp::RandomSeed::fixForTesting(seed);
    return true;
}

std::shared_ptr<ConfigControllerInterface> CoreApi::ConfigManager() { return ConfigController::shared(); }

std::shared_ptr<LocationControllerInterface> CoreApi::LocationManager() {
    return LocationController::shared();
}

SensorDataControllerInterface& CoreApi::SensorDataManager() { return SensorDataController::shared(); }

std::shared_ptr<PropertyControllerInterface> CoreApi::PropertyManager() {
    if (auto installed = VLServiceSlot<PropertyControllerInterface>::installed()) return installed;
    return PropertyController::shared();
}

std::shared_ptr<AnalyticsControllerInterface> CoreApi::AnalyticsManager() {
    return AnalyticsController::shared();
}

std::shared_ptr<RoutingControllerInterface> CoreApi::RoutingManager() { return RoutingController::shared(); }

std::shared_ptr<LocMarketingControllerInterface> CoreApi::MarketingManager() {
    return MarketingController::shared();
}

std::shared_ptr<UtilsControllerInterface> CoreApi::UtilsManager() { return UtilsController::shared(); }

std::shared_ptr<BuildingControllerInterface> CoreApi::BuildingManager() {
    if (auto installed = VLServiceSlot<BuildingControllerInterface>::installed()) return installed;
    return BuildingController::shared();
}

std::shared_ptr<GeofenceControllerInterface> CoreApi::GeofenceManager() {
    return GeofenceController::shared();
}

std::shared_ptr<LifecycleController> CoreApi::LifecycleManager() { return LifecycleController::shared(); }

void CoreApi::onResume() { LifecycleManager()->onResume(); }

void CoreApi::onPause() { LifecycleManager()->onPause(); }

void CoreApi::onDestroy() { LifecycleManager()->onDestroy(); }

void CoreApi::setPropertyManager(std::shared_ptr<PropertyControllerInterface> controller) {
    VLServiceSlot<PropertyControllerInterface>::install(std::move(controller));
}

void CoreApi::setBuildingManager(std::shared_ptr<BuildingControllerInterface> controller) {
    VLServiceSlot<BuildingControllerInterface>::install(std::move(controller));
}

}  // namespace Velnora
