/*
 * Replays a generated walk through the engine's real intake, dead-reckoning and Wi-Fi stages into
 * a particle filter service. The constructor builds the stages on one intake and points the
 * registries at them, so it must finish before a service can register through that bundle. Feeding
 * then merges sensor samples and scans by time, moving the manual clock to each record before
 * handing it over, and its start hook is the natural place to start the service. Stopping drops
 * the service before the hub it listens to.
 */
#include "tests/support/PFWalkPipeline.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFAlgorithmService.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/wireless-rss/WirelessRssLocationProcessingManager.h"
#include "engine/data-processing/wireless-rss/WirelessRssSmoothingManager.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp::TestSupport {

namespace {

// How sure the initial heading is (radians).
constexpr float kStartHeadingStd_rad = 0.35F;
// A quarter turn (pi/2) for a walk towards growing x, so headings here are not measured from the x
// axis.
constexpr float kEast_rad = 1.5707964F;

}  // namespace

// Only the route, the seed and the two rates shape the walk. Setups that differ in start position,
// accuracy or heading replay the same records, which lets a test vary the filter's start alone.
SyntheticWalk generatePFWalk(const VenueBuilder& venue, const PFWalkSetup& setup) {
    return SyntheticWalk::generate(venue, setup.route, setup.seed,
                                   detectionWalkOptions(setup.motionRate_hz, setup.barometerRate_hz));
}

// The walker goes 33 m from x = 13 to 46 and then 9 m back to 37, all at y = 25. The setup's
// default start of 9 s falls inside the first stand of 10 s, so the filter begins while the walker
// is still at x = 13. The start position stays empty, which makes startService take the true one.
PFWalkSetup corridorWalk(double motionRate_hz, double barometerRate_hz) {
    constexpr int kFloor = StandardVenue::kB1Floor0;
    PFWalkSetup setup;
    Route route;
    route.waypoints = {{13, 25, kFloor, 10.0}, {46, 25, kFloor, 1.0}, {37, 25, kFloor, 2.0}};
    setup.route = atWalkingPace(std::move(route), PhoneSwing::Handheld);
    setup.startHeading = kEast_rad;
    setup.motionRate_hz = motionRate_hz;
    setup.barometerRate_hz = barometerRate_hz;
    return setup;
}

// The forwarding methods use the stage pointers unchecked: they are null until the pipeline's
// constructor sets them, so nothing may register before that. Each unregister must reach the same
// stage as its register.
void PFWalkRegistries::registerStepListener(RealTimeStepListener* listener) {
    hub->registerObserver(listener);
}
void PFWalkRegistries::unRegisterStepListener(RealTimeStepListener* listener) {
    hub->unRegisterObserver(listener);
}
void PFWalkRegistries::registerTurnDetectedListener(OnTurnDetectedListener* listener) {
    hub->registerObserver(listener);
}
void PFWalkRegistries::unRegisterTurnDetectedListener(OnTurnDetectedListener* listener) {
    hub->unRegisterObserver(listener);
}
void PFWalkRegistries::registerMagneticDataReadyListener(IMagneticDataReadyListener* listener) {
    hub->registerObserver(listener);
}
void PFWalkRegistries::unRegisterMagneticDataReadyListener(IMagneticDataReadyListener* listener) {
    hub->unRegisterObserver(listener);
}
void PFWalkRegistries::registerIsMovingListener(IsMovingListener* listener) {
    // Naming the base picks the hub's is-moving list explicitly among its observer lists.
    hub->Observable<IsMovingListener>::registerObserver(listener);
}
void PFWalkRegistries::unRegisterIsMovingListener(IsMovingListener* listener) {
    hub->Observable<IsMovingListener>::unRegisterObserver(listener);
}
void PFWalkRegistries::registerHeadingEstimateListener(OnHeadingEstimateListener* listener) {
    hub->registerObserver(listener);
}
void PFWalkRegistries::unRegisterHeadingEstimateListener(OnHeadingEstimateListener* listener) {
    hub->unRegisterObserver(listener);
}
void PFWalkRegistries::registerFloorChangeListener(IPossibleFloorChangeListener* listener) {
    hub->registerObserver(listener);
}
void PFWalkRegistries::unRegisterFloorChangeListener(IPossibleFloorChangeListener* listener) {
    hub->unRegisterObserver(listener);
}
// A query rather than a registration: it reads the hub's heading at the moment of the call, and
// may be empty.
std::optional<HeadingData> PFWalkRegistries::getCurPhoneHeading() const { return hub->getCurPhoneHeading(); }
void PFWalkRegistries::registerSmoothWifiListener(IRssSmoothWifiListener* listener) {
    smoothing->Observable<IRssSmoothWifiListener>::registerObserver(listener);
}
void PFWalkRegistries::unRegisterSmoothWifiListener(IRssSmoothWifiListener* listener) {
    smoothing->Observable<IRssSmoothWifiListener>::unRegisterObserver(listener);
}
void PFWalkRegistries::registerWifiRssPositionListener(IRssWifiPositionListener* listener) {
    rss->Observable<IRssWifiPositionListener>::registerObserver(listener);
}
void PFWalkRegistries::unRegisterWifiRssPositionListener(IRssWifiPositionListener* listener) {
    rss->Observable<IRssWifiPositionListener>::unRegisterObserver(listener);
}

