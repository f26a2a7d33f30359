#include "sdk/analytics/VelnoraAnalyticsApi.h"

#include "bridge/wrapper/VLVelnoraLib.h"

namespace Velnora {

VelnoraAnalyticsApi& VelnoraAnalyticsApi::shared() {
    static VelnoraAnalyticsApi* const instance = new VelnoraAnalyticsApi();
    return *instance;
}

void VelnoraAnalyticsApi::updateScreen(const std::string& screenName) const {
    VLVelnoraLib::sharedInstance()->updateScreen(screenName);
}

void VelnoraAnalyticsApi::updateScreen(const std::string& screenName,
                                       const std::shared_ptr<VLAnalyticsBundle>& bundleContent) const {
    VLVelnoraLib::sharedInstance()->updateScreen_bundleContent(screenName, bundleContent);
}

void VelnoraAnalyticsApi::addSearchEvent(const std::string& searchBarId, const std::string& searchString,
                                         const std::string& selectedString,
                                         const std::shared_ptr<VLAnalyticsBundle>& bundle) const {
    VLVelnoraLib::sharedInstance()->addSearchEvent_searchString_selectedString_bundle(
        searchBarId, searchString, selectedString, bundle);
}

void VelnoraAnalyticsApi::addMarketingAnalyticsEvent(VelnoraMarketingEventType eventType,
                                                     const std::string& feedUID,
                                                     VelnoraMarketingInteractionType interactionType) const {
    VLVelnoraLib::sharedInstance()->addMarketingAnalyticsEvent_feedUID_interactionType(
        static_cast<int64_t>(eventType), feedUID, static_cast<int64_t>(interactionType));
}

void VelnoraAnalyticsApi::addMapAnalyticsEvent(VelnoraMapAnalyticsActionType actionType,
                                               const std::shared_ptr<Searchable>& waypoint) const {
    VLVelnoraLib::sharedInstance()->addMapAnalyticsEvent_waypoint(static_cast<int64_t>(actionType), waypoint);
}

}  // namespace Velnora
