/*
 * Records what the stages of the positioning engine put out during a run and writes it as CSV
 * tables. attach registers the recorder as a listener with the engine's services and as the
 * receiver of particle plots; detach undoes this. In between, each callback turns its input into a
 * row and appends it to the list for its stage, and the write methods print those lists with times
 * relative to a given offset. Callbacks and writers share one mutex, so a table can be written
 * while rows still arrive.
 */
#include "tools/stages/StageRecorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <rapidjson/document.h>

#include "engine/core/models/Position.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/service/VelnoraServiceManager.h"
#include "engine/utils/tools/TimeHelper.h"

namespace Velnora::Tools {
namespace {

// Stands for a value the engine did not supply, so that a missing heading cannot be taken for a
// heading of 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double headingOf(const std::shared_ptr<const VelnoraCpp::HeadingData>& heading) {
    return heading ? static_cast<double>(heading->getHeading()) : kNaN;
}

// Gives NaN in two cases: there is no heading at all, or there is one without a standard
// deviation.
double headingStdOf(const std::shared_ptr<const VelnoraCpp::HeadingData>& heading) {
    if (!heading || !heading->getHeadingStd()) return kNaN;
    return static_cast<double>(*heading->getHeadingStd());
}

}  // namespace

// Both null checks come before the first registration, so a false return leaves nothing registered
// and facade_ unchanged. The engine receives a bare pointer to this recorder, which therefore has
// to stay alive until detach has run.
bool StageRecorder::attach(VelnoraCpp::VelnoraPositioningCpp& facade) {
    VelnoraCpp::VelnoraServiceManager* service = facade.getVelnoraServiceManager();
    if (service == nullptr || service->getDataProcessingListeners() == nullptr) return false;
    facade_ = &facade;
    VelnoraCpp::IDataProcessingListeners* hub = service->getDataProcessingListeners();
    hub->registerStepListener(this);
    hub->registerWifiRssPositionListener(this);
    hub->registerBleRssPositionListener(this);
    service->getDataFusionListeners()->registerLocationStatusChangeListener(this);
    // The manager may be absent. attach still succeeds then, but no fused positions are observed.
    if (VelnoraCpp::BlueDotManager* blueDot = service->getBlueDotManager())
        blueDot->registerFusedPositionObserver(this);
    // This flag and the callback belong to the whole process, not to one facade. Detaching one
    // recorder switches both off for any other, so attach one at a time.
    VelnoraCpp::DeveloperParams::plot_particles = true;
    VelnoraCpp::DeveloperManager::getInstance()->setTestingModuleCallback(this);
    return true;
}

// A null facade_ means not attached, which makes a second call, or a call without attach, do
// nothing. The facade must still exist here, since the service is fetched through it.
void StageRecorder::detach() {
    if (facade_ == nullptr) return;
    VelnoraCpp::VelnoraServiceManager* service = facade_->getVelnoraServiceManager();
    facade_ = nullptr;
    // The developer settings do not hang on the service, so they are reset before the check below
    // can return early.
    VelnoraCpp::DeveloperParams::plot_particles = false;
    VelnoraCpp::DeveloperManager::getInstance()->setTestingModuleCallback(nullptr);
    VelnoraCpp::DeveloperManager::getInstance()->flush();
    if (service == nullptr) return;
    if (VelnoraCpp::IDataProcessingListeners* hub = service->getDataProcessingListeners()) {
        hub->unRegisterStepListener(this);
        hub->unRegisterWifiRssPositionListener(this);
        hub->unRegisterBleRssPositionListener(this);
    }
    service->getDataFusionListeners()->unRegisterLocationStatusChangeListener(this);
    if (VelnoraCpp::BlueDotManager* blueDot = service->getBlueDotManager())
        blueDot->unRegisterFusedPositionObserver(this);
}

void StageRecorder::onRealTimeStep(std::shared_ptr<const VelnoraCpp::Step> step) {
    if (step == nullptr) return;
    StepStageRow row;
    // The time comes from the step itself, whereas the other rows are stamped with the clock when
    // their callback runs.
    row.time_ms = step->unixTime_ms;
    row.length_m = step->stepLength;
    row.deltaGyro_rad = step->deltaGyro;
    row.gyroHeading_rad = step->gyroHeading;
    row.eskfHeading_rad = headingOf(step->eskfHeading);
    row.eskfHeadingStd_rad = headingStdOf(step->eskfHeading);
    row.magneticHeading_rad = headingOf(step->magneticHeading);
    // The row is filled in before locking, so the engine's thread holds the mutex for the append
    // alone.
    VelnoraCpp::MutexLock lock(mutex_);
    steps_.push_back(row);
}

void StageRecorder::onRssWifiPositions(std::shared_ptr<const VelnoraCpp::RssPositions> positions) {
    if (positions != nullptr) addFingerprints(*positions, false);
}

