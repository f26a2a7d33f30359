#include "sdk/utility/LocationError.h"

#include <utility>

namespace Velnora {

LocationError::LocationError(Kind kind, std::shared_ptr<VLEntityZone> entityZone)
    : kind_(kind), entityZone_(std::move(entityZone)) {}

LocationError LocationError::UnknownEntityLocation(std::shared_ptr<VLEntityZone> entityZone) {
    return LocationError(Kind::UnknownEntityLocation, std::move(entityZone));
}

LocationError LocationError::UnknownUserLocation() {
    return LocationError(Kind::UnknownUserLocation, nullptr);
}

LocationError LocationError::UnableToFindNearest() {
    return LocationError(Kind::UnableToFindNearest, nullptr);
}

}  // namespace Velnora
