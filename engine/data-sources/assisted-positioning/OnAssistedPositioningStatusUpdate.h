#pragma once

#include "engine/data-sources/assisted-positioning/IAssistedFloorSelection.h"
#include "engine/data-sources/assisted-positioning/IAssistedSelectedCurrentLocation.h"
#include "engine/data-sources/assisted-positioning/IAssistedSelectedNearbyEntity.h"
#include "engine/data-sources/assisted-positioning/IAssistedZoneChangeConfirmation.h"

namespace VelnoraCpp {

// The four kinds of user answer in one interface (sharing one IBeingDestroyed), for the components that
// take all of them: the service manager and the positioning controllers.
class OnAssistedPositioningStatusUpdate : public IAssistedZoneChangeConfirmation,
                                          public IAssistedFloorSelection,
                                          public IAssistedSelectedNearbyEntity,
                                          public IAssistedSelectedCurrentLocation {
  public:
    ~OnAssistedPositioningStatusUpdate() override = default;
};

}  // namespace VelnoraCpp
