/*
 * Turns a configuration into running or released processors, one per signal type, and passes their
 * results on to observers. Control enters through `applyConfig`, which stores the building id and
 * then starts or stops each type; the start runs `startTask` on the type's queue, where the
 * processor is created or reused and told which building to load. Data comes back through the two
 * position callbacks, which meet in `notifyObservers_rssPositions`: the whole result is broadcast
 * first, and then the position of the current floor may be plotted and recorded. The building id
 * has to be stored before a start task is posted, because the task reads it from the shared
 * atomic.
 */
#include "engine/data-processing/wireless-rss/WirelessRssLocationProcessingManager.h"

#include <utility>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/wireless-rss/WirelessRssProcessing.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/utils/helpers/JSONBase.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TeardownTimer.h"
#include "engine/utils/tools/TimeHelper.h"

// Design
//
// A processor is created, re-initialised and released only inside a task on its type's queue while
// that queue runs (or on the caller's thread once the queue is stopped and emptied), so two
// configurations never build or release the same processor at once. `processorsMutex_` only keeps the
// pointers coherent for the inspection getters; a processor is moved out under it and destroyed after
// it is released, because a processor's destructor waits for its own queue, which may be delivering a
// result to this manager.
//
// Results arrive on a processor's queue thread and are broadcast there; the internal-state recorder is
// called there too. Plots go to the plot queue. The destructor releases the processors (waiting for
// their queues) before the observables and queues of this object are destroyed, so no result is
// delivered to a half-destroyed manager.

