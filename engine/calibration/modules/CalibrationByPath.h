#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/calibration/modules/CalibrationContainer.h"
#include "engine/calibration/modules/ICalibrationMode.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/signals/gps-cellular/IRawGpsCellularListener.h"
#include "engine/data-sources/signals/wifi-connectivity/IRawWifiConnectivity.h"
#include "engine/data-sources/signals/wireless-rss/IRawBleRssListener.h"
#include "engine/data-sources/signals/wireless-rss/IRawWifiRssListener.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

class CalibrationManager;
class IDataProcessingListeners;
class IDataSourceListeners;

// The by-path recording (calibration type 2): the surveyor walks an expected path, and the recording
// keeps the Wi-Fi and beacon scans, fixes, connectivity changes, sensor samples and detected steps,
// with the path, a tag id and the device's MAC address. It listens from construction to
// `stopRecording` or destruction; what it hears outside a recording is dropped.
//
// Threads: the listener operations run on the intake's and the hub's threads, the session operations
// on the calibration manager's queue; every container access goes through the holder's `sync`.
class CalibrationByPath : public ICalibrationMode,
                          private IRawBleRssListener,
                          private IRawWifiRssListener,
                          private IRawGpsCellularListener,
                          private IRawWifiConnectivity,
                          private IRawSensorListener,
                          private RealTimeStepListener {
  public:
    static constexpr char kLogTag[] = "CalibrationByPath:";

    // Registers with `dataSources` and, for steps, `dataProcessing` (both borrowed, may be null) at
    // once. `manager` is not kept.
    CalibrationByPath(CalibrationManager* manager, IDataSourceListeners* dataSources,
                      IDataProcessingListeners* dataProcessing);
    // Marks the mode as being destroyed, then unregisters.
    ~CalibrationByPath() override;

    CalibrationByPath(const CalibrationByPath&) = delete;
    CalibrationByPath& operator=(const CalibrationByPath&) = delete;

    // A new by-path package for `propertyId` with the engine's session and user, started now, with the
    // stored tag id and MAC address.
    void start(int32_t propertyId, CalibrationCallback* callback) override;
    void stopRecording() override;
    HashMap<int32_t, ByteArray> processData() override;
    void setPath(const std::vector<std::shared_ptr<Position>>& positions) override;
    // Kept for the next start; the running recording is not changed.
    void setTagId(const std::string& tagId) override;
    void setDeviceMacAddress(const std::string& macAddress) override;

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

  private:
    void onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan, double time) override;
    void onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                      double time) override;
    void onRawGpsCellular(const MercatorTime& fix, std::optional<int32_t> floorNumber) override;
    void onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) override;
    void onRawSensorData(const SensorData& sample) override;
    void onRealTimeStep(std::shared_ptr<const Step> step) override;

    void registerListeners();
    void unRegisterListeners();
    template <typename Use>
    void withContainer(Use use);

    int32_t propertyId_ = -1;
    IDataSourceListeners* const dataSources_;
    IDataProcessingListeners* const dataProcessing_;
    ThreadSafe<CalibrationContainer> container_;
    // Touched on the manager's queue only.
    std::string tagId_;
    std::string deviceMacAddress_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
