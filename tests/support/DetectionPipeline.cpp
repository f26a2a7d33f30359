/*
 * Builds the real processing stages around one shared intake and passes the pipeline itself to
 * most of them as the listener bundle. A record handed to `feed` moves the manual clock, enters
 * the intake and reaches the stages from there, while a registration made on the pipeline is
 * forwarded to the stage that owns that listener list. Construction order matters because stages
 * hold raw pointers to the intake and may call back through the bundle, so the intake comes first
 * and the optional indoor/outdoor stage last. Fused positions bypass the stages and use a
 * mutex-guarded list kept here.
 */
#include "tests/support/DetectionPipeline.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "engine/data-fusion/building-detection/BuildingDetectorFusion.h"
#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"
#include "engine/data-processing/gps/GpsCellularProcessingManager.h"
#include "engine/data-processing/indoor-outdoor/IndoorOutdoorProcessingManager.h"
#include "engine/data-processing/wireless-rss/WirelessRssLocationProcessingManager.h"
#include "engine/data-processing/wireless-rss/WirelessRssSmoothingManager.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp::TestSupport {

DetectionPipeline::DetectionPipeline(const DetectionPipelineOptions& options) {
    // Each stage below takes this raw pointer, so the intake must exist before them and outlive
    // them.
    intake_ = std::make_unique<DataSourceManager>(nullptr, &bridge_);
    DataSourceConfig sources;
    sources.sourceSensors = true;
    sources.sourceWifiRss = true;
    sources.sourceGpsCellular = options.gps;
    intake_->onDataSourceConfigChange(&sources);

    // `this` is handed out while construction is still running. A registration routed through it
    // dereferences the target stage's pointer, so a stage that others register with has to be
    // assigned before those others are built.
    hub_ = std::make_unique<DeadReckoningProcessingManager>(intake_.get(), this, this);
    smoothing_ = std::make_unique<WirelessRssSmoothingManager>(intake_.get());
    rss_ = std::make_unique<WirelessRssLocationProcessingManager>(intake_.get(), this);
    gps_ = std::make_unique<GpsCellularProcessingManager>(intake_.get(), this);
    hub_->start(options.propertyId, options.buildingId);
    const std::unique_ptr<DataProcessingConfig> processing =
        DataProcessingConfig::Builder()
            .setPropertyId(options.propertyId)
            .setBuildingId(options.buildingId)
            .setFloorId(options.floorId)
            .setSourceWifiRss(true)
            .setSmoothWifiRss(true)
            .setProcessWifiRssLocation(true)
            .setSourceGpsCellular(options.gps)
            .setProcessGpsCellular(options.gps)
            .setProcessIndoorOutdoor(options.indoorOutdoor)
            .build();
    smoothing_->applyConfig(processing.get());
    rss_->applyConfig(processing.get());
    gps_->applyConfig(processing.get());
    // Without this option the pointer stays null, which the two indoor/outdoor registration
    // methods check for.
    if (options.indoorOutdoor) {
        indoorOutdoor_ = std::make_unique<IndoorOutdoorProcessingManager>(intake_.get(), this, this,
                                                                          &BuildingDetectorFusion::create);
    }
}

DetectionPipeline::~DetectionPipeline() {
    // Lets pending work finish while all stages still exist, before any of them is stopped.
    EngineClock::waitUntilIdle();
    if (indoorOutdoor_) indoorOutdoor_->stop();
    gps_->stop();
    hub_->stop();
    // Released by hand rather than left to member destruction: `mutex_` and `positionListeners_`
    // are declared after the stages, so they would be destroyed first, and a stage unregistering
    // from its destructor would then touch dead members. The intake goes last because the others
    // point to it.
    indoorOutdoor_.reset();
    rss_.reset();
    smoothing_.reset();
    gps_.reset();
    hub_.reset();
    intake_.reset();
}

IDataSourceListeners* DetectionPipeline::dataSources() { return intake_.get(); }

void DetectionPipeline::broadcastPosition(std::shared_ptr<const Position> position) {
    // Held through the calls, so that no listener is released while it is called; listeners only copy
    // the position into their own queues.
    MutexLock lock(mutex_);
    for (PositioningListener* listener : positionListeners_) listener->onPositionChange(position);
}

// Merges three lists by time, and each must already be sorted ascending. With sensors at 1000 and
// 1020 ms, a scan at 1000 and a fix at 1010, the order is sensor 1000, scan 1000, fix 1010, sensor
// 1020. `beforeEach` runs once per record, so it sees 1000 twice here.
void DetectionPipeline::feed(const SyntheticWalk& walk, const std::vector<GpsFix>& fixes, ManualClock& clock,
                             const std::function<void(double)>& beforeEach) {
    size_t sensor = 0;
    size_t wifi = 0;
    size_t gps = 0;
    while (sensor < walk.sensors.size() || wifi < walk.wifiScans.size() || gps < fixes.size()) {
        // An exhausted list reports infinity and so never wins the minimum; the loop condition
        // guarantees that at least one list still has a record.
        const double tSensor = sensor < walk.sensors.size() ? walk.sensors[sensor].time_ms : INFINITY;
        const double tWifi = wifi < walk.wifiScans.size() ? walk.wifiScans[wifi].time_ms : INFINITY;
        const double tGps = gps < fixes.size() ? fixes[gps].time_ms : INFINITY;
        const double t = std::min({tSensor, tWifi, tGps});
        if (beforeEach) beforeEach(t);
        advanceTo(clock, t);
        // Exact comparison is sound because `t` is a copy of one of the three values. On a tie the
        // sensor sample goes first, then the scan, then the fix; the others keep their place and
        // follow in later rounds at the same clock time.
        if (tSensor == t) {
            const SensorRecord& r = walk.sensors[sensor++];
            // The sample carries its time twice, first in nanoseconds and then in milliseconds:
            // 1000 ms gives 1e9 and 1000.
            intake_->addSensorData(
                SensorData(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3));
        } else if (tWifi == t) {
            const WifiScan& s = walk.wifiScans[wifi++];
            // A new vector for each scan, since ownership passes to the intake and stages may
            // still hold an earlier one.
            auto scan = std::make_shared<std::vector<std::shared_ptr<WifiData>>>();
            for (const WifiReading& reading : s.readings)
                scan->push_back(std::make_shared<WifiData>(reading.bssid, reading.ssid, reading.rss_dBm));
            intake_->onWifiDataEvent(std::move(scan), s.time_ms);
        } else {
            const GpsFix& fix = fixes[gps++];
            // Synthetic fixes are in Mercator coordinates, while the intake takes latitude and
            // longitude as a platform fix would deliver them.
            const LatLng latLng = MapCalc::toLatLng(Mercator(fix.x, fix.y));
            intake_->onGpsCellularDataEvent(fix.time_ms, std::make_shared<const LatLng>(latLng),
                                            fix.accuracy_m);
        }
    }
    // The last records may still be in the stages' queues; waiting here lets a test check results
    // as soon as `feed` returns.
    EngineClock::waitUntilIdle();
}

