#pragma once

// The engine's processing as floor and building detection need it end to end, wired as the engine
// wires it: the real intake (DataSourceManager), the dead-reckoning hub (steps, turns, magnetic data,
// floor changes from the barometer), Wi-Fi smoothing and fingerprint positioning, the platform-fix stage
// and, when asked, the indoor/outdoor stage with the real building detector. Every registration of the
// processing bundle goes to the stage that serves it; fused positions (what the blue dot receives) go to
// the fused-position listeners, which `broadcastPosition` calls. `feed` replays a generated walk and
// satellite fixes through the intake on a manual clock.
//
// Threads: build, feed and destroy on the test's thread. The stages run their own queues; the bundle's
// registration lists are guarded by `mutex_`. Destruction stops the stages in the reverse order of
// their start.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/PositionFusionListeners.h"
#include "tests/support/SyntheticGps.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
class DataSourceManager;
class IDataSourceListeners;
class DeadReckoningProcessingManager;
class GpsCellularProcessingManager;
class IndoorOutdoorProcessingManager;
class WirelessRssLocationProcessingManager;
class WirelessRssSmoothingManager;
}  // namespace VelnoraCpp

namespace VelnoraCpp::TestSupport {

struct DetectionPipelineOptions {
    int32_t propertyId = 1;
    // The building whose data dead reckoning and fingerprinting start with.
    int32_t buildingId = 1;
    int32_t floorId = -1;
    // Platform fixes (intake and processing stage).
    bool gps = false;
    // The indoor/outdoor stage with the real building detector (BuildingDetectorFusion).
    bool indoorOutdoor = false;
};

class DetectionPipeline : public FakeProcessingListeners, public TestSupport::PositionFusionListeners {
  public:
    // Builds and starts the stages. Needs the map data seeded and a manual clock running.
    explicit DetectionPipeline(const DetectionPipelineOptions& options);
    // Stops the stages (waiting for their queues) and releases them.
    ~DetectionPipeline() override;

    DetectionPipeline(const DetectionPipeline&) = delete;
    DetectionPipeline& operator=(const DetectionPipeline&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed.load(); }

    // The bundles as the detectors and services take them.
    IDataSourceListeners* dataSources();
    IDataProcessingListeners* processing() { return this; }
    IDataFusionListeners* fusion() { return this; }
    IndoorOutdoorProcessingManager* indoorOutdoor() { return indoorOutdoor_.get(); }
    DeadReckoningProcessingManager& hub() { return *hub_; }

    // Hands `position` to every fused-position listener, on the caller's thread.
    void broadcastPosition(std::shared_ptr<const Position> position);

    // Replays the walk's sensor samples and Wi-Fi scans and the fixes through the intake, each at its
    // own time on `clock`, in time order. `beforeEach` (may be empty) is called with each record's time
    // before the clock moves there, so a test can start or check things on the way.
    void feed(const SyntheticWalk& walk, const std::vector<GpsFix>& fixes, ManualClock& clock,
              const std::function<void(double)>& beforeEach = nullptr);

    // Routing of the processing bundle.
    void registerStepListener(RealTimeStepListener* listener) override;
    void unRegisterStepListener(RealTimeStepListener* listener) override;
    void registerTurnDetectedListener(OnTurnDetectedListener* listener) override;
    void unRegisterTurnDetectedListener(OnTurnDetectedListener* listener) override;
    void registerMagneticDataReadyListener(IMagneticDataReadyListener* listener) override;
    void unRegisterMagneticDataReadyListener(IMagneticDataReadyListener* listener) override;
    std::optional<HeadingData> getCurPhoneHeading() const override;
    void registerFloorChangeListener(IPossibleFloorChangeListener* listener) override;
    void unRegisterFloorChangeListener(IPossibleFloorChangeListener* listener) override;
    std::optional<StableHeightChangeEvent> getCurTransitionStatus() const override;
    std::optional<FloorChange> getPossibleFloorChangeEvent(
        const StableHeightChangeEvent& event) const override;
    void registerSmoothWifiListener(IRssSmoothWifiListener* listener) override;
    void unRegisterSmoothWifiListener(IRssSmoothWifiListener* listener) override;
    void registerWifiRssPositionListener(IRssWifiPositionListener* listener) override;
    void unRegisterWifiRssPositionListener(IRssWifiPositionListener* listener) override;
    void registerGpsCellularListener(OnGpsCellularEventListener* listener) override;
    void unRegisterGpsCellularListener(OnGpsCellularEventListener* listener) override;
    void registerIndoorOutdoorListener(ILocationStatusChangeListener* listener) override;
    void unRegisterIndoorOutdoorListener(ILocationStatusChangeListener* listener) override;
    // Routing of the fusion bundle.
    void registerPositioningListener(PositioningListener* listener) override;
    void unRegisterPositioningListener(PositioningListener* listener) override;

  private:
    DataSourceBridgeRecorder bridge_;
    std::unique_ptr<DataSourceManager> intake_;
    std::unique_ptr<DeadReckoningProcessingManager> hub_;
    std::unique_ptr<WirelessRssSmoothingManager> smoothing_;
    std::unique_ptr<WirelessRssLocationProcessingManager> rss_;
    std::unique_ptr<GpsCellularProcessingManager> gps_;
    std::unique_ptr<IndoorOutdoorProcessingManager> indoorOutdoor_;

    // `mutex_` guards the fused-position listeners; never held while one is called, so a listener may
    // unregister from its own call.
    mutable Mutex mutex_;
    std::vector<PositioningListener*> positionListeners_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp::TestSupport
