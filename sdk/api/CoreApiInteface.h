#pragma once

// What a public entry type offers the host, all of it class-level: starting the SDK, the three lifecycle
// notices and the controllers the host uses most, each under the interface the host is meant to see.
// CoreApi satisfies it; SetupManager, ConfigManager, GeofenceManager and LifecycleManager are CoreApi's
// own members and not part of it.

#include <concepts>
#include <memory>

#include "sdk/api/CoreInitCallback.h"
#include "sdk/api/PropertyControllerInterface.h"
#include "sdk/api/controllers/AnalyticsControllerInterface.h"
#include "sdk/api/controllers/BuildingControllerInterface.h"
#include "sdk/api/controllers/LocMarketingControllerInterface.h"
#include "sdk/api/controllers/LocationControllerInterface.h"
#include "sdk/api/controllers/RoutingControllerInterface.h"
#include "sdk/api/controllers/SensorDataControllerInterface.h"
#include "sdk/api/controllers/UtilsControllerInterface.h"

namespace Velnora {

template <typename T>
concept CoreApiInteface = requires(std::shared_ptr<CoreInitCallback> callback) {
    { T::initialize(callback) } -> std::same_as<void>;
    { T::hasInit() } -> std::same_as<bool>;
    { T::onResume() } -> std::same_as<void>;
    { T::onPause() } -> std::same_as<void>;
    { T::onDestroy() } -> std::same_as<void>;
    { T::AnalyticsManager() } -> std::convertible_to<std::shared_ptr<AnalyticsControllerInterface>>;
    { T::BuildingManager() } -> std::convertible_to<std::shared_ptr<BuildingControllerInterface>>;
    { T::LocationManager() } -> std::convertible_to<std::shared_ptr<LocationControllerInterface>>;
    { T::MarketingManager() } -> std::convertible_to<std::shared_ptr<LocMarketingControllerInterface>>;
    { T::PropertyManager() } -> std::convertible_to<std::shared_ptr<PropertyControllerInterface>>;
    { T::RoutingManager() } -> std::convertible_to<std::shared_ptr<RoutingControllerInterface>>;
    { T::SensorDataManager() } -> std::same_as<SensorDataControllerInterface&>;
    { T::UtilsManager() } -> std::convertible_to<std::shared_ptr<UtilsControllerInterface>>;
};

}  // namespace Velnora
