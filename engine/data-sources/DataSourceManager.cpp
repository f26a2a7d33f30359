/*
 * Routes traffic between the host, one manager per kind of data source and the listeners. Samples,
 * scans and events go to their manager directly on the calling thread, and listeners are
 * registered with that same manager. A configuration change runs the other way: it is compared
 * with the last accepted configuration, and each changed source becomes a queued request to the
 * bridge or, for BLE peers, to the peer manager. Sensor processing is also switched at once,
 * outside the queue.
 */
#include "engine/data-sources/DataSourceManager.h"

#include <algorithm>
#include <utility>

#include "engine/data-sources/assisted-positioning/AssistedPositioningDataManager.h"
#include "engine/data-sources/background/BackgroundDataManager.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocDataManager.h"
#include "engine/data-sources/sensors/SensorDataManager.h"
#include "engine/data-sources/signals/gps-cellular/GpsCellularDataManager.h"
#include "engine/data-sources/signals/wifi-connectivity/WifiConnectivityDataManager.h"
#include "engine/data-sources/signals/wireless-rss/BleRssDataManager.h"
#include "engine/data-sources/signals/wireless-rss/WifiRssDataManager.h"
#include "engine/utils/tools/DebugLog.h"

// Design: the manager holds no lock. The owned managers are created in the constructor and released in the
// destructor only, so every forwarding call reads a pointer that does not change while callers may use it
// (callers stop feeding and unregister before destroying the manager). `currentConfig_` is used only by
// `onDataSourceConfigChange`, which the data-processing hub serialises. Platform requests run as tasks on
// the manager's queue; the destructor stops and empties that queue before it releases anything a task uses.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kGpsCellularTaskTag[] = "12";
// The start and the stop request of one source carry the same tag, and no two sources share one.
constexpr char kWifiConnectivityTaskTag[] = "14";
constexpr char kSensorsTaskTag[] = "16";
constexpr char kWifiTaskTag[] = "19";
constexpr char kBleTaskTag[] = "21";
constexpr char kBleAdHocAdvertisingTaskTag[] = "24";
constexpr char kBleAdHocListeningTaskTag[] = "26";

// Calls `call(manager)` unless the data-source manager is being destroyed or the manager is missing.
template <typename Manager, typename Call>
void forward(bool beingDestroyed, const std::unique_ptr<Manager>& manager, Call call) {
    // The call runs before forward returns, at most once. The lambdas below rely on that when they
    // capture arguments by reference and move shared pointers out of them. A skipped call leaves
    // no log line and no error, so a method that returns a value has to prepare its own empty
    // result.
    if (!beingDestroyed && manager != nullptr) call(*manager);
}

const char* startOrStop(bool on) { return on ? "start" : "stop"; }
const char* trueOrFalse(bool value) { return value ? "True" : "False"; }

// Used for the log line only. An absent list prints "(normal)", while a list that is present but
// empty prints nothing, so the two can be told apart in the log although both start an unfiltered
// scan.
std::string joinUuids(const std::optional<std::vector<std::string>>& uuids) {
    if (!uuids.has_value()) return "(normal)";
    std::string joined;
    for (const std::string& uuid : *uuids) {
        if (!joined.empty()) joined += ", ";
        joined += uuid;
    }
    return joined;
}

}  // namespace

// The bridge may be null here: it is only stored and passed on, and onDataSourceConfigChange
// refuses to work without it. The sensor, assisted-positioning and peer managers receive the same
// bridge pointer, so the bridge has to outlive them.
DataSourceManager::DataSourceManager(IVelnoraManagers* managers, IDataSourceSwigBridge* bridge)
    : SerialExecutionQueueProvider(kLogTag),
      bridge_(bridge),
      sensorDataManager_(std::make_unique<SensorDataManager>(bridge)),
      wifiRssDataManager_(std::make_unique<WifiRssDataManager>()),
      bleRssDataManager_(std::make_unique<BleRssDataManager>()),
      wifiConnectivityDataManager_(std::make_unique<WifiConnectivityDataManager>()),
      gpsCellularDataManager_(std::make_unique<GpsCellularDataManager>()),
      backgroundDataManager_(std::make_unique<BackgroundDataManager>()),
      assistedPositioningDataManager_(std::make_unique<AssistedPositioningDataManager>(bridge)),
      bleAdHocDataManager_(std::make_unique<BleAdHocDataManager>(managers, bridge)) {
    debugLog.d("%s VelnoraStatus constructor", kLogTag);
}