PFWalkPipeline::PFWalkPipeline(int32_t propertyId, int32_t buildingId, int32_t floorId)
    : propertyId_(propertyId), buildingId_(buildingId), floorId_(floorId) {
    intake_ = std::make_unique<DataSourceManager>(nullptr, &bridge_);
    DataSourceConfig sources;
    sources.sourceSensors = true;
    sources.sourceWifiRss = true;
    configured_ = intake_->onDataSourceConfigChange(&sources);

    // The stages receive the address of the registries while its pointers are still null. They are
    // filled in below, before the hub starts and before the Wi-Fi stages are configured.
    hub_ = std::make_unique<DeadReckoningProcessingManager>(intake_.get(), &registries_, &registries_);
    smoothing_ = std::make_unique<WirelessRssSmoothingManager>(intake_.get());
    rss_ = std::make_unique<WirelessRssLocationProcessingManager>(intake_.get(), &registries_);
    registries_.hub = hub_.get();
    registries_.smoothing = smoothing_.get();
    registries_.rss = rss_.get();
    // The call stands left of && so that it runs even after an earlier refusal. The other way
    // round, one failure would leave the later stages unstarted.
    configured_ = hub_->start(propertyId, buildingId) && configured_;
    // The hub was started with property and building only; the floor reaches the Wi-Fi stages
    // through this configuration.
    const std::unique_ptr<DataProcessingConfig> processing = DataProcessingConfig::Builder()
                                                                 .setPropertyId(propertyId)
                                                                 .setBuildingId(buildingId)
                                                                 .setFloorId(floorId)
                                                                 .setSourceWifiRss(true)
                                                                 .setSmoothWifiRss(true)
                                                                 .setProcessWifiRssLocation(true)
                                                                 .build();
    configured_ = smoothing_->applyConfig(processing.get()) && configured_;
    configured_ = rss_->applyConfig(processing.get()) && configured_;
}

// The stages hold raw pointers to the intake, so they are released before it. The registries and
// the bridge are plain members and outlive them all.
PFWalkPipeline::~PFWalkPipeline() {
    stop();
    rss_.reset();
    smoothing_.reset();
    hub_.reset();
    intake_.reset();
}

void PFWalkPipeline::startService(const PFWalkSetup& setup, const SyntheticWalk& walk, ManualClock& clock,
                                  FusedPositionListener* estimates, OnAlgorithmResetListener* resets) {
    // Looks up the walker at the engine's current time, so the clock must already be on the walk's
    // time scale. Called from feed's start hook, the clock still stands at the previous record,
    // about 10 ms back at 100 Hz.
    const TruthSample& now = walk.truthAt(TimeHelper::unixTime_ms());
    const XY start = setup.start.value_or(XY{now.x, now.y});
    PointAccuracy startPoint(start.x, start.y, 0.0F, 0.0F, 0.0F);
    startPoint.setAccuracy(setup.startAccuracy_m);
    AlgorithmInitializationEvent event(propertyId_, buildingId_, floorId_, USER_INPUT, startPoint,
                                       TimeHelper::unixTime_ms(), true, 15.0F, 30.0F);
    // The spread of 0.35 rad is about 20 degrees. Without a start heading the event's heading is
    // left untouched.
    if (setup.startHeading) event.heading = HeadingData(*setup.startHeading, kStartHeadingStd_rad);
    service_ = std::make_unique<PFAlgorithmService>(propertyId_, buildingId_, floorId_, intake_.get(),
                                                    &registries_, estimates, resets, event);
    clock.advance(std::chrono::milliseconds(0));
}

// Merges two lists that must each be sorted by time already; nothing is sorted here.
void PFWalkPipeline::feed(const SyntheticWalk& walk, ManualClock& clock, double startAt_ms,
                          const std::function<void()>& start, const std::function<void()>& afterEach) {
    size_t sensor = 0;
    size_t wifi = 0;
    bool started = false;
    while (sensor < walk.sensors.size() || wifi < walk.wifiScans.size()) {
        // An exhausted list counts as infinitely late, so the other one is drained. The loop
        // condition ensures that at least one time is finite.
        const double tSensor = sensor < walk.sensors.size() ? walk.sensors[sensor].time_ms : INFINITY;
        const double tWifi = wifi < walk.wifiScans.size() ? walk.wifiScans[wifi].time_ms : INFINITY;
        // With records at 0, 10 and 20 ms and a start at 15, the hook runs before the record at
        // 20, with the clock still at 10. If every record is earlier than the start time, it never
        // runs.
        if (!started && std::min(tSensor, tWifi) >= startAt_ms) {
            started = true;
            if (start) start();
        }
        // On equal times the sensor sample goes first, and the scan follows once the next sample
        // is later.
        if (tSensor <= tWifi) {
            const SensorRecord& r = walk.sensors[sensor++];
            // The clock moves first, so the engine's present equals the record's time when the
            // record arrives.
            advanceTo(clock, r.time_ms);
            // The sensor timestamp is in nanoseconds: 12 ms becomes 12,000,000.
            intake_->addSensorData(
                SensorData(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3));
        } else {
            const WifiScan& s = walk.wifiScans[wifi++];
            advanceTo(clock, s.time_ms);
            // A new list for each scan, since it is moved into the intake. A scan without readings
            // is still delivered, as an empty list.
            auto scan = std::make_shared<std::vector<std::shared_ptr<WifiData>>>();
            for (const WifiReading& reading : s.readings) {
                scan->push_back(std::make_shared<WifiData>(reading.bssid, reading.ssid, reading.rss_dBm));
            }
            intake_->onWifiDataEvent(std::move(scan), s.time_ms);
        }
        if (afterEach) afterEach();
    }
}

void PFWalkPipeline::stop() {
    if (stopped_) return;
    stopped_ = true;
    // The service goes first, while the hub and the stages it registered with still exist. The
    // Wi-Fi stages stay until the destructor.
    service_.reset();
    hub_->stop();
}

}  // namespace VelnoraCpp::TestSupport
