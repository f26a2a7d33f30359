#include "engine/dev-tools/SimulatorManager.h"

// Design: the set-up, the forwarding of download results and the walk are tasks of `queue_`, so the
// path, the segment index and the manager pointers belong to it after the set-up. The walk waits between
// frames on `pauseCondition_` with an engine-clock deadline; the destructor sets `destroying_` and wakes
// it, so a walk never holds the destruction up for longer than one frame's computation. The flags, the
// walk state and the speed are atomics, set from the callers' threads. The walk state goes idle ->
// pending when a start posts the walk task (a compare-and-swap, so two starts post one task), pending ->
// walking once the task has enabled the managers, and back to idle when the task ends.

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathEstimationManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/OnHeadingEstimateListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingEstimate.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/database/NetworkManager.h"
#include "engine/geofences/modules/GeofenceManager.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/swig-bridge/BearingCallback.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/triggers/models/INearbyPropertiesBuildingsListener.h"
#include "engine/triggers/modules/TriggerManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

constexpr int32_t kFramesPerSecond = 1;
constexpr float kPositionAccuracy = 5.0F;
constexpr auto kBeforeAnnouncement = std::chrono::milliseconds(500);
constexpr auto kAfterAnnouncement = std::chrono::milliseconds(3000);
// The spread of the phone heading that a walk reports: pi/3 in single precision.
constexpr float kHeadingStd = 1.0471976F;

bool isValidModifier(double modifier) { return std::isfinite(modifier) && modifier > 0.0; }

// The number of frames of a segment of `seconds` and their interval in milliseconds (nearest, halves
// away from zero); 0 frames when there is no whole frame. False when the frame count is not a number or
// beyond the 32-bit range (a scale or a point so large that the walk cannot be timed).
bool segmentFrames(double seconds, int32_t* frames, int64_t* interval_ms) {
    const double count = std::floor(kFramesPerSecond * seconds);
    if (!(count >= 0.0) || count > static_cast<double>(std::numeric_limits<int32_t>::max())) return false;
    *frames = static_cast<int32_t>(count);
    *interval_ms = *frames > 0 ? std::llround(1000.0 * seconds / *frames) : 0;
    return true;
}

std::atomic<SimulatorManager::ServicePartsLookup> servicePartsLookup{nullptr};

// The distinct ids in order of first appearance.
std::shared_ptr<std::vector<int>> distinctInOrder(const std::vector<MercatorZone>& path, bool buildings) {
    auto ids = std::make_shared<std::vector<int>>();
    std::set<int> seen;
    for (const MercatorZone& point : path) {
        const int id = buildings ? point.getBuildingId() : point.getPropertyId();
        if (seen.insert(id).second) ids->push_back(id);
    }
    return ids;
}

}  // namespace

void SimulatorManager::setServicePartsLookup(ServicePartsLookup lookup) { servicePartsLookup.store(lookup); }

SimulatorManager::SimulatorManager() : queue_(kLogTag) {}

SimulatorManager::~SimulatorManager() {
    {
        MutexLock lock(pauseMutex_);
        destroying_ = true;
    }
    pauseCondition_.notifyAll();
    queue_.stopAndEmptyQueue(false);
}

void SimulatorManager::initialize(IVelnoraManagers* managers, OnPropertyListDownloadListener* listener,
                                  const std::vector<MercatorZone>& userPath, double walkSpeedModifier) {
    debugLog.d("%s initialize", kLogTag);
    if (!isValidModifier(walkSpeedModifier)) {
        debugLog.e("%s initialize refused: the speed modifier %f is not a finite number above 0", kLogTag,
                   walkSpeedModifier);
        return;
    }
    for (size_t i = 0; i < userPath.size(); ++i) {
        if (!std::isfinite(userPath[i].getX()) || !std::isfinite(userPath[i].getY())) {
            debugLog.e("%s initialize refused: path point %d is not finite", kLogTag, static_cast<int>(i));
            return;
        }
    }
    queue_.enqueueWork(
        [this, managers, listener, userPath, walkSpeedModifier]() mutable {
            setUp(managers, listener, std::move(userPath), walkSpeedModifier);
        },
        SerialExecutionQueue::CRITICAL);
}

void SimulatorManager::setUp(IVelnoraManagers* managers, OnPropertyListDownloadListener* listener,
                             std::vector<MercatorZone> userPath, double walkSpeedModifier) {
    if (isInitialized_.exchange(true)) return;
    if (managers != nullptr) {
        const ServicePartsLookup lookup = servicePartsLookup.load();
        if (lookup != nullptr) serviceParts_ = lookup(managers);
        mobileAnalyticsManager_ = managers->getMobileAnalyticsManager();
        if (TriggerManager* triggers = managers->getTriggerManager()) triggerManager_.store(triggers);
        geofenceManager_ = managers->getGeofenceManager();
        networkManager_ = managers->getNetworkManager();
    }
    downloadListener_.store(listener);
    userPath_ = std::move(userPath);
    updateWalkSpeed(walkSpeedModifier);
    if (networkManager_ != nullptr) networkManager_->downloadPropertyListAsync(this);
}

