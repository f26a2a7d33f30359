#pragma once

// Keeps the set of properties currently reported near the user and hands each change to the host's
// listeners; it is itself a NearbyPropertiesListener. Notified synchronously on the engine thread that
// raised the event; the set is updated before the listeners are called, and the listeners receive the
// identifiers exactly as passed in (not the whole set).

#include <cstdint>
#include <set>

#include "engine/utils/tools/Mutex.h"
#include "sdk/api/listeners/VLListenerManager.h"

namespace Velnora {

class NearbyPropertiesListener {
  public:
    virtual ~NearbyPropertiesListener() = default;
    // The properties `propertyIds` are near the user.
    virtual void addNearbyProperties(const std::set<int64_t>& propertyIds) = 0;
    // The properties `propertyIds` are no longer near the user.
    virtual void removeNearbyProperties(const std::set<int64_t>& propertyIds) = 0;
};

class NearbyPropertiesListenersManager final
    : public VLListenerManager<NearbyPropertiesListenersManager, NearbyPropertiesListener>,
      public NearbyPropertiesListener {
  public:
    // Adds `propertyIds` to the set, then calls every listener's `addNearbyProperties` with them.
    void addNearbyProperties(const std::set<int64_t>& propertyIds) override;
    // Takes `propertyIds` out of the set, then calls every listener's `removeNearbyProperties` with them.
    void removeNearbyProperties(const std::set<int64_t>& propertyIds) override;
    // The properties near the user now; empty at first.
    std::set<int64_t> getNearbyProperties() const;

  private:
    friend class VLListenerManager<NearbyPropertiesListenersManager, NearbyPropertiesListener>;
    NearbyPropertiesListenersManager() = default;
    void resetKeptValue();

    mutable VelnoraCpp::Mutex mutex_;
    std::set<int64_t> nearbyPropertyList_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