DataSourceManager::~DataSourceManager() {
    debugLog.v("%s VelnoraStatus destructor", kLogTag);
    // Set before the queue is stopped, so that a forwarding call or configuration change that
    // arrives from here on is turned away and posts no new request while the queue is being
    // emptied.
    beingDestroyed_ = true;
    // A request task still waiting would use the bridge or the BLE peer manager: end them all first.
    getExecutor()->stopAndEmptyQueue(false);
    // From here on no queued request can reach a manager. The peer manager, which the advertising
    // and listening tasks dereference without a check, goes last.
    sensorDataManager_.reset();
    wifiRssDataManager_.reset();
    bleRssDataManager_.reset();
    wifiConnectivityDataManager_.reset();
    gpsCellularDataManager_.reset();
    backgroundDataManager_.reset();
    assistedPositioningDataManager_.reset();
    bleAdHocDataManager_.reset();
}

// The resolver is passed on as it is, null included; this class neither keeps nor frees it.
void DataSourceManager::setDetermineZone(IDetermineZone* resolver) {
    if (gpsCellularDataManager_) gpsCellularDataManager_->setDetermineZone(resolver);
}

// Compares the optional lists in steps: one present and one absent is a change, both absent is
// none, and different lengths are a change without looking at the contents. An absent list and an
// empty one therefore count as different. UUIDs are compared as exact strings, so the same UUID in
// another letter case is a change too.
bool DataSourceManager::uuidListChanged(const SignalDataSourceConfig& current,
                                        const SignalDataSourceConfig& next) {
    const auto& a = current.bleProximityUUIDs;
    const auto& b = next.bleProximityUUIDs;
    if (a.has_value() != b.has_value()) return true;
    if (!a.has_value()) return false;
    if (a->size() != b->size()) return true;
    // Same size: the same UUIDs in any order are no change, but every UUID of either list must occur in the
    // other, so that [A, A] replaced by [A, B] ranges B.
    const auto containsAll = [](const std::vector<std::string>& from, const std::vector<std::string>& in) {
        return std::all_of(from.begin(), from.end(), [&](const std::string& uuid) {
            return std::find(in.begin(), in.end(), uuid) != in.end();
        });
    };
    // Both directions are needed. For [A, A] replaced by [A, B] the first test passes, as A occurs
    // in both lists, and only the second finds that B is new. For [A, B] replaced by [B, A] both
    // pass and nothing is reported.
    return !containsAll(*a, *b) || !containsAll(*b, *a);
}

// Every platform request goes through here with the same CRITICAL priority. The request runs after
// the posting method has moved on, so it must own what it uses: capture values, not references to
// the configuration or to locals. Capturing this is allowed because the destructor empties the
// queue before it releases the managers.
void DataSourceManager::postRequest(const char* tag, std::function<void()> request) {
    getExecutor()->enqueueWork(tag, std::move(request), SerialExecutionQueue::CRITICAL);
}

