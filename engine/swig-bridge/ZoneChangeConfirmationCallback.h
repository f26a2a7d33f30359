#pragma once

#include <memory>

namespace VelnoraCpp {

class ZoneChangeConfirmationRequest;

// The host's question to the user whether they moved from one zone to another. Implemented by the host;
// the engine keeps a plain pointer and never deletes it. The answer (or its expiry) comes back through the
// engine's assisted-positioning feed.
class ZoneChangeConfirmationCallback {
  public:
    virtual ~ZoneChangeConfirmationCallback() = default;

    // The request carries the previous and the new zone.
    virtual void onZoneChangeConfirmationRequest(std::shared_ptr<ZoneChangeConfirmationRequest> request) = 0;
};

}  // namespace VelnoraCpp
