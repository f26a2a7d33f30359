/*
 * Brings the SDK up in one blocking sequence: it records the language, installs the
 * implementations the lower layers call, prepares the local store, hands the engine its operation
 * mode and then sets up the network and device managers. The engine's own outcome arrives
 * separately through the internal success, failure and status handlers, which pass it to the setup
 * controller. State shared with other threads is touched under mutex_, which is released before
 * any longer work or call to the host.
 */
#include <cinttypes>
#include <utility>

#include "bridge/support/BridgeVelnoraCoreSyncApiStartup.h"
#include "bridge/support/VLBridgeContent.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/PlatformBundle.h"
#include "platform/UserDefaults.h"
#include "sdk/analytics/VelnoraAnalyticsManager.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/api/SetupController.h"
#include "sdk/api/VLCoreNotificationManager.h"
#include "sdk/api/VelnoraCoreApi.h"
#include "sdk/api/core/VLCoreRequestSources.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/content/BridgeCMSManager.h"
#include "sdk/content/CMSNetworkContent.h"
#include "sdk/network/VLNetworkContentDelegate.h"
#include "sdk/network/VLNetworkMapDataStore.h"
#include "sdk/network/VLNetworkRequestSources.h"
#include "sdk/platform-services/VLActivityManager.h"
#include "sdk/search/BridgeSearchEntityContent.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/store/VLCoreDataMapDataStore.h"
#include "sdk/store/VLFileDownloader.h"
#include "sdk/utility/DeveloperSettings.h"
#include "sdk/utility/VLGzip.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

// The orchestrator's set-up sequence and the engine's start-up outcome.

namespace Velnora {

namespace {

constexpr char kDatabaseVersionInfoKey[] = "VLDatabaseVersion";

// The platform's short description of a byte buffer.
std::string describe(const std::vector<uint8_t>& bytes) { return std::to_string(bytes.size()) + " bytes"; }

// All modes reach the engine through this one call. Modes without a capture package pass -1 and
// null bytes, and modes without a simulated walk pass no path and a speed of 0.
void setUpBridge(VLLanguageType languageType, int64_t mode, int32_t dataCaptureId, VLData bytes,
                 const std::optional<std::vector<std::shared_ptr<VLMercatorZone>>>& path, float speed) {
    VLVelnoraLib::sharedInstance()
        ->setup_operationMode_dataCaptureID_DataCaptureByteArray_mercatorZoneUserPath_SimulatorspeedModifier(
            static_cast<int64_t>(languageType), mode, dataCaptureId, bytes, path, speed);
}

void setUpPositioning(VLLanguageType languageType, int64_t mode) {
    setUpBridge(languageType, mode, -1, nullptr, std::nullopt, 0.0F);
}

}  // namespace

// Takes effect for a set-up that has not yet reached setUpDataCapture, which works on its own copy
// of the source; a replacement made during a fetch does not disturb that fetch.
void VelnoraCoreSyncApi::setDataCapturePackageSource(DataCapturePackageSource source) {
    VelnoraCpp::MutexLock lock(mutex_);
    dataCapturePackageSource_ = std::move(source);
}

VLLanguageType VelnoraCoreSyncApi::languageType() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return _languageType;
}

std::string VelnoraCoreSyncApi::databaseVersionOnServer() {
    const auto bundle = PlatformBundle::frameworkBundle();
    if (!bundle) return "";
    return bundle->infoString(kDatabaseVersionInfoKey).value_or("");
}

std::string VelnoraCoreSyncApi::databaseVersionOnClient() {
    return UserDefaults::standard().stringForKey(kUserDatabaseVersionKey).value_or("");
}

void VelnoraCoreSyncApi::setDatabaseVersionOnClient(const std::string& version) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set(kUserDatabaseVersionKey, UserDefaults::Value(version));
    defaults.synchronize();
}

