#pragma once

// The start-up's tests: the orchestrator in front of a ScriptedBridge, inside a sandbox of its own (the
// map-data store opens there), with a framework bundle whose information dictionary the test writes, a
// network client that only records its set-up, empty settings, nothing installed in the seams the set-up
// fills, and a host start-up callback that writes what it is told into the bridge's CallLog.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "bridge/support/BridgeCMSManagerMapData.h"
#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/support/VLBridgeContent.h"
#include "bridge/support/VLSearchEntityContent.h"
#include "platform/PlatformBundle.h"
#include "platform/PlatformDevice.h"
#include "platform/UserDefaults.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/api/CoreInitCallback.h"
#include "sdk/api/SetupController.h"
#include "sdk/api/VelnoraCoreApi.h"
#include "sdk/network/VLNetworkContentDelegate.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/network/VLNetworkRequestSources.h"
#include "sdk/platform-services/VLActivityManager.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/utility/DeveloperSettings.h"
#include "sdk/utility/VLSettingUtils.h"
#include "tests/sdk/api/core/OrchestratorFixture.h"
#include "tests/support/BridgeObjectSetUp.h"

namespace VelnoraCpp::TestSupport {

// A network client whose set-up is one log line (no retry timer runs).
class RecordingNetworkManager : public Velnora::VLNetworkManager {
  public:
    explicit RecordingNetworkManager(CallLog& log) : log_(log) {}
    void setup() override { log_.add("network setup"); }

  private:
    CallLog& log_;
};

// The host's start-up callback, one log line per call.
class RecordingInitCallback : public Velnora::CoreInitCallback {
  public:
    RecordingInitCallback(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onSuccess() override { log_.add(name_ + " onSuccess"); }
    void onFailure(Velnora::EnumSdkError errorCode) override {
        log_.add(name_ + " onFailure " + std::to_string(static_cast<int64_t>(errorCode)));
    }
    void onStatusUpdate(Velnora::EnumSdkUpdate update) override {
        log_.add(name_ + " onStatusUpdate " + std::to_string(static_cast<int64_t>(update)));
    }
    void onStatusMessage(int64_t messageType) override {
        log_.add(name_ + " onStatusMessage " + std::to_string(messageType));
    }

  private:
    CallLog& log_;
    const std::string name_;
};

class StartupFixture : public OrchestratorFixture {
  protected:
    static constexpr int64_t kStoredProperty = 5;
    // The bridge's line for the analytics session of the test application (no main bundle).
    static constexpr char kSession[] = "analytics session [] [] [TestPhone1,1]";

    void SetUp() override {
        resetSeams();
        Velnora::UserDefaults::standard().reset();
        Velnora::DeveloperSettings::resetSharedForTesting();
        Velnora::VLSettingUtils::resetSharedForTesting();
        Velnora::VLCoreDataController::resetForTesting();
        Velnora::VLActivityManager::resetForTesting();
        Velnora::PlatformDevice::current().setModelName("TestPhone1,1");
        std::filesystem::create_directories(framework_);
        Velnora::PlatformBundle::setFrameworkBundlePath(framework_.string());
        Velnora::VLNetworkManager::setSharedForTesting(network_);
        OrchestratorFixture::SetUp();
        Velnora::VelnoraCoreApi::resetSharedForTesting();
        Velnora::SetupController::resetSharedForTesting();
        // The bridge's set-up line is preceded by what the store holds at that moment.
        bridge_->onSetup = [this] {
            bridge_->log.add(std::string(store().isOpen() ? "store open" : "store closed") +
                             (storedPropertyKept() ? " kept" : " wiped"));
        };
    }
    void TearDown() override {
        OrchestratorFixture::TearDown();
        Velnora::SetupController::resetSharedForTesting();
        Velnora::VelnoraCoreApi::resetSharedForTesting();
        Velnora::VLNetworkManager::setSharedForTesting(nullptr);
        Velnora::VLCoreDataController::resetForTesting();
        Velnora::PlatformBundle::setFrameworkBundlePath("");
        Velnora::UserDefaults::standard().reset();
        Velnora::DeveloperSettings::resetSharedForTesting();
        Velnora::VLSettingUtils::resetSharedForTesting();
        resetSeams();
    }

    // Nothing installed in the seams the set-up fills.
    static void resetSeams() {
        Velnora::BridgeVelnoraCoreSyncApi::resetForTesting();
        Velnora::BridgeVLCoreNotificationManager::install(nullptr);
        Velnora::VLNetworkRequestSources::install(nullptr);
        Velnora::VLSearchEntityContent::install(nullptr);
        Velnora::VLNetworkContentDelegate::install(nullptr);
        Velnora::VLBridgeContent::install(nullptr);
        Velnora::BridgeCMSManagerSearch::install(nullptr);
        Velnora::BridgeCMSManagerMapData::install(nullptr);
    }

    // The framework's information dictionary: "VLDatabaseVersion" = the JSON value `json`, or no such key.
    void frameworkDatabaseVersionJson(const std::optional<std::string>& json) {
        std::ofstream(framework_ / "Info.json")
            << (json ? "{\"VLDatabaseVersion\": " + *json + "}" : std::string("{}"));
    }
    void frameworkDatabaseVersion(const std::string& version) {
        frameworkDatabaseVersionJson("\"" + version + "\"");
    }
    static Velnora::VLCoreDataController& store() { return Velnora::VLCoreDataController::shared(); }
    // Opens the store and stores the description of kStoredProperty.
    static void storeAProperty() {
        store().initCoreData();
        const auto bytes = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{'{', '}'});
        store().insertOrUpdateProperty(std::map<int64_t, Velnora::VLData>{{kStoredProperty, bytes}});
    }
    static bool storedPropertyKept() { return store().getPropertyInfoJson(kStoredProperty).has_value(); }
    static std::optional<std::string> storedDatabaseVersion() {
        return Velnora::UserDefaults::standard().stringForKey(
            Velnora::VelnoraCoreSyncApi::kUserDatabaseVersionKey);
    }
    // Sets the orchestrator up as the host's start does, writing "finished <hasInit>" when it finishes.
    void setUp(Velnora::OperationMode mode) {
        api()->setUp(Velnora::VLLanguageType::english, mode, [this] {
            bridge_->log.add(std::string("finished ") + (api()->hasInit() ? "set up" : "not set up"));
        });
    }
    std::shared_ptr<RecordingInitCallback> callback(const std::string& name) {
        return std::make_shared<RecordingInitCallback>(bridge_->log, name);
    }

    BridgeSandbox sandbox_{"velnora-startup-test"};
    const std::filesystem::path framework_ = sandbox_.root() / "Framework";
    const std::shared_ptr<RecordingNetworkManager> network_ =
        std::make_shared<RecordingNetworkManager>(bridge_->log);
};

}  // namespace VelnoraCpp::TestSupport
