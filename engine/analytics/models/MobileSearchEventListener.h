#pragma once

#include <memory>

#include "engine/analytics/models/MobileSearchEvent.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Hears every search the host reports to the mobile-analytics manager, whether or not analytics
// collection is on. Called synchronously on the manager's queue thread; an implementation only copies
// the event and posts its own work.
class MobileSearchEventListener : public virtual IBeingDestroyed {
  public:
    ~MobileSearchEventListener() override = default;

    virtual void onMobileSearchEvent(std::shared_ptr<const MobileSearchEvent> event) = 0;
};

}  // namespace VelnoraCpp
