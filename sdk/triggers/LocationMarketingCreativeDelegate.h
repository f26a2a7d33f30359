#pragma once

// What a screen showing a campaign's creative reports to its owner: the user's choices on it. The SDK
// neither implements nor calls it; it fixes the signatures both sides of the host use.

#include <optional>
#include <string>
#include <vector>

#include "sdk/search/HomeEntity.h"
#include "sdk/triggers/CallToAction.h"
#include "sdk/triggers/Creative.h"
#include "sdk/triggers/campaigns/Campaign.h"

namespace Velnora {

/// Implemented by the host. Every operation is called on the screen's thread and none reports an error.
class LocationMarketingCreativeDelegate {
  public:
    virtual ~LocationMarketingCreativeDelegate() = default;

    /// The creative was closed, with the button `action` when one was used.
    virtual void dismiss(const std::optional<CallToAction>& action) = 0;
    /// The user asked to see `homeEntities` on the map.
    virtual void viewOnMap(const std::vector<HomeEntity>& homeEntities) = 0;
    /// The user asked to open `websiteURL` (campaign text, not validated by the SDK); the result is the
    /// host's to define.
    virtual bool openWebsite(const std::string& websiteURL) = 0;
    /// The user asked to go from the campaign to the global view.
    virtual void directToGlobal(const Campaign& campaign) = 0;
    /// The user asked to share the creative of the campaign; the result is the host's to define.
    virtual bool shareTo(const std::optional<Campaign>& campaign,
                         const std::shared_ptr<Creative>& creative) = 0;
};

}  // namespace Velnora
