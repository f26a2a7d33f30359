// The public entry's controller accessors: each answers its controller's shared instance, the same
// object at every read, and the lifecycle notices leave everything as it was.
#include "sdk/api/CoreApi.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/api/controllers/AnalyticsController.h"
#include "sdk/api/controllers/BuildingController.h"
#include "sdk/api/controllers/ConfigController.h"
#include "sdk/api/controllers/GeofenceController.h"
#include "sdk/api/controllers/LocationController.h"
#include "sdk/api/controllers/MarketingController.h"
#include "sdk/api/controllers/PropertyController.h"
#include "sdk/api/controllers/RoutingController.h"
#include "sdk/api/controllers/SensorDataController.h"
#include "sdk/api/controllers/UtilsController.h"

namespace Velnora {
namespace {

struct Accessor {
    std::string name;
    // What the accessor answers, and the shared instance it must be, as the same interface's address.
    std::function<const void*()> read;
    std::function<const void*()> sharedInstance;
};

template <typename T>
T* pointer(const std::shared_ptr<T>& value) {
    return value.get();
}
template <typename T>
T* pointer(T& value) {
    return &value;
}

// The accessor `read`, which hands out `Interface`, and the controller's own `shared`.
template <typename Interface, typename Read, typename Shared>
Accessor accessor(std::string name, Read read, Shared shared) {
    return {std::move(name),
            [read] { return static_cast<const void*>(static_cast<Interface*>(pointer(read()))); },
            [shared] { return static_cast<const void*>(static_cast<Interface*>(pointer(shared()))); }};
}

std::vector<Accessor> accessors() {
    return {
        accessor<SetupController>("SetupManager", &CoreApi::SetupManager, &SetupController::shared),
        accessor<ConfigControllerInterface>("ConfigManager", &CoreApi::ConfigManager,
                                            &ConfigController::shared),
        accessor<LocationControllerInterface>("LocationManager", &CoreApi::LocationManager,
                                              &LocationController::shared),
        accessor<SensorDataControllerInterface>("SensorDataManager", &CoreApi::SensorDataManager,
                                                &SensorDataController::shared),
        accessor<PropertyControllerInterface>("PropertyManager", &CoreApi::PropertyManager,
                                              &PropertyController::shared),
        accessor<AnalyticsControllerInterface>("AnalyticsManager", &CoreApi::AnalyticsManager,
                                               &AnalyticsController::shared),
        accessor<RoutingControllerInterface>("RoutingManager", &CoreApi::RoutingManager,
                                             &RoutingController::shared),
        accessor<LocMarketingControllerInterface>("MarketingManager", &CoreApi::MarketingManager,
                                                  &MarketingController::shared),
        accessor<UtilsControllerInterface>("UtilsManager", &CoreApi::UtilsManager, &UtilsController::shared),
        accessor<BuildingControllerInterface>("BuildingManager", &CoreApi::BuildingManager,
                                              &BuildingController::shared),
        accessor<GeofenceControllerInterface>("GeofenceManager", &CoreApi::GeofenceManager,
                                              &GeofenceController::shared),
        accessor<LifecycleController>("LifecycleManager", &CoreApi::LifecycleManager,
                                      &LifecycleController::shared),
    };
}

TEST(CoreApiTest, EveryAccessorAnswersItsControllersSharedInstanceAtEveryRead) {
    for (const Accessor& accessor : accessors()) {
        SCOPED_TRACE(accessor.name);
        const void* first = accessor.read();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(accessor.read(), first);
        EXPECT_EQ(first, accessor.sharedInstance());
    }
}

TEST(CoreApiTest, TheLifecycleNoticesChangeNothing) {
    std::vector<const void*> before;
    for (const Accessor& accessor : accessors()) before.push_back(accessor.read());
    const bool initialised = CoreApi::hasInit();

    CoreApi::onPause();
    CoreApi::onResume();
    CoreApi::onDestroy();

    std::vector<const void*> after;
    for (const Accessor& accessor : accessors()) after.push_back(accessor.read());
    EXPECT_EQ(after, before);
    EXPECT_EQ(CoreApi::hasInit(), initialised);
}

TEST(CoreApiTest, AnInstalledBuildingControllerStandsInUntilRemoved) {
    class StandIn : public BuildingController {};
    const auto standIn = std::make_shared<StandIn>();
    CoreApi::setBuildingManager(standIn);
    EXPECT_EQ(CoreApi::BuildingManager(), standIn);
    CoreApi::setBuildingManager(nullptr);
    EXPECT_EQ(CoreApi::BuildingManager().get(),
              static_cast<BuildingControllerInterface*>(BuildingController::shared().get()));
}

}  // namespace
}  // namespace Velnora
