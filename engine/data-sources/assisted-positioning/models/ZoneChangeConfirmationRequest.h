#pragma once

#include <memory>
#include <utility>

#include "engine/core/models/Zone.h"

namespace VelnoraCpp {

// The engine's question to the user whether they moved from one zone to another. Floor detection fills
// both zones when it suspects the change; it travels as a shared pointer and is not changed once handed
// on.
class ZoneChangeConfirmationRequest {
  public:
    // Both zones null.
    ZoneChangeConfirmationRequest() = default;
    ZoneChangeConfirmationRequest(const ZoneChangeConfirmationRequest&) = default;
    ZoneChangeConfirmationRequest& operator=(const ZoneChangeConfirmationRequest&) = default;
    virtual ~ZoneChangeConfirmationRequest() = default;

    // The zone the user is thought to have left; null until set.
    const std::shared_ptr<Zone>& getPreviousZone() const { return previousZone_; }
    void setPreviousZone(std::shared_ptr<Zone> zone) { previousZone_ = std::move(zone); }
    // The zone the user is thought to have entered; null until set.
    const std::shared_ptr<Zone>& getNewZone() const { return newZone_; }
    void setNewZone(std::shared_ptr<Zone> zone) { newZone_ = std::move(zone); }

  private:
    std::shared_ptr<Zone> previousZone_;
    std::shared_ptr<Zone> newZone_;
};

}  // namespace VelnoraCpp
