#pragma once

#include <cstdint>
#include <string>

namespace VelnoraCpp {

class MarketingDataCallback;

// The host's receiver of campaign events, and the engine's way to ask the host for a property's marketing
// content. Called on the trigger manager's thread.
class MarketingEventCallback {
  public:
    virtual ~MarketingEventCallback() = default;

    // Asks for the property's content; the host answers through `reply` before it returns.
    virtual void onMarketingContentRequest(int32_t propertyId, MarketingDataCallback* reply) = 0;
    virtual void onMarketingEvent(int32_t propertyId, const std::string& triggerId,
                                  const std::string& campaignId) = 0;
};

}  // namespace VelnoraCpp
