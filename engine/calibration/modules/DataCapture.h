#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/calibration/modules/CalibrationContainer.h"
#include "engine/calibration/modules/ICalibrationMode.h"
#include "engine/data-sources/ble-ad-hoc/IRawBleAdHocEventListener.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/signals/gps-cellular/ICoreLocationEstimateIOSListener.h"
#include "engine/data-sources/signals/gps-cellular/IRawGpsCellularListener.h"
#include "engine/data-sources/signals/wifi-connectivity/IRawWifiConnectivity.h"
#include "engine/data-sources/signals/wireless-rss/IRawBleRssListener.h"
#include "engine/data-sources/signals/wireless-rss/IRawWifiRssListener.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

class IDataSourceListeners;

// The free data-capture recording (calibration type 3): everything the intake delivers (Wi-Fi and
// beacon scans, fixes, the connected access point, sensor samples, peer advertisements and the
// platform's indoor fixes) goes into one data-capture package, with the surveyor's ground-truth marks
// and note. It listens from construction to `stopRecording` or destruction, and again from each start;
// what it hears before a start, or after `processData` until the next start, is dropped.
//
// Threads: the listener operations run on the intake's threads, the session operations on the
// calibration manager's queue; every container access goes through the holder's `sync`.
class DataCapture : public ICalibrationMode,
                    private IRawBleRssListener,
                    private IRawWifiRssListener,
                    private IRawGpsCellularListener,
                    private IRawWifiConnectivity,
                    private IRawSensorListener,
                    private IRawBleAdHocEventListener,
                    private ICoreLocationEstimateIOSListener {
  public:
    static constexpr char kLogTag[] = "DataCapture";

    // Registers with `dataSources` (borrowed, may be null) at once.
    explicit DataCapture(IDataSourceListeners* dataSources);
    // Marks the mode as being destroyed, then unregisters.
    ~DataCapture() override;

    DataCapture(const DataCapture&) = delete;
    DataCapture& operator=(const DataCapture&) = delete;

    // A new data-capture package for `propertyId` with the engine's session and user, started now; then
    // listens again.
    void start(int32_t propertyId, CalibrationCallback* callback) override;
    void stopRecording() override;
    HashMap<int32_t, ByteArray> processData() override;
    void setGroundTruth(const std::vector<std::shared_ptr<GroundTruthEvent>>& events) override;
    // The package keeps the last note.
    void addDescription(const std::string& description) override;

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

  private:
    void onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan, double time) override;
    void onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                      double time) override;
    void onRawGpsCellular(const MercatorTime& fix, std::optional<int32_t> floorNumber) override;
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) override;
    void onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) override;
    void onRawSensorData(const SensorData& sample) override;
    void onBleAdHocReScan() override {}
    void onRawBleAdHocEvent(std::shared_ptr<const BleAdHoc> packet,
                            std::shared_ptr<const ByteArray> bytes) override;

    void registerListeners();
    void unRegisterListeners();
    // Runs `use` on the container inside the holder's lock.
    template <typename Use>
    void withContainer(Use use);

    int32_t propertyId_ = -1;
    IDataSourceListeners* const dataSources_;
    ThreadSafe<CalibrationContainer> container_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