void SimulatorManager::setTriggerManager(TriggerManager* manager) {
    triggerManager_.store(manager);
    // A walk queued or under way may have looked for it already.
    if (manager != nullptr && walkState_.load() != WalkState::kIdle)
        manager->setEnabled(AlgorithmParams::run_geofences.load());
}

void SimulatorManager::updateWalkSpeed(double modifier) {
    if (!isValidModifier(modifier)) {
        debugLog.e("%s updateWalkSpeed refused: the speed modifier %f is not a finite number above 0",
                   kLogTag, modifier);
        return;
    }
    walkSpeed_.store(kBaseWalkSpeed * modifier);
}

void SimulatorManager::startLocationServices() {
    isStarted_.store(true);
    startDataTimerIfNecessary();
}

void SimulatorManager::stopLocationServices() { isStarted_.store(false); }

void SimulatorManager::startDataTimerIfNecessary() {
    debugLog.d("%s startDataTimer called", kLogTag);
    if (!isStarted_.load()) return;
    WalkState idle = WalkState::kIdle;
    if (!walkState_.compare_exchange_strong(idle, WalkState::kPending)) return;
    queue_.enqueueWork(
        kTaskWalk, [this] { walk(); }, SerialExecutionQueue::CRITICAL);
}

void SimulatorManager::onPropertyListDownloadSuccess() {
    debugLog.d("%s onPropertyListDownloadSuccess", kLogTag);
    ensureDataDownloaded();
    debugLog.d("%s downloadData finished!", kLogTag);
    startDataTimerIfNecessary();
    if (OnPropertyListDownloadListener* listener = downloadListener_.load())
        listener->onPropertyListDownloadSuccess();
}

void SimulatorManager::onPropertyListDownloadStatusUpdate(SdkUpdateType update) {
    queue_.enqueueWork(
        [this, update] {
            debugLog.d("%s onPropertyListDownloadStatusUpdate: %s", kLogTag,
                       Common::getSdkUpdate(update).c_str());
            if (OnPropertyListDownloadListener* listener = downloadListener_.load())
                listener->onPropertyListDownloadStatusUpdate(update);
        },
        SerialExecutionQueue::CRITICAL);
}

void SimulatorManager::onPropertyListDownloadFailure(SdkErrorType error) {
    queue_.enqueueWork(
        [this, error] {
            debugLog.d("%s onPropertyListDownloadFailure: %s", kLogTag, Common::getSdkError(error).c_str());
            if (OnPropertyListDownloadListener* listener = downloadListener_.load())
                listener->onPropertyListDownloadFailure(error);
        },
        SerialExecutionQueue::CRITICAL);
}

void SimulatorManager::ensureDataDownloaded() {
    debugLog.d("%s ensureDataDownloaded", kLogTag);
    std::set<int32_t> properties;
    std::set<int32_t> buildings;
    for (const MercatorZone& point : userPath_) {
        if (point.getPropertyId() > 0) properties.insert(point.getPropertyId());
        if (point.getBuildingId() > 0) buildings.insert(point.getBuildingId());
    }
    debugLog.d("%s ensureDataDownloaded -> NumProperties: %d, NumBuildings: %d", kLogTag,
               static_cast<int>(properties.size()), static_cast<int>(buildings.size()));
    MapDataManager* const mapData = MapDataManager::getInstance();
    for (const int32_t id : properties) {
        debugLog.d("%s ensureDataDownloaded -> Download PropertyId: %d", kLogTag, id);
        mapData->getOrDownloadPropertyData(id);
    }
    for (const int32_t id : buildings) {
        debugLog.d("%s ensureDataDownloaded -> Download Building: %d", kLogTag, id);
        mapData->getOrDownloadBuildingDataUi(id);
    }
    debugLog.d("%s ensureDataDownloaded finished!", kLogTag);
}

bool SimulatorManager::pause(std::chrono::milliseconds length) {
    MutexLock lock(pauseMutex_);
    const EngineClock::time_point deadline = EngineClock::now() + length;
    return !EngineClock::waitUntil(pauseCondition_, pauseMutex_, deadline,
                                   [this]() VL_REQUIRES(pauseMutex_) { return destroying_; });
}

void SimulatorManager::walk() {
    walkPath();
    walkState_.store(WalkState::kIdle);
}

