#pragma once

#include <memory>

namespace VelnoraCpp {

class SelectNearbyEntityList;
class ZoneChangeConfirmationRequest;

// The questions the positioning side puts to the user: confirm a zone change, or pick the nearby place the
// user is at. Called on the asking component's queue; implementations pass the question on synchronously.
class IAssistedPositioningRequests {
  public:
    virtual ~IAssistedPositioningRequests() = default;

    virtual void requestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request) = 0;
    virtual void requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) = 0;
};

}  // namespace VelnoraCpp
