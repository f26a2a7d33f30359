/*
 * Runs calibration recordings on a serial queue and keeps the hex scan counts of the property's
 * buildings in step with other devices over MQTT. Starting a session first queues the loading of
 * the property, then builds a recording mode that listens to the intake while the hub gets a
 * matching configuration. Processing takes the mode's package, hands it to the callbacks and
 * flushes the hex records gathered meanwhile: they are added to the local counts, published and
 * cleared. Updates from other devices arrive on the MQTT client's thread and join the same queue.
 * The mode, the building data and the pending hex records are used by queued tasks, which is what
 * keeps them consistent without a lock here.
 */
#include "engine/calibration/modules/CalibrationManager.h"

#include <optional>
#include <utility>

#include "engine/analytics/AnalyticsSessionManager.h"
#include "engine/calibration/events/GroundTruthEventVector.h"
#include "engine/calibration/models/BuildingCalibrationHexs.h"
#include "engine/calibration/models/CalibrationHexUpdateDTO.h"
#include "engine/calibration/modules/CalibrationByPath.h"
#include "engine/calibration/modules/DataCapture.h"
#include "engine/calibration/modules/ICalibrationMode.h"
#include "engine/core/Current.h"
#include "engine/core/PositioningMode.h"
#include "engine/core/Version.h"
#include "engine/core/models/PositionVector.h"
#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/core/params/MqttParams.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/database/NetworkManager.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/models/building/FloorHeatMap.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/network/mqtt/MqttClient.h"
#include "engine/service/DataProcessingManager.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The engine's SDK mode while it runs calibration sessions.
constexpr int32_t kSdkModeCalibration = 2;

}  // namespace

// A null facade leaves the manager without a network manager and an intake, and the hub is then
// built on null sources. The MQTT client exists only when a host is configured; without it, hex
// updates stay on this device.
CalibrationManager::CalibrationManager(VelnoraPositioningCpp* facade)
    : SerialExecutionQueueProvider(kLogTag),
      managers_(facade),
      networkManager_(facade != nullptr ? facade->getNetworkManager() : nullptr) {
    if (managers_ != nullptr) {
        intake_ = std::make_unique<DataSourceManager>(facade, static_cast<IDataSourceSwigBridge*>(facade));
    }
    // The hub gets plain pointers to the intake, so the intake has to exist first and be released
    // last.
    hub_ = std::make_unique<DataProcessingManager>(intake_.get(), intake_.get(), nullptr);
    sharedUserId_ = CalibrationHexUpdateDTO::sharedUserId(Current::user_id.get());
    hexUpdate_ = std::make_shared<CalibrationHexUpdateDTO>(sharedUserId_);
    // The versions are appended without a separator: integer versions 2 and 7 give the prefix
    // followed by "27". Messages are accepted only on exactly this topic, so devices exchange
    // counts only when their topics match.
    topic_ =
        kTopicPrefix + std::to_string(Version::system_version()) + std::to_string(Version::api_version());
    topics_ = {topic_};
    Current::setPositioningMode(MODE_CALIBRATION);
    const MqttSettings mqtt = MqttParams::get();
    if (!mqtt.host.empty()) {
        mqttClient_ = std::make_unique<MqttClient>(mqtt.host, mqtt.port, topics_,
                                                   MqttClientOptions::fromSettings(mqtt));
        // Registered last because onMqttMessage reads the topic and the shared user id, both set
        // above.
        mqttClient_->registerObserver(this);
    }
}

// The teardown order matters: first the source of new tasks, then the queue, then the objects
// those tasks use.
CalibrationManager::~CalibrationManager() {
    beingDestroyed_.store(true);
    // The client's delivery thread calls into the manager: it ends before anything else goes.
    if (mqttClient_ != nullptr) mqttClient_->unRegisterObserver(this);
    mqttClient_.reset();
    // Queued tasks capture this manager, so the queue has to stop before the members they work on
    // are released.
    getExecutor()->stopAndEmptyQueue(false);
    currentConfig_.reset();
    // The mode listens to the intake: it unregisters while the intake still exists. The hub's stages
    // are registered with the intake too: they go next.
    mode_.reset();
    hub_.reset();
    intake_.reset();
}

