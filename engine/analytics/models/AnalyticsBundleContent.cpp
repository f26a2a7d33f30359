/*
 * Grows a bundle one element at a time: the three id parts share one helper that creates the set
 * on demand, while waypoints are cloned into a vector.
 */
#include "engine/analytics/models/AnalyticsBundleContent.h"

#include "engine/map-routing/models/Waypoint.h"

namespace VelnoraCpp {

namespace {

template <typename T>
void insertInto(std::shared_ptr<HashSet<T>>& set, const T& value) {
    // `set` refers to the member pointer itself, so the new set is stored in the bundle.
    if (set == nullptr) set = std::make_shared<HashSet<T>>();
    set->insert(value);
}

}  // namespace

void AnalyticsBundleContent::addPropertyId(int32_t propertyId) { insertInto(propertyIds_, propertyId); }

void AnalyticsBundleContent::addCategory(const std::string& category) { insertInto(categories_, category); }

void AnalyticsBundleContent::addCampaignId(const std::string& campaignId) {
    insertInto(campaignIds_, campaignId);
}

void AnalyticsBundleContent::addWaypoint(const Waypoint* waypoint) {
    if (waypoint == nullptr) return;
    if (waypoints_ == nullptr) waypoints_ = std::make_shared<WaypointList>();
    waypoints_->push_back(waypoint->clone());
}

}  // namespace VelnoraCpp
