#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/calibration/events/CalibrationSignalEvent.h"
#include "engine/core/ThrottleMode.h"
#include "engine/data-sources/data-capture/DataCaptureEventList.h"
#include "engine/data-sources/data-capture/DataCaptureStream.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/swig-bridge/BleAdHocCallback.h"
#include "engine/swig-bridge/WirelessCallback.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace CalibrationProto {
class DataCapturePackage;
}  // namespace CalibrationProto

namespace VelnoraCpp {

class DataCaptureManager;
class VelnoraPositioningCpp;

// The signal stream of a data-capture replay. Registered as the facade's wireless and BLE-peer callback,
// it follows the engine's start and stop requests with one listening flag per source, and replays the
// recorded Wi-Fi and BLE scans, satellite fixes, connectivity changes and peer advertisements into the
// facade's feed operations at their recorded moments (on the replay clock), each only while the engine
// listens to its source. A recording without any satellite fix gets two synthetic fixes at its
// property's centroid, so that the engine can find the property.
//
// Threads: the stream task runs on the queue "DataCaptureWireless:" for a whole pass; the listening
// operations (any engine thread, through the facade) only flip atomic flags and never block;
// `initialize` and `restart` run on the manager's threads. The events of a pass are an immutable list
// that the task holds, so a new preparation never changes the list a running task reads.
class DataCaptureWirelessCallback : public WirelessCallback, public BleAdHocCallback {
  public:
    static constexpr char kLogTag[] = "DataCaptureWireless:";
    // Tag of the stream task.
    static constexpr char kTaskStream[] = "1";
    // Sleeps of DataCaptureStream::kOffsetWait for another stream to set the replay clock.
    static constexpr int32_t kOffsetWaits = 4;
    // Accuracy of the synthetic satellite fixes, metres.
    static constexpr float kSyntheticGpsAccuracy = 50.0f;
    // The second synthetic fix goes before the last event lying more than this after the first, ms.
    static constexpr float kSyntheticGpsSpacing_ms = 10000.0f;

    using Events = DataCaptureEventList<CalibrationSignalEvent>::Events;

    // `manager` (borrowed, may be null) hears the end of every pass.
    explicit DataCaptureWirelessCallback(DataCaptureManager* manager);
    // Stops the stream and waits for its task, which still reports its end to the manager.
    ~DataCaptureWirelessCallback() override;

    // ---- The engine's requests (any thread).
    void startListeningGpsCellular() override;
    void startListeningWifi() override;
    void startListeningWifiConnectivity() override;
    void startListeningBle() override;
    // Sets only the UUID-list flag; the list itself is ignored.
    void startListeningBle(std::vector<std::string> proximityUuids) override;
    void stopListeningGpsCellular() override;
    void stopListeningWifi() override;
    void stopListeningWifiConnectivity() override;
    // Clears both BLE flags.
    void stopListeningBle() override;
    // Advertising is not replayed: these three do nothing.
    void startAdvertisingBleAdHoc(char* payload, size_t length) override;
    void stopAdvertisingBleAdHoc() override;
    void onBleAdHocDataReady(BleAdHocProp properties, char* payload, size_t length) override;
    void startListeningBleAdHoc() override;
    void stopListeningBleAdHoc() override;

    // ---- The replay (manager's threads).
    // prepare, then startDataTimer.
    void initialize(VelnoraPositioningCpp* facade, const CalibrationProto::DataCapturePackage& package);
    // Stores `facade` (borrowed, may be null: nothing is delivered then) and rebuilds the events from the
    // package's signal events, with the synthetic fixes when the recording has none; starts nothing.
    void prepare(VelnoraPositioningCpp* facade, const CalibrationProto::DataCapturePackage& package);
    // Posts one stream task over the prepared events.
    void startDataTimer();
    // Runs the stream again over the same events for a new pass, with a cleared Wi-Fi throttle memory.
    void restart();
    // Delivers `event` to the facade when its source is listened to and it carries its content.
    void processSignalEvent(const CalibrationSignalEvent& event);

    // The prepared events, in replay order; empty before the first preparation.
    std::shared_ptr<const Events> getEvents() const { return events_.get(); }
    // A copy of the first recorded fix (or the property's centroid), or a default LatLng when none.
    LatLng getLatestGpsLocation() const;
    // Always false.
    bool isBleListening() const { return false; }
    // Forwards to the facade's updateThrottleStatus.
    void updateThrottleStatus(ThrottleMode mode);

  private:
    // The stream task over `events`.
    void runStream(const std::shared_ptr<const Events>& events);
    // Notes the first signal time and the first recorded fix; without a fix, makes the synthetic ones at
    // the centroid of `propertyId`.
    void setInitialGpsLoc(Events& events, int32_t propertyId);
    // The developer device types' Wi-Fi rules; true when the scan is to be delivered.
    bool passesWifiRules(const CalibrationSignalEvent& event);

    DataCaptureStream stream_;
    DataCaptureManager* const manager_;
    std::atomic<VelnoraPositioningCpp*> facade_{nullptr};
    // Unix ms of the first recorded signal event; 0 until known. Kept across preparations.
    std::atomic<double> firstSignalTime_ms_{0.0};
    std::atomic<bool> gpsCellularListening_{false};
    std::atomic<bool> wifiListening_{false};
    std::atomic<bool> wifiConnectivityListening_{false};
    std::atomic<bool> bleListening_{false};
    std::atomic<bool> bleUuidListening_{false};
    std::atomic<bool> bleAdHocListening_{false};
    // Recorded time of the last Wi-Fi scan let through the throttle; 0 for none in this pass. Used by the
    // stream task, cleared between passes.
    std::atomic<double> lastDeliveredWifiTime_ms_{0.0};
    // The minimum recorded gap between delivered Wi-Fi scans under the developer device type 1, ms.
    const int32_t wifiThrottleInterval_ms_ = 30000;

    DataCaptureEventList<CalibrationSignalEvent> events_;
    // `mutex_` guards the member below it.
    mutable Mutex mutex_;
    // The first recorded fix, or the property's centroid; kept across preparations.
    std::shared_ptr<LatLng> latestGpsLocation_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp
