#pragma once

// The location service's class-level answers: whether location services are switched on for the
// device, and what the user has allowed this application. On the phone both come from the system
// settings; on a Linux host there is no such setting, so they answer what an unrestricted host would
// (services on, authorised always) until the host or a test sets another value. Process-wide; every
// operation may be called from any thread.

#include <cstdint>

namespace Velnora {

// The application's location authorisation, by the platform's codes. Other codes may be set (a newer
// platform may report one); readers treat an unknown code as not authorised.
enum class LocationAuthorizationStatus : int32_t {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

class LocationAuthorization {
  public:
    // True while location services are on for the device; true by default.
    static bool locationServicesEnabled();
    static void setLocationServicesEnabled(bool enabled);

    // The application's authorisation; `AuthorizedAlways` by default.
    static LocationAuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(LocationAuthorizationStatus status);

    // Brings both defaults back (tests call it so that their order never matters).
    static void reset();
};

}  // namespace Velnora
