#pragma once

// The SDK's error for location questions that have no answer: where an entity is, where the user is,
// which of several places is nearest. Seen in the platform's object-based error form it has the domain
// "VelnoraCore.LocationError", the case's position as its code and no user information.

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/data/VLEntityZone.h"

namespace Velnora {

class LocationError {
  public:
    enum class Kind : int64_t { UnknownEntityLocation = 0, UnknownUserLocation = 1, UnableToFindNearest = 2 };

    // The entity of `entityZone` has no location; the zone is kept as given (the same object).
    static LocationError UnknownEntityLocation(std::shared_ptr<VLEntityZone> entityZone);
    // The user has no position yet.
    static LocationError UnknownUserLocation();
    // No candidate place could be ranked by distance.
    static LocationError UnableToFindNearest();

    Kind kind() const { return kind_; }
    // The entity zone of an `UnknownEntityLocation` error; null for the other cases.
    const std::shared_ptr<VLEntityZone>& entityZone() const { return entityZone_; }

    // The object-based error form: "VelnoraCore.LocationError", and the case's position (0 to 2).
    static constexpr const char* kDomain = "VelnoraCore.LocationError";
    std::string domain() const { return kDomain; }
    int64_t code() const { return static_cast<int64_t>(kind_); }

  private:
    LocationError(Kind kind, std::shared_ptr<VLEntityZone> entityZone);

    Kind kind_;
    std::shared_ptr<VLEntityZone> entityZone_;
};

}  // namespace Velnora
