#pragma once

// The host's door to the mobile-analytics record: the screen the user is on, searches, marketing
// interactions, map actions, and the user's e-mail for the analytics packages. Every operation runs
// synchronously on the caller's thread and returns once the engine has taken the report; the values pass
// unchanged (nothing is checked here).

#include <memory>
#include <string>

#include "bridge/data/Searchable.h"
#include "bridge/data/VLAnalyticsBundle.h"
#include "sdk/analytics/VelnoraMapAnalyticsActionType.h"
#include "sdk/analytics/VelnoraMarketingEventType.h"
#include "sdk/analytics/VelnoraMarketingInteractionType.h"

namespace Velnora {

class AnalyticsControllerInterface {
  public:
    virtual ~AnalyticsControllerInterface() = default;

    // The screen `currentSreen` is now shown, without content.
    virtual void updateScreen(const std::string& currentSreen) = 0;
    // The screen `currentScreen` is now shown with the bundle's content (null: no content).
    virtual void updateScreen(const std::string& currentScreen,
                              const std::shared_ptr<VLAnalyticsBundle>& bundleContent) = 0;
    // The user searched `searchString` in the search bar `searchBarId` and picked `selectedString`.
    virtual void addSearchEvent(const std::string& searchBarId, const std::string& searchString,
                                const std::string& selectedString,
                                const std::shared_ptr<VLAnalyticsBundle>& bundleContent) = 0;
    // The user's interaction `interactionType` with the campaign `campaignId`.
    virtual void addMarketingEvent(VelnoraMarketingEventType eventType, const std::string& campaignId,
                                   VelnoraMarketingInteractionType interactionType) = 0;
    // The user's action `eventType` on the map item `wayPoint` (null: no item).
    virtual void addMapEvent(VelnoraMapAnalyticsActionType eventType,
                             const std::shared_ptr<Searchable>& wayPoint) = 0;
    // The login e-mail the engine writes into its analytics packages from now on.
    virtual void setAnalyticsEmail(const std::string& email) = 0;
};

}  // namespace Velnora