namespace VelnoraCpp {

namespace {

constexpr char kStartWifiTaskTag[] = "564";
constexpr char kStartBleTaskTag[] = "987";
constexpr char kStopWifiTaskTag[] = "4567";
constexpr char kStopBleTaskTag[] = "0342";
constexpr char kPlotTaskTag[] = "543";

// A position of the current floor this close (metres) counts as accurate in the internal-state record.
constexpr float kAccurateWithin_m = 70.0F;

}  // namespace

WirelessRssLocationProcessingManager::WirelessRssLocationProcessingManager(
    IDataSourceListeners* dataSources, IDataProcessingListeners* dataProcessingListeners)
    : SerialExecutionQueueMultiProvider({kExecutorWifi, kExecutorBle, kExecutorPlot}),
      Observable<IRssWifiPositionListener>(std::string()),
      Observable<IRssBlePositionListener>(std::string()),
      data_sources_(dataSources),
      data_processing_listeners_(dataProcessingListeners) {
    debugLog.d("%s constructor", kLogTag);
}

WirelessRssLocationProcessingManager::~WirelessRssLocationProcessingManager() {
    TeardownTimer timer(kLogTag);
    // Set before anything is stopped, so that code asking `isBeingDestroyed()` during the teardown
    // below already gets true.
    being_destroyed_.store(true);
    stopExecutorsAndListeners();
    timer.step("stopExecutorsAndListeners");
    // Both processors have been taken out by now. These calls then move a null pointer out and
    // reset it, which does nothing.
    stopWifi();
    stopBle();
    timer.step("stopping processors");
}

bool WirelessRssLocationProcessingManager::applyConfig(const DataProcessingConfig* config) {
    const bool wifiOn = config != nullptr && config->isProcessWifiRssLocation();
    const bool bleOn = config != nullptr && config->isProcessBleRssLocation();
    debugLog.d("%s applyConfig. InitWifi: %s, InitBle: %s", kLogTag, wifiOn ? "Yes" : "No",
               bleOn ? "Yes" : "No");
    // Both queues are stopped even when just one type is on, so a task left from an earlier
    // configuration has finished before the building id changes. `startType` restarts the queue of
    // a type that is on. The queue of a type that is off stays stopped.
    if (wifiOn || bleOn) {
        getExecutor(kExecutorWifi)->stopAndFlush();
        getExecutor(kExecutorBle)->stopAndFlush();
        building_id_.store(config->getBuildingId());
    } else {
        stopExecutorsAndListeners();
    }
    // With Wi-Fi on and BLE off, for example, `startWifi` restarts its queue and initialises the
    // processor there, while `stopBle` finds the BLE queue stopped and releases that processor on
    // the calling thread. After the both-off branch these two calls have nothing left to release.
    const bool wifi = wifiOn ? startWifi() : stopWifi();
    const bool ble = bleOn ? startBle() : stopBle();
    return wifi && ble;
}

bool WirelessRssLocationProcessingManager::startWifi() { return startType(true); }

bool WirelessRssLocationProcessingManager::startBle() { return startType(false); }

// Brings a type up in two stages. The wait covers `startTask` only, so on return the processor
// exists and its initialisation has been posted to the processor's own queue, but the building's
// data may still be loading there.
bool WirelessRssLocationProcessingManager::startType(bool wifi) {
    SerialExecutionQueue* queue = getExecutor(wifi ? kExecutorWifi : kExecutorBle);
    // The queue has to run before the task is posted and waited for, since `applyConfig` has just
    // stopped it.
    queue->start();
    queue->enqueueAndWait(wifi ? kStartWifiTaskTag : kStartBleTaskTag, [this, wifi]() {
        startTask(wifi);
        return true;
    });
    getExecutor(kExecutorPlot)->start();
    return true;
}

void WirelessRssLocationProcessingManager::startTask(bool wifi) {
    if (wifi) registerCoreLocationListener();
    WirelessRssProcessing* processor = nullptr;
    {
        MutexLock lock(processorsMutex_);
        processor = (wifi ? wifi_processor_ : ble_processor_).get();
    }
    // A processor left from the previous configuration is reused and merely given the new
    // building; its registration with the smoothing stage stays as it is. A new one registers
    // itself in its constructor, which is why it is built before the lock is taken.
    if (processor == nullptr) {
        auto created = std::make_unique<WirelessRssProcessing>(wifi ? Common::RSS_WIFI : Common::RSS_BLE,
                                                               data_processing_listeners_, this);
        // The raw pointer is read before the move, because `created` is null afterwards.
        processor = created.get();
        MutexLock lock(processorsMutex_);
        (wifi ? wifi_processor_ : ble_processor_) = std::move(created);
    }
    // Only this queue's tasks replace the pointer, so it stays valid here.
    processor->initializeBuilding(building_id_.load());
}

std::unique_ptr<WirelessRssProcessing> WirelessRssLocationProcessingManager::takeProcessor(bool wifi) {
    // Moving out of the member leaves it null, so a second call returns null and the getters
    // report the type as off. The lock ends with this function, before the caller destroys the
    // returned processor.
    MutexLock lock(processorsMutex_);
    return std::move(wifi ? wifi_processor_ : ble_processor_);
}

bool WirelessRssLocationProcessingManager::stopWifi() { return stopType(true); }

bool WirelessRssLocationProcessingManager::stopBle() { return stopType(false); }

bool WirelessRssLocationProcessingManager::stopType(bool wifi) {
    SerialExecutionQueue* queue = getExecutor(wifi ? kExecutorWifi : kExecutorBle);
    // While the queue runs, the release has to take its turn behind a start task that may still be
    // replacing the pointer. With the queue stopped no such task can run, so the calling thread
    // releases the processor directly.
    if (queue->isRunning()) {
        queue->enqueueAndWait(wifi ? kStopWifiTaskTag : kStopBleTaskTag, [this, wifi]() {
            takeProcessor(wifi).reset();
            return true;
        });
    } else {
        takeProcessor(wifi).reset();
    }
    return true;
}

void WirelessRssLocationProcessingManager::stopExecutorsAndListeners() {
    // The queues are stopped before the processors are taken, otherwise a start task still waiting
    // could create a new processor after the release.
    getExecutor(kExecutorBle)->stopAndEmptyQueue(false);
    getExecutor(kExecutorWifi)->stopAndEmptyQueue(false);
    getExecutor(kExecutorPlot)->stopAndEmptyQueue(false);
    unRegisterCoreLocationListener();
    takeProcessor(true).reset();
    takeProcessor(false).reset();
}

void WirelessRssLocationProcessingManager::registerCoreLocationListener() {
    if (Current::device_type != Common::DEVICE_IOS) return;
    // The bundle is borrowed, so it is left alone once it reports that it is being torn down. The
    // processor is still created in that case; just the platform's estimate is missing.
    if (data_sources_ == nullptr || data_sources_->isBeingDestroyed()) {
        debugLog.d("%s VelnoraStatus startWifi FAILED due to null data_sources_ (for core location listener)",
                   kLogTag);
        return;
    }
    data_sources_->registerCoreLocationEstimateIOSListener(this);
}

void WirelessRssLocationProcessingManager::unRegisterCoreLocationListener() {
    if (Current::device_type != Common::DEVICE_IOS) return;
    if (data_sources_ == nullptr || data_sources_->isBeingDestroyed()) return;
    data_sources_->unRegisterCoreLocationEstimateIOSListener(this);
}

const WirelessRssProcessing* WirelessRssLocationProcessingManager::getWifiProcessor() const {
    MutexLock lock(processorsMutex_);
    return wifi_processor_.get();
}

const WirelessRssProcessing* WirelessRssLocationProcessingManager::getBleProcessor() const {
    MutexLock lock(processorsMutex_);
    return ble_processor_.get();
}

void WirelessRssLocationProcessingManager::onRssWifiPositions(std::shared_ptr<const RssPositions> positions) {
    if (positions == nullptr || positions->empty()) return;
    notifyObservers_rssPositions(positions, true);
}

void WirelessRssLocationProcessingManager::onRssBlePositions(std::shared_ptr<const RssPositions> positions) {
    if (positions == nullptr || positions->empty()) return;
    notifyObservers_rssPositions(positions, false);
}

void WirelessRssLocationProcessingManager::notifyObservers_rssPositions(
    const std::shared_ptr<const RssPositions>& positions, bool isWifi) {
    debugLog.v("%s notifyObservers_rssPosition - %s", kLogTag, isWifi ? "WIFI" : "BLE");
    // The class inherits two `Observable` bases, so the call names the base it means; an
    // unqualified `broadcast` would be ambiguous.
    if (isWifi) {
        Observable<IRssWifiPositionListener>::broadcast(
            [&positions](IRssWifiPositionListener& listener) { listener.onRssWifiPositions(positions); });
    } else {
        Observable<IRssBlePositionListener>::broadcast(
            [&positions](IRssBlePositionListener& listener) { listener.onRssBlePositions(positions); });
    }
    // Observers have received every floor by this point. When the result holds no position for the
    // current floor, the plot and the record are skipped, but the broadcast has still happened.
    const std::shared_ptr<const IPosition> position = positions->getRssPosition(Current::floor_id.load());
    if (position == nullptr) return;
    if ((isWifi && DeveloperParams::plot_wifi_rss_ellipse) ||
        (!isWifi && DeveloperParams::plot_ble_rss_ellipse)) {
        plotRssLocations(isWifi, position);
    }
    if (AlgorithmParams::record_cpp_internal_state) {
        // The limit is inclusive: an accuracy of 70.0 is recorded as accurate and 70.5 is not. A
        // NaN accuracy fails the comparison and is recorded as not accurate.
        const bool accurate = position->getAccuracy() <= kAccurateWithin_m;
        const double now = TimeHelper::unixTime_ms();
        if (isWifi) {
            CppInternalStateManager::getInstance()->addPositionWifi(now, position, accurate);
        } else {
            CppInternalStateManager::getInstance()->addPositionBle(now, position, accurate);
        }
    }
}

void WirelessRssLocationProcessingManager::onCoreLocationEstimateIOS(
    std::shared_ptr<const IPosition> position) {
    // Passing true sends the platform's estimate out under the same key as the engine's own Wi-Fi
    // positions, which is why it also follows the Wi-Fi switch.
    if (position != nullptr && DeveloperParams::plot_wifi_rss_ellipse)
        plotRssLocations(true, std::move(position));
}

void WirelessRssLocationProcessingManager::plotRssLocations(bool isWifi,
                                                            std::shared_ptr<const IPosition> position) {
    debugLog.v("%s plotRssLocations: %s", kLogTag, isWifi ? "T" : "F");
    // The task holds its own reference to the position and captures nothing of this object, so it
    // does not depend on what the caller keeps alive. Serialising happens on the plot queue and
    // does not hold up the thread that delivered the result.
    getExecutor(kExecutorPlot)
        ->enqueueWork(
            kPlotTaskTag,
            [isWifi, position = std::move(position)]() {
                if (position == nullptr) return;
                // The callback gives up with false when the position cannot be written, leaving
                // the object unclosed. An empty string afterwards is taken as nothing to send.
                const std::string json = JSONBase::serializeObj([&position](JSONBase::Writer* writer) {
                    writer->StartObject();
                    if (!IPosition::appendSerialize(*position, writer)) return false;
                    return writer->EndObject();
                });
                if (json.empty()) return;
                DeveloperManager::getInstance()->update(isWifi ? "wifi_rss_ellipse" : "ble_rss_ellipse",
                                                        json);
            },
            SerialExecutionQueue::CRITICAL);
}

}  // namespace VelnoraCpp
