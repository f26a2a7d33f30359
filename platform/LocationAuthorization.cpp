#include "platform/LocationAuthorization.h"

#include <atomic>

namespace Velnora {

namespace {

constexpr bool kDefaultEnabled = true;
constexpr LocationAuthorizationStatus kDefaultStatus = LocationAuthorizationStatus::AuthorizedAlways;

// Two independent values, each read and written whole: atomics need no lock.
std::atomic<bool> enabledValue{kDefaultEnabled};
std::atomic<LocationAuthorizationStatus> statusValue{kDefaultStatus};

}  // namespace

bool LocationAuthorization::locationServicesEnabled() { return enabledValue.load(); }

void LocationAuthorization::setLocationServicesEnabled(bool enabled) { enabledValue.store(enabled); }

LocationAuthorizationStatus LocationAuthorization::authorizationStatus() { return statusValue.load(); }

void LocationAuthorization::setAuthorizationStatus(LocationAuthorizationStatus status) {
    statusValue.store(status);
}

void LocationAuthorization::reset() {
    enabledValue.store(kDefaultEnabled);
    statusValue.store(kDefaultStatus);
}

}  // namespace Velnora