// The manager keeps ownership of the returned intake; it is null when the manager was built
// without a facade.
IDataSourceEvents* CalibrationManager::getDataSourceEvents() const { return intake_.get(); }

// Waits for its task and returns true only when a mode was built. The task reads the property id
// and building data that init's task writes, so init has to be queued first.
bool CalibrationManager::start(int32_t propertyId, int32_t mode) {
    debugLog.d("%s start", kLogTag);
    if (Current::sdk_mode.load() != kSdkModeCalibration || isBeingDestroyed()) return false;
    AnalyticsSessionManager* const session =
        managers_ != nullptr ? managers_->getAnalyticsSessionManager() : nullptr;
    if (session != nullptr) session->sendAnalyticsSession();
    init(propertyId);
    const std::optional<bool> started = getExecutor()->enqueueAndWait(kTaskStart, [this, mode] {
        // Every refusal also drops the previous recording, so a failed start leaves no mode
        // behind.
        if (MapDataManager::getInstance()->getPropertyInfo(propertyId_) == nullptr) {
            debugLog.d("%s Start Calibration Failed due to null property_info", kLogTag);
            mode_.reset();
            return false;
        }
        if (buildingCalibrationData_.size() == 0) {
            debugLog.d("%s Start Calibration Failed due to no building calibration data", kLogTag);
            mode_.reset();
            return false;
        }
        // The new recording replaces the previous one, whose destruction unregisters it.
        if (mode == BY_PATH) {
            debugLog.d("%s Start CalibrationMode::BY_PATH", kLogTag);
            // The new mode is constructed before the assignment releases the old one, so for a
            // moment both exist.
            mode_ = std::make_shared<CalibrationByPath>(this, intake_.get(), hub_.get());
        } else if (mode == DATA_CAPTURE) {
            debugLog.d("%s Start CalibrationMode::DATA_CAPTURE", kLogTag);
            mode_ = std::make_shared<DataCapture>(intake_.get());
        } else {
            // An unknown mode value ends the previous recording, applies the stop configuration
            // and makes the start return false.
            mode_.reset();
        }
        const bool result = mode_ != nullptr;
        if (mode_ != nullptr) {
            // The tag id and MAC address may have been set before this mode existed; the stored
            // values are handed over before recording starts.
            mode_->setTagId(tagId_);
            mode_->setDeviceMacAddress(deviceMacAddress_);
        }
        // The hub is configured before the mode starts, so the recording begins with its streams
        // already requested.
        applyConfiguration(result ? getDataProcessingConfig_Start(propertyId_)
                                  : getDataProcessingConfig_Stop());
        if (mode_ != nullptr) mode_->start(propertyId_, nullptr);
        return result;
    });
    // No value means the task gave no result, which counts as a failed start.
    return started.value_or(false);
}

// Switches the engine to another property in a queued task. Repeating the current id returns at
// once, so nothing is requested again and the loaded counts stay.
void CalibrationManager::init(int32_t propertyId) {
    getExecutor()->enqueueWork(
        kTaskInit,
        [this, propertyId] {
            if (propertyId == propertyId_) return;
            propertyId_ = propertyId;
            // Another property's buildings must not let a session start without calibration data.
            buildingCalibrationData_.clear();
            Current::property_id.store(propertyId);
            // The old building and floor belong to the previous property, so both go back to -1,
            // meaning none.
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
                // Only buildings that yield data enter the map, so a size of 0 means there is
                // nothing to calibrate against, and start refuses.
                if (std::shared_ptr<BuildingDataCal> data = mapData->getOrDownloadBuildingDataCal(buildingId))
                    buildingCalibrationData_.set(buildingId, std::move(data));
            }
        },
        SerialExecutionQueue::CRITICAL);
}

// The mode is kept after stopping, because processData still has to collect its package. The mode
// stops before the hub's configuration is switched.
void CalibrationManager::stopRecording() {
    debugLog.d("%s stopRecording", kLogTag);
    getExecutor()->enqueueWork(
        kTaskStopRecording,
        [this] {
            if (mode_ != nullptr) mode_->stopRecording();
            applyConfiguration(getDataProcessingConfig_Stop());
        },
        SerialExecutionQueue::CRITICAL);
}

