#pragma once

// Tells the host's listeners that a property's download has finished; keeps nothing. Notified on the
// worker of the global user-initiated queue that ran the download.

#include <cstdint>

#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class PropertyCompletionListener {
  public:
    virtual ~PropertyCompletionListener() = default;
    // The download of property `propertyId` has finished.
    virtual void onCompletion(int64_t propertyId) = 0;
};

class PropertyCompletionListenerManager final
    : public VLListenerManager<PropertyCompletionListenerManager, PropertyCompletionListener> {
  public:
    // Calls every listener with `propertyId`.
    void onCompletion(int64_t propertyId);

  private:
    friend class VLListenerManager<PropertyCompletionListenerManager, PropertyCompletionListener>;
    PropertyCompletionListenerManager() = default;
};

}  // namespace Velnora
