/*
 * Feeds location fixes and beacon sightings from the platform's manager to the intake. A delegate
 * call on the main queue hands the raw report to the intake, then posts its last location to the
 * global queue, where it becomes the latest fix and is either cached or sent after the cache.
 * Control goes the other way: the set-up, start and stop calls queue their work on the main queue,
 * so a start queued after the set-up finds the manager already made. An authorised status report
 * starts updates as well, without looking at `isRunning_`.
 */
#include "bridge/capture/VLUserLocationManager.h"

#include <utility>

#include "bridge/capture/VLLocationHostState.h"
#include "bridge/support/VLBridgeServices.h"
#include "platform/ApplicationState.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

// Design
//
// Three places hold state. The main queue owns the platform's location manager and the beacon regions:
// they are made, configured, started, stopped and replaced only by main-queue tasks, and the manager's
// delegate calls arrive there too, so they need no lock. The global queue runs the fix handling and the
// flushes, possibly several at once: they share only the cache (under `cacheMutex_`) and the latest fix
// (an atomic pointer). `isRunning_` is an atomic read and written by any thread. The once-only arming of
// the start-up flush is one process-wide atomic flag.
//
// Teardown order: detach from the manager on the main queue (after that no delegate call reaches this
// object and no new fix task is queued), stop the flush timer (so no flush is queued), then wait for the
// fix and flush tasks already queued.

