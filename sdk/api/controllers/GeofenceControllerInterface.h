#pragma once

// The host's door to trigger events: registering and removing its trigger-event listeners. Both
// operations run synchronously on the caller's thread.

#include <memory>

#include "sdk/api/controllers/GeofenceEventListener.h"

namespace Velnora {

class GeofenceControllerInterface {
  public:
    virtual ~GeofenceControllerInterface() = default;

    // Appends `listener` (a listener added twice is called twice per event).
    virtual void addListener(std::shared_ptr<GeofenceEventListener> listener) = 0;
    // Removes the first entry that is `listener`; nothing when there is none.
    virtual void removeListener(const std::shared_ptr<GeofenceEventListener>& listener) = 0;
};

}  // namespace Velnora
