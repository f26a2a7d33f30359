#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/calibration/models/CalibrationHex.h"
#include "engine/core/Common.h"
#include "engine/network/mqtt/IMqttListener.h"
#include "engine/swig-bridge/CalibrationCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class BuildingCalibrationHexs;
class BuildingDataCal;
class CalibrationHexUpdateDTO;
class FloorHeatMap;
class IMercatorZone;
class MqttClient;
class DataProcessingConfig;
class DataProcessingManager;
class DataSourceManager;
class ICalibrationMode;
class IDataSourceEvents;
class IVelnoraManagers;
class NetworkManager;
class VelnoraPositioningCpp;

// The engine side of calibration mode: one calibration session at a time, recorded by a recording mode
// from the manager's own intake (fed by the facade in calibration mode instead of the service manager's)
// and its processing hub, and handed, with the property, to the host's calibration receivers kept in
// the observable. A session starts for a property whose buildings have calibration data in the map data;
// the start switches the calibration's sources and processing on, the stop switches them off again.
//
// The recording is a data capture (mode 3, the one the bridge starts) or a walk along a given path
// (mode 2).
//
// Surveying devices share coverage: each processing applies the hexagons heard since the last one
// (`addToHexUpdate`) to the building's calibration hexes and, when an MQTT broker is set (MqttParams),
// publishes them as a hex-score update; updates of other devices that arrive are applied as well. With
// no broker host set, no MQTT client is made and nothing is exchanged.
//
// Threads: construction, registration and `getDataSourceEvents` run on the facade's thread. Every
// session operation posts a task of priority 0 on the manager's queue ("CalibrationManager:"), in call
// order; `start`, `processData` and `getFloorCalibrationHeatMap` wait for theirs. The receivers are
// called on the queue's thread; `onMqttMessage` runs on the MQTT client's delivery thread and only reads
// the update before posting it.
class CalibrationManager : private SerialExecutionQueueProvider,
                           public Observable<CalibrationCallback>,
                           private IMqttListener {
  public:
    static constexpr char kLogTag[] = "CalibrationManager:";
    static constexpr char kTaskStart[] = "1312";
    static constexpr char kTaskInit[] = "1412312";
    static constexpr char kTaskStopRecording[] = "23413";
    static constexpr char kTaskProcessData[] = "4543";
    static constexpr char kTaskClearCalibrationMode[] = "54333";
    static constexpr char kTaskGroundTruth[] = "6534";
    static constexpr char kTaskDescription[] = "54332";
    static constexpr char kTaskTagId[] = "6563";
    static constexpr char kTaskMacAddress[] = "5563";
    static constexpr char kTaskPath[] = "8754";
    static constexpr char kTaskHeatMap[] = "7423";
    static constexpr char kTaskAddToHexUpdate[] = "545219";
    static constexpr char kTaskApplyUpdate[] = "2312";
    // The hex-score topic, followed by the engine's system and API version digits.
    static constexpr char kTopicPrefix[] = "calibration-hex-score-updates-";

    // The recording modes a start can ask for.
    enum CalibrationMode : int32_t {
        BY_PATH = 2,
        DATA_CAPTURE = 3,
    };

    // `facade` (borrowed, may be null) supplies the manager registry and the platform face of the intake.
    explicit CalibrationManager(VelnoraPositioningCpp* facade);
    // Marks the manager as being destroyed, stops the MQTT client, drops the waiting tasks, then
    // releases the mode before the hub and the intake it listens to.
    ~CalibrationManager() override;

    CalibrationManager(const CalibrationManager&) = delete;
    CalibrationManager& operator=(const CalibrationManager&) = delete;

    // The intake's event face (the facade's feed target in calibration mode), or null.
    IDataSourceEvents* getDataSourceEvents() const;
    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

    // Outside the engine's calibration mode: false at once. Otherwise asks the analytics session manager
    // to send the session record, loads the property's building calibration data (`init`), then starts a
    // recording of `mode` and waits: true when a recording runs. False, with the stop configuration
    // applied, when the property is unknown, none of its buildings has calibration data, or `mode` names
    // no recording this manager makes.
    bool start(int32_t propertyId, int32_t mode);
    // "1412312": for a property other than the current one, makes it the engine's current property (no
    // building or floor), takes its scale factors and keeps the calibration data of each of its buildings
    // (asking the host for the buildings' calibration hexes). Data of an earlier property stays.
    void init(int32_t propertyId);
    // "23413": the recording stops listening (keeping what it recorded); the stop configuration applies.
    void stopRecording();
    // "4543", waited for: hands the recording's package to every receiver with the property, when there
    // is a recording, it has a package and the property is valid; logs why not otherwise.
    void processData();
    // "54333": drops the recording; the processing configuration is kept.
    void clearCalibrationMode();
    // "6534": the marks of a JSON array of ground-truth objects go to the recording. Text that is not a
    // non-empty JSON array is logged as an error and changes nothing.
    void setGroundTruth(const std::string& json);
    // "54332": the recording's note.
    void addDescription(const std::string& description);
    // "6563" / "5563": kept, and given to the recording now and to every later one.
    void setTagId(const std::string& tagId);
    void setDeviceMacAddress(const std::string& macAddress);
    // "8754": the positions of a JSON array go to the recording as the path to walk. Text that is not a
    // list of positions is logged as an error and changes nothing.
    void setCalibrationPath(const std::string& json);
    // "7423", waited for: the heat map of the floor's calibration hexes, or null when the floor's
    // building or the floor has none.
    std::shared_ptr<FloorHeatMap> getFloorCalibrationHeatMap(int32_t floorId);
    // Waited for: the floor's Wi-Fi and BLE scan counts at the hexagon (x, y), as the record of that
    // hexagon; counts 0 when the floor has no calibration hexes or does not hold the hexagon.
    CalibrationHex getCalibrationHex(int32_t floorId, int32_t x, int32_t y);
    // "545219": one more scan of `rssType` at the point, for the next hex-score update. Nothing when the
    // point is gone by then, or its floor has no calibration hexes.
    void addToHexUpdate(std::shared_ptr<const IMercatorZone> point, Common::RssType rssType);
    // A hex-score update from the MQTT topic: read, and applied on the queue ("2312") unless it is this
    // device's own. Other topics and unreadable updates are only logged.
    void onMqttMessage(const std::string& topic, const std::string& message) override;

    // The topic of hex-score updates.
    const std::string& getTopic() const { return topic_; }
    // The user id this device puts into its updates (a hash of the engine's user id).
    const std::string& getSharedUserId() const { return sharedUserId_; }
    // Whether an MQTT client was made (a broker host is set).
    bool hasMqttClient() const { return mqttClient_ != nullptr; }

    // What a calibration runs: the property with the Wi-Fi, BLE, sensor, satellite and connectivity
    // sources and dead reckoning switched on.
    static std::unique_ptr<DataProcessingConfig> getDataProcessingConfig_Start(int32_t propertyId);
    // What runs between calibrations: satellite-fix processing only.
    static std::unique_ptr<DataProcessingConfig> getDataProcessingConfig_Stop();

  private:
    // Stores `config` as the current configuration and hands it to the hub. On the queue.
    void applyConfiguration(std::unique_ptr<DataProcessingConfig> config);
    // Hands each receiver its own copy of the package. On the queue.
    void sendPackage(int32_t propertyId, const HashMap<int32_t, ByteArray>& package);
    // The calibration hexes of the building, or null. On the queue.
    std::shared_ptr<BuildingCalibrationHexs> getBuildingCalibrationHexes(int32_t buildingId) const;
    // Applies the hexes gathered since the last call and publishes them. On the queue.
    void sendUpdateCalHexes();
    // Adds the update's counts to the buildings' hexes; unknown floors are skipped. On the queue.
    void updateCalHexesInternal(const CalibrationHexUpdateDTO& update);

    IVelnoraManagers* const managers_;
    NetworkManager* const networkManager_;
    std::unique_ptr<DataSourceManager> intake_;
    std::unique_ptr<DataProcessingManager> hub_;
    // The rest is touched only by the queue's tasks.
    int32_t propertyId_ = -1;
    HashMap<int32_t, BuildingDataCal> buildingCalibrationData_;
    std::shared_ptr<ICalibrationMode> mode_;
    std::unique_ptr<DataProcessingConfig> currentConfig_;
    std::shared_ptr<CalibrationHexUpdateDTO> hexUpdate_;
    std::string tagId_;
    std::string deviceMacAddress_;
    // Set at construction, then only read.
    std::string sharedUserId_;
    std::string topic_;
    std::vector<std::string> topics_;
    std::unique_ptr<MqttClient> mqttClient_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