// The hub keeps separate observers for steps, turns, magnetic data and floor changes; the
// listener's static type selects the overload, so the identical-looking calls below reach
// different lists.
void DetectionPipeline::registerStepListener(RealTimeStepListener* listener) {
    hub_->registerObserver(listener);
}
void DetectionPipeline::unRegisterStepListener(RealTimeStepListener* listener) {
    hub_->unRegisterObserver(listener);
}
void DetectionPipeline::registerTurnDetectedListener(OnTurnDetectedListener* listener) {
    hub_->registerObserver(listener);
}
void DetectionPipeline::unRegisterTurnDetectedListener(OnTurnDetectedListener* listener) {
    hub_->unRegisterObserver(listener);
}
void DetectionPipeline::registerMagneticDataReadyListener(IMagneticDataReadyListener* listener) {
    hub_->registerObserver(listener);
}
void DetectionPipeline::unRegisterMagneticDataReadyListener(IMagneticDataReadyListener* listener) {
    hub_->unRegisterObserver(listener);
}
std::optional<HeadingData> DetectionPipeline::getCurPhoneHeading() const {
    return hub_->getCurPhoneHeading();
}
void DetectionPipeline::registerFloorChangeListener(IPossibleFloorChangeListener* listener) {
    hub_->registerObserver(listener);
}
void DetectionPipeline::unRegisterFloorChangeListener(IPossibleFloorChangeListener* listener) {
    hub_->unRegisterObserver(listener);
}
std::optional<StableHeightChangeEvent> DetectionPipeline::getCurTransitionStatus() const {
    return hub_->getCurTransitionStatus();
}
std::optional<FloorChange> DetectionPipeline::getPossibleFloorChangeEvent(
    const StableHeightChangeEvent& event) const {
    return hub_->getPossibleFloorChangeEvent(event);
}
// The qualified name selects the observer list by listener type, as it does for the fingerprint
// and indoor/outdoor stages below.
void DetectionPipeline::registerSmoothWifiListener(IRssSmoothWifiListener* listener) {
    smoothing_->Observable<IRssSmoothWifiListener>::registerObserver(listener);
}
void DetectionPipeline::unRegisterSmoothWifiListener(IRssSmoothWifiListener* listener) {
    smoothing_->Observable<IRssSmoothWifiListener>::unRegisterObserver(listener);
}
void DetectionPipeline::registerWifiRssPositionListener(IRssWifiPositionListener* listener) {
    rss_->Observable<IRssWifiPositionListener>::registerObserver(listener);
}
void DetectionPipeline::unRegisterWifiRssPositionListener(IRssWifiPositionListener* listener) {
    rss_->Observable<IRssWifiPositionListener>::unRegisterObserver(listener);
}
void DetectionPipeline::registerGpsCellularListener(OnGpsCellularEventListener* listener) {
    gps_->registerObserver(listener);
}
void DetectionPipeline::unRegisterGpsCellularListener(OnGpsCellularEventListener* listener) {
    gps_->unRegisterObserver(listener);
}
// Without the stage the registration is dropped silently, and the listener gets no calls.
void DetectionPipeline::registerIndoorOutdoorListener(ILocationStatusChangeListener* listener) {
    if (indoorOutdoor_) indoorOutdoor_->Observable<ILocationStatusChangeListener>::registerObserver(listener);
}
// The check also covers teardown: `reset` nulls the pointer before deleting the stage, so an
// unregistration made from the stage's own destructor does nothing.
void DetectionPipeline::unRegisterIndoorOutdoorListener(ILocationStatusChangeListener* listener) {
    if (indoorOutdoor_)
        indoorOutdoor_->Observable<ILocationStatusChangeListener>::unRegisterObserver(listener);
}
// Registering the same pointer twice keeps one entry, so a listener gets each position once and a
// single unregistration removes it. The pointer is borrowed and must be unregistered before the
// listener dies.
void DetectionPipeline::registerPositioningListener(PositioningListener* listener) {
    MutexLock lock(mutex_);
    if (std::find(positionListeners_.begin(), positionListeners_.end(), listener) == positionListeners_.end())
        positionListeners_.push_back(listener);
}
// Waits for a broadcast in progress on another thread, so once this returns the listener is not
// called again. An unknown pointer is ignored.
void DetectionPipeline::unRegisterPositioningListener(PositioningListener* listener) {
    MutexLock lock(mutex_);
    std::erase(positionListeners_, listener);
}

}  // namespace VelnoraCpp::TestSupport