// Posts one request for each source that differs from currentConfig_ and then records the new
// configuration. The result tells whether the change was accepted and handed over; it says nothing
// about what the platform did with it, as the tasks report nothing back.
bool DataSourceManager::onDataSourceConfigChange(const DataSourceConfig* config) {
    // These checks come before any comparison, so a refused call leaves currentConfig_ untouched.
    // The tasks below use bridge_ without testing it again and depend on the test here.
    if (config == nullptr || bridge_ == nullptr || beingDestroyed_) {
        // A word of True after config or bridge means that the pointer was present. A null
        // configuration with a working bridge logs config-False bridge-True
        // being_destroyed_-False.
        debugLog.e(
            "%s VelnoraStatus onDataSourceConfigChange. FAILED config-%s bridge-%s being_destroyed_-%s",
            kLogTag, trueOrFalse(config != nullptr), trueOrFalse(bridge_ != nullptr),
            trueOrFalse(beingDestroyed_));
        return false;
    }
    debugLog.v("%s VelnoraStatus onDataSourceConfigChange", kLogTag);
    // Only a missing sensor manager turns this to false further down; the other failures return at
    // once.
    bool result = true;

    // An alias of the caller's object, good only until this method returns. The tasks therefore
    // copy the flag or the list they need.
    const DataSourceConfig& next = *config;
    // All differences are taken before anything is posted and before currentConfig_ is
    // overwritten. The first call compares with the initial values of currentConfig_, so a source
    // whose requested state equals its initial one posts nothing.
    const bool gpsChanged = next.sourceGpsCellular != currentConfig_.sourceGpsCellular;
    const bool connectivityChanged = next.sourceWifiConnectivity != currentConfig_.sourceWifiConnectivity;
    const bool sensorsChanged = next.sourceSensors != currentConfig_.sourceSensors;
    const bool wifiChanged = next.sourceWifiRss != currentConfig_.sourceWifiRss;
    // A new UUID list counts as a change even when the on/off flag stays the same. Going from on
    // with [A] to on with [A, B] posts another start with the new list and no stop before it;
    // changing the list while the source is off posts a stop.
    const bool bleChanged =
        next.sourceBleRss != currentConfig_.sourceBleRss || uuidListChanged(currentConfig_, next);
    const bool advertiseChanged = next.sourceAdvertiseBleAdHoc != currentConfig_.sourceAdvertiseBleAdHoc;
    const bool listenChanged = next.sourceListenBleAdHoc != currentConfig_.sourceListenBleAdHoc;

    // A changed peer source without its manager fails the whole change before anything is posted, so the
    // configuration in force stays the one the host was last asked for.
    if (bleAdHocDataManager_ == nullptr && (advertiseChanged || listenChanged)) {
        // When both peer sources changed, only the advertising one is named in the log.
        if (advertiseChanged) {
            debugLog.e("%s VelnoraStatus Config FAILED: %s AdvertisingBleAdHoc", kLogTag,
                       startOrStop(next.sourceAdvertiseBleAdHoc));
        } else {
            debugLog.e("%s VelnoraStatus Config FAILED: %s ListeningBleAdHoc", kLogTag,
                       startOrStop(next.sourceListenBleAdHoc));
        }
        return false;
    }

    // With the flag going from false to true this posts a start. Sending the same configuration
    // again posts nothing, because currentConfig_ then holds true as well.
    if (gpsChanged) {
        const bool on = next.sourceGpsCellular;
        debugLog.d("%s Config: %s ListeningGpsCellular", kLogTag, startOrStop(on));
        postRequest(kGpsCellularTaskTag, [this, on] {
            on ? bridge_->startListeningGpsCellular() : bridge_->stopListeningGpsCellular();
        });
    }
    // Progress mark, logged whether or not the source above changed.
    debugLog.d("%s VelnoraStatus onDataSourceConfigChange: - 2", kLogTag);

    if (connectivityChanged) {
        const bool on = next.sourceWifiConnectivity;
        debugLog.d("%s Config: %s ListeningWifiConnectivity", kLogTag, startOrStop(on));
        postRequest(kWifiConnectivityTaskTag, [this, on] {
            on ? bridge_->startListeningWifiConnectivity() : bridge_->stopListeningWifiConnectivity();
        });
    }
    debugLog.d("%s VelnoraStatus onDataSourceConfigChange: - 3", kLogTag);

    if (sensorsChanged) {
        const bool on = next.sourceSensors;
        debugLog.d("%s Config: %s ListeningSensors", kLogTag, startOrStop(on));
        postRequest(kSensorsTaskTag,
                    [this, on] { on ? bridge_->startListeningSensors() : bridge_->stopListeningSensors(); });
        // The manager is switched on the calling thread and does not wait for the bridge request
        // posted above. If it is missing, the request stays posted and the remaining sources are
        // still handled, but the call returns false.
        if (sensorDataManager_ == nullptr) {
            debugLog.e("%s VelnoraStatus Config FAILED: sensorDataManager-> %s Processing", kLogTag,
                       startOrStop(on));
            result = false;
        } else if (on) {
            sensorDataManager_->startProcessing();
        } else {
            // Stops accepting samples and the rate timer; the listeners' registrations are kept, so the
            // stages registered at construction receive samples again after the next switch-on.
            sensorDataManager_->stopProcessing();
        }
    }

    // Only the platform is told. Unlike the sensor manager, the Wi-Fi manager has no processing
    // state switched here, and onWifiDataEvent hands it scans without consulting the
    // configuration.
    if (wifiChanged) {
        const bool on = next.sourceWifiRss;
        debugLog.d("%s Config: %s ListeningWifi", kLogTag, startOrStop(on));
        postRequest(kWifiTaskTag,
                    [this, on] { on ? bridge_->startListeningWifi() : bridge_->stopListeningWifi(); });
    }

    if (bleChanged) {
        const bool on = next.sourceBleRss;
        debugLog.d("%s Config: %s ListeningBle %s", kLogTag, startOrStop(on),
                   joinUuids(next.bleProximityUUIDs).c_str());
        // An absent list becomes an empty one, so the task has a single case for an unfiltered
        // scan. The copy leaves the caller's configuration unchanged, and the task then takes the
        // list over by move.
        std::vector<std::string> uuids = next.bleProximityUUIDs.value_or(std::vector<std::string>());
        postRequest(kBleTaskTag, [this, on, uuids = std::move(uuids)] {
            // The flag is tested first, so the list plays no part in a stop. With the flag on, an
            // empty list selects the overload without arguments and [A, B] the one that takes the
            // UUIDs.
            if (!on) {
                bridge_->stopListeningBle();
            } else if (uuids.empty()) {
                bridge_->startListeningBle();
            } else {
                bridge_->startListeningBle(uuids);
            }
        });
    }

    // Peer requests go to the peer manager instead of the bridge. The task dereferences it without
    // a test: the check before the first post has established that it exists, and the destructor
    // releases it only after emptying the queue.
    if (advertiseChanged) {
        const bool on = next.sourceAdvertiseBleAdHoc;
        debugLog.d("%s Config: %s AdvertisingBleAdHoc", kLogTag, startOrStop(on));
        postRequest(kBleAdHocAdvertisingTaskTag, [this, on] {
            on ? bleAdHocDataManager_->startAdvertising() : bleAdHocDataManager_->stopAdvertising();
        });
    }

    if (listenChanged) {
        const bool on = next.sourceListenBleAdHoc;
        debugLog.d("%s Config: %s ListeningBleAdHoc", kLogTag, startOrStop(on));
        postRequest(kBleAdHocListeningTaskTag, [this, on] {
            on ? bleAdHocDataManager_->startListening() : bleAdHocDataManager_->stopListening();
        });
    }

    // Recorded last, after every comparison has used the old values. The next call is measured
    // against what was requested here, even if the queued requests have not run yet, so a quick on
    // and off posts a start and then a stop.
    currentConfig_ = next;
    debugLog.d("%s VelnoraStatus onDataSourceConfigChange: %s", kLogTag, result ? "SUCCESS" : "FAILED");
    return result;
}

