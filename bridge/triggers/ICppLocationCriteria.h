#pragma once

// The mark of a geofence's location criterion as the host describes it: a property, a building, a floor
// or the vicinity of map entities. It declares nothing of its own; the geofence converter tells the four
// kinds apart by their exact class, so any other class adopting the mark converts to no criterion.

#include "platform/PlatformObject.h"

namespace Velnora {

class ICppLocationCriteria : public PlatformObject {
  public:
    ~ICppLocationCriteria() override = default;

  protected:
    ICppLocationCriteria() = default;
};

}  // namespace Velnora
