#pragma once

// The host's trigger-event listeners: the orchestrator hands every marketing-campaign trigger and alert
// trigger of the engine to onGeofenceEvent, which calls each listener synchronously, in registration order,
// on the engine thread of the event. The host may change the list from its own thread meanwhile; an event
// calls the listeners registered when it began.

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/api/controllers/GeofenceControllerInterface.h"
#include "sdk/api/listeners/VLListenerList.h"

namespace Velnora {

class GeofenceController : public GeofenceControllerInterface {
  public:
    // The process-wide instance, created on first use (thread-safe); never null.
    static std::shared_ptr<GeofenceController> shared();
    // Tests only: the next `shared` makes a new instance with no listener.
    static void resetSharedForTesting();

    ~GeofenceController() override = default;

    void addListener(std::shared_ptr<GeofenceEventListener> listener) override;
    void removeListener(const std::shared_ptr<GeofenceEventListener>& listener) override;
    // Calls every listener with the two values unchanged; with no listener the event is dropped.
    virtual void onGeofenceEvent(int64_t propertyId, const std::string& triggerId);

  protected:
    GeofenceController() = default;

  private:
    VLListenerList<GeofenceEventListener> delegates;
};

}  // namespace Velnora