// Waits, so the package has been passed on when the call returns. The hex records are flushed on
// either path, even when there is no mode or no package to send.
void CalibrationManager::processData() {
    getExecutor()->enqueueAndWait(kTaskProcessData, [this] {
        debugLog.d("%s processData", kLogTag);
        if (mode_ == nullptr) {
            debugLog.d("%s package not sent (due to no calibration mode)", kLogTag);
            sendUpdateCalHexes();
            return true;
        }
        const HashMap<int32_t, ByteArray> package = mode_->processData();
        // A package needs at least one entry and a positive property id: one entry for property 12
        // is sent, the same entry for property 0 or -1 is not.
        if (package.size() == 0 || propertyId_ <= 0) {
            debugLog.d("%s did not send package (due to no zone or data)", kLogTag);
        } else {
            sendPackage(propertyId_, package);
        }
        sendUpdateCalHexes();
        return true;
    });
}

// The package is captured by reference, so the callbacks must be finished when broadcast returns;
// a callback that needs the bytes later has to copy them.
void CalibrationManager::sendPackage(int32_t propertyId, const HashMap<int32_t, ByteArray>& package) {
    debugLog.d("%s sendPackage", kLogTag);
    broadcast(
        [propertyId, &package](CalibrationCallback& callback) { callback.sendPackage(propertyId, package); });
}

// Drops the recording without processing it, so no package is sent. Pending hex records are not
// part of the mode: they stay until the next processData.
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

// The JSON is parsed inside the task, not on the caller's thread, so a parse failure is only
// logged and the caller is not told. Text that fails to parse leaves the mode's marks untouched.
void CalibrationManager::setGroundTruth(const std::string& json) {
    debugLog.d("%s setGroundTruth: %s", kLogTag, json.c_str());
    getExecutor()->enqueueWork(
        kTaskGroundTruth,
        [this, json] {
            GroundTruthEventVector marks;
            if (!marks.deserialize(json)) {
                debugLog.e("%s setGroundTruth failed due to failed ground_truth deserializing", kLogTag);
                return;
            }
            if (mode_ != nullptr) mode_->setGroundTruth(marks.getEvents());
        },
        SerialExecutionQueue::CRITICAL);
}

// Unlike the tag id and MAC address, the text is not stored here: without a mode it is dropped and
// a later recording does not get it.
void CalibrationManager::addDescription(const std::string& description) {
    getExecutor()->enqueueWork(
        kTaskDescription,
        [this, description] {
            if (mode_ != nullptr) mode_->addDescription(description);
        },
        SerialExecutionQueue::CRITICAL);
}

// The value is stored as well as passed on, so it also reaches recordings started later.
void CalibrationManager::setTagId(const std::string& tagId) {
    getExecutor()->enqueueWork(
        kTaskTagId,
        [this, tagId] {
            tagId_ = tagId;
            if (mode_ != nullptr) mode_->setTagId(tagId_);
        },
        SerialExecutionQueue::CRITICAL);
}

// Stored in the same way as the tag id, for the current mode and later ones.
void CalibrationManager::setDeviceMacAddress(const std::string& macAddress) {
    getExecutor()->enqueueWork(
        kTaskMacAddress,
        [this, macAddress] {
            deviceMacAddress_ = macAddress;
            if (mode_ != nullptr) mode_->setDeviceMacAddress(deviceMacAddress_);
        },
        SerialExecutionQueue::CRITICAL);
}

// Handled like the ground truth: parsed in the task, logged on failure, and dropped when there is
// no mode.
void CalibrationManager::setCalibrationPath(const std::string& json) {
    debugLog.d("%s setCalibrationPath: %s", kLogTag, json.c_str());
    getExecutor()->enqueueWork(
        kTaskPath,
        [this, json] {
            PositionVector positions;
            if (!positions.deserialize(json)) {
                debugLog.e("%s setCalibrationPath failed due to failed position_vector_json deserializing",
                           kLogTag);
                return;
            }
            if (mode_ != nullptr) mode_->setPath(positions.getPositions());
        },
        SerialExecutionQueue::CRITICAL);
}

