#include <zlib.h>

#include <cinttypes>
#include <semaphore>
#include <utility>

#include "bridge/utils/VLIdentifierRange.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/PlatformBundle.h"
#include "platform/PlatformDevice.h"
#include "platform/UserDefaults.h"
#include "sdk/api/SetupController.h"
#include "sdk/api/VelnoraCoreApi.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/platform-services/VLActivityManager.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/utility/DeveloperSettings.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

// The orchestrator's set-up sequence and the engine's start-up outcome.

namespace Velnora {

namespace {

constexpr char kDatabaseVersionInfoKey[] = "VLDatabaseVersion";

// `packed` unpacked as gzip; nothing when it is no complete gzip stream or unpacks to more than `cap`
// bytes.
std::optional<std::vector<uint8_t>> gunzip(const std::vector<uint8_t>& packed, size_t cap) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    std::vector<uint8_t> unpacked;
    std::vector<uint8_t> chunk(size_t{64} << 10);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        const size_t produced = chunk.size() - stream.avail_out;
        if (unpacked.size() + produced > cap) {
            status = Z_MEM_ERROR;
            break;
        }
        unpacked.insert(unpacked.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) break;  // truncated input
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return unpacked;
}

// The platform's short description of a byte buffer.
std::string describe(const std::vector<uint8_t>& bytes) { return std::to_string(bytes.size()) + " bytes"; }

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

void VelnoraCoreSyncApi::setUp(VLLanguageType languageType, OperationMode operationMode,
                               std::function<void()> finished) {
    const auto developer = DeveloperSettings::shared();
    VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__,
               "DeveloperSettings - DataCaptureID: %" PRId64, developer->dataCaptureID());
    VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__,
               "DeveloperSettings - isDataCaptureModeEnabled: %s",
               developer->isDataCaptureModeEnabled() ? "true" : "false");
    {
        VelnoraCpp::MutexLock lock(mutex_);
        _languageType = languageType;
        isCalibrationMode = operationMode == OperationMode::Calibration;
    }
    VLActivityManager::shared().update(ActivityType::initialize);

    VLCoreDataController& store = VLCoreDataController::shared();
    store.initCoreData();
    const std::string frameworkVersion = databaseVersionOnServer();
    if (frameworkVersion != databaseVersionOnClient()) {
        store.removeAllPropertyData();
        store.removeAllBuildingData();
        setDatabaseVersionOnClient(frameworkVersion);
    }

    const EnumSdkMode mode = VelnoraCoreApi::shared()->bestOperationMode(operationMode);
    setDefaultAnalyticsSession();
    if (operationMode == OperationMode::DataCapture && mode == EnumSdkMode::dataCapture) {
        setUpDataCapture(languageType);
    } else if (operationMode == OperationMode::LocationSimulator && mode == EnumSdkMode::simulator) {
        const auto settings = VLSettingUtils::shared();
        const auto path = settings->mercatorZone_Userpath;
        VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "Simulator userPath UtilsObj: %s",
                   path ? (std::to_string(path->size()) + " map points").c_str() : "nil");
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
        VelnoraCpp::MutexLock lock(mutex_);
        isInitialized = true;
    }
    VLActivityManager::shared().finished(ActivityType::initialize);
    if (finished) finished();
}

void VelnoraCoreSyncApi::setUpDataCapture(VLLanguageType languageType) {
    DataCapturePackageSource source;
    {
        VelnoraCpp::MutexLock lock(mutex_);
        source = dataCapturePackageSource_;
    }
    const int64_t dataCaptureId = DeveloperSettings::shared()->dataCaptureID();
    std::optional<std::vector<uint8_t>> unpacked;
    if (!source) {
        VLPrint::p(VLPrint::Level::error, __FILE__, __func__, __LINE__, "%s",
                   "No source of data-capture packages is set");
    } else {
        std::counting_semaphore<> done(0);
        source(dataCaptureId, [&](std::optional<std::vector<uint8_t>> packed) {
            if (packed) {
                VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "unwrapData : %s",
                           describe(*packed).c_str());
                unpacked = gunzip(*packed, kMaxDataCapturePackageBytes);
                if (unpacked) {
                    VLPrint::p(VLPrint::Level::debug, __FILE__, __func__, __LINE__, "decompressedData: %s",
                               describe(*unpacked).c_str());
                }
            }
            done.release();
        });
        done.acquire();
    }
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
    onSDKStatusUpdateInternal(EnumSdkUpdate::dataCapturePackageUnavailable);
}

void VelnoraCoreSyncApi::setDefaultAnalyticsSession() {
    const std::shared_ptr<const PlatformBundle> bundle = PlatformBundle::mainBundle();
    VLAnalyticsSessionInfo session;
    session.appName = bundle ? bundle->infoString("CFBundleIdentifier").value_or("") : "";
    session.appVersion = getAppVersion();
    session.modelName = PlatformDevice::current().modelName();
    setAnalyticsSession(session);
}

void VelnoraCoreSyncApi::setAnalyticsSession(const VLAnalyticsSessionInfo& sessionInfo) {
    VLVelnoraLib::sharedInstance()->setAnalyticsSessionInfo(sessionInfo);
}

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
