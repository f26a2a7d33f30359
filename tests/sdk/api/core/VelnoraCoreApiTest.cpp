// The internal API object's own choices: the content language from the preferred languages, the engine's
// mode code, the current mode kept by the orchestrator and the location-service answer; and where its
// forwards arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/LocationAuthorization.h"
#include "platform/UserDefaults.h"
#include "sdk/api/CoreApi.h"
#include "sdk/api/VelnoraCoreApi.h"
#include "sdk/api/controllers/AssistedPositioningController.h"
#include "sdk/api/controllers/BuildingController.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/content/CMSCategories.h"
#include "tests/sdk/api/core/ScriptedBridge.h"
#include "tests/support/BridgeObjectSetUp.h"

namespace Velnora {
namespace {

// The defaults key under which the platform lists the user's languages, most preferred first.
constexpr char kPreferredLanguages[] = "AppleLanguages";

class VelnoraCoreApiTest : public ::testing::Test {
  protected:
    // The bridge double is installed after the old orchestrator is dropped and before a test first
    // asks for the API object, so what the tests create on demand works against this bridge.
    void SetUp() override {
        VelnoraCoreSyncApi::resetSharedForTesting();
        VLVelnoraLib::setSharedInstanceForTesting(bridge_);
        AssistedPositioningController::resetSharedForTesting();
        VelnoraCoreApi::resetSharedForTesting();
    }
    // The preferred languages and the location authorisation are process-wide, so they are put
    // back here; otherwise a value left by one test would decide the answers of the next. The
    // singletons then go in the reverse order of SetUp.
    void TearDown() override {
        UserDefaults::standard().removeObjectForKey(kPreferredLanguages);
        LocationAuthorization::reset();
        VelnoraCoreApi::resetSharedForTesting();
        AssistedPositioningController::resetSharedForTesting();
        VLVelnoraLib::setSharedInstanceForTesting(nullptr);
        VelnoraCoreSyncApi::resetSharedForTesting();
    }

