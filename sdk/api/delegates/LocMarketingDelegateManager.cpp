/*
 * Forwards registration to the listener list and answers a content request by walking that list
 * inside visit until one provider supplies a text.
 */
#include "sdk/api/delegates/LocMarketingDelegateManager.h"

#include <utility>

#include "sdk/utility/VLPrint.h"

namespace Velnora {

void LocMarketingDelegateManager::addDelegate(std::shared_ptr<LocMarketingEventListener> delegate) {
    delegates_.add(std::move(delegate));
}

void LocMarketingDelegateManager::removeDelegate(const std::shared_ptr<LocMarketingEventListener>& delegate) {
    delegates_.remove(delegate.get());
}

std::optional<std::string> LocMarketingDelegateManager::onMarketingContentRequest(int64_t propertyId) const {
    // The return type is spelled out because the lambda returns both nullopt and an optional
    // string, which deduction would reject.
    return delegates_.visit([propertyId](const auto& providers) -> std::optional<std::string> {
        if (providers.empty()) {
            VLPrint::p(VLPrint::Level::warning, __FILE__, "onMarketingContentRequest(propertyId:)", __LINE__,
                       "%s",
                       "onMarketingContentRequest called. Please register VelnoraMarketingDelegateto catch "
                       "this event.");
            return std::nullopt;
        }
        for (const auto& provider : providers) {
            // Presence decides, not length: an empty string ends the search, while nullopt passes
            // the request to the next provider.
            if (std::optional<std::string> content = provider->onMarketingContentRequest(propertyId))
                return content;
        }
        return std::nullopt;
    });
}

}  // namespace Velnora
