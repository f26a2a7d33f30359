// The public entry's controller accessors: each answers its controller's shared instance, the same
// object at every read, and the lifecycle notices leave everything as it was.
#include "sdk/api/CoreApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/api/SetupController.h"

#include "sdk/api/controllers/AnalyticsController.h"
#include "sdk/api/controllers/BuildingController.h"
#include "sdk/api/controllers/BuildingControllerInterface.h"
#include "sdk/api/controllers/ConfigController.h"
#include "sdk/api/controllers/GeofenceController.h"
#include "sdk/api/controllers/LifecycleController.h"
#include "sdk/api/controllers/LocationController.h"
#include "sdk/api/controllers/MarketingController.h"
#include "sdk/api/controllers/PropertyController.h"
#include "sdk/api/controllers/RoutingController.h"
#include "sdk/api/controllers/SensorDataController.h"
#include "sdk/api/controllers/UtilsController.h"
#include "sdk/store/VenueDirectory.h"
#include "tests/support/ScratchFolder.h"

namespace Velnora {
namespace {

// Compares the controller accessors by object address, then exercises the two replaceable parts of
// the entry: the building controller and the source of map data. accessors() builds a table that
// pairs each listed CoreApi read with the controller's own shared(), and the first two tests walk
// it. The other tests change state that outlives a single test, so they put it back through
// setBuildingManager(nullptr), clearLocalVenue() and resetForTesting(). The venue test writes a
// directory, has CoreApi use it and reads the result back through the bridge.
struct Accessor {
    // Goes into SCOPED_TRACE, so a failure inside the loop tells which row it came from.
    std::string name;
    // What the accessor answers, and the shared instance it must be, as the same interface's address.
    std::function<const void*()> read;
    std::function<const void*()> sharedInstance;
};

// Together with the overload below, lets accessor() treat a shared_ptr and a plain reference
// alike. A shared_ptr returned by value binds here, because T& does not take a non-const
// temporary.
template <typename T>
T* pointer(const std::shared_ptr<T>& value) {
    // The temporary shared_ptr is gone once the comparison address has been taken, so the address
    // owns nothing and must not be used to reach the object.
    return value.get();
}
template <typename T>
T* pointer(T& value) {
    return &value;
}

// The accessor `read`, which hands out `Interface`, and the controller's own `shared`.
template <typename Interface, typename Read, typename Shared>
Accessor accessor(std::string name, Read read, Shared shared) {
    // Both sides pass through Interface* before they become const void*. A base part can lie at
    // another address than the whole object, so an interface pointer from the accessor and a
    // concrete pointer from shared() could differ for one and the same object without this step.
    // Both lambdas run at each call, so a second read really asks the accessor again.
    return {std::move(name),
            [read] { return static_cast<const void*>(static_cast<Interface*>(pointer(read()))); },
            [shared] { return static_cast<const void*>(static_cast<Interface*>(pointer(shared()))); }};
}

// Interface has to be spelled out in each row, since no argument lets it be deduced; Read and
// Shared follow from the function pointers. Building the table reads no controller yet. A new
// accessor is covered by both table tests once it has a row here.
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
        // Two null reads would compare equal, so null has to be ruled out before the comparisons
        // mean anything.
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(accessor.read(), first);
        EXPECT_EQ(first, accessor.sharedInstance());
    }
}

// hasInit() is compared with its own earlier value, not with a fixed true or false, so the test
// does not depend on whether something initialised the SDK before it in the same process.
TEST(CoreApiTest, TheLifecycleNoticesChangeNothing) {
    std::vector<const void*> before;
    for (const Accessor& accessor : accessors()) before.push_back(accessor.read());
    const bool initialised = CoreApi::hasInit();

    CoreApi::onPause();
    CoreApi::onResume();
    CoreApi::onDestroy();

    // The rows come in the same order at each call, so entry n of both vectors belongs to the same
    // accessor and comparing the vectors is enough.
    std::vector<const void*> after;
    for (const Accessor& accessor : accessors()) after.push_back(accessor.read());
    EXPECT_EQ(after, before);
    EXPECT_EQ(CoreApi::hasInit(), initialised);
}

