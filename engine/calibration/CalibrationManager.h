#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/swig-bridge/CalibrationCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class BuildingDataCal;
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
// The recording mode is the data capture (mode 3), the one the bridge starts.
//
// Threads: construction, registration and `getDataSourceEvents` run on the facade's thread. Every
// session operation posts a task of priority 0 on the manager's queue ("CalibrationManager:"), in call
// order; `start` and `processData` wait for theirs. The receivers are called on the queue's thread.
class CalibrationManager : private SerialExecutionQueueProvider, public Observable<CalibrationCallback> {
  public:
    static constexpr char kLogTag[] = "CalibrationManager:";
    static constexpr char kTaskStart[] = "1312";
    static constexpr char kTaskInit[] = "1412312";
    static constexpr char kTaskStopRecording[] = "23413";
    static constexpr char kTaskProcessData[] = "4543";
    static constexpr char kTaskClearCalibrationMode[] = "54333";
    static constexpr char kTaskGroundTruth[] = "6534";
    static constexpr char kTaskDescription[] = "54332";

    // The recording modes a start can ask for.
    enum CalibrationMode : int32_t {
        BY_PATH = 2,
        DATA_CAPTURE = 3,
    };

    // `facade` (borrowed, may be null) supplies the manager registry and the platform face of the intake.
    explicit CalibrationManager(VelnoraPositioningCpp* facade);
    // Marks the manager as being destroyed, drops the waiting tasks, then releases the mode before the
    // hub and the intake it listens to.
    ~CalibrationManager() override;

    CalibrationManager(const CalibrationManager&) = delete;
    CalibrationManager& operator=(const CalibrationManager&) = delete;

    // The intake's event face (the facade's feed target in calibration mode), or null.
    IDataSourceEvents* getDataSourceEvents() const;
    bool isBeingDestroyed() const { return beingDestroyed_.load(); }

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

    IVelnoraManagers* const managers_;
    NetworkManager* const networkManager_;
    std::unique_ptr<DataSourceManager> intake_;
    std::unique_ptr<DataProcessingManager> hub_;
    // The rest is touched only by the queue's tasks.
    int32_t propertyId_ = -1;
    HashMap<int32_t, BuildingDataCal> buildingCalibrationData_;
    std::shared_ptr<ICalibrationMode> mode_;
    std::unique_ptr<DataProcessingConfig> currentConfig_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