void StageRecorder::onRssBlePositions(std::shared_ptr<const VelnoraCpp::RssPositions> positions) {
    if (positions != nullptr) addFingerprints(*positions, true);
}

// Wi-Fi and BLE results share one list and are told apart by the flag. A result gives one row per
// floor that has a position: three floors, one of them without, give two rows.
void StageRecorder::addFingerprints(const VelnoraCpp::RssPositions& positions, bool ble) {
    // Read once, so that the floors of one result carry the same arrival time. scan_ms keeps the
    // result's own timestamp next to it.
    const double now_ms = VelnoraCpp::TimeHelper::unixTime_ms();
    // Held across the loop, which keeps the rows of one result together in the list.
    VelnoraCpp::MutexLock lock(mutex_);
    for (const auto& [floorId, floor] : positions.getRssPositionMap()) {
        if (floor == nullptr || floor->rssPosition == nullptr) continue;
        WifiStageRow row;
        row.ble = ble;
        row.time_ms = now_ms;
        row.scan_ms = positions.getTimestamp();
        row.floorId = floorId;
        row.x = floor->rssPosition->getX();
        row.y = floor->rssPosition->getY();
        row.accuracy_m = floor->rssPosition->getAccuracy();
        row.floorProb = floor->floorProb.get();
        wifi_.push_back(row);
    }
}

void StageRecorder::onFusedPositionEstimate(std::shared_ptr<VelnoraCpp::FusedPositionEstimate> estimate) {
    if (estimate == nullptr) return;
    const std::shared_ptr<VelnoraCpp::Position> position = estimate->getFusedPosition();
    // An estimate without a fused position leaves no row, even if it has candidates.
    if (position == nullptr) return;
    FusedStageRow row;
    row.time_ms = VelnoraCpp::TimeHelper::unixTime_ms();
    row.floorId = position->getFloorId();
    row.x = position->getX();
    row.y = position->getY();
    row.accuracy_m = position->getAccuracy();
    row.candidates = estimate->weightedPositions.size();
    row.curIndex = estimate->curPeakIndex;
    if (const auto peak = estimate->getMaxPeak()) {
        row.maxPeakX = peak->getX();
        row.maxPeakY = peak->getY();
        row.maxWeight = peak->getWeight();
    } else {
        row.maxPeakX = row.maxPeakY = row.maxWeight = kNaN;
    }
    // The entry at index 1 is recorded as the tracked one, so at least two entries are needed.
    // With a single entry the row has candidates 1 and NaN in the three tracked columns.
    if (estimate->weightedPositions.size() > 1 && estimate->weightedPositions[1] != nullptr) {
        const VelnoraCpp::PositionWeight& tracked = *estimate->weightedPositions[1];
        row.trackedX = tracked.getX();
        row.trackedY = tracked.getY();
        row.trackedWeight = tracked.getWeight();
    } else {
        row.trackedX = row.trackedY = row.trackedWeight = kNaN;
    }
    VelnoraCpp::MutexLock lock(mutex_);
    fused_.push_back(row);
}

void StageRecorder::onLocationStatusChange(std::shared_ptr<const VelnoraCpp::LocationStatus> status) {
    if (status == nullptr) return;
    StatusStageRow row;
    row.time_ms = VelnoraCpp::TimeHelper::unixTime_ms();
    // Stored as the number of the enumeration value, which is also what the CSV shows.
    row.state = static_cast<int32_t>(status->getLocationState());
    row.propertyId = status->getPropertyId();
    row.buildingId = status->getBuildingId();
    VelnoraCpp::MutexLock lock(mutex_);
    statuses_.push_back(row);
}

