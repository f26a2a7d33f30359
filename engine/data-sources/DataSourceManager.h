#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/interfaces/IDataSourceConfigChangeListener.h"
#include "engine/data-sources/interfaces/IDataSourceEvents.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/interfaces/IDataSourceSwigBridge.h"
#include "engine/utils/tools/SerialExecutionQueueProvider.h"

namespace VelnoraCpp {

class AssistedPositioningDataManager;
class BackgroundDataManager;
class BleAdHocDataManager;
class BleRssDataManager;
class GpsCellularDataManager;
class IDetermineZone;
class IVelnoraManagers;
class SensorDataManager;
class WifiConnectivityDataManager;
class WifiRssDataManager;

// The engine's intake hub. It owns one intake manager per source family, forwards every sample the facade
// feeds in (IDataSourceEvents) and every registration (IDataSourceListeners) to the manager of that family,
// and decides which platform sources run: each new data-source configuration is compared with the one in
// force, and one start or stop request per changed source is posted to the manager's queue, which makes it
// on the platform face (IDataSourceSwigBridge).
//
// Threads: feed and registration calls run synchronously on the caller's thread (the owned managers say
// which of them post to a queue of their own); `onDataSourceConfigChange` runs on the hub's thread and only
// posts, so platform requests reach the host one at a time on this manager's queue, in a fixed order.
// Callers stop feeding before they destroy the manager. The bridge is borrowed and outlives the manager.
class DataSourceManager : public IDataSourceListeners,
                          public IDataSourceEvents,
                          public IDataSourceConfigChangeListener,
                          private SerialExecutionQueueProvider {
  public:
    static constexpr char kLogTag[] = "DataSourceManager:";

    // Builds the eight intake managers (sensor, Wi-Fi scan, BLE scan, connectivity, location, background,
    // assisted positioning, BLE peer). `managers` (may be null) and `bridge` (may be null: no platform
    // request is then made) are borrowed.
    DataSourceManager(IVelnoraManagers* managers, IDataSourceSwigBridge* bridge);
    // Stops and empties the queue first, so that no request task outlives the managers it uses, then
    // releases the managers in construction order. Asks the host for nothing.
    ~DataSourceManager() override;

    DataSourceManager(const DataSourceManager&) = delete;
    DataSourceManager& operator=(const DataSourceManager&) = delete;

    // Hands the zone resolver (borrowed; null allowed) to the location intake.
    void setDetermineZone(IDetermineZone* resolver);

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

    // --- IDataSourceConfigChangeListener

    // Compares `config` with the configuration in force and posts one start/stop request per changed
    // source; false (nothing posted, nothing changed) for a null config, no bridge or a manager being
    // destroyed, and false when a changed source has no manager to take it.
    bool onDataSourceConfigChange(const DataSourceConfig* config) override;

    // --- ISignalDataSourceListeners

    void registerRawGpsCellularListener(IRawGpsCellularListener* listener) override;
    void unRegisterRawGpsCellularListener(IRawGpsCellularListener* listener) override;
    std::optional<RawGpsCellularFix> latestRawGpsCellularFix() const override;
    void registerWifiConnectivityListener(IRawWifiConnectivity* listener) override;
    void unRegisterWifiConnectivityListener(IRawWifiConnectivity* listener) override;
    void registerWifiDataListener(IRawWifiRssListener* listener) override;
    void unRegisterWifiDataListener(IRawWifiRssListener* listener) override;
    void registerThrottleStatusListener(IThrottleStatusListener* listener) override;
    void unRegisterThrottleStatusListener(IThrottleStatusListener* listener) override;
    void registerBleDataListener(IRawBleRssListener* listener) override;
    void unRegisterBleDataListener(IRawBleRssListener* listener) override;
    void registerCoreLocationEstimateIOSListener(ICoreLocationEstimateIOSListener* listener) override;
    void unRegisterCoreLocationEstimateIOSListener(ICoreLocationEstimateIOSListener* listener) override;

    // --- ISensorDataSourceListeners, ISensorDataSourceSamplingFreqListeners

    void registerSensorDataListener(const SensorDataListeningState& state) override;
    void unRegisterSensorDataListener(IRawSensorListener* listener) override;
    void registerSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener* listener) override;
    void unRegisterSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener* listener) override;
    std::optional<float> getSensorSamplingFreq(Common::SensorType type) override;

    // --- IForegroundBackgroundDataSourceListeners

    void registerImmediateBackgroundListener(OnImmediateBackgroundListener* listener) override;
    void unRegisterImmediateBackgroundListener(OnImmediateBackgroundListener* listener) override;
    void registerSustainedBackgroundListener(OnSustainedBackgroundListener* listener) override;
    void unRegisterSustainedBackgroundListener(OnSustainedBackgroundListener* listener) override;

    // --- IBleAdHocDataSourceListeners

    void registerBleAdHocDataListener(IRawBleAdHocEventListener* listener) override;
    void unRegisterBleAdHocDataListener(IRawBleAdHocEventListener* listener) override;

    // --- IAssistedPositioningRequests, IAssistedPositioningDataSourceListeners

    void requestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request) override;
    void requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) override;
    void registerAssistedZoneChangeConfirmationListener(IAssistedZoneChangeConfirmation* listener) override;
    void unRegisterAssistedZoneChangeConfirmationListener(IAssistedZoneChangeConfirmation* listener) override;
    void registerAssistedFloorSelectionListener(IAssistedFloorSelection* listener) override;
    void unRegisterAssistedFloorSelectionListener(IAssistedFloorSelection* listener) override;
    void registerAssistedSelectedNearbyEntityListener(IAssistedSelectedNearbyEntity* listener) override;
    void unRegisterAssistedSelectedNearbyEntityListener(IAssistedSelectedNearbyEntity* listener) override;
    void registerAssistedSelectedCurrentLocationListener(IAssistedSelectedCurrentLocation* listener) override;
    void unRegisterAssistedSelectedCurrentLocationListener(
        IAssistedSelectedCurrentLocation* listener) override;
    void registerAssistedPositioningDataSourceRequestEvents(
        IAssistedPositioningDataSourceRequestEvents* listener) override;
    void unRegisterAssistedPositioningDataSourceRequestEvents(
        IAssistedPositioningDataSourceRequestEvents* listener) override;

    // --- IDataSourceEvents

    void onWifiDataEvent(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                         double time_ms) override;
    void updateThrottleStatus(ThrottleMode mode) override;
    void onBleDataEvent(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan,
                        double time_ms) override;
    void onWifiConnectivityUpdate(std::shared_ptr<const WifiConnectivityState> state) override;
    void onGpsCellularDataEvent(double time_ms, std::shared_ptr<const LatLng> position,
                                float accuracy) override;
    void onGpsCellularDataEvent(double time_ms, std::shared_ptr<const LatLng> position, float accuracy,
                                int32_t level) override;
    void addSensorData(const SensorData& sample) override;
    void onForeground() override;
    void onBackground() override;
    void onBleAdHocDataReady(const BleAdHocProp& properties, const uint8_t* data, uint64_t length) override;
    void onAssistedPositioningEvent(const AssistedPositioningEvent& event) override;

  private:
    // Whether the proximity-UUID list of `next` differs from that of `current`.
    static bool uuidListChanged(const SignalDataSourceConfig& current, const SignalDataSourceConfig& next);
    // Posts one platform request, tagged `tag`, on the queue.
    void postRequest(const char* tag, std::function<void()> request);

    IDataSourceSwigBridge* const bridge_;
    // Owned intake managers, in construction order; each is null only if its construction failed. Written
    // by the constructor and the destructor only.
    std::unique_ptr<SensorDataManager> sensorDataManager_;
    std::unique_ptr<WifiRssDataManager> wifiRssDataManager_;
    std::unique_ptr<BleRssDataManager> bleRssDataManager_;
    std::unique_ptr<WifiConnectivityDataManager> wifiConnectivityDataManager_;
    std::unique_ptr<GpsCellularDataManager> gpsCellularDataManager_;
    std::unique_ptr<BackgroundDataManager> backgroundDataManager_;
    std::unique_ptr<AssistedPositioningDataManager> assistedPositioningDataManager_;
    std::unique_ptr<BleAdHocDataManager> bleAdHocDataManager_;
    // The configuration last applied; read and written only by `onDataSourceConfigChange`, which the hub
    // calls under its own lock.
    DataSourceConfig currentConfig_;
    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
