#pragma once

// The shape every listener manager of the public API shares: one process-wide instance, created on first
// use and never destroyed, holding the host's registered listeners (see VLListenerList: owning, ordered,
// duplicates allowed, removal by identity, notifications over the list as it stood when they began).
// `Manager` derives from this class, keeps its constructor private and befriends this class; it may
// declare a private `resetKeptValue()` that `resetForTesting` calls.
//
// Threads: every operation may be called from any thread; listeners run on the notifying thread.

#include <memory>
#include <utility>

#include "sdk/api/listeners/VLListenerList.h"

namespace Velnora {

template <typename Manager, typename Listener>
class VLListenerManager {
  public:
    VLListenerManager(const VLListenerManager&) = delete;
    VLListenerManager& operator=(const VLListenerManager&) = delete;

    // The one instance, created on first use (thread-safe), alive until the process ends.
    static Manager& shared() {
        static Manager* const instance = new Manager();
        return *instance;
    }
    // Forgets the listeners and the kept value, so that tests start from the first-use state.
    static void resetForTesting() {
        Manager& manager = shared();
        manager.delegates_.clear();
        manager.resetKeptValue();
    }

    // Appends `listener`; it hears from the next notification on and is not told the kept value.
    void addDelegate(std::shared_ptr<Listener> listener) { delegates_.add(std::move(listener)); }
    // Removes the first registration of `listener`; nothing when it is not registered.
    void removeDelegate(const std::shared_ptr<Listener>& listener) { delegates_.remove(listener.get()); }

  protected:
    VLListenerManager() = default;
    ~VLListenerManager() = default;

    void resetKeptValue() {}
    // Calls `call(listener)` for each registered listener, in registration order, on this thread.
    template <typename Call>
    void notifyDelegates(Call&& call) const {
        delegates_.forEach(std::forward<Call>(call));
    }

    VLListenerList<Listener> delegates_;
};

}  // namespace Velnora