// Runs on the calling thread, and in data-capture mode blocks it until the package source has
// answered. `finished` may be empty; it signals that this sequence has run, not that the engine
// reported success.
void VelnoraCoreSyncApi::setUp(VLLanguageType languageType, OperationMode operationMode,
                               std::function<void()> finished) {
    const auto developer = DeveloperSettings::shared();
    VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__,
               "DeveloperSettings - DataCaptureID: %" PRId64, developer->dataCaptureID());
    VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__,
               "DeveloperSettings - isDataCaptureModeEnabled: %s",
               developer->isDataCaptureModeEnabled() ? "true" : "false");
    {
        // Held just for these two fields: setUpDataCapture takes mutex_ again further down, on
        // this same thread.
        VelnoraCpp::MutexLock lock(mutex_);
        _languageType = languageType;
        isCalibrationMode = operationMode == OperationMode::Calibration;
    }
    VLActivityManager::shared().update(ActivityType::initialize);
    // Comes before the store and engine steps, so that whatever the engine calls up through is in
    // place when setUpBridge runs.
    installSeams();

    VLCoreDataController& store = VLCoreDataController::shared();
    store.initCoreData();
    // What writes of the last process left half done, before anything of this one downloads or writes.
    VLFileDownloader::removeLeftoverFiles();
    network->removeLeftoverFiles();
    const std::string frameworkVersion = databaseVersionOnServer();
    // Any difference counts, a downgrade as well as an upgrade: with "12" stored and "11" in the
    // framework, all property and building data is removed and "11" is stored, so the next set-up
    // keeps its data. The version is written after both removals; a process that ends between them
    // still sees a difference next time and removes again.
    if (frameworkVersion != databaseVersionOnClient()) {
        store.removeAllPropertyData();
        store.removeAllBuildingData();
        setDatabaseVersionOnClient(frameworkVersion);
    }

    // A special mode is used when the host asked for it and this answer agrees. If
    // LocationSimulator is requested but the answer is not simulator, control falls to the last
    // branch, where `calibration` is false and the engine starts in positioning mode.
    const EnumSdkMode mode = VelnoraCoreApi::shared()->bestOperationMode(operationMode);
    imageFileManager.setup();
    setDefaultAnalyticsSession();
    if (operationMode == OperationMode::DataCapture && mode == EnumSdkMode::dataCapture) {
        setUpDataCapture(languageType);
    } else if (operationMode == OperationMode::LocationSimulator && mode == EnumSdkMode::simulator) {
        const auto settings = VLSettingUtils::shared();
        const auto path = settings->mercatorZone_Userpath;
        VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "Simulator userPath UtilsObj: %s",
                   path ? (std::to_string(path->size()) + " map points").c_str() : "nil");
        // Without a stored modifier the speed factor is 1.0. A missing path is passed on as an
        // empty optional.
        const float speed = static_cast<float>(settings->simulatorSpeedModifier.value_or(1.0));
        setUpBridge(languageType, VLVelnoraLib::kModeLocationSimulator, -1, nullptr, path, speed);
    } else {
        const bool calibration =
            operationMode == OperationMode::Calibration && mode == EnumSdkMode::calibration;
        setUpPositioning(languageType,
                         calibration ? VLVelnoraLib::kModeCalibration : VLVelnoraLib::kModePositioning);
    }

    network->setup();
    bleDeviceManager_->setup();
    {
        // Set once the engine, network and device manager have been set up, so a reader of the
        // flag does not see true halfway through the sequence.
        VelnoraCpp::MutexLock lock(mutex_);
        isInitialized = true;
    }
    VLActivityManager::shared().finished(ActivityType::initialize);
    if (finished) finished();
}

// Apart from BridgeSearchEntityContent, which is installed at every call, each step first checks
// what is present, so repeating the set-up keeps the existing objects.
void VelnoraCoreSyncApi::installSeams() {
    // What the bridge and the lower areas call up through; an implementation a tool or test installed
    // stays.
    if (!BridgeVelnoraCoreSyncApiStartup::installed()) BridgeVelnoraCoreSyncApi::install();
    // Checked apart from the installation above, so a bridge object that was already there also
    // receives an uploader if it has none.
    if (const auto api = BridgeVelnoraCoreSyncApi::shared(); api && !api->analyticsUploader())
        api->setAnalyticsUploader(VelnoraAnalyticsManager::shared());
    if (!BridgeVLCoreNotificationManager::installed()) VLCoreNotificationManager::install();
    if (!VLNetworkMapDataStore::installed())
        VLNetworkMapDataStore::install(std::make_shared<VLCoreDataMapDataStore>());
    if (!VLNetworkRequestSources::installed())
        VLNetworkRequestSources::install(std::make_shared<VLCoreRequestSources>());
    BridgeSearchEntityContent::install();
    // The content manager and the content store: without them the network client downloads content
    // and hands it to nobody, so search, categories and the stored content stay empty.
    if (!VLNetworkContentDelegate::installed())
        VLNetworkContentDelegate::install(std::make_shared<CMSNetworkContent>());
    if (!VLBridgeContent::installed()) BridgeCMSManager::install();
}