// --- Forwarding: each call does nothing while the manager is being destroyed or its target is missing.

void DataSourceManager::registerRawGpsCellularListener(IRawGpsCellularListener* listener) {
    // Logged before forwarding, because forward drops a call silently: this line shows whether a
    // registration was lost to a missing manager or to destruction.
    debugLog.d(
        "%s VelnoraStatus registerRawGpsCellularListener -> gpsCellularDataManager: %s, being_destroyed_: %s",
        kLogTag, gpsCellularDataManager_ ? "Good" : "Null", beingDestroyed_ ? "true" : "false");
    // This manager has a separate Observable base for each listener type, so the call names the
    // base; the plain name would be found in both bases and be ambiguous. Managers called with a
    // plain registerObserver below do not need this.
    forward(beingDestroyed_, gpsCellularDataManager_,
            [&](auto& m) { m.Observable<IRawGpsCellularListener>::registerObserver(listener); });
}

void DataSourceManager::unRegisterRawGpsCellularListener(IRawGpsCellularListener* listener) {
    forward(beingDestroyed_, gpsCellularDataManager_,
            [&](auto& m) { m.Observable<IRawGpsCellularListener>::unRegisterObserver(listener); });
}

// The result stays empty when forward skips the call. The method can be const because a const
// unique_ptr still gives access to a non-const manager.
std::optional<RawGpsCellularFix> DataSourceManager::latestRawGpsCellularFix() const {
    std::optional<RawGpsCellularFix> latest;
    forward(beingDestroyed_, gpsCellularDataManager_, [&](auto& m) { latest = m.latestFix(); });
    return latest;
}

void DataSourceManager::registerWifiConnectivityListener(IRawWifiConnectivity* listener) {
    forward(beingDestroyed_, wifiConnectivityDataManager_, [&](auto& m) { m.registerObserver(listener); });
}

