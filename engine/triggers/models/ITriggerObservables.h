#pragma once

#include "engine/analytics/models/MobileSearchEventListener.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"
#include "engine/utils/tools/Observable.h"

namespace VelnoraCpp {

// The registration point a manager offers to its criteria: one observable per event kind. The manager
// re-broadcasts the engine's events to them from its own queue, so a criterion always hears them on the
// manager's queue thread. Registering the same listener twice keeps one entry; registration and removal
// take the observable's own lock and may come from any thread, but never from inside a broadcast of the
// same observable.
class ITriggerObservables : public Observable<ILocationStatusChangeListener>,
                            public Observable<PositioningListener>,
                            public Observable<MobileSearchEventListener> {
  public:
    ITriggerObservables() = default;
    ~ITriggerObservables() override = default;

    ITriggerObservables(const ITriggerObservables&) = delete;
    ITriggerObservables& operator=(const ITriggerObservables&) = delete;

    void registerListener(ILocationStatusChangeListener* listener) {
        Observable<ILocationStatusChangeListener>::registerObserver(listener);
    }
    void registerListener(PositioningListener* listener) {
        Observable<PositioningListener>::registerObserver(listener);
    }
    void registerListener(MobileSearchEventListener* listener) {
        Observable<MobileSearchEventListener>::registerObserver(listener);
    }
    void unRegisterListener(ILocationStatusChangeListener* listener) {
        Observable<ILocationStatusChangeListener>::unRegisterObserver(listener);
    }
    void unRegisterListener(PositioningListener* listener) {
        Observable<PositioningListener>::unRegisterObserver(listener);
    }
    void unRegisterListener(MobileSearchEventListener* listener) {
        Observable<MobileSearchEventListener>::unRegisterObserver(listener);
    }

  protected:
    // The broadcasts a manager makes from its queue.
    template <typename Function>
    void broadcastLocationStatus(Function function) {
        Observable<ILocationStatusChangeListener>::broadcast(function);
    }
    template <typename Function>
    void broadcastPosition(Function function) {
        Observable<PositioningListener>::broadcast(function);
    }
    template <typename Function>
    void broadcastSearch(Function function) {
        Observable<MobileSearchEventListener>::broadcast(function);
    }
};

}  // namespace VelnoraCpp
