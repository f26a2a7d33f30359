#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/swig-bridge/CalibrationCallback.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class DataProcessingConfig;
class DataProcessingManager;
class DataSourceManager;
class IDataSourceEvents;
class IVelnoraManagers;
class VelnoraPositioningCpp;

// The engine side of calibration mode. It owns an intake of its own (fed by the facade in calibration
// mode instead of the service manager's) and a processing hub without fusion listeners, and keeps the
// host's calibration receivers in its observable. The recording modes that fill calibration packages
// come with the calibration work; this form holds the intake, the hub, the receivers and the two
// processing configurations of a calibration.
//
// Threads: construction, registration and `getDataSourceEvents` run on the facade's thread; tasks run on
// the manager's queue ("CalibrationManager:"). The facade feeds the intake from the capture threads.
class CalibrationManager : private SerialExecutionQueueProvider, public Observable<CalibrationCallback> {
  public:
    static constexpr char kLogTag[] = "CalibrationManager:";
    static constexpr char kTaskClearCalibrationMode[] = "54333";

    // `facade` (borrowed, may be null) supplies the manager registry and the platform face of the intake.
    explicit CalibrationManager(VelnoraPositioningCpp* facade);
    ~CalibrationManager() override;

    CalibrationManager(const CalibrationManager&) = delete;
    CalibrationManager& operator=(const CalibrationManager&) = delete;

    // The intake's event face (the facade's feed target in calibration mode), or null.
    IDataSourceEvents* getDataSourceEvents() const;
    // Drops the running recording mode, if any (queued); the processing configuration is kept.
    void clearCalibrationMode();
    bool isBeingDestroyed() const { return beingDestroyed_.load(); }

    // What a calibration runs: the property with the Wi-Fi, BLE, sensor, satellite and connectivity
    // sources and dead reckoning switched on.
    static std::unique_ptr<DataProcessingConfig> getDataProcessingConfig_Start(int32_t propertyId);
    // What runs between calibrations: satellite-fix processing only.
    static std::unique_ptr<DataProcessingConfig> getDataProcessingConfig_Stop();

  private:
    IVelnoraManagers* const managers_;
    std::unique_ptr<DataSourceManager> intake_;
    std::unique_ptr<DataProcessingManager> hub_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