// Takes the particle plot as JSON, an array whose first element holds "points" and possibly "fId",
// and reduces it to a mean and a spread. Input of another shape is dropped without a row.
void StageRecorder::onUpdate(const std::string& key, const std::string& json) {
    if (key != "particles") return;
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    // The order matters: RapidJSON asserts on an index out of range, so the array must be known to
    // be non-empty before its first element is looked at.
    if (document.HasParseError() || !document.IsArray() || document.Empty() || !document[0].IsObject())
        return;
    const rapidjson::Value& plot = document[0];
    CloudStageRow row;
    row.time_ms = VelnoraCpp::TimeHelper::unixTime_ms();
    // Without an integer "fId" the row is still recorded, with the floor id a new row starts with.
    if (plot.HasMember("fId") && plot["fId"].IsInt()) row.floorId = plot["fId"].GetInt();
    if (!plot.HasMember("points") || !plot["points"].IsArray()) return;
    // Sums of the values and of their squares are enough for mean and spread, so the points need
    // not be kept.
    double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0;
    for (const rapidjson::Value& point : plot["points"].GetArray()) {
        // Malformed points are skipped and not counted, so the mean is taken over the accepted
        // points. HasMember comes first because RapidJSON asserts when a missing member is
        // accessed.
        if (!point.IsObject() || !point.HasMember("x") || !point.HasMember("y") || !point["x"].IsNumber() ||
            !point["y"].IsNumber())
            continue;
        const double x = point["x"].GetDouble(), y = point["y"].GetDouble();
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        ++row.particles;
    }
    // With no usable point the divisions below would be 0 / 0.
    if (row.particles == 0) return;
    const double n = static_cast<double>(row.particles);
    row.x = sx / n;
    row.y = sy / n;
    // The root of the x variance plus the y variance. Points (0,0) and (6,8) have the mean (3,4);
    // 36 / 2 - 9 = 9 and 64 / 2 - 16 = 16, so the spread is 5. When the particles coincide,
    // rounding can push the sum slightly below 0, and max keeps the root from becoming NaN.
    row.spread_m = std::sqrt(std::max(0.0, sxx / n - row.x * row.x + syy / n - row.y * row.y));
    VelnoraCpp::MutexLock lock(mutex_);
    cloud_.push_back(row);
}

// Like the other writers, this one leaves the rows in place, so it can be called again, and holds
// the mutex throughout, so callbacks wait until the table is done.
void StageRecorder::writeCloud(std::ostream& out, double offset_ms) const {
    VelnoraCpp::MutexLock lock(mutex_);
    out << "time_ms,floor_id,x,y,spread_m,particles\n";
    // The default of 6 digits would print a time of 1700000012500 ms as 1.7e+12; 15 digits show it
    // in full. The setting stays on the stream afterwards.
    out.precision(15);
    for (const CloudStageRow& r : cloud_)
        out << r.time_ms - offset_ms << ',' << r.floorId << ',' << r.x << ',' << r.y << ',' << r.spread_m
            << ',' << r.particles << '\n';
}

// Both times are shifted by the same offset: with an offset of 1700000010000, an arrival at
// 1700000012500 prints as 2500.
void StageRecorder::writeWifi(std::ostream& out, double offset_ms) const {
    VelnoraCpp::MutexLock lock(mutex_);
    out << "source,time_ms,scan_ms,floor_id,x,y,accuracy_m,floor_prob\n";
    out.precision(15);
    for (const WifiStageRow& r : wifi_)
        out << (r.ble ? "ble," : "wifi,") << r.time_ms - offset_ms << ',' << r.scan_ms - offset_ms << ','
            << r.floorId << ',' << r.x << ',' << r.y << ',' << r.accuracy_m << ',' << r.floorProb << '\n';
}

void StageRecorder::writeSteps(std::ostream& out, double offset_ms) const {
    VelnoraCpp::MutexLock lock(mutex_);
    // The names have to stay in the order in which the loop prints the fields, since nothing else
    // ties a column to its value.
    out << "time_ms,length_m,delta_gyro_rad,gyro_heading_rad,eskf_heading_rad,eskf_heading_std_rad,"
           "magnetic_heading_rad\n";
    out.precision(15);
    for (const StepStageRow& r : steps_)
        out << r.time_ms - offset_ms << ',' << r.length_m << ',' << r.deltaGyro_rad << ','
            << r.gyroHeading_rad << ',' << r.eskfHeading_rad << ',' << r.eskfHeadingStd_rad << ','
            << r.magneticHeading_rad << '\n';
}

void StageRecorder::writeFused(std::ostream& out, double offset_ms) const {
    VelnoraCpp::MutexLock lock(mutex_);
    out << "time_ms,floor_id,x,y,accuracy_m,max_peak_x,max_peak_y,candidates,cur_index,max_weight,tracked_x,"
           "tracked_y,tracked_weight\n";
    out.precision(15);
    for (const FusedStageRow& r : fused_)
        out << r.time_ms - offset_ms << ',' << r.floorId << ',' << r.x << ',' << r.y << ',' << r.accuracy_m
            << ',' << r.maxPeakX << ',' << r.maxPeakY << ',' << r.candidates << ',' << r.curIndex << ','
            << r.maxWeight << ',' << r.trackedX << ',' << r.trackedY << ',' << r.trackedWeight << '\n';
}

// Rows come out in the order the changes were reported, one per callback, with no merging of
// repeated states.
void StageRecorder::writeStatuses(std::ostream& out, double offset_ms) const {
    VelnoraCpp::MutexLock lock(mutex_);
    out << "time_ms,state,property_id,building_id\n";
    out.precision(15);
    for (const StatusStageRow& r : statuses_)
        out << r.time_ms - offset_ms << ',' << r.state << ',' << r.propertyId << ',' << r.buildingId << '\n';
}

}  // namespace Velnora::Tools
