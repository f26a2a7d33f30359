/*
 * Turns callbacks from the engine's listener bundles into records in one package and hands that
 * package to the host. A callback runs on the broadcasting thread, captures what it needs and goes
 * through postRecord; the record is written into container_ later, on the queue and under
 * containerMutex_. The record path does not test isEnabled_: what lets events in is the
 * registration with the three bundles, which startAnalyticsCollection activates and
 * stopAnalyticsCollection deactivates. sendPackage empties the same container, called by the timer
 * or at a stop, so it shares the lock with the record tasks.
 */
#include "engine/analytics/PosAnalyticsManager.h"

#include <utility>

#include "engine/analytics/AnalyticsSessionManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeValidity.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/swig-bridge/AnalyticsCallback.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

// The timer is given the queue's address, and its size lambda uses the mutex and the container, so
// those members have to be declared before timer_ in the class. The three registrations take a
// pair of lambdas, the first to register and the second to unregister.
PosAnalyticsManager::PosAnalyticsManager()
    : executionQueue_(kLogTag),
      dataSourceListeners_(
          [this](IDataSourceListeners& bundle) {
              // A new listener interface needs a line here and its counterpart in the unregister
              // lambda below.
              bundle.registerImmediateBackgroundListener(this);
              bundle.registerWifiConnectivityListener(this);
              bundle.registerWifiDataListener(this);
              bundle.registerBleDataListener(this);
              bundle.registerAssistedFloorSelectionListener(this);
              bundle.registerAssistedSelectedCurrentLocationListener(this);
              bundle.registerAssistedSelectedNearbyEntityListener(this);
              bundle.registerAssistedZoneChangeConfirmationListener(this);
              bundle.registerAssistedPositioningDataSourceRequestEvents(this);
              bundle.registerCoreLocationEstimateIOSListener(this);
          },
          [this](IDataSourceListeners& bundle) {
              // Mirrors the registrations above one for one. An entry left out here would leave
              // the bundle holding a pointer to this manager after its destruction.
              bundle.unRegisterImmediateBackgroundListener(this);
              bundle.unRegisterWifiConnectivityListener(this);
              bundle.unRegisterWifiDataListener(this);
              bundle.unRegisterBleDataListener(this);
              bundle.unRegisterAssistedFloorSelectionListener(this);
              bundle.unRegisterAssistedSelectedCurrentLocationListener(this);
              bundle.unRegisterAssistedSelectedNearbyEntityListener(this);
              bundle.unRegisterAssistedZoneChangeConfirmationListener(this);
              bundle.unRegisterAssistedPositioningDataSourceRequestEvents(this);
              bundle.unRegisterCoreLocationEstimateIOSListener(this);
          }),
      dataProcessingListeners_(
          [this](IDataProcessingListeners& bundle) {
              bundle.registerGpsCellularListener(this);
              bundle.registerStepListener(this);
              bundle.registerFloorChangeListener(this);
              bundle.registerBleAdHocListener(this);
              bundle.registerBeaconProximityListener(this);
              bundle.registerRelativeHeightChangeListener(this);
          },
          [this](IDataProcessingListeners& bundle) {
              bundle.unRegisterGpsCellularListener(this);
              bundle.unRegisterStepListener(this);
              bundle.unRegisterFloorChangeListener(this);
              bundle.unRegisterBleAdHocListener(this);
              bundle.unRegisterBeaconProximityListener(this);
              bundle.unRegisterRelativeHeightChangeListener(this);
          }),
      dataFusionListeners_(
          [this](IDataFusionListeners& bundle) {
              // Location status arrives through this bundle, and its callback is the one that also
              // changes the package's property and building.
              bundle.registerPositioningListener(this);
              bundle.registerAlgorithmInitializationListener(this);
              bundle.registerAlgorithmResetListener(this);
              bundle.registerLocationStatusChangeListener(this);
          },
          [this](IDataFusionListeners& bundle) {
              bundle.unRegisterPositioningListener(this);
              bundle.unRegisterAlgorithmInitializationListener(this);
              bundle.unRegisterAlgorithmResetListener(this);
              bundle.unRegisterLocationStatusChangeListener(this);
          }),
      timer_(
          kLogTag, &executionQueue_, kTaskTimer,
          [this] {
              // The lock covers just the reading of the size and is released before sendPackage
              // takes it again, so the package may grow a little between the check and the send;
              // the extra records simply go along.
              MutexLock lock(containerMutex_);
              return container_.getSize();
          },
          [this] { sendPackage(); }) {}

