#pragma once

// The bridge's receiver of campaign events and of the engine's requests for a property's campaign
// content. Both run to their end on the calling engine thread (the trigger manager's): an event is handed
// to the SDK (BridgeVelnoraCoreSyncApiEvents); a content request asks the SDK for the content and answers
// through the engine's reply before it returns, never leaving it unanswered.

#include <cstdint>
#include <string>

#include "engine/swig-bridge/MarketingEventCallback.h"

namespace Velnora {

class VelnoraMarketingEventListener : public VelnoraCpp::MarketingEventCallback {
  public:
    // Answers `reply` with (propertyId, true, content) when the SDK has content for the property, else
    // with (propertyId, false, ""). A null `reply` asks nothing.
    void onMarketingContentRequest(int32_t propertyId, VelnoraCpp::MarketingDataCallback* reply) override;
    void onMarketingEvent(int32_t propertyId, const std::string& triggerId,
                          const std::string& campaignId) override;
};

}  // namespace Velnora
