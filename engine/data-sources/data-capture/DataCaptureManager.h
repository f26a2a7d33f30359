#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/data-sources/data-capture/DataCaptureGroundTruthCallback.h"
#include "engine/data-sources/data-capture/DataCaptureInertialSensorCallback.h"
#include "engine/data-sources/data-capture/DataCaptureWirelessCallback.h"
#include "engine/data-sources/data-capture/EndOfDataCapture.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class PosAnalyticsManager;
class VelnoraPositioningCpp;

// Replays a recorded data-capture package through the facade in place of the host (data-capture mode).
// `start` registers the signal and sensor replays as the facade's wireless, BLE-peer and inertial-sensor
// callbacks, so that the engine's start and stop requests reach them, and starts the three streams; the
// recorded samples then enter the facade's ordinary feed operations at their recorded moments. A pass is
// complete once the signal and the sensor stream have both ended: the internal-state package and the
// positioning analytics package are sent (each when its recording switch is on), and with the loop
// switch on the next pass begins at once.
//
// Threads: the constructor, `start` and the destructor run on the host's thread (through the facade);
// the end reports, and so the completion, run on the worker of the stream that reports last. `mutex_`
// serialises `start`, the end reports and the completion, so the completion runs exactly once per pass
// and never during the manager's teardown. Lock order: `mutex_` before the replays' own locks; the
// completion, which holds it, waits for the ground-truth task, which never takes it.
class DataCaptureManager {
  public:
    static constexpr char kLogTag[] = "DataCaptureManager:";

    // Parses `bytes` into the package (a failure is logged and refuses every later `start`) and creates
    // the three replays. Starts nothing. `facade` is borrowed and may be null (then `start` refuses).
    DataCaptureManager(VelnoraPositioningCpp* facade, int32_t dataCaptureId, ByteArray& bytes, bool loop);
    // Destroys the replays (each waits for its stream task; their end reports then do nothing) and, when
    // they are still the facade's callbacks, unregisters them first.
    virtual ~DataCaptureManager();

    DataCaptureManager(const DataCaptureManager&) = delete;
    DataCaptureManager& operator=(const DataCaptureManager&) = delete;

    // Begins a replay pass; true when one began. False, with an error logged and nothing changed, without
    // a facade, for a package that did not parse, and while a pass runs.
    bool start();
    // A stream's end report: `completed` false marks the replay cancelled (nothing is sent any more);
    // during a pass, notes the stream's end and runs the completion check.
    void notifyEndOfDataCapture_signals(bool completed);
    void notifyEndOfDataCapture_sensors(bool completed);
    // The completion of a pass, once both streams have ended; otherwise nothing.
    void checkDataCaptureComplete();

    // The preparations of the three replays for the package, as `start` makes them, without a facade and
    // without starting any stream or changing the engine's state. For the fuzz target and tests, on a
    // manager that has not started: the replays deliver nothing afterwards.
    void prepareReplays();

    // Whether the constructor's bytes parsed.
    bool isPackageParsed() const { return packageParsed_; }
    // Whether a pass is running.
    bool isRunning() const;
    // The replays, owned by the manager and alive as long as it is.
    DataCaptureWirelessCallback* getWirelessReplay() { return wireless_replay_.get(); }
    DataCaptureInertialSensorCallback* getInertialReplay() { return inertial_replay_.get(); }
    DataCaptureGroundTruthCallback* getGroundTruthReplay() { return ground_truth_replay_.get(); }

  private:
    void onStreamEnded(bool completed, bool signals);
    void checkCompleteLocked() VL_REQUIRES(mutex_);
    // Sets the device type and the Wi-Fi throttle from the developer switch or the package.
    void applyDeviceType();

    VelnoraPositioningCpp* const facade_;
    const int32_t data_capture_id_;
    // Written by the constructor only; read by the replays' preparations.
    CalibrationProto::DataCapturePackage package_;
    bool packageParsed_ = false;
    std::atomic<bool> loop_;
    std::unique_ptr<DataCaptureWirelessCallback> wireless_replay_;
    std::unique_ptr<DataCaptureInertialSensorCallback> inertial_replay_;
    std::unique_ptr<DataCaptureGroundTruthCallback> ground_truth_replay_;

    // `mutex_` guards the members below it.
    mutable Mutex mutex_;
    bool cancelled_ VL_GUARDED_BY(mutex_) = false;
    // Present exactly while a pass runs.
    std::unique_ptr<EndOfDataCapture> end_of_data_capture_ VL_GUARDED_BY(mutex_);
    PosAnalyticsManager* analytics_manager_ VL_GUARDED_BY(mutex_) = nullptr;
    // True once `start` has registered the replays with the facade.
    bool registered_ VL_GUARDED_BY(mutex_) = false;
    // Set first by the destructor: end reports from then on do nothing.
    bool tearing_down_ VL_GUARDED_BY(mutex_) = false;
};

}  // namespace VelnoraCpp
