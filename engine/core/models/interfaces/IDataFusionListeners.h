#pragma once

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class ILocationStatusChangeListener;
class IRouteHeadingStatusListener;
class OnAlgorithmInitializationListener;
class OnAlgorithmResetListener;
class PositioningListener;

// The registration bundle of the fusion outputs that processing stages, controllers and analytics may
// listen to; the service manager implements it. Each register operation adds a borrowed listener (never
// deleted) to one broadcast set, where a pointer is held at most once; its unregister twin removes it.
// Callers check `isBeingDestroyed()` before they register or unregister. Any thread.
class IDataFusionListeners : public virtual IBeingDestroyed {
  public:
    ~IDataFusionListeners() override = default;

    // Every accepted location status (property, building, inside or outside).
    virtual void registerLocationStatusChangeListener(ILocationStatusChangeListener* listener) = 0;
    virtual void unRegisterLocationStatusChangeListener(ILocationStatusChangeListener* listener) = 0;
    // Every shown position.
    virtual void registerPositioningListener(PositioningListener* listener) = 0;
    virtual void unRegisterPositioningListener(PositioningListener* listener) = 0;
    // The blue dot's route heading statuses while a route is followed.
    virtual void registerRouteHeadingStatusListener(IRouteHeadingStatusListener* listener) = 0;
    virtual void unRegisterRouteHeadingStatusListener(IRouteHeadingStatusListener* listener) = 0;
    // The particle filter's initialisations and resets.
    virtual void registerAlgorithmInitializationListener(OnAlgorithmInitializationListener* listener) = 0;
    virtual void unRegisterAlgorithmInitializationListener(OnAlgorithmInitializationListener* listener) = 0;
    virtual void registerAlgorithmResetListener(OnAlgorithmResetListener* listener) = 0;
    virtual void unRegisterAlgorithmResetListener(OnAlgorithmResetListener* listener) = 0;
};

}  // namespace VelnoraCpp