// The bundles and the analytics callback are borrowed and are still used here, for unregistering
// and for the last package. They must outlive this destructor or have been set to null before it.
PosAnalyticsManager::~PosAnalyticsManager() {
    debugLog.v("%s destructor", kLogTag);
    // Raised before the teardown begins, so that whoever asks isBeingDestroyed during the steps
    // below already gets true.
    beingDestroyed_.store(true);
    debugLog.v("%s destructor - before stopAnalyticsCollection", kLogTag);
    // No new records, then the queued ones run, and only then the last package goes: a record posted
    // before the destructor is in it.
    timer_.stop();
    dataSourceListeners_.deactivate();
    dataProcessingListeners_.deactivate();
    dataFusionListeners_.deactivate();
    // A setEnabled(true) still waiting in the queue runs during this flush and registers and
    // starts the timer once more. The stopAnalyticsCollection that follows undoes both, which is
    // why it repeats the stop and the deactivations already made above.
    executionQueue_.stopAndFlush();
    stopAnalyticsCollection();
    debugLog.v("%s destructor - after stopAnalyticsCollection", kLogTag);
}

bool PosAnalyticsManager::isBeingDestroyed() const { return beingDestroyed_.load(); }

std::string PosAnalyticsManager::getLogTag() const { return kLogTag; }

// The pointer is loaded when collection starts, so a registry set while collection is running has
// its effect at the next start.
void PosAnalyticsManager::setVelnoraManagers(IVelnoraManagers* managers) { managers_.store(managers); }

// Each send loads the pointer afresh, so a new receiver gets the next package. A send that has
// already loaded the old one still calls it, so the old receiver must stay alive until that send
// returns.
void PosAnalyticsManager::setAnalyticsCallback(AnalyticsCallback* callback) {
    analyticsCallback_.store(callback);
}

void PosAnalyticsManager::setDataSourceListeners(IDataSourceListeners* listeners) {
    dataSourceListeners_.set(listeners);
}

void PosAnalyticsManager::setDataProcessingListeners(IDataProcessingListeners* listeners) {
    dataProcessingListeners_.set(listeners);
}

void PosAnalyticsManager::setDataFusionListeners(IDataFusionListeners* listeners) {
    dataFusionListeners_.set(listeners);
}

void PosAnalyticsManager::setEnabled(bool enabled) {
    executionQueue_.enqueueWork(
        kTaskSetEnabled,
        [this, enabled] {
            // The comparison is made in the task and not at the call, so it sees the result of the
            // requests that ran before it. With true, true, false posted in a row, the first
            // starts collection, the second returns here and the third stops it.
            if (isEnabled_.load() == enabled) return;
            isEnabled_.store(enabled);
            if (enabled) {
                debugLog.d("%s enable", kLogTag);
                startAnalyticsCollection();
            } else {
                debugLog.d("%s disable", kLogTag);
                stopAnalyticsCollection();
            }
        },
        SerialExecutionQueue::CRITICAL);
}

// A direct call leaves isEnabled_ as it was. On a manager that was never enabled, a later
// setEnabled(false) therefore finds no change and does nothing, so a direct start has to be ended
// by a direct stopAnalyticsCollection.
void PosAnalyticsManager::startAnalyticsCollection() {
    debugLog.d("%s startAnalyticsCollection", kLogTag);
    {
        // The ids go in before the registrations below, so the first events to arrive find a
        // package that already has its property and building. The scope ends before activate() so
        // that the registrations, which have locks of their own, are not made while
        // containerMutex_ is held.
        MutexLock lock(containerMutex_);
        container_.setPropertyId(Current::property_id.load());
        container_.setBuildingId(Current::building_id.load());
    }
    dataSourceListeners_.activate();
    dataProcessingListeners_.activate();
    dataFusionListeners_.activate();
    IVelnoraManagers* const managers = managers_.load();
    AnalyticsSessionManager* const session = managers ? managers->getAnalyticsSessionManager() : nullptr;
    // Without a registry or a session manager the session record is skipped and collection starts
    // all the same.
    if (session != nullptr) session->sendAnalyticsSession();
    timer_.start();
}