// Goes from floor to building to that building's hexes to the floor's hexes, and waits for the
// result. Null comes back when a step finds nothing or the task gives no result.
std::shared_ptr<FloorHeatMap> CalibrationManager::getFloorCalibrationHeatMap(int32_t floorId) {
    debugLog.d("%s getFloorCalibrationHeatMap, fId: %d", kLogTag, floorId);
    // The return type is spelled out because the lambda returns both nullptr and a shared pointer,
    // from which no common type can be deduced.
    const auto heatMap =
        getExecutor()->enqueueAndWait(kTaskHeatMap, [this, floorId]() -> std::shared_ptr<FloorHeatMap> {
            const int32_t buildingId = MapDataManager::getInstance()->getBuildingIdByFloorId(floorId);
            const std::shared_ptr<BuildingCalibrationHexs> hexes = getBuildingCalibrationHexes(buildingId);
            if (hexes == nullptr) {
                debugLog.d("%s floor_cal_hexes is still nullptr (%d)", kLogTag, floorId);
                return nullptr;
            }
            const std::shared_ptr<FloorCalibrationHexs> floor = hexes->getFloorCalibrationHexs(floorId);
            if (floor == nullptr) {
                debugLog.d("%s floor_cal_hexes is nullptr (%d)", kLogTag, floorId);
                return nullptr;
            }
            // The hexes' own ids: during a calibration the engine's current building is -1.
            return floor->getFloorHeatMap(hexes->getPropertyId(), hexes->getBuildingId());
        });
    return heatMap.value_or(nullptr);
}

// A floor without hexes answers with zero counts, so the caller cannot tell it from a hex that has
// had no scans. Pending records are not included until processData flushes them.
CalibrationHex CalibrationManager::getCalibrationHex(int32_t floorId, int32_t x, int32_t y) {
    const HexCube hex(x, y);
    const auto counts = getExecutor()->enqueueAndWait("counts", [this, floorId, hex] {
        const std::shared_ptr<BuildingCalibrationHexs> hexes =
            getBuildingCalibrationHexes(MapDataManager::getInstance()->getBuildingIdByFloorId(floorId));
        const std::shared_ptr<FloorCalibrationHexs> floor =
            hexes != nullptr ? hexes->getFloorCalibrationHexs(floorId) : nullptr;
        if (floor == nullptr)
            return CalibrationHex(floorId, hex.getXIdx(), hex.getYIdx(), hex.getZIdx(), 0, 0);
        return CalibrationHex(floorId, hex.getXIdx(), hex.getYIdx(), hex.getZIdx(),
                              static_cast<int32_t>(floor->getWifiCount(hex)),
                              static_cast<int32_t>(floor->getBleCount(hex)));
    });
    return counts.value_or(CalibrationHex(floorId, hex.getXIdx(), hex.getYIdx(), hex.getZIdx(), 0, 0));
}

// Only gathers a record; the floor's counts change when sendUpdateCalHexes applies it. A point
// whose building, floor or grid is not loaded adds nothing.
void CalibrationManager::addToHexUpdate(std::shared_ptr<const IMercatorZone> point, Common::RssType rssType) {
    if (point == nullptr || hexUpdate_ == nullptr) return;
    // The queued task does not keep the point alive: if its owners release it before the task
    // runs, the scan is not counted.
    std::weak_ptr<const IMercatorZone> weakPoint = point;
    getExecutor()->enqueueWork(
        kTaskAddToHexUpdate,
        [this, weakPoint = std::move(weakPoint), rssType] {
            const std::shared_ptr<const IMercatorZone> located = weakPoint.lock();
            if (located == nullptr) return;
            const std::shared_ptr<BuildingCalibrationHexs> hexes =
                getBuildingCalibrationHexes(located->getBuildingId());
            if (hexes == nullptr) return;
            const std::shared_ptr<FloorCalibrationHexs> floor =
                hexes->getFloorCalibrationHexs(located->getFloorId());
            if (floor == nullptr) return;
            const std::shared_ptr<HexGridParams> grid = floor->getHexGridParams();
            if (grid == nullptr) return;
            // The hex depends on the floor's own grid, so the position cannot be converted before
            // that floor has been found.
            const HexCube hex = located->toHexCube(*grid);
            // Each record carries this scan alone, so that applying it, here and on other devices, adds
            // exactly one scan to whatever those devices already counted.
            const int32_t wifi = rssType == Common::RSS_WIFI ? 1 : 0;
            // A WiFi scan gives the pair 1 and 0, a BLE scan 0 and 1, so one record never counts
            // for both.
            const int32_t ble = rssType == Common::RSS_BLE ? 1 : 0;
            hexUpdate_->addCalibrationHex(CalibrationHex(located->getFloorId(), hex.getXIdx(), hex.getYIdx(),
                                                         hex.getZIdx(), wifi, ble));
        },
        SerialExecutionQueue::CRITICAL);
}

