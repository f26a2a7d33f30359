/*
 * Uses two overloads of one SDK method: with the property id alone it asks for content, with
 * trigger and campaign ids it reports an event. A content request with a reply object ends in one
 * answer, whereas an event is dropped when no SDK is installed.
 */
#include "bridge/callback/VelnoraMarketingEventListener.h"

#include <optional>

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiEvents.h"
#include "engine/swig-bridge/MarketingDataCallback.h"

namespace Velnora {

void VelnoraMarketingEventListener::onMarketingContentRequest(int32_t propertyId,
                                                              VelnoraCpp::MarketingDataCallback* reply) {
    if (reply == nullptr) return;
    std::optional<std::string> content;
    if (const auto api = BridgeVelnoraCoreSyncApiEvents::installed())
        content = api->onVelnoraMarketingEvent(propertyId);
    // Tests presence, not length: content that is present but empty is still answered with true. A
    // missing SDK and an SDK without content give the same false answer.
    if (content) {
        reply->onMarketingDataReady(propertyId, true, *content);
    } else {
        reply->onMarketingDataReady(propertyId, false, std::string());
    }
}

void VelnoraMarketingEventListener::onMarketingEvent(int32_t propertyId, const std::string& triggerId,
                                                     const std::string& campaignId) {
    if (const auto api = BridgeVelnoraCoreSyncApiEvents::installed())
        api->onVelnoraMarketingEvent(propertyId, VLBasicTypeConverter::convertFromString(triggerId),
                                     VLBasicTypeConverter::convertFromString(campaignId));
}

}  // namespace Velnora