void DataSourceManager::unRegisterWifiConnectivityListener(IRawWifiConnectivity* listener) {
    forward(beingDestroyed_, wifiConnectivityDataManager_, [&](auto& m) { m.unRegisterObserver(listener); });
}

void DataSourceManager::registerWifiDataListener(IRawWifiRssListener* listener) {
    forward(beingDestroyed_, wifiRssDataManager_,
            [&](auto& m) { m.Observable<IRawWifiRssListener>::registerObserver(listener); });
}

void DataSourceManager::unRegisterWifiDataListener(IRawWifiRssListener* listener) {
    forward(beingDestroyed_, wifiRssDataManager_,
            [&](auto& m) { m.Observable<IRawWifiRssListener>::unRegisterObserver(listener); });
}

// Throttle listeners sit in the Wi-Fi manager beside the scan listeners but under another base. An
// object registered for both has to be unregistered from both.
void DataSourceManager::registerThrottleStatusListener(IThrottleStatusListener* listener) {
    forward(beingDestroyed_, wifiRssDataManager_,
            [&](auto& m) { m.Observable<IThrottleStatusListener>::registerObserver(listener); });
}

void DataSourceManager::unRegisterThrottleStatusListener(IThrottleStatusListener* listener) {
    forward(beingDestroyed_, wifiRssDataManager_,
            [&](auto& m) { m.Observable<IThrottleStatusListener>::unRegisterObserver(listener); });
}

void DataSourceManager::registerBleDataListener(IRawBleRssListener* listener) {
    forward(beingDestroyed_, bleRssDataManager_, [&](auto& m) { m.registerObserver(listener); });
}

void DataSourceManager::unRegisterBleDataListener(IRawBleRssListener* listener) {
    forward(beingDestroyed_, bleRssDataManager_, [&](auto& m) { m.unRegisterObserver(listener); });
}

// Kept by the GPS/cellular manager, next to the raw fix listeners and independent of them.
void DataSourceManager::registerCoreLocationEstimateIOSListener(ICoreLocationEstimateIOSListener* listener) {
    forward(beingDestroyed_, gpsCellularDataManager_,
            [&](auto& m) { m.Observable<ICoreLocationEstimateIOSListener>::registerObserver(listener); });
}

void DataSourceManager::unRegisterCoreLocationEstimateIOSListener(
    ICoreLocationEstimateIOSListener* listener) {
    forward(beingDestroyed_, gpsCellularDataManager_,
            [&](auto& m) { m.Observable<ICoreLocationEstimateIOSListener>::unRegisterObserver(listener); });
}

void DataSourceManager::unRegisterSensorDataListener(IRawSensorListener* listener) {
    forward(beingDestroyed_, sensorDataManager_, [&](auto& m) { m.unRegisterSensorDataListener(listener); });
}

void DataSourceManager::registerSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener* listener) {
    forward(beingDestroyed_, sensorDataManager_,
            [&](auto& m) { m.registerSensorDataSourceSamplingFreqListeners(listener); });
}

void DataSourceManager::unRegisterSensorDataSourceSamplingFreqListeners(
    ISensorSamplingFreqListener* listener) {
    forward(beingDestroyed_, sensorDataManager_,
            [&](auto& m) { m.unRegisterSensorDataSourceSamplingFreqListeners(listener); });
}

// The immediate and the sustained background listeners are two registrations with the same
// manager, the one that onForeground and onBackground report to.
void DataSourceManager::registerImmediateBackgroundListener(OnImmediateBackgroundListener* listener) {
    forward(beingDestroyed_, backgroundDataManager_,
            [&](auto& m) { m.Observable<OnImmediateBackgroundListener>::registerObserver(listener); });
}

void DataSourceManager::unRegisterImmediateBackgroundListener(OnImmediateBackgroundListener* listener) {
    forward(beingDestroyed_, backgroundDataManager_,
            [&](auto& m) { m.Observable<OnImmediateBackgroundListener>::unRegisterObserver(listener); });
}

void DataSourceManager::registerSustainedBackgroundListener(OnSustainedBackgroundListener* listener) {
    forward(beingDestroyed_, backgroundDataManager_,
            [&](auto& m) { m.Observable<OnSustainedBackgroundListener>::registerObserver(listener); });
}