void SimulatorManager::walkPath() {
    debugLog.d("%s startDataTimer -> userPathSize: %d", kLogTag, static_cast<int>(userPath_.size()));
    if (userPath_.empty()) return;
    const bool runGeofences = AlgorithmParams::run_geofences.load();
    if (TriggerManager* triggers = triggerManager_.load()) triggers->setEnabled(runGeofences);
    if (geofenceManager_ != nullptr) geofenceManager_->setEnabled(runGeofences);
    if (mobileAnalyticsManager_ != nullptr)
        mobileAnalyticsManager_->setEnabled(AlgorithmParams::record_analytics.load());
    walkState_.store(WalkState::kWalking);
    debugLog.d("%s in timer -> before sleep", kLogTag);
    if (!pause(kBeforeAnnouncement)) return;
    if (serviceParts_.nearby != nullptr) {
        const std::shared_ptr<std::vector<int>> properties = distinctInOrder(userPath_, false);
        const std::shared_ptr<std::vector<int>> buildings = distinctInOrder(userPath_, true);
        if (!properties->empty()) serviceParts_.nearby->addNearbyProperties(properties);
        if (!buildings->empty()) serviceParts_.nearby->addNearbyBuildings(buildings);
    }
    debugLog.d("%s in timer -> after nearby properties/buildings.", kLogTag);
    if (!pause(kAfterAnnouncement)) return;
    debugLog.d("%s in timer -> after sleep 2", kLogTag);
    Current::position_visibility.store(true);
    for (size_t i = segmentIndex_; i + 1 < userPath_.size(); ++i) {
        if (!isStarted_.load()) return;
        segmentIndex_ = i;
        if (!walkSegment(i)) return;
    }
    debugLog.d("%s Path simulation complete", kLogTag);
    segmentIndex_ = 0;
}

void SimulatorManager::reportZone(const MercatorZone& start) const {
    const int32_t propertyId = start.getPropertyId();
    const int32_t buildingId = start.getBuildingId();
    if (propertyId > 0 && propertyId != Current::property_id.load()) {
        debugLog.d("%s Property: %d", kLogTag, propertyId);
        if (serviceParts_.locationStatus != nullptr) {
            serviceParts_.locationStatus->onLocationStatusChange(
                std::make_shared<const LocationStatus>(propertyId, buildingId, INSIDE_PROPERTY));
        }
    }
    if (buildingId > 0 && buildingId != Current::building_id.load()) {
        debugLog.d("%s Building: %d", kLogTag, buildingId);
        if (serviceParts_.locationStatus != nullptr) {
            serviceParts_.locationStatus->onLocationStatusChange(
                std::make_shared<const LocationStatus>(propertyId, buildingId, INSIDE_BUILDING));
        }
    }
}

bool SimulatorManager::walkSegment(size_t index) {
    const MercatorZone& a = userPath_[index];
    const MercatorZone& b = userPath_[index + 1];
    // One heading for every frame of the segment.
    const float heading = MathCalc::heading(a, b);
    reportZone(a);
    // Single-precision distance and scale, as the map's metres are kept.
    const float distance = MathCalc::distance(a, b);
    const double metres = static_cast<double>(distance * Current::map_to_real_scf.load());
    const double seconds = metres / walkSpeed_.load();
    int32_t frames = 0;
    int64_t interval_ms = 0;
    if (!segmentFrames(seconds, &frames, &interval_ms)) {
        debugLog.e("%s Path: %d of %d cannot be timed (%f m at the map's scale); no frames", kLogTag,
                   static_cast<int>(index + 1), static_cast<int>(userPath_.size() - 1), metres);
    }
    std::ostringstream line;
    line << kLogTag << " Path: " << index + 1 << " of " << userPath_.size() - 1 << ": Dist (m): " << metres
         << ", time (s): " << seconds << ", numFrames: " << frames << ", Frame_dt (s): " << interval_ms;
    debugLog.d("%s", line.str().c_str());
    double fraction = 0.0;
    for (int32_t frame = 1; frame <= frames; ++frame) {
        if (!pause(std::chrono::milliseconds(interval_ms))) return false;
        debugLog.d("\n%s      Frame %d of %d", kLogTag, frame, frames);
        fraction += 1.0 / frames;
        const double x = std::fma(a.getX(), 1.0 - fraction, b.getX() * fraction);
        const double y = std::fma(a.getY(), 1.0 - fraction, b.getY() * fraction);
        const Position position(a, x, y, kPositionAccuracy, TimeHelper::unixTime_ms());
        Current::property_id.store(position.getPropertyId());
        Current::building_id.store(position.getBuildingId());
        Current::floor_id.store(position.getFloorId());
        feedPosition(position, heading);
    }
    return true;
}

void SimulatorManager::feedPosition(const Position& position, float heading) const {
    if (serviceParts_.fusedPositions != nullptr) {
        std::vector<std::shared_ptr<PositionWeight>> weighted{
            std::make_shared<PositionWeight>(position, 1.0F)};
        serviceParts_.fusedPositions->onFusedPositionEstimate(
            std::make_shared<FusedPositionEstimate>(std::move(weighted), 0));
    }
    if (serviceParts_.pathEstimation != nullptr) serviceParts_.pathEstimation->updatePositionHeading(heading);
    if (serviceParts_.headingEstimates != nullptr) {
        serviceParts_.headingEstimates->onHeadingEstimate(
            std::make_shared<const HeadingEstimate>(PHONE_HEADING, heading, kHeadingStd, false));
    }
    if (serviceParts_.headingPositions != nullptr)
        serviceParts_.headingPositions->onPositionChange(std::make_shared<const Position>(position));
    if (serviceParts_.bearing != nullptr) {
        serviceParts_.bearing->onPhoneHeadingChange(heading);
        serviceParts_.bearing->onUserHeadingChange(heading);
        serviceParts_.bearing->onFusedUserHeadingChange(heading);
    }
}

}  // namespace VelnoraCpp