// Reads the map that init's task clears and refills, so it is called from queued tasks. Null means
// the building has no calibration data.
std::shared_ptr<BuildingCalibrationHexs> CalibrationManager::getBuildingCalibrationHexes(
    int32_t buildingId) const {
    const std::shared_ptr<BuildingDataCal> data = buildingCalibrationData_.get(buildingId);
    return data != nullptr ? data->getBuildingCalibrationHexs() : nullptr;
}

// Applies the records locally before publishing, because the copy coming back from the broker is
// ignored. They are then cleared whether or not they were published, so the next flush cannot
// count them again.
void CalibrationManager::sendUpdateCalHexes() {
    if (hexUpdate_ == nullptr || hexUpdate_->getCalibrationHexes().empty()) return;
    debugLog.d("%s sendUpdateCalHexs", kLogTag);
    updateCalHexesInternal(*hexUpdate_);
    const std::string json = hexUpdate_->serialize();
    if (mqttClient_ != nullptr && !json.empty()) mqttClient_->publish(topic_, json);
    hexUpdate_->clearCalibrationHexes();
}

// Serves both this device's records and those received. Each hex is looked up by its own floor, so
// one from a building that is not loaded is skipped while the rest still apply.
void CalibrationManager::updateCalHexesInternal(const CalibrationHexUpdateDTO& update) {
    MapDataManager* const mapData = MapDataManager::getInstance();
    for (const CalibrationHex& hex : update.getCalibrationHexes()) {
        const std::shared_ptr<BuildingCalibrationHexs> hexes =
            getBuildingCalibrationHexes(mapData->getBuildingIdByFloorId(hex.getFloorId()));
        if (hexes != nullptr) hexes->updateCalHex(hex);
    }
}

// Runs on the client's delivery thread. Topic, format and sender are checked here, and only the
// change to the counts is queued, because the building data belongs to the queue.
void CalibrationManager::onMqttMessage(const std::string& topic, const std::string& message) {
    // The message comes from other devices: its size is logged, not its text.
    debugLog.d("%s onMqttMessage", kLogTag);
    debugLog.d("%s topic: %s", kLogTag, topic.c_str());
    debugLog.d("%s message: %d bytes", kLogTag, static_cast<int>(message.size()));
    if (topic != topic_) {
        debugLog.d("%s onMqttMessage: received message from unknown topic: %s", kLogTag, topic.c_str());
        return;
    }
    auto update = std::make_shared<CalibrationHexUpdateDTO>();
    if (!update->deserialize(message)) {
        debugLog.d("%s CalibrationHexUpdateDTO JSON is in wrong format", kLogTag);
        return;
    }
    // This device's own update, coming back from the broker, was applied when it was sent.
    if (update->getUserId() == sharedUserId_) return;
    // The shared pointer moves into the task, which keeps the parsed update alive after this
    // method returns.
    getExecutor()->enqueueWork(
        kTaskApplyUpdate, [this, update = std::move(update)] { updateCalHexesInternal(*update); },
        SerialExecutionQueue::CRITICAL);
}

// The hub receives a plain pointer, so the manager holds the configuration in a member instead of
// letting it end with the call.
void CalibrationManager::applyConfiguration(std::unique_ptr<DataProcessingConfig> config) {
    currentConfig_ = std::move(config);
    if (hub_ != nullptr) hub_->onDataProcessingConfigChange(currentConfig_.get());
}

// Requests every stream a recording can draw on, whichever mode was chosen, and adds dead
// reckoning.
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

// Sets no property and requests none of the recording sources; only GPS and cellular processing is
// switched on.
std::unique_ptr<DataProcessingConfig> CalibrationManager::getDataProcessingConfig_Stop() {
    return DataProcessingConfig::Builder().setProcessGpsCellular(true).build();
}

}  // namespace VelnoraCpp
