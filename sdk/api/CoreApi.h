#pragma once

// The SDK's public entry: the host starts the SDK with `initialize` and reaches every controller through
// its class-level accessors. Each accessor answers the controller's process-wide shared instance (made on
// first use, thread-safely, by the controller itself), typed as the interface the host is meant to use;
// reading one twice answers the same object. The lifecycle notices are passed to the lifecycle
// controller, which does nothing with them. Everything here is thread-safe; a caller keeps the
// controller it read alive while it uses it.
//
// The property and building controllers can be replaced for the whole process (setPropertyManager,
// setBuildingManager), so that a tool or a test can stand in for one; the SDK's own code reaches them
// through these accessors.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/api/CoreInitCallback.h"

// The controllers are declared here and defined in their own headers (sdk/api/controllers/...), so that a
// file including this one pays only for the controllers it uses: include the interface of each one
// called through an accessor (LocationControllerInterface.h for LocationManager(), and so on).
namespace Velnora {

class AnalyticsControllerInterface;
class BuildingControllerInterface;
class ConfigControllerInterface;
class GeofenceControllerInterface;
class LifecycleController;
class LocMarketingControllerInterface;
class LocationControllerInterface;
class PropertyControllerInterface;
class RoutingControllerInterface;
class SensorDataControllerInterface;
class SetupController;
class UtilsControllerInterface;

class CoreApi {
  public:
    CoreApi() = delete;

    // The set-up controller (the same shared object at every call).
    static std::shared_ptr<SetupController> SetupManager();
    // Starts the SDK on the caller's thread and returns when its set-up has run; the engine's outcome
    // reaches `callback` later (see SetupController::initialize).
    static void initialize(std::shared_ptr<CoreInitCallback> callback);
    // Whether the SDK has been set up.
    static bool hasInit();

    // Makes the SDK start from venue files the host already has, with no server for map data. `path`
    // is either a venue directory ("properties.json" beside property-<id>/ and building-<id>/ folders;
    // see sdk/store/VenueDirectory.h) or a sandbox folder whose "Documents" holds the map-data store
    // ("DataModel.sqlite") that an earlier start filled. The files are read once, here; from then on
    // they answer every map-data request of the engine in place of the server and of the SDK's own
    // store, and a property download completes at once with what they hold. Call it before
    // `initialize`. False, with one message per problem added to `problems`, when the SDK is already
    // set up or `path` is neither form or does not read; whatever was chosen before then stays.
    static bool useLocalVenue(const std::string& path, std::vector<std::string>& problems);
    // Map data comes from the server and the SDK's own store again (for the next start).
    static void clearLocalVenue();
    // Test support: makes every random draw of the SDK's engine (the spread of the positioning's
    // particles, and with it where the dot starts) follow a sequence fixed by `seed`, so that a host's
    // test that also runs on a TestClock (sdk/api/TestClock.h) gets the same positions on every run;
    // no seed goes back to fresh draws. Call it before `initialize`; false when the SDK is already set
    // up (nothing changes then). Without a call every start draws afresh.
    static bool useFixedRandomSeed(std::optional<uint64_t> seed);

    // The shared controllers, in the host's terms. Never null.
    static std::shared_ptr<ConfigControllerInterface> ConfigManager();
    static std::shared_ptr<LocationControllerInterface> LocationManager();
    // The sensor-data controller lives for the whole process, so it is handed out by reference.
    static SensorDataControllerInterface& SensorDataManager();
    // The installed property controller, else the shared PropertyController.
    static std::shared_ptr<PropertyControllerInterface> PropertyManager();
    static std::shared_ptr<AnalyticsControllerInterface> AnalyticsManager();
    static std::shared_ptr<RoutingControllerInterface> RoutingManager();
    static std::shared_ptr<LocMarketingControllerInterface> MarketingManager();
    static std::shared_ptr<UtilsControllerInterface> UtilsManager();
    // The installed building controller, else the shared BuildingController.
    static std::shared_ptr<BuildingControllerInterface> BuildingManager();
    static std::shared_ptr<GeofenceControllerInterface> GeofenceManager();
    static std::shared_ptr<LifecycleController> LifecycleManager();

    // The application's lifecycle notices, passed to LifecycleManager (which ignores them).
    static void onResume();
    static void onPause();
    static void onDestroy();

    // Installs `controller` for the whole process; null restores the shared one.
    static void setPropertyManager(std::shared_ptr<PropertyControllerInterface> controller);
    static void setBuildingManager(std::shared_ptr<BuildingControllerInterface> controller);
};

}  // namespace Velnora
