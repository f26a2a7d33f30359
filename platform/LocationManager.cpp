#include "platform/LocationManager.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <utility>

#include "platform/AtomicSharedPtr.h"
#include "platform/DispatchQueue.h"

namespace Velnora {

namespace {

// The positions of the hyphens in the 36-character text of a UUID.
constexpr size_t kUuidLength = 36;
constexpr size_t kHyphens[] = {8, 13, 18, 23};

bool isHyphenPosition(size_t i) {
    return std::find(std::begin(kHyphens), std::end(kHyphens), i) != std::end(kHyphens);
}

// The canonical upper-case text of `uuid`, or nothing when it is not an 8-4-4-4-12 UUID text.
std::optional<std::string> canonicalUuid(const std::string& uuid) {
    if (uuid.size() != kUuidLength) return std::nullopt;
    std::string canonical(uuid);
    for (size_t i = 0; i < canonical.size(); ++i) {
        const auto c = static_cast<unsigned char>(canonical[i]);
        if (isHyphenPosition(i)) {
            if (c != '-') return std::nullopt;
        } else if (std::isxdigit(c) == 0) {
            return std::nullopt;
        } else {
            canonical[i] = static_cast<char>(std::toupper(c));
        }
    }
    return canonical;
}

AtomicSharedPtr<LocationSource>& installedSource() {
    // Never destroyed: managers may be made during static destruction.
    static auto* const slot = new AtomicSharedPtr<LocationSource>();
    return *slot;
}

}  // namespace

std::optional<BeaconRegion> BeaconRegion::make(const std::string& uuid, const std::string& identifier) {
    std::optional<std::string> canonical = canonicalUuid(uuid);
    if (!canonical) return std::nullopt;
    BeaconRegion region;
    region.proximityUUID = std::move(*canonical);
    region.identifier = identifier;
    return region;
}

struct LocationManager::DelegateSlot {
    std::atomic<LocationManagerDelegate*> delegate{nullptr};
};

LocationManager::LocationManager() : slot_(std::make_shared<DelegateSlot>()) {}

LocationManager::~LocationManager() { slot_->delegate.store(nullptr); }

template <typename Call>
void LocationManager::deliver(Call call) {
    DispatchQueue::main().async([slot = slot_, call = std::move(call)] {
        if (LocationManagerDelegate* const delegate = slot->delegate.load()) call(*delegate);
    });
}

void LocationManager::setDelegate(LocationManagerDelegate* delegate) {
    slot_->delegate.store(delegate);
    if (delegate == nullptr) return;
    // The phone's service reports the authorisation to each new delegate; the report reads the status
    // when it is made, as the platform's does.
    deliver([status = authorizationStatus()](LocationManagerDelegate& d) {
        d.locationManagerDidChangeAuthorizationStatus(status);
    });
}

template <typename T>
void LocationManager::store(T Configuration::*field, T value) {
    VelnoraCpp::MutexLock lock(mutex_);
    configuration_.*field = value;
}

template <typename T>
T LocationManager::read(T Configuration::*field) const {
    VelnoraCpp::MutexLock lock(mutex_);
    return configuration_.*field;
}

void LocationManager::setDesiredAccuracy(double accuracy) {
    store(&Configuration::desiredAccuracy, accuracy);
}
double LocationManager::desiredAccuracy() const { return read(&Configuration::desiredAccuracy); }
void LocationManager::setDistanceFilter(double metres) { store(&Configuration::distanceFilter, metres); }
double LocationManager::distanceFilter() const { return read(&Configuration::distanceFilter); }
void LocationManager::setAllowsBackgroundLocationUpdates(bool allows) {
    store(&Configuration::allowsBackground, allows);
}
bool LocationManager::allowsBackgroundLocationUpdates() const {
    return read(&Configuration::allowsBackground);
}
void LocationManager::setPausesLocationUpdatesAutomatically(bool pauses) {
    store(&Configuration::pausesAutomatically, pauses);
}
bool LocationManager::pausesLocationUpdatesAutomatically() const {
    return read(&Configuration::pausesAutomatically);
}
void LocationManager::setShowsBackgroundLocationIndicator(bool shows) {
    store(&Configuration::showsIndicator, shows);
}
bool LocationManager::showsBackgroundLocationIndicator() const {
    return read(&Configuration::showsIndicator);
}
void LocationManager::startUpdatingLocation() { store(&Configuration::updating, true); }
void LocationManager::stopUpdatingLocation() { store(&Configuration::updating, false); }
bool LocationManager::isUpdatingLocation() const { return read(&Configuration::updating); }

void LocationManager::requestAlwaysAuthorization() {
    VelnoraCpp::MutexLock lock(mutex_);
    ++configuration_.alwaysRequests;
}

void LocationManager::requestWhenInUseAuthorization() {
    VelnoraCpp::MutexLock lock(mutex_);
    ++configuration_.whenInUseRequests;
}

int32_t LocationManager::alwaysAuthorizationRequests() const { return read(&Configuration::alwaysRequests); }
int32_t LocationManager::whenInUseAuthorizationRequests() const {
    return read(&Configuration::whenInUseRequests);
}

LocationAuthorizationStatus LocationManager::authorizationStatus() const {
    return LocationAuthorization::authorizationStatus();
}

namespace {

void addRegion(std::vector<BeaconRegion>& regions, const BeaconRegion& region) {
    // A region is named by its identifier: starting one again replaces it.
    std::erase_if(regions, [&](const BeaconRegion& r) { return r.identifier == region.identifier; });
    regions.push_back(region);
}

void removeRegion(std::vector<BeaconRegion>& regions, const BeaconRegion& region) {
    std::erase_if(regions, [&](const BeaconRegion& r) { return r.identifier == region.identifier; });
}

}  // namespace

void LocationManager::startMonitoring(const BeaconRegion& region) {
    VelnoraCpp::MutexLock lock(mutex_);
    addRegion(monitored_, region);
}

void LocationManager::stopMonitoring(const BeaconRegion& region) {
    VelnoraCpp::MutexLock lock(mutex_);
    removeRegion(monitored_, region);
}

void LocationManager::startRangingBeacons(const BeaconRegion& region) {
    VelnoraCpp::MutexLock lock(mutex_);
    addRegion(ranged_, region);
}

void LocationManager::stopRangingBeacons(const BeaconRegion& region) {
    VelnoraCpp::MutexLock lock(mutex_);
    removeRegion(ranged_, region);
}

std::vector<BeaconRegion> LocationManager::monitoredRegions() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return monitored_;
}