    // Keeps a line for each bridge call the tests look at, so a forward is proved by comparing the
    // log with the expected lines.
    const std::shared_ptr<VelnoraCpp::TestSupport::ScriptedBridge> bridge_ =
        std::make_shared<VelnoraCpp::TestSupport::ScriptedBridge>();
};

TEST_F(VelnoraCoreApiTest, TheLanguageIsThatOfTheFirstPreferredLanguageBeforeItsFirstDash) {
    struct Case {
        std::vector<std::string> preferred;
        VLLanguageType expected;
    };
    // "fr-CA" is cut at the dash to "fr", which gives French. "de-DE" gives "de", which falls back
    // to English although "fr" is next in the list. "fr_CA" has no dash, so it is compared whole
    // and falls back as well.
    const Case cases[] = {
        {{"fr-CA", "en-US"}, VLLanguageType::french},
        {{"pt-BR"}, VLLanguageType::portuguese},
        {{"ja"}, VLLanguageType::japanese},
        {{"ar-EG"}, VLLanguageType::arabic},
        {{"he-IL"}, VLLanguageType::hebrew},
        {{"en-GB", "fr"}, VLLanguageType::english},
        // Only the first entry counts.
        {{"de-DE", "fr"}, VLLanguageType::english},
        {{}, VLLanguageType::english},
        // The comparison is case-sensitive, and only "-" separates.
        {{"EN"}, VLLanguageType::english},
        {{"FR-ca"}, VLLanguageType::english},
        {{"fr_CA"}, VLLanguageType::english},
        {{""}, VLLanguageType::english},
    };
    for (const Case& c : cases) {
        // front() on an empty list is undefined, so that case gets a name of its own.
        SCOPED_TRACE(c.preferred.empty() ? std::string("no preferred language") : c.preferred.front());
        UserDefaults::standard().set(kPreferredLanguages, c.preferred);
        EXPECT_EQ(VelnoraCoreApi::shared()->bestLocalizedLanguage(), c.expected);
    }
    // A key that is absent is a different state from the empty list set in the loop, and it must
    // lead to English too.
    UserDefaults::standard().removeObjectForKey(kPreferredLanguages);
    EXPECT_EQ(VelnoraCoreApi::shared()->bestLocalizedLanguage(), VLLanguageType::english);
}

TEST_F(VelnoraCoreApiTest, EachOperationModeStartsTheEngineInItsModeCode) {
    const auto api = VelnoraCoreApi::shared();
    EXPECT_EQ(api->bestOperationMode(OperationMode::Positioning), EnumSdkMode::positioning);
    EXPECT_EQ(api->bestOperationMode(OperationMode::DataCapture), EnumSdkMode::dataCapture);
    EXPECT_EQ(api->bestOperationMode(OperationMode::Calibration), EnumSdkMode::calibration);
    EXPECT_EQ(api->bestOperationMode(OperationMode::LocationSimulator), EnumSdkMode::simulator);
    // The named comparisons above would still pass if the enum were renumbered. These two pin the
    // codes themselves, 4 and 5.
    EXPECT_EQ(static_cast<int64_t>(api->bestOperationMode(OperationMode::DataCapture)), 4);
    EXPECT_EQ(static_cast<int64_t>(api->bestOperationMode(OperationMode::LocationSimulator)), 5);
}

TEST_F(VelnoraCoreApiTest, TheCurrentModeIsTheOrchestratorsBothWays) {
    const auto api = VelnoraCoreApi::shared();
    // Checked before anything is set: a freshly reset orchestrator is in Positioning.
    EXPECT_EQ(api->currentMode(), OperationMode::Positioning);
    // Neither mode is the starting one, and they differ from each other, so a setter that did
    // nothing would fail in either round.
    for (const OperationMode mode : {OperationMode::LocationSimulator, OperationMode::Calibration}) {
        api->setCurrentMode(mode);
        EXPECT_EQ(VelnoraCoreSyncApi::shared()->getCurrentMode(), mode);
    }
    // Now the other direction. The loop left Calibration behind, so DataCapture can be read here
    // only if the API object asks the orchestrator instead of keeping a copy of its own.
    VelnoraCoreSyncApi::shared()->setCurrentMode(OperationMode::DataCapture);
    EXPECT_EQ(api->currentMode(), OperationMode::DataCapture);
}

TEST_F(VelnoraCoreApiTest, LocationServicesAreUsableOnlyWhenSwitchedOnAndAuthorised) {
    using Status = LocationAuthorizationStatus;
    struct Case {
        bool servicesOn;
        Status status;
        std::pair<bool, bool> expected;
    };
    // The second value says whether the app is authorised. The first is not simply the switch:
    // with services on, Denied gives {true, false}, but the unknown code 7 gives {false, false}.
    // With services off both are false, even when the status is an authorised one.
    const Case cases[] = {
        {true, Status::AuthorizedWhenInUse, {true, true}},
        {true, Status::AuthorizedAlways, {true, true}},
        {true, Status::NotDetermined, {true, false}},
        {true, Status::Restricted, {true, false}},
        {true, Status::Denied, {true, false}},
        // A code the platform may add later is not an authorisation.
        {true, static_cast<Status>(7), {false, false}},
        {false, Status::AuthorizedWhenInUse, {false, false}},
        {false, Status::Denied, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.servicesOn) + " " + std::to_string(static_cast<int32_t>(c.status)));
        // Both settings are written in each round, because they are process-wide and would
        // otherwise carry over from the case before.
        LocationAuthorization::setLocationServicesEnabled(c.servicesOn);
        LocationAuthorization::setAuthorizationStatus(c.status);
        EXPECT_EQ(VelnoraCoreApi::shared()->isLocationServicesEnabled(), c.expected);
    }
}

TEST_F(VelnoraCoreApiTest, TheAssistedPositioningAnswersReachTheEngineThroughTheirOwners) {
    const auto api = VelnoraCoreApi::shared();
    api->onSelectedCurrentLocation(std::make_shared<VLMercatorZone>(3, 30, 300, 4.0, 5.0, 0.0));
    api->onSelectedCurrentLocationByAR(std::make_shared<VLMercatorZone>(3, 30, 300, 6.0, 7.0, 0.0));
    api->setSelectedFloor(300);
    // The two overloads, one taking separate ids and one taking a zone, must give the same form of
    // log line. The second uses other ids so that the two lines cannot be confused.
    api->setSelectedNearbyEntity(3, 30, 300, 41);
    api->setSelectedNearbyEntity(std::make_shared<VLEntityZone>(3, 31, 301, 42));
    // The flag passed as true appears in the log as "expired".
    api->setZoneChangeConfirmation(std::make_shared<VLZone>(3, 30, 302), true);
    // The log is read without waiting, so each forward must have reached the bridge before its
    // call returned. Comparing the whole list also catches a missing, repeated or reordered call.
    EXPECT_EQ(bridge_->log.lines(), (std::vector<std::string>{
                                        "selected location 4,5",
                                        "selected location by AR 6,7",
                                        "selected floor 300",
                                        "selected entity 3/30/300/41",
                                        "selected entity 3/31/301/42",
                                        "zone confirmation 3/30/302 expired",
                                    }));
}

TEST_F(VelnoraCoreApiTest, BuildingInformationComesFromTheInstalledBuildingManager) {
    // A building manager that a host or a tool installs is asked, not the shared controller.
    class AskedBuildings : public BuildingController {
      public:
        std::shared_ptr<BuildingInfo> getInfo(int64_t buildingId) override {
            // The null answer alone would prove little, so the ids are kept: they show that this
            // object was asked.
            asked.push_back(buildingId);
            return nullptr;
        }
        std::vector<int64_t> asked;
    };
    const auto buildings = std::make_shared<AskedBuildings>();
    CoreApi::setBuildingManager(buildings);
    EXPECT_EQ(VelnoraCoreApi::shared()->buildingInfo(42), nullptr);
    // The manager is held by CoreApi and TearDown does not remove it, so it is uninstalled here.
    // The check before this line is an EXPECT, which lets the test go on to this call even when it
    // fails.
    CoreApi::setBuildingManager(nullptr);
    EXPECT_EQ(buildings->asked, std::vector<int64_t>{42});
}

TEST_F(VelnoraCoreApiTest, AssetsAndGlobalCategoriesComeFromTheOrchestratorsStores) {
    VelnoraCpp::TestSupport::BridgeSandbox sandbox("velnora-core-api-assets");
    const auto api = VelnoraCoreApi::shared();
    const std::optional<std::string> url = api->getImageFileUrl("logo_1.png");
    ASSERT_TRUE(url.has_value());
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test.
    EXPECT_EQ(url->rfind("file://", 0), 0u) << *url;
    // The directories before "/images/" depend on the machine, so the scheme and the end of the
    // path are checked and the middle is left open.
    EXPECT_NE(url->find("/images/logo_1.png"), std::string::npos) << *url;
    // A name with a slash must give no URL, as it would point somewhere other than a file directly
    // in the images folder. "a/b.png" shows that this holds without any "..".
    for (const char* unsafe : {"../logo.png", "a/b.png", "/etc/passwd", ""})
        EXPECT_FALSE(api->getImageFileUrl(unsafe).has_value()) << unsafe;
    EXPECT_EQ(api->getGlobalCategories(), CMSCategories::shared());
}

TEST_F(VelnoraCoreApiTest, GeofenceDefinitionsAndTheCallbackGoToTheOrchestrator) {
    class Callback : public CoreGeofenceCallback {
      public:
        void onGeofenceTriggered(int64_t propertyId, const std::string& geofenceId) override {
            heard = std::to_string(propertyId) + " " + geofenceId;
        }
        std::string heard;
    };
    const auto api = VelnoraCoreApi::shared();
    // The two removals are given opposite answers, so a forward that returned a constant would
    // fail one of them.
    bridge_->answerGeofence(false);
    EXPECT_FALSE(api->removeGeofenceTrigger(3, "door"));
    bridge_->answerGeofence(true);
    EXPECT_TRUE(api->removeAllGeofenceTriggers(3));
    EXPECT_EQ(bridge_->log.lines(),
              (std::vector<std::string>{"removeGeofenceTrigger 3 door", "removeAllGeofenceTriggers 3"}));

    const auto callback = std::make_shared<Callback>();
    api->setGeofenceCallback(callback);
    // The event enters through the orchestrator, not the API object, which shows where the
    // callback was handed on. It is heard within this call, since the next line reads it without
    // waiting.
    VelnoraCoreSyncApi::shared()->onGeofenceTriggered(3, "door");
    EXPECT_EQ(callback->heard, "3 door");
}

}  // namespace
}  // namespace Velnora
