#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class ZoneChangeConfirmationResponse;

// Receives the user's answers to zone-change questions, on the host's thread that delivered them.
class IAssistedZoneChangeConfirmation : public virtual IBeingDestroyed {
  public:
    ~IAssistedZoneChangeConfirmation() override = default;

    // A confirmed or expired question (never null).
    virtual void onZoneChangeConfirmation(std::shared_ptr<const ZoneChangeConfirmationResponse> response) = 0;
};

}  // namespace VelnoraCpp