std::vector<BeaconRegion> LocationManager::rangedRegions() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return ranged_;
}

void LocationManager::deliverLocations(std::vector<CLLocation> locations) {
    deliver([locations = std::move(locations)](LocationManagerDelegate& d) {
        d.locationManagerDidUpdateLocations(locations);
    });
}

void LocationManager::deliverError(PlatformError error) {
    deliver(
        [error = std::move(error)](LocationManagerDelegate& d) { d.locationManagerDidFailWithError(error); });
}

void LocationManager::deliverAuthorizationStatus(LocationAuthorizationStatus status) {
    LocationAuthorization::setAuthorizationStatus(status);
    deliver([status](LocationManagerDelegate& d) { d.locationManagerDidChangeAuthorizationStatus(status); });
}

void LocationManager::deliverBeacons(std::vector<RangedBeacon> beacons, BeaconRegion region) {
    deliver([beacons = std::move(beacons), region = std::move(region)](LocationManagerDelegate& d) {
        d.locationManagerDidRangeBeacons(beacons, region);
    });
}

void LocationSource::install(std::shared_ptr<LocationSource> source) {
    installedSource().store(std::move(source));
}

std::shared_ptr<LocationSource> LocationSource::installed() { return installedSource().load(); }

std::unique_ptr<LocationManager> LocationSource::makeManager(LocationSource* source) {
    std::unique_ptr<LocationManager> manager = source != nullptr ? source->makeLocationManager() : nullptr;
    return manager ? std::move(manager) : std::make_unique<LocationManager>();
}

}  // namespace Velnora
