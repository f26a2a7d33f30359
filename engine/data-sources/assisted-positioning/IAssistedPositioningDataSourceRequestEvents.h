#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class SelectNearbyEntityList;
class ZoneChangeConfirmationRequest;

// Told of every question the engine puts to the user (analytics), before the question goes to the host;
// called on the thread of the component that asks.
class IAssistedPositioningDataSourceRequestEvents : public virtual IBeingDestroyed {
  public:
    ~IAssistedPositioningDataSourceRequestEvents() override = default;

    virtual void onRequestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request) = 0;
    virtual void onRequestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) = 0;
};

}  // namespace VelnoraCpp