// Turns the asynchronous package source into a blocking step and ends in one of two ways:
// data-capture mode with the unpacked bytes, or positioning mode plus a status update. A missing
// source, a failed fetch, a failed unpacking and an unusable id all take the second way.
void VelnoraCoreSyncApi::setUpDataCapture(VLLanguageType languageType) {
    DataCapturePackageSource source;
    {
        VelnoraCpp::MutexLock lock(mutex_);
        // Copied out so that the host's source runs without mutex_ held.
        source = dataCapturePackageSource_;
    }
    const int64_t dataCaptureId = DeveloperSettings::shared()->dataCaptureID();
    std::optional<std::vector<uint8_t>> unpacked;
    if (!source) {
        VLPrint::p(VLPrint::Level::error, __FILE__, __func__, __LINE__, "%s",
                   "No source of data-capture packages is set");
    } else {
        VelnoraCpp::CountingSemaphore done(0);
        // The completion captures locals by reference, and the acquire below keeps them alive
        // until it has run. The source must therefore call it exactly once, and must not need the
        // calling thread to deliver it, since that thread is waiting.
        source(dataCaptureId, [&](std::optional<std::vector<uint8_t>> packed) {
            if (packed) {
                VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "unwrapData : %s",
                           describe(*packed).c_str());
                unpacked = VLGzip::gunzip(*packed, kMaxDataCapturePackageBytes);
                if (unpacked) {
                    VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "decompressedData: %s",
                               describe(*unpacked).c_str());
                }
            }
            // Released outside the test for a package, so a fetch that brought nothing also ends
            // the wait.
            done.release();
        });
        done.acquire();
    }
    // The setting holds 64 bits and the engine takes 32. An id such as 3000000000 has no int32_t
    // value, and without a narrowed id even a well unpacked package is not used.
    const std::optional<int32_t> engineDataCaptureId = VLIdentifierRange::narrow(dataCaptureId);
    if (unpacked && engineDataCaptureId) {
        setUpBridge(languageType, VLVelnoraLib::kModeDataCapture, *engineDataCaptureId,
                    std::make_shared<const std::vector<uint8_t>>(std::move(*unpacked)), std::nullopt, 0.0F);
        return;
    }
    // The host asked for data capture and the engine will report the start-up of positioning instead:
    // say so, rather than let the later success pass for the mode asked for.
    VLPrint::p(VLPrint::Level::warning, __FILE__, __func__, __LINE__,
               "The data-capture package %" PRId64
               " could not be fetched or unpacked; starting in positioning mode",
               dataCaptureId);
    setUpPositioning(languageType, VLVelnoraLib::kModePositioning);
    // Sent after the engine has been given positioning mode, along the same path as the engine's
    // own status updates.
    onSDKStatusUpdateInternal(EnumSdkUpdate::dataCapturePackageUnavailable);
}

// The controller hears of the success first; location services are started here and not in setUp,
// because they depend on the engine having started.
void VelnoraCoreSyncApi::onSDKSuccessInternal() {
    SetupController::shared()->handleSuccess();
    VLVelnoraLib::sharedInstance()->startLocationServices();
}

void VelnoraCoreSyncApi::onSDKFailureInternal(EnumSdkError errorCode) {
    SetupController::shared()->handleFailure(errorCode);
}

void VelnoraCoreSyncApi::onSDKStatusUpdateInternal(EnumSdkUpdate update) {
    SetupController::shared()->handleStatusUpdate(update);
}

}  // namespace Velnora