void PosAnalyticsManager::stopAnalyticsCollection() {
    debugLog.d("%s stopAnalyticsCollection", kLogTag);
    timer_.stop();
    debugLog.v("%s stopAnalyticsCollection: before send package", kLogTag);
    // The size threshold belongs to the timer and sendPackage has no check of its own, so a
    // remainder of, say, 300 bytes is handed over here too.
    sendPackage();
    debugLog.v("%s stopAnalyticsCollection: after send package", kLogTag);
    dataSourceListeners_.deactivate();
    dataProcessingListeners_.deactivate();
    dataFusionListeners_.deactivate();
    debugLog.v("%s stopAnalyticsCollection: finished", kLogTag);
}

// Takes containerMutex_ itself, so it must not be called from a record function, which already
// runs under that lock.
void PosAnalyticsManager::sendPackage() {
    std::shared_ptr<ByteArray> bytes;
    int32_t propertyId = -1;
    {
        MutexLock lock(containerMutex_);
        debugLog.d("%s sendPackage -> Bytes: %d (Before serializeAndClear)", kLogTag, container_.getSize());
        bytes = container_.serializeAndClear();
        debugLog.d("%s sendPackage -> Bytes: %d (After serializeAndClear)", kLogTag, container_.getSize());
        // Read in the same lock hold as the serialisation, so no record task can change the
        // property between the two. The -1 above is just a starting value and is always
        // overwritten here.
        propertyId = container_.getPropertyId();
    }
    AnalyticsCallback* const callback = analyticsCallback_.load();
    // Tested after the package has been emptied, so records do not pile up in memory while the
    // host has set no receiver.
    if (callback == nullptr) {
        debugLog.d("%s package skipped due to null callback", kLogTag);
        return;
    }
    // Runs with containerMutex_ released, so however long the host takes, another thread that
    // needs the package is not blocked by it.
    callback->sendAnalyticsPackage(propertyId, packageMap(propertyId, std::move(bytes)));
    debugLog.d("%s package sent", kLogTag);
}

// The function runs after the callback that posted it has returned, so it must own what it uses:
// values or shared pointers, no references to the caller's arguments. Records have the same
// priority as the setEnabled task, so neither is put ahead of the other by priority.
void PosAnalyticsManager::postRecord(const char* task, std::function<void(PosAnalyticsContainer&)> record) {
    executionQueue_.enqueueWork(
        task,
        [this, record = std::move(record)] {
            MutexLock lock(containerMutex_);
            record(container_);
        },
        SerialExecutionQueue::CRITICAL);
}

void PosAnalyticsManager::onLocationStatusChange(std::shared_ptr<const LocationStatus> status) {
    if (status == nullptr) return;
    // Stamped on the calling thread, before posting, so a backlog on the queue does not shift the
    // recorded time. The other callbacks that read the clock do it at this point for the same
    // reason.
    const double time = TimeHelper::unixTime_ms();
    postRecord(kTaskLocationStatus, [time, status](PosAnalyticsContainer& container) {
        // The event and the new ids are written in one task under one lock, so a send cannot fall
        // between them. The event goes in first, while the container still has the previous
        // property and building.
        container.onLocationStatusChange(time, status);
        container.setPropertyId(status->getPropertyId());
        container.setBuildingId(status->getBuildingId());
    });
}

void PosAnalyticsManager::onImmediateBackgroundEvent(bool isForeground) {
    const double time = TimeHelper::unixTime_ms();
    postRecord(kTaskForegroundBackground, [time, isForeground](PosAnalyticsContainer& container) {
        if (isForeground) {
            container.onForegroundEvent(time);
        } else {
            container.onBackgroundEvent(time);
        }
    });
}

