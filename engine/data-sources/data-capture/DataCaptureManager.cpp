#include "engine/data-sources/data-capture/DataCaptureManager.h"

#include <chrono>
#include <string>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/analytics/PosAnalyticsManager.h"
#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/data-capture/DataCaptureStream.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"

namespace VelnoraCpp {

DataCaptureManager::DataCaptureManager(VelnoraPositioningCpp* facade, int32_t dataCaptureId, ByteArray& bytes,
                                       bool loop)
    : facade_(facade),
      data_capture_id_(dataCaptureId),
      loop_(loop),
      wireless_replay_(std::make_unique<DataCaptureWirelessCallback>(this)),
      inertial_replay_(std::make_unique<DataCaptureInertialSensorCallback>(this)),
      ground_truth_replay_(std::make_unique<DataCaptureGroundTruthCallback>()) {
    packageParsed_ = bytes.parseToProtobuf(package_);
    if (!packageParsed_) {
        // `start` refuses such a package: what the failed parse left behind is never replayed.
        debugLog.e("%s Failed to parse data capture package: %d", kLogTag, data_capture_id_);
    }
}

DataCaptureManager::~DataCaptureManager() {
    const EngineClock::time_point begin = EngineClock::now();
    bool registered = false;
    {
        // Waits for a completion in progress; every end report from here on does nothing.
        MutexLock lock(mutex_);
        tearing_down_ = true;
        registered = registered_;
    }
    // The facade must not call into the replays once they are gone (a new data-capture manager may
    // replace this one while the engine runs).
    if (registered && facade_ != nullptr && !facade_->isBeingDestroyed()) {
        facade_->setWirelessCallback(nullptr);
        facade_->setInertialSensorCallback(nullptr);
        facade_->setBleAdHocCallback(nullptr);
    }
    wireless_replay_.reset();
    inertial_replay_.reset();
    ground_truth_replay_.reset();
    {
        MutexLock lock(mutex_);
        end_of_data_capture_.reset();
    }
    const std::chrono::duration<double> took = EngineClock::now() - begin;
    debugLog.v("%s destructor - Time(s): %.3f", kLogTag, took.count());
}

bool DataCaptureManager::start() {
    MutexLock lock(mutex_);
    if (facade_ == nullptr) {
        debugLog.e("%s Cannot start when positioning_cpp is null", kLogTag);
        return false;
    }
    if (!packageParsed_) {
        debugLog.e("%s Cannot start: the data capture package did not parse: %d", kLogTag, data_capture_id_);
        return false;
    }
    if (end_of_data_capture_ != nullptr) {
        debugLog.e("%s Cannot start when still running", kLogTag);
        return false;
    }
    debugLog.v("%s VelnoraStatus: start DataCapture: %d", kLogTag, data_capture_id_);

    facade_->stopListeningGpsCellular();
    facade_->stopListeningWifi();
    facade_->stopListeningWifiConnectivity();
    facade_->stopListeningBle();
    facade_->stopListeningSensors();
    facade_->stopAdvertisingBleAdHoc();
    facade_->stopListeningBleAdHoc();

    facade_->setWirelessCallback(wireless_replay_.get());
    facade_->setInertialSensorCallback(inertial_replay_.get());
    facade_->setBleAdHocCallback(wireless_replay_.get());
    registered_ = true;

    analytics_manager_ = facade_->getAnalyticsManager();
    Current::data_capture_id = data_capture_id_;
    DataCaptureStream::resetReplayClock();
    end_of_data_capture_ = std::make_unique<EndOfDataCapture>();

    applyDeviceType();

    // The end reports of this pass wait for the lock, so the pass cannot complete before all three run.
    ground_truth_replay_->initialize(facade_, package_);
    wireless_replay_->initialize(facade_, package_);
    inertial_replay_->initialize(facade_, package_);
    return true;
}

void DataCaptureManager::applyDeviceType() {
    switch (DeveloperParams::device_type) {
        case Common::DEVICE_ANDROID:
            Current::device_type = Common::DEVICE_ANDROID;
            Current::setWifiThrottleMode(THROTTLED);
            return;
        case Common::DEVICE_IOS:
            Current::device_type = Common::DEVICE_IOS;
            Current::setWifiThrottleMode(UNKNOWN_THROTTLE);
            return;
        default:
            break;
    }
    if (package_.has_operatingsystem()) {
        if (package_.operatingsystem() == CalibrationProto::DEVICE_TYPE_ANDROID) {
            Current::device_type = Common::DEVICE_ANDROID;
        } else if (package_.operatingsystem() == CalibrationProto::DEVICE_TYPE_IOS) {
            Current::device_type = Common::DEVICE_IOS;
        }
    }
    if (package_.has_osversion()) {
        Current::os_version_code = package_.osversion();
        Current::initWifiThrottleByOsVersion();
    } else if (package_.has_operatingsystemversioncodeint() && package_.operatingsystemversioncodeint() > 0) {
        Current::os_version_code = std::to_string(package_.operatingsystemversioncodeint());
        Current::initWifiThrottleByOsVersion();
    }
}

void DataCaptureManager::notifyEndOfDataCapture_signals(bool completed) { onStreamEnded(completed, true); }

void DataCaptureManager::notifyEndOfDataCapture_sensors(bool completed) { onStreamEnded(completed, false); }

void DataCaptureManager::onStreamEnded(bool completed, bool signals) {
    MutexLock lock(mutex_);
    if (!completed) cancelled_ = true;
    if (tearing_down_ || end_of_data_capture_ == nullptr) return;
    if (signals) {
        end_of_data_capture_->setSignalsEnded();
    } else {
        end_of_data_capture_->setSensorsEnded();
    }
    checkCompleteLocked();
}

void DataCaptureManager::checkDataCaptureComplete() {
    MutexLock lock(mutex_);
    checkCompleteLocked();
}

void DataCaptureManager::checkCompleteLocked() {
    debugLog.v("%s calling checkDataCaptureComplete", kLogTag);
    if (tearing_down_ || end_of_data_capture_ == nullptr || !end_of_data_capture_->isComplete()) return;

    if (AlgorithmParams::record_cpp_internal_state.load()) {
        CppInternalStateManager* const internalState = CppInternalStateManager::getInstance();
        if (cancelled_) {
            debugLog.d("%s skipped cppInternalState->sendPackage due to being cancelled", kLogTag);
        } else {
            internalState->sendPackage();
        }
        internalState->clear();
    }
    const bool recordAnalytics = AlgorithmParams::record_analytics.load() && analytics_manager_ != nullptr;
    if (recordAnalytics) {
        if (cancelled_) {
            debugLog.d("%s skipped analytics->sendPackage due to being cancelled", kLogTag);
        } else {
            analytics_manager_->sendPackage();
        }
        analytics_manager_->stopAnalyticsCollection();
    }

    if (loop_.load()) {
        debugLog.d("%s VelnoraStatus: Looping", kLogTag);
        end_of_data_capture_->reset();
        DataCaptureStream::resetReplayClock();
        wireless_replay_->restart();
        inertial_replay_->restart();
        ground_truth_replay_->restart();
        if (recordAnalytics) analytics_manager_->startAnalyticsCollection();
    } else {
        debugLog.d("%s VelnoraStatus: Complete", kLogTag);
        end_of_data_capture_.reset();
    }
}

void DataCaptureManager::prepareReplays() {
    ground_truth_replay_->prepare(nullptr, package_);
    wireless_replay_->prepare(nullptr, package_);
    inertial_replay_->prepare(nullptr, package_);
}

bool DataCaptureManager::isRunning() const {
    MutexLock lock(mutex_);
    return end_of_data_capture_ != nullptr;
}

}  // namespace VelnoraCpp
