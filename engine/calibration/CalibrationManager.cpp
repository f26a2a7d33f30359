/*
 * Runs calibration sessions: it loads a property's building calibration data, records sensor input
 * through a calibration mode and hands the resulting package to the registered callbacks. Public
 * calls post tasks to one serial queue, and those tasks share the current property, the loaded
 * building data, the active mode and the configuration, so none of these has a lock here. The
 * usual order is start, then stopRecording, then processData, then clearCalibrationMode, with
 * ground truth and descriptions added while a mode exists. start and processData wait for their
 * task, while the other session calls return at once.
 */
#include "engine/calibration/CalibrationManager.h"

#include <optional>
#include <utility>

#include "engine/analytics/AnalyticsSessionManager.h"
#include "engine/calibration/DataCapture.h"
#include "engine/calibration/ICalibrationMode.h"
#include "engine/calibration/events/GroundTruthEventVector.h"
#include "engine/core/Current.h"
#include "engine/core/PositioningMode.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/database/NetworkManager.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/service/DataProcessingManager.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The engine's SDK mode while it runs calibration sessions.
constexpr int32_t kSdkModeCalibration = 2;

}  // namespace

// A null facade is accepted: no intake is created, the hub receives null pointers in its place,
// and the network manager stays null, which is why later uses of these members are guarded.
CalibrationManager::CalibrationManager(VelnoraPositioningCpp* facade)
    : SerialExecutionQueueProvider(kLogTag),
      managers_(facade),
      networkManager_(facade != nullptr ? facade->getNetworkManager() : nullptr) {
    if (managers_ != nullptr) {
        intake_ = std::make_unique<DataSourceManager>(facade, static_cast<IDataSourceSwigBridge*>(facade));
    }
    hub_ = std::make_unique<DataProcessingManager>(intake_.get(), intake_.get(), nullptr);
    Current::setPositioningMode(MODE_CALIBRATION);
}

CalibrationManager::~CalibrationManager() {
    // The flag goes up first so that start and clearCalibrationMode refuse new work. The queue is
    // then stopped before any member is released, because its tasks capture `this` and use those
    // members.
    beingDestroyed_.store(true);
    getExecutor()->stopAndEmptyQueue(false);
    currentConfig_.reset();
    // The mode listens to the intake: it unregisters while the intake still exists. The hub's stages
    // are registered with the intake too: they go next.
    mode_.reset();
    hub_.reset();
    intake_.reset();
}

// The manager keeps ownership, so the pointer must not outlive it. It is null when the manager was
// built without a facade.
IDataSourceEvents* CalibrationManager::getDataSourceEvents() const { return intake_.get(); }

// Returns true only when a recording mode was created and started. Outside calibration mode it
// returns false before touching the analytics session or the queue.
bool CalibrationManager::start(int32_t propertyId, int32_t mode) {
    debugLog.d("%s start", kLogTag);
    if (Current::sdk_mode.load() != kSdkModeCalibration || isBeingDestroyed()) return false;
    AnalyticsSessionManager* const session =
        managers_ != nullptr ? managers_->getAnalyticsSessionManager() : nullptr;
    if (session != nullptr) session->sendAnalyticsSession();
    // init only queues its work, and the start task is queued behind it. With start(7,
    // DATA_CAPTURE), init sets propertyId_ to 7 first, and the start task then reads 7 from the
    // member, together with the building data loaded for it.
    init(propertyId);
    const std::optional<bool> started = getExecutor()->enqueueAndWait(kTaskStart, [this, mode] {
        if (MapDataManager::getInstance()->getPropertyInfo(propertyId_) == nullptr) {
            debugLog.d("%s Start Calibration Failed due to null property_info", kLogTag);
            // Dropping the mode on a failed start keeps a later processData from sending the
            // previous recording as if it belonged to this session.
            mode_.reset();
            return false;
        }
        if (buildingCalibrationData_.size() == 0) {
            debugLog.d("%s Start Calibration Failed due to no building calibration data", kLogTag);
            mode_.reset();
            return false;
        }
        if (mode == DATA_CAPTURE) {
            debugLog.d("%s Start CalibrationMode::DATA_CAPTURE", kLogTag);
            // The new recording replaces the previous one, whose destruction unregisters it.
            mode_ = std::make_shared<DataCapture>(intake_.get());
        } else {
            // The by-path recording is not made by this manager: such a start records nothing.
            mode_.reset();
        }
        const bool result = mode_ != nullptr;
        // The configuration is applied before the mode starts, so the hub has already been told
        // which sources to use when recording begins. Without a mode the stop configuration is
        // applied instead.
        applyConfiguration(result ? getDataProcessingConfig_Start(propertyId_)
                                  : getDataProcessingConfig_Stop());
        if (mode_ != nullptr) mode_->start(propertyId_, nullptr);
        return result;
    });
    // An empty optional means the task gave no result, which counts as a failed start.
    return started.value_or(false);
}

