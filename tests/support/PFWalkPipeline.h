#pragma once

// The particle filter's walk pipeline on one floor of a venue, as the particle filter's and the blue
// dot's end-to-end walk tests use it: a generated walk is fed, as a phone feeds it, through the real
// intake into the real dead reckoning and radio positioning (smoothing and fingerprints), and their
// steps, turns, magnetic data and Wi-Fi positions reach a real filter service through a processing
// bundle that routes each registration to the stage that serves it. The bundle also routes the hub's
// is-moving, heading-estimate and floor-change channels, which the blue dot listens to (the filter
// service registers with none of them). Seeds are fixed by the caller and every pool has one thread
// (see resetEngineForWalk), so each run repeats.
//
// Threads: build, feed, stop and destroy on the test's thread, with a manual clock installed for the
// pipeline's whole life. The stages run their own queues.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/PositionFusionListeners.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
class DataSourceManager;
class DeadReckoningProcessingManager;
class FusedPositionListener;
class ManualClock;
class OnAlgorithmResetListener;
class PFAlgorithmService;
class WirelessRssLocationProcessingManager;
class WirelessRssSmoothingManager;
}  // namespace VelnoraCpp

namespace VelnoraCpp::TestSupport {

// One walk of the pipeline: the route and sensor rates, and where, when and how sure the filter starts.
struct PFWalkSetup {
    Route route;
    double motionRate_hz = 100.0;
    double barometerRate_hz = 25.0;
    // Where and how sure the filter starts; empty: at the walker's position when it starts.
    std::optional<XY> start;
    float startAccuracy_m = 5.0F;
    // The heading (radians) the initialisation carries, as floor detection gives it from the phone's
    // heading at an entrance; empty: none.
    std::optional<float> startHeading;
    // When the filter starts, after the walk's first sample: the attitude filter has settled by then.
    double startAfter_ms = 9000.0;
    uint64_t seed = 7;
};

// The walk of `setup` through `venue`: motion and barometer at the setup's rates, a Wi-Fi scan every
// 3 s, no BLE.
SyntheticWalk generatePFWalk(const VenueBuilder& venue, const PFWalkSetup& setup);

// A walk east along the corridor of building 1 of the standard venue (floor 0) and back, 60 steps after
// a stand of 10 s in which the attitude filter settles, at the walker's pace. The filter starts at the
// walker with the heading of the walk (east).
PFWalkSetup corridorWalk(double motionRate_hz, double barometerRate_hz);

// The corridor walks the engine must handle as phones give them: motion at 100 Hz and at 50 Hz, with and
// without a barometer.
struct CorridorCase {
    const char* name;
    double motionRate_hz;
    double barometerRate_hz;
};
inline constexpr CorridorCase kCorridorCases[] = {
    {"100 Hz", 100.0, 25.0}, {"50 Hz", 50.0, 25.0}, {"no barometer", 100.0, 0.0}};

// The processing bundle of the pipeline: steps, turns, magnetic data, is-moving updates, heading
// estimates, floor changes and the phone heading come from the dead-reckoning hub, smoothed Wi-Fi lists
// from the smoothing stage, Wi-Fi positions from the fingerprint stage. Every other registration is kept
// by the fake and never called; positioning listeners of the fusion bundle are not kept.
class PFWalkRegistries : public FakeProcessingListeners, public TestSupport::PositionFusionListeners {
  public:
    bool isBeingDestroyed() const override { return false; }
    void registerStepListener(RealTimeStepListener* listener) override;
    void unRegisterStepListener(RealTimeStepListener* listener) override;
    void registerTurnDetectedListener(OnTurnDetectedListener* listener) override;
    void unRegisterTurnDetectedListener(OnTurnDetectedListener* listener) override;
    void registerMagneticDataReadyListener(IMagneticDataReadyListener* listener) override;
    void unRegisterMagneticDataReadyListener(IMagneticDataReadyListener* listener) override;
    void registerIsMovingListener(IsMovingListener* listener) override;
    void unRegisterIsMovingListener(IsMovingListener* listener) override;
    void registerHeadingEstimateListener(OnHeadingEstimateListener* listener) override;
    void unRegisterHeadingEstimateListener(OnHeadingEstimateListener* listener) override;
    void registerFloorChangeListener(IPossibleFloorChangeListener* listener) override;
    void unRegisterFloorChangeListener(IPossibleFloorChangeListener* listener) override;
    std::optional<HeadingData> getCurPhoneHeading() const override;
    void registerSmoothWifiListener(IRssSmoothWifiListener* listener) override;
    void unRegisterSmoothWifiListener(IRssSmoothWifiListener* listener) override;
    void registerWifiRssPositionListener(IRssWifiPositionListener* listener) override;
    void unRegisterWifiRssPositionListener(IRssWifiPositionListener* listener) override;
    void registerPositioningListener(PositioningListener* /*listener*/) override {}
    void unRegisterPositioningListener(PositioningListener* /*listener*/) override {}

