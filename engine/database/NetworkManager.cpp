#include "engine/database/NetworkManager.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/Common.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"

// Design:
// - `mutex_` guards the listener set and `timerActive_`, which is true from the registration that starts
//   the timer until an attempt ends the download (success, earlier success or missing callback); that
//   attempt takes the listeners and stops the timer within one acquisition, so a registration either
//   joins the set that attempt notifies or starts the timer anew. Listeners are called outside the lock.
// - Lock order: `mutex_` before the timer's own lock (the attempt stops the timer while holding
//   `mutex_`, on the timer's thread, so the stop does not wait); the timer is started only without
//   `mutex_`.
// - `callback_` is atomic (set by the facade, read by the queue and the timer threads); the in-progress
//   and list-downloaded flags are atomic. The list-downloaded flag never goes back to false.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kPropertyListTaskTag[] = "11";

// The default installer: the map-data manager installs the list now in the store, unless it holds one.
bool installListIntoMapData() {
    MapDataManager* const manager = MapDataManager::getInstance();
    manager->loadPropertyListFromDbIfNecessary();
    const auto list = manager->getCachedPropertyInfos();
    return list != nullptr && !list->empty();
}

}  // namespace

NetworkManager::NetworkManager(int32_t listRetryPeriod_ms, PropertyListInstaller installList)
    : queue_(kLogTag),
      timerPeriod_ms_(std::max(listRetryPeriod_ms, 1)),
      installList_(installList ? std::move(installList) : installListIntoMapData) {}

NetworkManager::~NetworkManager() { stop(); }

void NetworkManager::stop() {
    {
        MutexLock lock(startMutex_);
        stopped_ = true;
    }
    // Waiting callers wake with error 20 before the timer's attempt (which may be one of them) is joined.
    queue_.stopAndEmptyQueue(false);
    timer_.stop();
}

void NetworkManager::setNetworkCallback(NetworkCallback* callback) { callback_.store(callback); }

PropertyDownloadResult NetworkManager::downloadPropertyListSync() {
    // The result starts as a failure: only a task that has run can report success, so a task that was
    // discarded or refused never reads as a download.
    auto result = std::make_shared<PropertyDownloadResult>(SDK_NETWORK_ERROR);
    const SerialExecutionQueue::WaitToken token = queue_.enqueueWork(
        kPropertyListTaskTag, [this, result] { *result = runListTask(); }, SerialExecutionQueue::CRITICAL);
    if (!token.waitUntilFinished()) return PropertyDownloadResult(SDK_NETWORK_ERROR);
    return *result;
}

PropertyDownloadResult NetworkManager::runListTask() {
    if (listDownloaded_.load()) {
        debugLog.v("%s downloadPropertyList Sync - Skip due to prev success", kLogTag);
        return PropertyDownloadResult();
    }
    NetworkCallback* const callback = callback_.load();
    if (callback == nullptr) {
        debugLog.v("%s downloadPropertyList Sync - Skip due to missing callback", kLogTag);
        return PropertyDownloadResult(SDK_MISSING_CALLBACK);
    }
    if (!callback->downloadPropertyList()) return PropertyDownloadResult(SDK_NETWORK_ERROR);
    if (!installList_()) return PropertyDownloadResult(SDK_NETWORK_ERROR);
    listDownloaded_.store(true);
    return PropertyDownloadResult();
}

void NetworkManager::downloadPropertyListAsync(OnPropertyListDownloadListener* listener) {
    if (listener == nullptr) return;
    MutexLock startLock(startMutex_);
    if (stopped_) {
        debugLog.v("%s downloadPropertyList Async - Refused: the downloads have ended", kLogTag);
        return;
    }
    size_t count = 0;
    {
        MutexLock lock(mutex_);
        listeners_.insert(listener);
        if (timerActive_) return;
        timerActive_ = true;
        count = listeners_.size();
    }
    debugLog.v("%s downloadPropertyList Async - Timer Started. NumListeners: %d", kLogTag,
               static_cast<int>(count));
    timer_.start(
        timerPeriod_ms_, [this] { runAsyncAttempt(); }, true);
}

std::vector<OnPropertyListDownloadListener*> NetworkManager::listenersSnapshot() {
    MutexLock lock(mutex_);
    return {listeners_.begin(), listeners_.end()};
}