void CalibrationManager::init(int32_t propertyId) {
    getExecutor()->enqueueWork(
        kTaskInit,
        [this, propertyId] {
            // Repeating the current property is a no-op, so a second session on it reuses the
            // building data already held.
            if (propertyId == propertyId_) return;
            propertyId_ = propertyId;
            Current::property_id.store(propertyId);
            // The building and floor belong to the previous property, so both go back to -1 until
            // they are set again.
            Current::building_id.store(-1);
            Current::floor_id.store(-1);
            debugLog.d("%s init property_id: %d", kLogTag, propertyId);
            MapDataManager* const mapData = MapDataManager::getInstance();
            const std::shared_ptr<PropertyInfo> info = mapData->getPropertyInfo(propertyId);
            if (info == nullptr) return;
            Current::map_to_real_scf.store(info->getMapToReal());
            Current::real_to_map_scf.store(info->getRealToMap());
            for (const auto& [buildingId, building] : info->getBuildingInfoMap()) {
                // Whether the host can fetch the hexes does not decide the session.
                if (networkManager_ != nullptr) networkManager_->downloadBuildingCalibrationHexs(buildingId);
                // A building without calibration data gets no entry. The start task relies on
                // this, since it takes an empty map as a reason to refuse.
                if (std::shared_ptr<BuildingDataCal> data = mapData->getOrDownloadBuildingDataCal(buildingId))
                    buildingCalibrationData_.set(buildingId, std::move(data));
            }
        },
        SerialExecutionQueue::CRITICAL);
}

void CalibrationManager::stopRecording() {
    debugLog.d("%s stopRecording", kLogTag);
    getExecutor()->enqueueWork(
        kTaskStopRecording,
        [this] {
            // The mode is stopped but kept, because processData still has to read the recording
            // from it.
            if (mode_ != nullptr) mode_->stopRecording();
            applyConfiguration(getDataProcessingConfig_Stop());
        },
        SerialExecutionQueue::CRITICAL);
}

void CalibrationManager::processData() {
    // Waiting here means the callbacks have been invoked, or the package skipped, by the time the
    // task finishes. The task's return value carries no outcome: it is true in both cases.
    getExecutor()->enqueueAndWait(kTaskProcessData, [this] {
        debugLog.d("%s processData", kLogTag);
        if (mode_ == nullptr) {
            debugLog.d("%s package not sent (due to no calibration mode)", kLogTag);
            return true;
        }
        const HashMap<int32_t, ByteArray> package = mode_->processData();
        // Nothing is sent for an empty package or for a property id of 0 or less.
        if (package.size() == 0 || propertyId_ <= 0) {
            debugLog.d("%s did not send package (due to no zone or data)", kLogTag);
        } else {
            sendPackage(propertyId_, package);
        }
        return true;
    });
}

void CalibrationManager::sendPackage(int32_t propertyId, const HashMap<int32_t, ByteArray>& package) {
    debugLog.d("%s sendPackage", kLogTag);
    broadcast(
        [propertyId, &package](CalibrationCallback& callback) { callback.sendPackage(propertyId, package); });
}

void CalibrationManager::clearCalibrationMode() {
    if (isBeingDestroyed()) return;
    getExecutor()->enqueueWork(
        kTaskClearCalibrationMode,
        [this] {
            debugLog.d("%s clearCalibrationMode", kLogTag);
            mode_.reset();
        },
        SerialExecutionQueue::CRITICAL);
}

void CalibrationManager::setGroundTruth(const std::string& json) {
    debugLog.d("%s setGroundTruth: %s", kLogTag, json.c_str());
    getExecutor()->enqueueWork(
        kTaskGroundTruth,
        [this, json] {
            // The marks are parsed in full before the mode sees them, so text that fails to parse
            // leaves the mode's existing marks untouched.
            GroundTruthEventVector marks;
            if (!marks.deserialize(json)) {
                debugLog.e("%s setGroundTruth failed due to failed ground_truth deserializing", kLogTag);
                return;
            }
            if (mode_ != nullptr) mode_->setGroundTruth(marks.getEvents());
        },
        SerialExecutionQueue::CRITICAL);
}

void CalibrationManager::addDescription(const std::string& description) {
    getExecutor()->enqueueWork(
        kTaskDescription,
        [this, description] {
            if (mode_ != nullptr) mode_->addDescription(description);
        },
        SerialExecutionQueue::CRITICAL);
}

void CalibrationManager::applyConfiguration(std::unique_ptr<DataProcessingConfig> config) {
    // The manager owns the configuration and the hub gets a plain pointer, which stays valid only
    // until the next call replaces it or the manager is destroyed.
    currentConfig_ = std::move(config);
    if (hub_ != nullptr) hub_->onDataProcessingConfigChange(currentConfig_.get());
}

std::unique_ptr<DataProcessingConfig> CalibrationManager::getDataProcessingConfig_Start(int32_t propertyId) {
    return DataProcessingConfig::Builder()
        .setPropertyId(propertyId)
        .setSourceWifiRss(true)
        .setSourceBleRss(true)
        .setSourceSensors(true)
        .setProcessDeadReckoning(true)
        .setSourceGpsCellular(true)
        .setSourceWifiConnectivity(true)
        .build();
}

std::unique_ptr<DataProcessingConfig> CalibrationManager::getDataProcessingConfig_Stop() {
    return DataProcessingConfig::Builder().setProcessGpsCellular(true).build();
}

}  // namespace VelnoraCpp
