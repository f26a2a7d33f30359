// The internal-use doors: each door's `shared` is the internal API object, or for the settings door the
// developer settings, seen through the door's interface; calls through a door are that object's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/LocationAuthorization.h"
#include "sdk/api/VelnoraCoreApi.h"
#include "sdk/api/controllers/AssistedPositioningController.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/api/doors/AnalyticsManager.h"
#include "sdk/api/doors/AssistPosManager.h"
#include "sdk/api/doors/CalibrationManager.h"
#include "sdk/api/doors/CategoriesManager.h"
#include "sdk/api/doors/DeveloperSettingsInternalUtils.h"
#include "sdk/api/doors/ImagesManager.h"
#include "sdk/api/doors/InternalGeofenceManager.h"
#include "sdk/api/doors/LocationServicesManager.h"
#include "sdk/api/doors/PropertyServicesManager.h"
#include "sdk/api/doors/UtilitiesManager.h"
#include "sdk/utility/DeveloperSettings.h"
#include "sdk/utility/OperationMode.h"
#include "tests/sdk/api/core/ScriptedBridge.h"

namespace Velnora {
namespace {

class InternalDoorsTest : public ::testing::Test {
  protected:
    void SetUp() override { resetAll(); }
    // The shared objects live as long as the process, so they are reset after each test as well as
    // before. The authorization state and the installed bridge are put back here too, since a test
    // below replaces both.
    void TearDown() override {
        resetAll();
        LocationAuthorization::reset();
        VLVelnoraLib::setSharedInstanceForTesting(nullptr);
    }
    static void resetAll() {
        VelnoraCoreSyncApi::resetSharedForTesting();
        AssistedPositioningController::resetSharedForTesting();
        VelnoraCoreApi::resetSharedForTesting();
        DeveloperSettings::resetSharedForTesting();
    }

    // The object a door shows, as the internal API object; null when it is another object.
    template <typename Interface>
    static const VelnoraCoreApi* backing(const std::shared_ptr<Interface>& shown) {
        // Casts across from the door's interface to the concrete object. The doors have different
        // interface types, so their pointers become comparable once each is brought to this one
        // type.
        return dynamic_cast<const VelnoraCoreApi*>(shown.get());
    }
};

TEST_F(InternalDoorsTest, EveryDoorButTheSettingsOneShowsTheOneInternalApiObject) {
    // Read the doors first: the first read creates the internal API object.
    const std::vector<const VelnoraCoreApi*> shown = {
        backing(AssistPosManager::shared()),        backing(CalibrationManager::shared()),
        backing(ImagesManager::shared()),           backing(CategoriesManager::shared()),
        backing(UtilitiesManager::shared()),        backing(LocationServicesManager::shared()),
        backing(AnalyticsManager::shared()),        backing(PropertyServicesManager::shared()),
        backing(InternalGeofenceManager::shared()),
    };
    const VelnoraCoreApi* const api = VelnoraCoreApi::shared().get();
    // A failed cast gives null, so without this check a null `api` would match doors that show
    // some other object.
    ASSERT_NE(api, nullptr);
    for (size_t door = 0; door < shown.size(); ++door) {
        // The trace gives the door's position in the list above: 0 is `AssistPosManager`, 8 is
        // `InternalGeofenceManager`.
        SCOPED_TRACE(door);
        EXPECT_EQ(shown[door], api);
    }
    // A second read shows the same object again.
    EXPECT_EQ(backing(AssistPosManager::shared()), api);

    // The settings object is brought to the door's interface type first, so that both sides are
    // addresses of the same base part.
    EXPECT_EQ(DeveloperSettingsInternalUtils::shared().get(),
              static_cast<CoreSettingsInterface*>(DeveloperSettings::shared().get()));
}

TEST_F(InternalDoorsTest, DoorsReadForTheFirstTimeOnSeveralThreadsAtOnceShowOneObject) {
    const std::vector<std::function<const VelnoraCoreApi*()>> reads = {
        [] { return backing(AssistPosManager::shared()); },
        [] { return backing(CalibrationManager::shared()); },
        [] { return backing(UtilitiesManager::shared()); },
        [] { return backing(PropertyServicesManager::shared()); },
        [] { return backing(InternalGeofenceManager::shared()); },
        [] { return backing(LocationServicesManager::shared()); },
    };
    // Two slots per read, 12 in all, sized before the threads start: each thread writes its own
    // element and the vector doesn't reallocate under them.
    std::vector<const VelnoraCoreApi*> shown(reads.size() * 2, nullptr);
    {
        // The `jthread` destructors join at the end of this block, so each slot is written before
        // the comparison below.
        std::vector<std::jthread> threads;
        // The index wraps round the six reads, so threads 1 and 7 both read `CalibrationManager`.
        // It is captured by value because the loop changes it while threads run.
        for (size_t i = 0; i < shown.size(); ++i)
            threads.emplace_back([&, i] { shown[i] = reads[i % reads.size()](); });
    }
    const VelnoraCoreApi* const api = VelnoraCoreApi::shared().get();
    for (const VelnoraCoreApi* object : shown) EXPECT_EQ(object, api);
}

TEST_F(InternalDoorsTest, ACallThroughADoorIsTheInternalApiObjectsOwn) {
    const auto bridge = std::make_shared<VelnoraCpp::TestSupport::ScriptedBridge>();
    // Installed before the door is used, so that the floor selection ends in this bridge's log,
    // which shows the call went all the way through the internal API object.
    VLVelnoraLib::setSharedInstanceForTesting(bridge);
    AssistPosManager::shared()->setSelectedFloor(300);
    EXPECT_EQ(bridge->log.lines(), (std::vector<std::string>{"selected floor 300"}));

    // With the platform's location services switched off, both halves of the answer are false.
    LocationAuthorization::setLocationServicesEnabled(false);
    EXPECT_EQ(LocationServicesManager::shared()->isLocationServicesEnabled(), std::make_pair(false, false));
}

TEST_F(InternalDoorsTest, TheSettingsDoorSwitchesBetweenDataCaptureAndCalibrationModes) {
    const auto settings = DeveloperSettingsInternalUtils::shared();
    // Reads the mode from the internal API object on each call, so the checks show that the
    // settings door changes that object's mode and not just its own flags.
    const auto mode = [] { return VelnoraCoreApi::shared()->currentMode(); };

    settings->setDataCaptureMode(true);
    EXPECT_TRUE(settings->isDataCaptureMode());
    // The modes exclude each other: turning calibration on ends data capture without a separate
    // call to turn it off.
    settings->setCalibrationMode(true);
    EXPECT_FALSE(settings->isDataCaptureMode());
    EXPECT_TRUE(settings->isCalibrationMode());
    EXPECT_EQ(mode(), OperationMode::Calibration);

    // Switching one mode off leaves the other one on.
    settings->setDataCaptureMode(true);
    // Calibration is already off here, since data capture has just replaced it, so the mode stays
    // DataCapture. Turning off the mode that is on, as the next step does, falls back to
    // Positioning.
    settings->setCalibrationMode(false);
    EXPECT_EQ(mode(), OperationMode::DataCapture);
    settings->setDataCaptureMode(false);
    EXPECT_EQ(mode(), OperationMode::Positioning);
    EXPECT_FALSE(settings->isDataCaptureMode());
    EXPECT_FALSE(settings->isCalibrationMode());

    // The id is kept independently of the mode: it is set and read back while data capture is off.
    settings->setDataCaptureID(1234);
    EXPECT_EQ(settings->getDataCaptureID(), 1234);
}

}  // namespace
}  // namespace Velnora
