/*
 * Passes converted platform fixes on to the registered listeners and, when recording is on, to the
 * internal-state record. Fixes come in two ways, pushed through onRawGpsCellular or pulled once by
 * takeOverLatestFix after a successful registration, and both end in notifyObservers_processed.
 * Since one fix can come both ways, the two paths share a pair of timestamps under fixMutex_,
 * which is released before the broadcast.
 */
#include "engine/data-processing/gps/GpsCellularProcessingManager.h"

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: the stage keeps only the times of the fixes it processed, to take over the intake's latest
// fix once on a start. The queue serves the start task alone; fixes never touch it. `stop` unregisters from
// the intake's observable, which waits for a broadcast in progress, so no fix is being handled once `stop`
// has returned (with a usable bundle).

namespace VelnoraCpp {

namespace {

constexpr char kStartTaskTag[] = "5414";

}  // namespace

GpsCellularProcessingManager::GpsCellularProcessingManager(IDataSourceListeners* dataSources,
                                                           IDataProcessingListeners* /*processing*/)
    : SerialExecutionQueueProvider(kLogTag),
      Observable<OnGpsCellularEventListener>(std::string()),
      dataSources_(dataSources) {}

GpsCellularProcessingManager::~GpsCellularProcessingManager() {
    beingDestroyed_.store(true);
    stop();
}

bool GpsCellularProcessingManager::applyConfig(const DataProcessingConfig* config) {
    if (config != nullptr && config->isProcessGpsCellular()) return start();
    return stop();
}

bool GpsCellularProcessingManager::start() {
    getExecutor()->start();
    const std::optional<bool> started = getExecutor()->enqueueAndWait(kStartTaskTag, [this]() {
        if (dataSources_ == nullptr || dataSources_->isBeingDestroyed()) {
            debugLog.d("%s VelnoraStatus start FAILED due to null mDataSources", kLogTag);
            return false;
        }
        dataSources_->registerRawGpsCellularListener(this);
        debugLog.d("%s VelnoraStatus registerRawGpsCellularListener -> success", kLogTag);
        return true;
    });
    // An empty result counts as a failed start. Going on only after success also means
    // dataSources_ is not null in takeOverLatestFix, which does not check it. Registering first
    // leaves no gap: a fix arriving between the two steps comes through the listener call.
    if (!started.value_or(false)) return false;
    takeOverLatestFix();
    return true;
}

void GpsCellularProcessingManager::takeOverLatestFix() {
    const std::optional<RawGpsCellularFix> latest = dataSources_->latestRawGpsCellularFix();
    if (!latest.has_value()) return;
    const double time = latest->fix.getTimestamp();
    // An age of exactly 30000 ms still passes and 30001 ms does not; a fix stamped ahead of the
    // clock has a negative age and passes.
    if (TimeHelper::unixTime_ms() - time > kLatestFixMaxAge_ms) return;
    {
        MutexLock lock(fixMutex_);
        // stop keeps this time, so a restart does not replay an old fix: with 5000 stored, a
        // latest fix at 5000 or 4000 ends here and 5001 goes on.
        if (lastProcessedTime_.has_value() && *lastProcessedTime_ >= time) return;
        lastProcessedTime_ = time;
        // Set before the broadcast, so that a delivery of the same fix on another thread already
        // finds the marker.
        takenOverTime_ = time;
    }
    debugLog.d("%s taking over the intake's latest fix, %.0f ms old", kLogTag,
               TimeHelper::unixTime_ms() - time);
    const GpsPosition position(latest->fix, latest->ordinal);
    notifyObservers_processed(position);
}

bool GpsCellularProcessingManager::stop() {
    // The queue goes first, so no pending start task can register the stage again after it is
    // unregistered below.
    getExecutor()->stopAndEmptyQueue(false);
    if (dataSources_ != nullptr && !dataSources_->isBeingDestroyed()) {
        dataSources_->unRegisterRawGpsCellularListener(this);
    }
    return true;
}

void GpsCellularProcessingManager::onRawGpsCellular(const MercatorTime& fix, std::optional<int32_t> floor) {
    debugLog.d("%s onRawGpsCellular: (%.1f, %.1f) +/- %.1f", kLogTag, fix.getX(), fix.getY(),
               static_cast<double>(fix.getAccuracy()));
    {
        MutexLock lock(fixMutex_);
        // The marker drops one delivery only and is then cleared; a fix with a different time
        // leaves it in place and is processed.
        if (takenOverTime_.has_value() && *takenOverTime_ == fix.getTimestamp()) {
            takenOverTime_.reset();
            return;
        }
        lastProcessedTime_ = fix.getTimestamp();
    }
    const GpsPosition position(fix, floor);
    notifyObservers_processed(position);
}

void GpsCellularProcessingManager::notifyObservers_processed(const GpsPosition& position) {
    const MercatorTime& fix = position.mercatorTime;
    const float accuracy = fix.getAccuracy();
    debugLog.d("%s notifyObservers_processed: NumListeners: %d, (%.1f, %.1f) +/- %.1f", kLogTag,
               static_cast<int>(getNumObservers()), fix.getX(), fix.getY(), static_cast<double>(accuracy));
    broadcast([&position](OnGpsCellularEventListener& listener) {
        // Each listener gets its own copy, so none sees what another did to it.
        const GpsPosition copy(position);
        listener.onProcessedGpsCellularEvent(copy);
    });
    // Recorded after the listeners have run. The comparison is strict: a radius of 14.9 is
    // recorded as accurate, 15.0 is not.
    if (AlgorithmParams::record_cpp_internal_state) {
        CppInternalStateManager::getInstance()->addPositionGps(TimeHelper::unixTime_ms(), position,
                                                               accuracy < kAccurateFixRadius_m);
    }
}

}  // namespace VelnoraCpp