// No time is stamped here; the position is passed on as it came.
void PosAnalyticsManager::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (position == nullptr) return;
    postRecord(kTaskPosition,
               [position](PosAnalyticsContainer& container) { container.onPositionChange(position); });
}

// The interval is measured from the last accepted scan. With the last one at 1000 ms, a scan at
// 1499 is refused and one at 1500 is accepted. The stored times start at 0, far below any current
// Unix time, so the first scan of a kind gets through.
bool PosAnalyticsManager::claimScan(std::atomic<double>& lastRecordTime) {
    const double now = TimeHelper::unixTime_ms();
    double last = lastRecordTime.load();
    // Two threads delivering scans of one kind at once: only one claims the slot.
    while (now - last >= static_cast<double>(kScanRecordInterval_ms)) {
        // On failure the exchange reloads `last`, and the loop tests again. If two threads arrive
        // at 1600 with 1000 stored, one stores 1600; the other fails, now sees a difference of 0
        // and returns false. The weak form may also fail with the value unchanged, and then the
        // loop just tries again.
        if (lastRecordTime.compare_exchange_weak(last, now)) return true;
    }
    return false;
}

// The event is captured by value, because the reference is good only during the call and the task
// runs later. The other callbacks that take a reference do the same.
void PosAnalyticsManager::onAlgorithmInitialization(const AlgorithmInitializationEvent& event) {
    postRecord(kTaskAlgorithmInitialization,
               [event](PosAnalyticsContainer& container) { container.onAlgorithmInitialization(event); });
}

void PosAnalyticsManager::onAlgorithmReset(const AlgorithmInitializationEvent& event) {
    postRecord(kTaskAlgorithmReset,
               [event](PosAnalyticsContainer& container) { container.onAlgorithmReset(event); });
}

void PosAnalyticsManager::onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) {
    if (state == nullptr) return;
    postRecord(kTaskWifiConnectivity,
               [state](PosAnalyticsContainer& container) { container.onRawWifiConnectivity(state); });
}

void PosAnalyticsManager::onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                                       double time) {
    // The null test comes first, so a null scan does not use up the slot. The throttle goes by the
    // clock at arrival, while the record keeps the `time` given by the caller.
    if (scan == nullptr || !claimScan(lastWifiRecordTime_)) return;
    postRecord(kTaskWifiScan,
               [scan, time](PosAnalyticsContainer& container) { container.onRssRawWifi(scan, time); });
}

void PosAnalyticsManager::onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan,
                                      double time) {
    // Has its own last time, so Wi-Fi and BLE scans do not push each other out.
    if (scan == nullptr || !claimScan(lastBleRecordTime_)) return;
    postRecord(kTaskBleScan,
               [scan, time](PosAnalyticsContainer& container) { container.onRssRawBle(scan, time); });
}

void PosAnalyticsManager::onProcessedGpsCellularEvent(const GpsPosition& position) {
    postRecord(kTaskGps, [position](PosAnalyticsContainer& container) {
        container.onProcessedGpsCellularEvent(position);
    });
}

void PosAnalyticsManager::onRealTimeStep(std::shared_ptr<const Step> step) {
    postRecord(kTaskStep, [step](PosAnalyticsContainer& container) { container.onRealTimeStep(step); });
}

void PosAnalyticsManager::onPossibleFloorChangeOccurred(const FloorChange& change) {
    postRecord(kTaskFloorChange, [change](PosAnalyticsContainer& container) {
        container.onPossibleFloorChangeOccurred(change);
    });
}

void PosAnalyticsManager::onPossibleFloorChangeStarted(FloorChange::Direction direction) {
    const double time = TimeHelper::unixTime_ms();
    postRecord(kTaskFloorChangeStarted, [time, direction](PosAnalyticsContainer& container) {
        container.onPossibleFloorChangeStarted(time, direction);
    });
}

// The validity is not put into the record, which is given the end time alone.
void PosAnalyticsManager::onPossibleFloorChangeEnded(FloorChangeValidity) {
    const double time = TimeHelper::unixTime_ms();
    postRecord(kTaskFloorChangeEnded,
               [time](PosAnalyticsContainer& container) { container.onPossibleFloorChangeEnded(time); });
}

