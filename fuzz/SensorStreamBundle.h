// The intake's registration face for the sensor-stream fuzz target: it keeps the raw-sensor listeners that
// register with it, with their sensor types, so that the target can hand samples to them directly,
// bypassing the intake's own checks. Every other registration is accepted and ignored.
#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"

namespace VelnoraCpp::fuzz {

// Registration, removal and delivery all work on one vector without a lock, so calls from
// different threads must not overlap. A listener has to be registered before a sample is delivered
// to receive it, because samples are passed straight on and not kept for later.
class SensorStreamBundle : public IDataSourceListeners {
  public:
    // The answer never changes, so a caller that asks gets no warning of teardown; the bundle has
    // to outlive everything that may still call it.
    bool isBeingDestroyed() const override { return false; }

    // Hands the sample to every listener registered for its type, on the calling thread.
    void deliver(const SensorData& sample) const {
        // Walks the live vector in registration order. A listener must not register or unregister
        // from inside its callback, since that would change the vector under this loop.
        for (const auto& [listener, state] : listeners_) {
            // The test is made per entry, so a listener registered twice for the sample's type is
            // called twice.
            if (state.contains(sample.getSensorType())) listener->onRawSensorData(sample);
        }
    }

    void registerSensorDataListener(const SensorDataListeningState& state) override {
        // Entries are appended without a check for duplicates or null, and deliver calls through
        // the pointer unchecked, so the state must carry a real listener. The entry holds its own
        // copy of the state, so the caller's reference is not needed afterwards.
        listeners_.emplace_back(state.getRawSensorListener(), state);
    }
    void unRegisterSensorDataListener(IRawSensorListener* listener) override {
        // Matches by address and drops every entry of that listener, so one call undoes repeated
        // registrations. An unknown pointer removes nothing, and the remaining entries keep their
        // order.
        std::erase_if(listeners_, [listener](const auto& entry) { return entry.first == listener; });
    }

    // From here on the pointers are dropped at once, so the matching removals have nothing to
    // undo.
    void registerRawGpsCellularListener(IRawGpsCellularListener*) override {}
    void unRegisterRawGpsCellularListener(IRawGpsCellularListener*) override {}
    void registerWifiConnectivityListener(IRawWifiConnectivity*) override {}
    void unRegisterWifiConnectivityListener(IRawWifiConnectivity*) override {}
    void registerWifiDataListener(IRawWifiRssListener*) override {}
    void unRegisterWifiDataListener(IRawWifiRssListener*) override {}
    void registerThrottleStatusListener(IThrottleStatusListener*) override {}
    void unRegisterThrottleStatusListener(IThrottleStatusListener*) override {}
    void registerBleDataListener(IRawBleRssListener*) override {}
    void unRegisterBleDataListener(IRawBleRssListener*) override {}
    void registerCoreLocationEstimateIOSListener(ICoreLocationEstimateIOSListener*) override {}
    void unRegisterCoreLocationEstimateIOSListener(ICoreLocationEstimateIOSListener*) override {}
    void registerSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener*) override {}
    void unRegisterSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener*) override {}
    // No rate is given for any sensor type, even one with a registered listener, so callers must
    // cope with an empty result.
    std::optional<float> getSensorSamplingFreq(Common::SensorType) override { return std::nullopt; }
    void registerImmediateBackgroundListener(OnImmediateBackgroundListener*) override {}
    void unRegisterImmediateBackgroundListener(OnImmediateBackgroundListener*) override {}
    void registerSustainedBackgroundListener(OnSustainedBackgroundListener*) override {}
    void unRegisterSustainedBackgroundListener(OnSustainedBackgroundListener*) override {}
    void registerBleAdHocDataListener(IRawBleAdHocEventListener*) override {}
    void unRegisterBleAdHocDataListener(IRawBleAdHocEventListener*) override {}
    // The request is released on return and nothing here answers it.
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

  private:
    // The listener pointers are not owned: each listener must unregister before it is destroyed,
    // or a later deliver would call a dead object.
    std::vector<std::pair<IRawSensorListener*, SensorDataListeningState>> listeners_;
};

}  // namespace VelnoraCpp::fuzz
