#pragma once

#include <cstdint>
#include <string>

namespace VelnoraCpp {

// The host's receiver of triggered alerts. Called on the alert manager's thread.
class AlertEventCallback {
  public:
    virtual ~AlertEventCallback() = default;

    virtual void onAlertEvent(int32_t propertyId, const std::string& triggerId,
                              const std::string& alertId) = 0;
};

}  // namespace VelnoraCpp