TEST(CoreApiTest, AnInstalledBuildingControllerStandsInUntilRemoved) {
    // Overrides nothing, because the test looks only at which object is answered.
    class StandIn : public BuildingController {};
    const auto standIn = std::make_shared<StandIn>();
    CoreApi::setBuildingManager(standIn);
    EXPECT_EQ(CoreApi::BuildingManager(), standIn);
    CoreApi::setBuildingManager(nullptr);
    EXPECT_EQ(CoreApi::BuildingManager().get(),
              static_cast<BuildingControllerInterface*>(BuildingController::shared().get()));
}

// A venue directory of one property (7) with one building (70).
VenueContents oneProperty() {
    VenueContents contents;
    // The ids in this text are the keys of the two maps below: property 7, and building 70 under
    // it.
    contents.descriptions = {R"({"propertyId":7,"buildingInfoMap":{"70":{}}})"};
    // The number after the data is the version, which comes back as propertyVersion(7) == 3 here
    // and buildingVersion(70) == 5 for the building. They differ so that a mix-up between the two
    // would show.
    contents.properties[7] = StoredMapData{{{1, "property bytes"}}, 3};
    contents.buildings[70] = StoredMapData{{{2, "building bytes"}}, 5};
    return contents;
}

TEST(CoreApiTest, ALocalVenueAnswersTheEnginesMapDataInPlaceOfTheServerUntilCleared) {
    BridgeVelnoraCoreSyncApi::resetForTesting();
    const VelnoraCpp::TestSupport::ScratchFolder folder("local-venue");
    const std::string directory = (folder.path() / "venue").string();
    std::string error;
    ASSERT_TRUE(writeVenueDirectory(directory, oneProperty(), error)) << error;

    std::vector<std::string> problems;
    ASSERT_TRUE(CoreApi::useLocalVenue(directory, problems));
    EXPECT_TRUE(problems.empty());
    // Held for the rest of the test, so the checks after the refused choices and after
    // clearLocalVenue() show what an already obtained bridge answers.
    const std::shared_ptr<BridgeVelnoraCoreSyncApi> api = BridgeVelnoraCoreSyncApi::shared();
    EXPECT_EQ(api->jsonDataForPropertyInfos(), oneProperty().descriptions);
    EXPECT_EQ(api->jsonDataForPropertyInfo(7), oneProperty().descriptions[0]);
    EXPECT_EQ(api->propertyVersion(7), 3);
    EXPECT_EQ(api->buildingVersion(70), 5);
    const std::shared_ptr<VLObjectDataMap> building = api->objectDataMapForBuildingData(70);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->getDataMap().size(), 1U);
    // Nothing is fetched: a download completes at once with what the files hold.
    EXPECT_TRUE(api->downloadPropertyInfoSync());
    // Checked right after the call with no wait in between. The callback holds this local by
    // reference, so it must run before the test returns.
    bool completed = false;
    api->downloadPropertyData(
        7, [](double) {}, [&completed] { completed = true; });
    EXPECT_TRUE(completed);

    // A path that is neither form, or a directory with a bad entry, is refused with its reason, and
    // the venue chosen before stays.
    std::filesystem::create_directories(folder.path() / "empty");
    std::filesystem::create_directories(folder.path() / "faulty");
    std::ofstream(folder.path() / "faulty" / "properties.json") << "not json";
    // "missing" was never created, "empty" is a directory without entries, and "faulty" holds a
    // properties.json that does not parse.
    for (const char* name : {"missing", "empty", "faulty"}) {
        SCOPED_TRACE(name);
        // The vector is shared by the three rounds. A message left from the round before would
        // satisfy the check for a reason and be the one front() returns.
        problems.clear();
        EXPECT_FALSE(CoreApi::useLocalVenue((folder.path() / name).string(), problems));
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find(name), std::string::npos) << problems.front();
        EXPECT_EQ(api->propertyVersion(7), 3);
    }

    CoreApi::clearLocalVenue();
    // Only the absence of the venue's text is required; what the bridge answers without a local
    // venue is left open here.
    EXPECT_NE(api->jsonDataForPropertyInfo(7), oneProperty().descriptions[0]);
    BridgeVelnoraCoreSyncApi::resetForTesting();
}

}  // namespace
}  // namespace Velnora