    DeadReckoningProcessingManager* hub = nullptr;
    WirelessRssSmoothingManager* smoothing = nullptr;
    WirelessRssLocationProcessingManager* rss = nullptr;
};

class PFWalkPipeline {
  public:
    // Builds the intake (sensors and Wi-Fi), the hub, the smoothing and the fingerprint stage for the
    // floor, and starts them. Needs the building's data seeded and a manual clock installed.
    PFWalkPipeline(int32_t propertyId, int32_t buildingId, int32_t floorId);
    // Stops (see `stop`) and releases the stages.
    ~PFWalkPipeline();

    PFWalkPipeline(const PFWalkPipeline&) = delete;
    PFWalkPipeline& operator=(const PFWalkPipeline&) = delete;

    DataSourceManager& intake() { return *intake_; }
    DeadReckoningProcessingManager& hub() { return *hub_; }
    WirelessRssLocationProcessingManager& rss() { return *rss_; }
    PFWalkRegistries& registries() { return registries_; }
    // Whether every stage accepted its configuration.
    bool configured() const { return configured_; }

    // Starts a filter service from a user-input initialisation at the setup's start (or the walker's
    // position now), with its accuracy and heading; estimates go to `estimates`, reset requests to
    // `resets` (both borrowed, outliving the service). Moves the clock by 0 so the service's start runs.
    void startService(const PFWalkSetup& setup, const SyntheticWalk& walk, ManualClock& clock,
                      FusedPositionListener* estimates, OnAlgorithmResetListener* resets);
    bool serviceRunning() const { return service_ != nullptr; }

    // Replays the walk's sensor samples and Wi-Fi scans through the intake in time order, each at its own
    // time on `clock`. Before the first record at or after `startAt_ms` it calls `start` (once); after
    // every record it calls `afterEach` (may be empty). Returns when every record is handed over; the
    // stages may still be working (EngineClock::waitUntilIdle waits for them).
    void feed(const SyntheticWalk& walk, ManualClock& clock, double startAt_ms,
              const std::function<void()>& start, const std::function<void()>& afterEach);

    // Destroys the filter service and stops the hub. Idempotent.
    void stop();

  private:
    DataSourceBridgeRecorder bridge_;
    std::unique_ptr<DataSourceManager> intake_;
    PFWalkRegistries registries_;
    std::unique_ptr<DeadReckoningProcessingManager> hub_;
    std::unique_ptr<WirelessRssSmoothingManager> smoothing_;
    std::unique_ptr<WirelessRssLocationProcessingManager> rss_;
    std::unique_ptr<PFAlgorithmService> service_;
    const int32_t propertyId_;
    const int32_t buildingId_;
    const int32_t floorId_;
    bool configured_ = false;
    bool stopped_ = false;
};

}  // namespace VelnoraCpp::TestSupport
