#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/models/interfaces/IDataProcessingConfigChangeListener.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-sources/interfaces/IDetermineZone.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class BarometerLandmarkProcessingManager;
class BeaconProximityProcessingManager;
class BleAdHocProcessingManager;
class DeadReckoningProcessingManager;
class GpsCellularProcessingManager;
class IDataFusionListeners;
class IDataProcessingManager;
class IDataSourceConfigChangeListener;
class IDataSourceListeners;
class IndoorOutdoorProcessingManager;
class WifiConnectivityProcessingManager;
class WirelessRssLocationProcessingManager;
class WirelessRssSmoothingManager;

// The data-processing hub: it creates, owns, configures and destroys the nine processing stages that
// turn intake data into processed events, and it is where every other module registers for those
// events. A new processing configuration goes first to the intake (which switches its platform sources)
// and then to every stage in creation order.
//
// Threads: the hub has no queue; every operation runs on the caller's thread and each stage works on its
// own queues. Configuration fan-out and destruction exclude each other; registrations, queries and
// `getZone` take no hub lock (the stages' observables lock themselves) and may be called from any
// thread, also by a stage while the hub tears the stages down.
// Ownership: the hub owns the stages; the three constructor arguments are borrowed and must outlive it.
class DataProcessingManager : public IDataProcessingConfigChangeListener,
                              public IDataProcessingListeners,
                              public IDetermineZone {
  public:
    static constexpr char kLogTag[] = "DataProcessingManager:";

    // Creates the nine stages, idle. `dataSourceListeners` and `configListener` are the intake's faces;
    // `dataFusionListeners` may be null (the calibration manager passes null). The indoor/outdoor stage
    // gets the fusion-side building detector.
    DataProcessingManager(IDataSourceListeners* dataSourceListeners,
                          IDataSourceConfigChangeListener* configListener,
                          IDataFusionListeners* dataFusionListeners);
    // Marks the hub as being destroyed and destroys the stages in creation order, logging slow steps.
    ~DataProcessingManager() override;

    DataProcessingManager(const DataProcessingManager&) = delete;
    DataProcessingManager& operator=(const DataProcessingManager&) = delete;

    // Hands the sources part of `config` (borrowed for the call) to the intake, then the whole to every
    // living stage in creation order, even after a refusal. True only when the intake and every living
    // stage accepted it; false for a null configuration, without an intake, or once teardown has begun.
    bool onDataProcessingConfigChange(const DataProcessingConfig* config) override;

    // The indoor/outdoor stage's zone of `point` (map metres, borrowed) on the floor of ordinal `level`;
    // null when that stage or the hub is gone or being destroyed.
    std::shared_ptr<IZone> getZone(const IMercator* point, int32_t level) override;

    // Registration: each adds (or removes) the borrowed listener on the observable of the stage that
    // serves it; nothing happens when that stage is gone or being destroyed. Once the hub's teardown has
    // begun registrations are dropped, while unregistrations still reach the stages that live.
    void registerBeaconProximityListener(OnBeaconProximityListener* listener) override;
    void unRegisterBeaconProximityListener(OnBeaconProximityListener* listener) override;
    void registerBleAdHocListener(BleAdHocLocationListener* listener) override;
    void unRegisterBleAdHocListener(BleAdHocLocationListener* listener) override;
    void registerStepListener(RealTimeStepListener* listener) override;
    void unRegisterStepListener(RealTimeStepListener* listener) override;
    void registerIsMovingListener(IsMovingListener* listener) override;
    void unRegisterIsMovingListener(IsMovingListener* listener) override;
    void registerPlacementChangeListener(IPlacementChangeListener* listener) override;
    void unRegisterPlacementChangeListener(IPlacementChangeListener* listener) override;
    void registerHeadingEstimateListener(OnHeadingEstimateListener* listener) override;
    void unRegisterHeadingEstimateListener(OnHeadingEstimateListener* listener) override;
    void registerTurnDetectedListener(OnTurnDetectedListener* listener) override;
    void unRegisterTurnDetectedListener(OnTurnDetectedListener* listener) override;
    void registerTrajectoryGraphListener(TrajectoryGraphListener* listener) override;
    void unRegisterTrajectoryGraphListener(TrajectoryGraphListener* listener) override;
    void registerFloorChangeListener(IPossibleFloorChangeListener* listener) override;
    void unRegisterFloorChangeListener(IPossibleFloorChangeListener* listener) override;
    void registerRelativeHeightChangeListener(IRelativeHeightChangeListener* listener) override;
    void unRegisterRelativeHeightChangeListener(IRelativeHeightChangeListener* listener) override;
    void registerMagneticDataReadyListener(IMagneticDataReadyListener* listener) override;
    void unRegisterMagneticDataReadyListener(IMagneticDataReadyListener* listener) override;

    // The dead-reckoning stage's answers; empty when that stage or the hub is gone or being destroyed.
    std::optional<HeadingData> getCurPhoneHeading() const override;
    std::optional<StableHeightChangeEvent> getCurTransitionStatus() const override;
    std::optional<FloorChange> getPossibleFloorChangeEvent(
        const StableHeightChangeEvent& event) const override;

    void registerGpsCellularListener(OnGpsCellularEventListener* listener) override;
    void unRegisterGpsCellularListener(OnGpsCellularEventListener* listener) override;
    void registerIndoorOutdoorListener(ILocationStatusChangeListener* listener) override;
    void unRegisterIndoorOutdoorListener(ILocationStatusChangeListener* listener) override;
    void registerNearbyPropertiesBuildingsListener(INearbyPropertiesBuildingsListener* listener) override;
    void unRegisterNearbyPropertiesBuildingsListener(INearbyPropertiesBuildingsListener* listener) override;
    void registerDeltaHeightChangeListener(OnPossibleDeltaHeightEventListener* listener) override;
    void unRegisterDeltaHeightChangeListener(OnPossibleDeltaHeightEventListener* listener) override;
    void registerWifiConnectivityListener(OnWifiConnectivityUpdateListener* listener) override;
    void unRegisterWifiConnectivityListener(OnWifiConnectivityUpdateListener* listener) override;
    void registerSmoothBleListener(IRssSmoothBleListener* listener) override;
    void unRegisterSmoothBleListener(IRssSmoothBleListener* listener) override;
    void registerSmoothWifiListener(IRssSmoothWifiListener* listener) override;
    void unRegisterSmoothWifiListener(IRssSmoothWifiListener* listener) override;
    void registerBleRssPositionListener(IRssBlePositionListener* listener) override;
    void unRegisterBleRssPositionListener(IRssBlePositionListener* listener) override;
    void registerWifiRssPositionListener(IRssWifiPositionListener* listener) override;
    void unRegisterWifiRssPositionListener(IRssWifiPositionListener* listener) override;

    bool isBeingDestroyed() const override { return beingDestroyed.load(); }

    // The name the fan-out log gives a stage: its log tag, or "unknown" when it has none (no tag, an
    // empty tag, or a null stage).
    static std::string stageName(const IDataProcessingManager* stage);

  private:
    // One owned stage. Its pointer is read without a lock by registrations and queries on any thread and
    // emptied before the stage is destroyed, so a stage that calls back into the hub while it or an
    // earlier stage is being destroyed finds an empty slot.
    template <typename Stage>
    class StageSlot {
      public:
        explicit StageSlot(std::unique_ptr<Stage> stage) : stage_(stage.release()) {}
        ~StageSlot() { destroy(); }
        StageSlot(const StageSlot&) = delete;
        StageSlot& operator=(const StageSlot&) = delete;

        // The stage, or null once it is destroyed.
        Stage* get() const { return stage_.load(); }
        // The stage when it exists and is not being destroyed; null otherwise.
        Stage* living() const;
        // Empties the slot, then destroys the stage it held (if any).
        void destroy() { delete stage_.exchange(nullptr); }

      private:
        std::atomic<Stage*> stage_;
    };

    IDataSourceConfigChangeListener* const dataSourceConfigChangeListener;
    StageSlot<WirelessRssSmoothingManager> wirelessRssSmoothingManager;
    StageSlot<GpsCellularProcessingManager> gpsCellularProcessingManager;
    StageSlot<BeaconProximityProcessingManager> beaconProximityProcessManager;
    StageSlot<BleAdHocProcessingManager> bleAdHocProcessManager;
    StageSlot<WifiConnectivityProcessingManager> wifiConnectivityProcessingManager;
    StageSlot<IndoorOutdoorProcessingManager> indoorOutdoorProcessingManager;
    StageSlot<BarometerLandmarkProcessingManager> barometerLandmarkProcessingManager;
    StageSlot<DeadReckoningProcessingManager> deadReckoningProcessingManager;
    StageSlot<WirelessRssLocationProcessingManager> wirelessRssLocationProcessingManager;

    // Held exclusively by the configuration fan-out and the destructor: a fan-out never meets a stage
    // being destroyed, and two fan-outs never interleave.
    SharedMutex configMutex;
    // The nine stages in creation order, as their stage face; emptied when teardown begins.
    std::vector<IDataProcessingManager*> processingManagers VL_GUARDED_BY(configMutex);
    std::atomic<bool> beingDestroyed{false};
};

}  // namespace VelnoraCpp