namespace Velnora {

namespace {

constexpr char kAllowOffPremiseKey[] = "VLAllowOffPremiseBackgroundLocationScanning";

// Armed by the first fix of the process; shared by every instance.
std::atomic<bool> startupFlushArmed{false};

bool allowOffPremiseBackgroundScanning() { return UserDefaults::standard().boolForKey(kAllowOffPremiseKey); }

bool isAuthorised(LocationAuthorizationStatus status) {
    return status == LocationAuthorizationStatus::AuthorizedAlways ||
           status == LocationAuthorizationStatus::AuthorizedWhenInUse;
}

}  // namespace

VLUserLocationManager::VLUserLocationManager() : VLUserLocationManager(Dependencies{}) {}

VLUserLocationManager::VLUserLocationManager(Dependencies dependencies)
    : source_(std::move(dependencies.source)),
      intake_(dependencies.intake != nullptr ? *dependencies.intake : VLWirelessIntake::bridge()),
      queue_(DispatchQueue::global(DispatchQos::Default)) {
    cachedLocs_.reserve(1);
    initLocationService();
    if (!allowOffPremiseBackgroundScanning()) {
        followsApplication_ = true;
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.addObserver(this, UIApplicationDidEnterBackgroundNotification,
                           NotificationCenter::Handler([this] { pause(); }));
        center.addObserver(this, UIApplicationWillEnterForegroundNotification,
                           NotificationCenter::Handler([this] { resume(); }));
    }
}

// The observers go first, so that no notification queues another pause or resume. Called off the
// main thread, the synchronous block also comes after the main-queue tasks queued earlier, which
// hold a bare `this` and are not counted in `pending_`.
VLUserLocationManager::~VLUserLocationManager() {
    if (followsApplication_) NotificationCenter::defaultCenter().removeObserver(this);
    DispatchQueue::main().sync([this] {
        if (mLocationManager_) mLocationManager_->setDelegate(nullptr);
        mLocationManager_.reset();
        regions_.clear();
    });
    flushTimer_.stop();
    pending_.wait();
}

void VLUserLocationManager::onMain(std::function<void()> task) {
    if (DispatchQueue::isMainThread()) {
        task();
    } else {
        DispatchQueue::main().async(std::move(task));
    }
}

void VLUserLocationManager::post(std::function<void()> task) {
    // Counted before it is queued, so that the destructor's wait cannot see an empty group while a
    // task is queued but has not begun.
    pending_.enter();
    queue_.async([this, task = std::move(task)] {
        task();
        pending_.leave();
    });
}

void VLUserLocationManager::initLocationService() {
    isRunning_.store(false);
    // Queued even when the caller is on the main thread, so the manager does not exist yet when
    // the call returns; the main-queue tasks of other methods therefore test for null.
    DispatchQueue::main().async([this] {
        const std::shared_ptr<LocationSource> source = source_ ? source_ : LocationSource::installed();
        std::unique_ptr<LocationManager> manager = LocationSource::makeManager(source.get());
        // The old manager is detached before the assignment below destroys it, so that it cannot
        // report to this object during the exchange.
        if (mLocationManager_) mLocationManager_->setDelegate(nullptr);
        mLocationManager_ = std::move(manager);
        mLocationManager_->setDelegate(this);
        const bool offPremise = allowOffPremiseBackgroundScanning();
        if (offPremise) mLocationManager_->setAllowsBackgroundLocationUpdates(true);
        mLocationManager_->setPausesLocationUpdatesAutomatically(false);
        mLocationManager_->setDesiredAccuracy(LocationManager::kAccuracyBestForNavigation);
        mLocationManager_->setDistanceFilter(LocationManager::kDistanceFilterNone);
        if (offPremise) {
            doAllowBackgroundUpdates(true);
            doShowBackgroundLocationIndicator(true);
        }
        requestAuthorization(mLocationManager_->authorizationStatus());
    });
}

void VLUserLocationManager::start() {
    isRunning_.store(true);
    DispatchQueue::main().async([this] {
        // While the application is not active nothing starts here, but `isRunning_` is already
        // set, so the resume on the next return to the foreground starts the updates if the
        // application is followed.
        if (Application::applicationState() != ApplicationState::Active || !mLocationManager_) return;
        VLBridgeServices::objcP(1, "-[VLUserLocationManager start]", "%s", "Start Location Service");
        mLocationManager_->startUpdatingLocation();
    });
}

void VLUserLocationManager::stop() {
    isRunning_.store(false);
    DispatchQueue::main().async([this] {
        VLBridgeServices::objcP(1, "-[VLUserLocationManager stop]", "%s", "Stop Location Service");
        if (mLocationManager_) mLocationManager_->stopUpdatingLocation();
    });
}

void VLUserLocationManager::pause() {
    DispatchQueue::main().async([this] {
        VLBridgeServices::objcP(1, "-[VLUserLocationManager pause]", "%s", "Stop Location Service");
        if (mLocationManager_) mLocationManager_->stopUpdatingLocation();
    });
}

void VLUserLocationManager::resume() {
    // Tested at the call, not in the queued task: after stop() a return to the foreground queues
    // nothing, while pause() leaves the flag set and so allows this restart.
    if (!isRunning_.load()) return;
    DispatchQueue::main().async([this] {
        VLBridgeServices::objcP(1, "-[VLUserLocationManager resume]", "%s", "Start Location Service");
        if (mLocationManager_) mLocationManager_->startUpdatingLocation();
    });
}

void VLUserLocationManager::requestAuthorization(LocationAuthorizationStatus status) {
    if (!VLLocationHostState::enableLocationServices()) return;
    onMain([this, status] {
        if (!mLocationManager_) return;
        // This platform stand-in is of the generation that upgrades a when-in-use authorisation to always
        // on request; asking for always straight away is what older generations did.
        if (isAuthorised(status)) {
            mLocationManager_->requestAlwaysAuthorization();
        } else {
            mLocationManager_->requestWhenInUseAuthorization();
        }
    });
}

void VLUserLocationManager::doAllowBackgroundUpdates(bool allow) {
    onMain([this, allow] {
        if (mLocationManager_) mLocationManager_->setAllowsBackgroundLocationUpdates(allow);
    });
}

void VLUserLocationManager::doShowBackgroundLocationIndicator(bool show) {
    onMain([this, show] {
        if (mLocationManager_) mLocationManager_->setShowsBackgroundLocationIndicator(show);
    });
}

void VLUserLocationManager::showBackgroundLocationUpdates(bool show) {
    const bool value = allowOffPremiseBackgroundScanning() && show;
    doAllowBackgroundUpdates(value);
    doShowBackgroundLocationIndicator(value);
}

// The checks run in order, and the first that applies decides. A much newer, accurate fix wins
// even over a sharper one: 130 s newer at 40 m replaces 5 m. At 60 m instead it falls through to
// the accuracy comparison, where the loss of 55 m exceeds 50 m and it is rejected.
bool VLUserLocationManager::isBetterLocation_comparedWith(const VLGPSLoc* newFix, const VLGPSLoc* current) {
    if (current == nullptr) return true;
    if (newFix == nullptr) return false;
    constexpr double kSignificantlyNewer_s = 120.0;
    constexpr double kAccurateEnough_m = 50.0;
    constexpr double kMuchLessAccurate_m = 50.0;
    const double dt = newFix->createdAt - current->createdAt;
    if (dt > kSignificantlyNewer_s && newFix->accuracy < kAccurateEnough_m) return true;
    if (dt < -kSignificantlyNewer_s) return false;
    const double da = newFix->accuracy - current->accuracy;
    // From here the new fix is at most 120 s older. Better accuracy alone is then enough: 100 s
    // older at 10 m replaces 30 m.
    if (da < 0) return true;
    if (dt > 0 && !(da > 0)) return true;
    // A newer but coarser fix may lose up to 50 m inclusive: 10 s newer at 60 m replaces 10 m, at
    // 61 m it does not. With neither gain, as for equal times and accuracies, the current fix
    // stays.
    if (dt > 0) return !(da > kMuchLessAccurate_m);
    return false;
}

void VLUserLocationManager::updateCachedData() {
    // The lock stays held through the whole burst, so a fix waiting to be cached and a
    // cachedLocs() caller wait until it ends. Two cached fixes A and B give 20 intake calls, ten
    // of A and then ten of B.
    VelnoraCpp::MutexLock lock(cacheMutex_);
    if (cachedLocs_.empty()) return;
    for (const VLGPSLoc& fix : cachedLocs_) {
        for (int i = 0; i < kFlushRepeats; ++i) intake_.addGpsCellularData(fix);
    }
    cachedLocs_.clear();
}

std::vector<VLGPSLoc> VLUserLocationManager::cachedLocs() const {
    VelnoraCpp::MutexLock lock(cacheMutex_);
    return cachedLocs_;
}

std::vector<BeaconRegion> VLUserLocationManager::regions() const {
    std::vector<BeaconRegion> copy;
    DispatchQueue::main().sync([&] { copy = regions_; });
    return copy;
}

void VLUserLocationManager::startListeningBle(const std::vector<std::string>& uuids) {
    DispatchQueue::main().async([this, uuids] {
        constexpr char kFunction[] = "-[VLUserLocationManager startListeningBle:]";
        if (!mLocationManager_) return;
        // The old regions are stopped while the list still names them; clearing first would leave
        // the manager monitoring regions that this object can no longer stop.
        if (!regions_.empty()) {
            VLBridgeServices::objcP(2, kFunction, "%s",
                                    "start listening ble, but has not stop the previous one yet. stop now.");
            for (const BeaconRegion& region : regions_) {
                mLocationManager_->stopMonitoring(region);
                mLocationManager_->stopRangingBeacons(region);
            }
            regions_.clear();
        }
        for (const std::string& uuid : uuids) {
            std::optional<BeaconRegion> region = BeaconRegion::make(uuid, uuid);
            if (!region) {
                VLBridgeServices::objcP(2, kFunction, "cannot range beacons of \"%s\": not a UUID",
                                        uuid.c_str());
                continue;
            }
            region->notifyOnEntry = true;
            region->notifyOnExit = true;
            region->notifyEntryStateOnDisplay = true;
            regions_.push_back(std::move(*region));
        }
        // Starting waits until the list is complete. If no text was a UUID the list is empty, the
        // earlier regions stay stopped and nothing is started.
        for (const BeaconRegion& region : regions_) {
            mLocationManager_->startMonitoring(region);
            mLocationManager_->startRangingBeacons(region);
        }
    });
}

void VLUserLocationManager::stopListeningBle() {
    DispatchQueue::main().async([this] {
        if (mLocationManager_) {
            for (const BeaconRegion& region : regions_) {
                mLocationManager_->stopMonitoring(region);
                mLocationManager_->stopRangingBeacons(region);
            }
        }
        regions_.clear();
    });
}

void VLUserLocationManager::locationManagerDidChangeAuthorizationStatus(LocationAuthorizationStatus status) {
    if (!mLocationManager_) return;
    // Authorisation climbs in steps: undetermined leads, when the host allows location services,
    // to a when-in-use request, and a when-in-use report to an always request. Updates begin
    // already at the when-in-use step rather than waiting for always.
    switch (status) {
        case LocationAuthorizationStatus::NotDetermined:
            requestAuthorization(status);
            break;
        case LocationAuthorizationStatus::AuthorizedAlways:
            mLocationManager_->startUpdatingLocation();
            break;
        case LocationAuthorizationStatus::AuthorizedWhenInUse:
            mLocationManager_->requestAlwaysAuthorization();
            mLocationManager_->startUpdatingLocation();
            break;
        default:
            // Restricted, denied, or a code this build does not know: no fixes.
            break;
    }
}

void VLUserLocationManager::locationManagerDidUpdateLocations(const std::vector<CLLocation>& locations) {
    // The intake gets the whole report here, synchronously; only the last location goes on to the
    // fix handling. Of a report of three, the first two reach the intake by this call alone.
    intake_.reportLocations(locations);
    // The exchange returns the previous value, so a single caller finds false and arms the timer,
    // even if two instances report together. An empty report arms it too.
    if (!startupFlushArmed.exchange(true)) {
        flushTimer_.startSingleTimer(kStartupFlushDelay_ms, [this] { post([this] { updateCachedData(); }); });
    }
    std::optional<CLLocation> last;
    if (!locations.empty()) last = locations.back();
    post([this, last] { handleFix(last); });
}

void VLUserLocationManager::handleFix(const std::optional<CLLocation>& last) {
    constexpr char kFunction[] = "-[VLUserLocationManager locationManager:didUpdateLocations:]";
    if (!last) {
        VLBridgeServices::objcP(3, kFunction, "%s", "cannot get the last location information");
        return;
    }
    const std::shared_ptr<VLGPSLoc> fix = VLGPSLoc::initWithLocation(*last);
    // A precise position: verbose only, never written by default.
    VLBridgeServices::objcP(0, kFunction, "get location: lati: %f, longi: %f timestamp: %.3f", fix->latitude,
                            fix->longitude, fix->eventTimeStamp * 1e-9);
    // Published before the store is consulted, so currentLoc() also shows a fix that is merely
    // cached.
    currentLoc_.store(fix);
    if (!VLLocationHostState::isPropertyInfosUpdated()) {
        VelnoraCpp::MutexLock lock(cacheMutex_);
        // At 60 held fixes the 61st pushes out the first, so the cache keeps the 60 handled most
        // recently, in order of handling.
        if (cachedLocs_.size() >= kMaxCachedFixes) cachedLocs_.erase(cachedLocs_.begin());
        cachedLocs_.push_back(*fix);
        return;
    }
    // The backlog goes first, so this fix follows the ones held back. With an empty cache the
    // flush returns at once and the fix is simply sent.
    updateCachedData();
    intake_.addGpsCellularData(*fix);
}

void VLUserLocationManager::locationManagerDidFailWithError(const PlatformError& error) {
    VLBridgeServices::objcP(2, "-[VLUserLocationManager locationManager:didFailWithError:]",
                            "Error Domain=%s Code=%lld \"%s\"", error.domain.c_str(),
                            static_cast<long long>(error.code), error.localizedDescription.c_str());
}

void VLUserLocationManager::locationManagerDidRangeBeacons(const std::vector<RangedBeacon>& beacons,
                                                           const BeaconRegion& /*region*/) {
    // A ranging report without beacons produces no sample, so the intake is not handed an empty
    // scan from here.
    if (beacons.empty()) return;
    VLBridgeServices::objcP(0, "-[VLUserLocationManager locationManager:didRangeBeacons:inRegion:]",
                            "BRIdGE|||getBleData: count: %lu", static_cast<unsigned long>(beacons.size()));
    std::vector<VLBleDataBridge> scan;
    scan.reserve(beacons.size());
    for (const RangedBeacon& beacon : beacons) {
        scan.push_back(VLBleDataBridge::initWithBssid("", "", static_cast<double>(beacon.rssi),
                                                      beacon.proximityUUID, beacon.major, beacon.minor));
    }
    intake_.addBleData(scan);
}

// Resets the flag alone; timers already started and cached fixes are left as they are.
void VLUserLocationManager::resetForTesting() { startupFlushArmed.store(false); }

}  // namespace Velnora
