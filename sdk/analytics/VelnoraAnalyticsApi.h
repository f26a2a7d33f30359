#pragma once

// The entry point through which the SDK's analytics controller reports what the user did: screens,
// searches, marketing interactions and map interactions. Each report goes to the shared bridge object
// (taken anew at every call), which hands it to the engine's mobile analytics. No state; any thread.

#include <memory>
#include <string>

#include "sdk/analytics/VelnoraMapAnalyticsActionType.h"
#include "sdk/analytics/VelnoraMarketingEventType.h"
#include "sdk/analytics/VelnoraMarketingInteractionType.h"

namespace Velnora {

class Searchable;
class VLAnalyticsBundle;

class VelnoraAnalyticsApi {
  public:
    // The shared instance, made on first use (thread-safe), kept for the process.
    static VelnoraAnalyticsApi& shared();

    // The screen `screenName` is now shown, without content.
    void updateScreen(const std::string& screenName) const;
    // The screen `screenName` is now shown with the bundle's content (an absent bundle: no content).
    void updateScreen(const std::string& screenName,
                      const std::shared_ptr<VLAnalyticsBundle>& bundleContent) const;
    // The user searched `searchString` in the search bar `searchBarId` and picked `selectedString`.
    void addSearchEvent(const std::string& searchBarId, const std::string& searchString,
                        const std::string& selectedString,
                        const std::shared_ptr<VLAnalyticsBundle>& bundle) const;
    // The user's interaction `interactionType` with the campaign `feedUID`.
    void addMarketingAnalyticsEvent(VelnoraMarketingEventType eventType, const std::string& feedUID,
                                    VelnoraMarketingInteractionType interactionType) const;
    // The user's action `actionType` on the map item `waypoint` (absent: no item).
    void addMapAnalyticsEvent(VelnoraMapAnalyticsActionType actionType,
                              const std::shared_ptr<Searchable>& waypoint) const;

  private:
    VelnoraAnalyticsApi() = default;
};

}  // namespace Velnora