void PosAnalyticsManager::onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t value) {
    if (position == nullptr) return;
    postRecord(kTaskBleAdHoc, [position, value](PosAnalyticsContainer& container) {
        container.onBleAdHocLocationUpdate(position, value);
    });
}

void PosAnalyticsManager::onBeaconProximity(std::shared_ptr<const BeaconPosition> position) {
    if (position == nullptr) return;
    postRecord(kTaskBeaconProximity,
               [position](PosAnalyticsContainer& container) { container.onBeaconProximity(position); });
}

void PosAnalyticsManager::onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) {
    if (position == nullptr) return;
    postRecord(kTaskCoreLocationEstimate, [position](PosAnalyticsContainer& container) {
        container.onCoreLocationEstimateIOS(position);
    });
}

// Records the timestamp supplied with the change instead of the arrival time.
void PosAnalyticsManager::onRelativeHeightChange(RelativeHeightChangeSource source, float deltaHeight,
                                                 double timestamp) {
    postRecord(kTaskRelativeHeight, [source, deltaHeight, timestamp](PosAnalyticsContainer& container) {
        container.onRelativeHeightChange(source, deltaHeight, timestamp);
    });
}

void PosAnalyticsManager::onZoneChangeConfirmation(
    std::shared_ptr<const ZoneChangeConfirmationResponse> response) {
    if (response == nullptr) return;
    const double time = TimeHelper::unixTime_ms();
    postRecord(kTaskZoneChangeConfirmation, [time, response](PosAnalyticsContainer& container) {
        container.onZoneChangeConfirmation(time, response);
    });
}

void PosAnalyticsManager::onAssistedFloorSelectionEvent(int32_t floorId) {
    const double time = TimeHelper::unixTime_ms();
    postRecord(kTaskFloorSelection, [time, floorId](PosAnalyticsContainer& container) {
        container.onAssistedFloorSelectionEvent(time, floorId);
    });
}

void PosAnalyticsManager::onSelectedNearbyEntity(std::shared_ptr<const EntityZone> entityZone) {
    if (entityZone == nullptr) return;
    const double time = TimeHelper::unixTime_ms();
    postRecord(kTaskSelectedNearbyEntity, [time, entityZone](PosAnalyticsContainer& container) {
        container.onSelectedNearbyEntity(time, entityZone);
    });
}

void PosAnalyticsManager::onSelectedCurrentLocation(std::shared_ptr<const CurrentLocationEvent> event) {
    if (event == nullptr) return;
    const double time = TimeHelper::unixTime_ms();
    postRecord(kTaskSelectedCurrentLocation, [time, event](PosAnalyticsContainer& container) {
        container.onSelectedCurrentLocation(time, event);
    });
}

void PosAnalyticsManager::onRequestZoneChangeConfirmation(
    std::shared_ptr<ZoneChangeConfirmationRequest> request) {
    if (request == nullptr) return;
    const double time = TimeHelper::unixTime_ms();
    // Shares the request with its sender instead of copying it, and through a pointer to const, so
    // the record can read it but not alter it. `request` is empty after the move; use `held` from
    // here on.
    std::shared_ptr<const ZoneChangeConfirmationRequest> held = std::move(request);
    postRecord(kTaskRequestZoneChange, [time, held](PosAnalyticsContainer& container) {
        container.onRequestZoneChangeConfirmation(time, held);
    });
}

void PosAnalyticsManager::onRequestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) {
    if (list == nullptr) return;
    const double time = TimeHelper::unixTime_ms();
    // Same hand-over as for the zone-change request: the list stays alive until its task has run,
    // and `list` is no longer usable below.
    std::shared_ptr<const SelectNearbyEntityList> held = std::move(list);
    postRecord(kTaskRequestNearbyEntities, [time, held](PosAnalyticsContainer& container) {
        container.onRequestSelectNearbyEntityList(time, held);
    });
}

}  // namespace VelnoraCpp