std::vector<OnPropertyListDownloadListener*> NetworkManager::takeListenersAndStopTimer() {
    MutexLock lock(mutex_);
    std::vector<OnPropertyListDownloadListener*> taken(listeners_.begin(), listeners_.end());
    listeners_.clear();
    // Called on the timer's own thread, so this does not wait for the running attempt.
    timer_.stop();
    timerActive_ = false;
    return taken;
}

void NetworkManager::runAsyncAttempt() {
    if (listDownloaded_.load()) {
        const auto listeners = takeListenersAndStopTimer();
        debugLog.v("%s downloadPropertyList Async - Skip due to prev success.  NumListeners: %d", kLogTag,
                   static_cast<int>(listeners.size()));
        // The list is available: the listener hears success, not a failure.
        for (OnPropertyListDownloadListener* listener : listeners) listener->onPropertyListDownloadSuccess();
        return;
    }
    bool idle = false;
    if (!inProgress_.compare_exchange_strong(idle, true)) {
        debugLog.v("%s downloadPropertyList Async - Skip due to in progress.  NumListeners: %d", kLogTag,
                   static_cast<int>(listenersSnapshot().size()));
        return;
    }
    for (OnPropertyListDownloadListener* listener : listenersSnapshot()) {
        listener->onPropertyListDownloadStatusUpdate(SDK_FETCHING_PROPERTY_LIST);
    }

    if (callback_.load() == nullptr) {
        const auto listeners = takeListenersAndStopTimer();
        debugLog.v("%s downloadPropertyList Async - Failed (missing callback). NumListeners: %d", kLogTag,
                   static_cast<int>(listeners.size()));
        for (OnPropertyListDownloadListener* listener : listeners) {
            listener->onPropertyListDownloadFailure(SDK_MISSING_CALLBACK);
        }
        inProgress_.store(false);
        return;
    }

    const PropertyDownloadResult result = downloadPropertyListSync();
    if (result.success()) {
        const auto listeners = takeListenersAndStopTimer();
        debugLog.v("%s downloadPropertyList Async - Success. NumListeners: %d", kLogTag,
                   static_cast<int>(listeners.size()));
        for (OnPropertyListDownloadListener* listener : listeners) listener->onPropertyListDownloadSuccess();
    } else {
        // The listeners stay and the timer keeps running, so the next attempt retries after the period.
        const auto listeners = listenersSnapshot();
        debugLog.v("%s downloadPropertyList Async failed (%s).  NumListeners: %d", kLogTag,
                   Common::getSdkError(result.error).c_str(), static_cast<int>(listeners.size()));
        for (OnPropertyListDownloadListener* listener : listeners) {
            listener->onPropertyListDownloadFailure(result.error);
        }
    }
    inProgress_.store(false);
}

bool NetworkManager::downloadPropertyData(int32_t propertyId) {
    if (propertyId <= 0) {
        debugLog.d("%s Skipped downloadPropertyData call for property_id: %d", kLogTag, propertyId);
        return false;
    }
    NetworkCallback* const callback = callback_.load();
    return callback != nullptr && callback->downloadPropertyData(propertyId);
}

bool NetworkManager::downloadBuildingData(int32_t buildingId) {
    if (buildingId <= 0) {
        debugLog.d("%s Skipped downloadBuildingData call for buildingId: %d", kLogTag, buildingId);
        return false;
    }
    NetworkCallback* const callback = callback_.load();
    return callback != nullptr && callback->downloadBuildingData(buildingId);
}

bool NetworkManager::downloadBuildingCalibrationHexs(int32_t buildingId) {
    if (buildingId <= 0) {
        debugLog.d("CBP -> Skipped downloadBuildingData call for buildingId: %d", buildingId);
        return false;
    }
    NetworkCallback* const callback = callback_.load();
    if (callback == nullptr) {
        debugLog.d("CBP -> NetworkManager -> networkCallback is null ptr");
        return false;
    }
    const bool success = callback->downloadBuildingCalibrationHexs(buildingId);
    if (success) {
        debugLog.d("CBP -> NetworkManager -> downloadBuildingCalibrationHexs isSuccess");
    } else {
        debugLog.d("CBP -> NetworkManager -> downloadBuildingCalibrationHexs failed");
    }
    return success;
}

}  // namespace VelnoraCpp