void DataSourceManager::unRegisterSustainedBackgroundListener(OnSustainedBackgroundListener* listener) {
    forward(beingDestroyed_, backgroundDataManager_,
            [&](auto& m) { m.Observable<OnSustainedBackgroundListener>::unRegisterObserver(listener); });
}

void DataSourceManager::registerBleAdHocDataListener(IRawBleAdHocEventListener* listener) {
    forward(beingDestroyed_, bleAdHocDataManager_, [&](auto& m) { m.registerObserver(listener); });
}

void DataSourceManager::unRegisterBleAdHocDataListener(IRawBleAdHocEventListener* listener) {
    forward(beingDestroyed_, bleAdHocDataManager_, [&](auto& m) { m.unRegisterObserver(listener); });
}

// The assisted-positioning manager has one Observable base for each of its listener interfaces.
// The interface named in an unregister call must be the one used to register, or the listener
// remains in the other list.
void DataSourceManager::registerAssistedZoneChangeConfirmationListener(
    IAssistedZoneChangeConfirmation* listener) {
    forward(beingDestroyed_, assistedPositioningDataManager_,
            [&](auto& m) { m.Observable<IAssistedZoneChangeConfirmation>::registerObserver(listener); });
}

void DataSourceManager::unRegisterAssistedZoneChangeConfirmationListener(
    IAssistedZoneChangeConfirmation* listener) {
    forward(beingDestroyed_, assistedPositioningDataManager_,
            [&](auto& m) { m.Observable<IAssistedZoneChangeConfirmation>::unRegisterObserver(listener); });
}

void DataSourceManager::registerAssistedFloorSelectionListener(IAssistedFloorSelection* listener) {
    forward(beingDestroyed_, assistedPositioningDataManager_,
            [&](auto& m) { m.Observable<IAssistedFloorSelection>::registerObserver(listener); });
}

void DataSourceManager::unRegisterAssistedFloorSelectionListener(IAssistedFloorSelection* listener) {
    forward(beingDestroyed_, assistedPositioningDataManager_,
            [&](auto& m) { m.Observable<IAssistedFloorSelection>::unRegisterObserver(listener); });
}

void DataSourceManager::registerAssistedSelectedNearbyEntityListener(
    IAssistedSelectedNearbyEntity* listener) {
    forward(beingDestroyed_, assistedPositioningDataManager_,
            [&](auto& m) { m.Observable<IAssistedSelectedNearbyEntity>::registerObserver(listener); });
}

void DataSourceManager::unRegisterAssistedSelectedNearbyEntityListener(
    IAssistedSelectedNearbyEntity* listener) {
    forward(beingDestroyed_, assistedPositioningDataManager_,
            [&](auto& m) { m.Observable<IAssistedSelectedNearbyEntity>::unRegisterObserver(listener); });
}

void DataSourceManager::registerAssistedSelectedCurrentLocationListener(
    IAssistedSelectedCurrentLocation* listener) {
    forward(beingDestroyed_, assistedPositioningDataManager_,
            [&](auto& m) { m.Observable<IAssistedSelectedCurrentLocation>::registerObserver(listener); });
}

void DataSourceManager::unRegisterAssistedSelectedCurrentLocationListener(
    IAssistedSelectedCurrentLocation* listener) {
    forward(beingDestroyed_, assistedPositioningDataManager_,
            [&](auto& m) { m.Observable<IAssistedSelectedCurrentLocation>::unRegisterObserver(listener); });
}

void DataSourceManager::registerAssistedPositioningDataSourceRequestEvents(
    IAssistedPositioningDataSourceRequestEvents* listener) {
    forward(beingDestroyed_, assistedPositioningDataManager_, [&](auto& m) {
        m.Observable<IAssistedPositioningDataSourceRequestEvents>::registerObserver(listener);
    });
}

void DataSourceManager::unRegisterAssistedPositioningDataSourceRequestEvents(
    IAssistedPositioningDataSourceRequestEvents* listener) {
    forward(beingDestroyed_, assistedPositioningDataManager_, [&](auto& m) {
        m.Observable<IAssistedPositioningDataSourceRequestEvents>::unRegisterObserver(listener);
    });
}

// Registration takes a SensorDataListeningState, while unRegisterSensorDataListener takes just the
// listener.
void DataSourceManager::registerSensorDataListener(const SensorDataListeningState& state) {
    forward(beingDestroyed_, sensorDataManager_, [&](auto& m) { m.registerSensorDataListener(state); });
}

