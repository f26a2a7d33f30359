#include "sdk/api/controllers/GeofenceController.h"

#include <utility>

#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedGeofenceController final : public GeofenceController {};

}  // namespace

std::shared_ptr<GeofenceController> GeofenceController::shared() {
    return VLSharedInstance<SharedGeofenceController>::get();
}

void GeofenceController::resetSharedForTesting() { VLSharedInstance<SharedGeofenceController>::reset(); }

void GeofenceController::addListener(std::shared_ptr<GeofenceEventListener> listener) {
    delegates.add(std::move(listener));
}

void GeofenceController::removeListener(const std::shared_ptr<GeofenceEventListener>& listener) {
    delegates.remove(listener.get());
}

void GeofenceController::onGeofenceEvent(int64_t propertyId, const std::string& triggerId) {
    delegates.forEach(
        [&](GeofenceEventListener& listener) { listener.onGeofenceEvent(propertyId, triggerId); });
}

}  // namespace Velnora
