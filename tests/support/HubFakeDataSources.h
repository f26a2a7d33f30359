#pragma once

// A stand-in for the intake's registration face: it keeps the sensor, rate and sustained-background
// registrations and hands samples to the registered sensor listeners synchronously, as the intake does on
// its feeding thread, without thinning or validation. It also keeps the radio registrations (raw Wi-Fi
// and BLE scans, connectivity, platform fixes, peer packets, platform location estimates, throttle
// status), which a test reads with `listeners<T>()` and calls itself. The assisted-positioning and
// immediate-background registrations are accepted and ignored. Any thread may call any operation.

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/data-sources/background/OnSustainedBackgroundListener.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/data-sources/signals/gps-cellular/IRawGpsCellularListener.h"

namespace VelnoraCpp::TestSupport {

class HubFakeDataSources : public IDataSourceListeners {
  public:
    bool isBeingDestroyed() const override { return beingDestroyed.load(); }

    // Calls every listener registered for the sample's type, in registration order, on this thread.
    void feed(const SensorData& sample) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (IRawSensorListener* listener : sensorListeners_[sample.getSensorType()]) {
            listener->onRawSensorData(sample);
        }
    }
    // The listeners registered for `type`, in registration order, for callers that deliver samples
    // themselves (a benchmark that must not time this stand-in's lock).
    std::vector<IRawSensorListener*> sensorListeners(Common::SensorType type) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = sensorListeners_.find(type);
        return found == sensorListeners_.end() ? std::vector<IRawSensorListener*>() : found->second;
    }
    // The number of listeners registered for `type`.
    size_t sensorListenerCount(Common::SensorType type) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = sensorListeners_.find(type);
        return found == sensorListeners_.end() ? 0 : found->second.size();
    }
    size_t rateListenerCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return rateListeners_.size();
    }
    size_t sustainedBackgroundListenerCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sustainedBackgroundListeners_.size();
    }

    void registerSensorDataListener(const SensorDataListeningState& state) override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Common::SensorType type : state.getSensorTypes()) {
            addOnce(sensorListeners_[type], state.getRawSensorListener());
        }
    }
    void unRegisterSensorDataListener(IRawSensorListener* listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [type, listeners] : sensorListeners_) remove(listeners, listener);
    }
    void registerSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener* listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        addOnce(rateListeners_, listener);
    }
    void unRegisterSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener* listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        remove(rateListeners_, listener);
    }
    std::optional<float> getSensorSamplingFreq(Common::SensorType /*type*/) override { return std::nullopt; }
    void registerSustainedBackgroundListener(OnSustainedBackgroundListener* listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        addOnce(sustainedBackgroundListeners_, listener);
    }
    void unRegisterSustainedBackgroundListener(OnSustainedBackgroundListener* listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        remove(sustainedBackgroundListeners_, listener);
    }

#define VL_FAKE_KEEP(Register, UnRegister, Type)                          \
    void Register(Type* listener) override {                              \
        std::lock_guard<std::mutex> lock(mutex_);                         \
        addOnce(std::get<std::vector<Type*>>(radioListeners_), listener); \
    }                                                                     \
    void UnRegister(Type* listener) override {                            \
        std::lock_guard<std::mutex> lock(mutex_);                         \
        remove(std::get<std::vector<Type*>>(radioListeners_), listener);  \
    }
    VL_FAKE_KEEP(registerRawGpsCellularListener, unRegisterRawGpsCellularListener, IRawGpsCellularListener)
    // What `latestRawGpsCellularFix` answers; set by a test.
    void setLatestRawGpsCellularFix(std::optional<RawGpsCellularFix> fix) {
        std::lock_guard<std::mutex> lock(mutex_);
        latestRawFix_ = std::move(fix);
    }
    std::optional<RawGpsCellularFix> latestRawGpsCellularFix() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return latestRawFix_;
    }
    VL_FAKE_KEEP(registerWifiConnectivityListener, unRegisterWifiConnectivityListener, IRawWifiConnectivity)
    VL_FAKE_KEEP(registerWifiDataListener, unRegisterWifiDataListener, IRawWifiRssListener)
    VL_FAKE_KEEP(registerThrottleStatusListener, unRegisterThrottleStatusListener, IThrottleStatusListener)
    VL_FAKE_KEEP(registerBleDataListener, unRegisterBleDataListener, IRawBleRssListener)
    VL_FAKE_KEEP(registerCoreLocationEstimateIOSListener, unRegisterCoreLocationEstimateIOSListener,
                 ICoreLocationEstimateIOSListener)
    VL_FAKE_KEEP(registerBleAdHocDataListener, unRegisterBleAdHocDataListener, IRawBleAdHocEventListener)
#undef VL_FAKE_KEEP

    // The radio listeners of type T registered now, in registration order (T is one of the listener
    // interfaces above).
    template <typename T>
    std::vector<T*> listeners() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::get<std::vector<T*>>(radioListeners_);
    }

    void registerImmediateBackgroundListener(OnImmediateBackgroundListener*) override {}
    void unRegisterImmediateBackgroundListener(OnImmediateBackgroundListener*) override {}
    void requestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest>) override {}
    void requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList>) override {}
    void registerAssistedZoneChangeConfirmationListener(IAssistedZoneChangeConfirmation*) override {}
    void unRegisterAssistedZoneChangeConfirmationListener(IAssistedZoneChangeConfirmation*) override {}
    void registerAssistedFloorSelectionListener(IAssistedFloorSelection*) override {}
    void unRegisterAssistedFloorSelectionListener(IAssistedFloorSelection*) override {}
    void registerAssistedSelectedNearbyEntityListener(IAssistedSelectedNearbyEntity*) override {}
    void unRegisterAssistedSelectedNearbyEntityListener(IAssistedSelectedNearbyEntity*) override {}
    void registerAssistedSelectedCurrentLocationListener(IAssistedSelectedCurrentLocation*) override {}
    void unRegisterAssistedSelectedCurrentLocationListener(IAssistedSelectedCurrentLocation*) override {}
    void registerAssistedPositioningDataSourceRequestEvents(
        IAssistedPositioningDataSourceRequestEvents*) override {}
    void unRegisterAssistedPositioningDataSourceRequestEvents(
        IAssistedPositioningDataSourceRequestEvents*) override {}

    // Makes `isBeingDestroyed` true, as the intake's destructor does first.
    std::atomic<bool> beingDestroyed{false};

  private:
    template <typename T>
    static void addOnce(std::vector<T*>& listeners, T* listener) {
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    template <typename T>
    static void remove(std::vector<T*>& listeners, T* listener) {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }

    mutable std::mutex mutex_;
    std::map<Common::SensorType, std::vector<IRawSensorListener*>> sensorListeners_;
    std::vector<ISensorSamplingFreqListener*> rateListeners_;
    std::vector<OnSustainedBackgroundListener*> sustainedBackgroundListeners_;
    std::tuple<std::vector<IRawGpsCellularListener*>, std::vector<IRawWifiConnectivity*>,
               std::vector<IRawWifiRssListener*>, std::vector<IThrottleStatusListener*>,
               std::vector<IRawBleRssListener*>, std::vector<ICoreLocationEstimateIOSListener*>,
               std::vector<IRawBleAdHocEventListener*>>
        radioListeners_;
    std::optional<RawGpsCellularFix> latestRawFix_;
};

}  // namespace VelnoraCpp::TestSupport