// Empty when the sensor manager could not be asked, so a caller must check for a value before
// using the rate.
std::optional<float> DataSourceManager::getSensorSamplingFreq(Common::SensorType type) {
    std::optional<float> rate;
    forward(beingDestroyed_, sensorDataManager_, [&](auto& m) { rate = m.getSensorSamplingFreq(type); });
    return rate;
}

// The request is handed over by move, so the manager receives this method's reference without
// another count change. If forward skips the call, the request is released on return and the
// caller is not told.
void DataSourceManager::requestZoneChangeConfirmation(
    std::shared_ptr<ZoneChangeConfirmationRequest> request) {
    forward(beingDestroyed_, assistedPositioningDataManager_,
            [&](auto& m) { m.onRequestZoneChangeConfirmation(std::move(request)); });
}

void DataSourceManager::requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) {
    forward(beingDestroyed_, assistedPositioningDataManager_,
            [&](auto& m) { m.onRequestSelectNearbyEntityList(std::move(list)); });
}

// The scan travels as a shared pointer to constant data, so its list is not copied on the way to
// the manager. This runs on the caller's thread; the queue of this class is not involved.
void DataSourceManager::onWifiDataEvent(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                                        double time_ms) {
    forward(beingDestroyed_, wifiRssDataManager_,
            [&](auto& m) { m.onWifiDataEvent(std::move(scan), time_ms); });
}

void DataSourceManager::updateThrottleStatus(ThrottleMode mode) {
    forward(beingDestroyed_, wifiRssDataManager_, [&](auto& m) { m.updateThrottleStatus(mode); });
}

void DataSourceManager::onBleDataEvent(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan,
                                       double time_ms) {
    forward(beingDestroyed_, bleRssDataManager_,
            [&](auto& m) { m.onBleDataEvent(std::move(scan), time_ms); });
}

void DataSourceManager::onWifiConnectivityUpdate(std::shared_ptr<const WifiConnectivityState> state) {
    forward(beingDestroyed_, wifiConnectivityDataManager_,
            [&](auto& m) { m.onWifiConnectivityUpdate(std::move(state)); });
}

// This overload has no level and calls the manager's matching overload, so no substitute level is
// made up here. The next one passes the level through unchanged.
void DataSourceManager::onGpsCellularDataEvent(double time_ms, std::shared_ptr<const LatLng> position,
                                               float accuracy) {
    forward(beingDestroyed_, gpsCellularDataManager_,
            [&](auto& m) { m.onGpsCellularDataEvent(time_ms, std::move(position), accuracy); });
}

void DataSourceManager::onGpsCellularDataEvent(double time_ms, std::shared_ptr<const LatLng> position,
                                               float accuracy, int32_t level) {
    forward(beingDestroyed_, gpsCellularDataManager_,
            [&](auto& m) { m.onGpsCellularDataEvent(time_ms, std::move(position), accuracy, level); });
}

// The sample is passed by reference within the caller's call. Samples are forwarded whatever the
// configuration says; whether they are accepted depends on startProcessing and stopProcessing.
void DataSourceManager::addSensorData(const SensorData& sample) {
    forward(beingDestroyed_, sensorDataManager_, [&](auto& m) { m.addSensorData(sample); });
}

void DataSourceManager::onForeground() {
    forward(beingDestroyed_, backgroundDataManager_, [](auto& m) { m.onForeground(); });
}

// Only the background manager is told. No source is started or stopped here, and currentConfig_
// keeps its value.
void DataSourceManager::onBackground() {
    forward(beingDestroyed_, backgroundDataManager_, [](auto& m) { m.onBackground(); });
}

// The pointer and the length are passed through as they are. This class keeps no reference to the
// buffer, which has to stay readable for the whole call.
void DataSourceManager::onBleAdHocDataReady(const BleAdHocProp& properties, const uint8_t* data,
                                            uint64_t length) {
    forward(beingDestroyed_, bleAdHocDataManager_,
            [&](auto& m) { m.onBleAdHocDataReady(properties, data, length); });
}

void DataSourceManager::onAssistedPositioningEvent(const AssistedPositioningEvent& event) {
    forward(beingDestroyed_, assistedPositioningDataManager_,
            [&](auto& m) { m.onAssistedPositioningEvent(event); });
}

}  // namespace VelnoraCpp
