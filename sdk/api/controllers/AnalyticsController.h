#pragma once

// The analytics controller: screens, searches, marketing interactions and map actions go to the mobile
// analytics' entry point (VelnoraAnalyticsApi), the login e-mail to the orchestrator (VelnoraCoreSyncApi).
// It keeps nothing beyond those two references.

#include <memory>
#include <string>

#include "sdk/analytics/VelnoraAnalyticsApi.h"
#include "sdk/api/controllers/AnalyticsControllerInterface.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

class AnalyticsController : public AnalyticsControllerInterface {
  public:
    // The process-wide instance, created on first use (thread-safe) with the orchestrator's shared
    // instance of that moment; never null.
    static std::shared_ptr<AnalyticsController> shared();
    // Tests only: the next `shared` makes a new instance holding the orchestrator's shared instance of
    // then (call it after resetting the orchestrator).
    static void resetSharedForTesting();

    ~AnalyticsController() override = default;

    void updateScreen(const std::string& currentSreen) override;
    void updateScreen(const std::string& currentScreen,
                      const std::shared_ptr<VLAnalyticsBundle>& bundleContent) override;
    void addSearchEvent(const std::string& searchBarId, const std::string& searchString,
                        const std::string& selectedString,
                        const std::shared_ptr<VLAnalyticsBundle>& bundleContent) override;
    void addMarketingEvent(VelnoraMarketingEventType eventType, const std::string& campaignId,
                           VelnoraMarketingInteractionType interactionType) override;
    void addMapEvent(VelnoraMapAnalyticsActionType eventType,
                     const std::shared_ptr<Searchable>& wayPoint) override;
    void setAnalyticsEmail(const std::string& email) override;

  protected:
    // Holds the analytics entry point's and the orchestrator's shared instances.
    AnalyticsController();

  private:
    // The entry point's shared instance lives for the whole process, so it is always present.
    const VelnoraAnalyticsApi& analyticsApi;
    const std::shared_ptr<VelnoraCoreSyncApi> coreSyncApi;
};

}  // namespace Velnora
