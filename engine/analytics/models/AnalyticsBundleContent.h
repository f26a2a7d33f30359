#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class Waypoint;

// The content a screen or a search showed: property ids, category ids, campaign ids and waypoints,
// carried by screen-change and search events into the mobile-analytics package. Each part stays null
// until its first element is added. The three id parts are sets (a repeated id is kept once, in no
// defined order); the waypoints keep the order of the calls and may repeat a place.
//
// Copying a bundle copies the four pointers, so the copy shares its sets and list with the original.
// No lock: the bridge fills a bundle on one thread and hands it over; nothing changes it afterwards.
class AnalyticsBundleContent {
  public:
    using WaypointList = std::vector<std::shared_ptr<Waypoint>>;

    AnalyticsBundleContent() = default;
    AnalyticsBundleContent(const AnalyticsBundleContent&) = default;
    AnalyticsBundleContent& operator=(const AnalyticsBundleContent&) = default;
    virtual ~AnalyticsBundleContent() = default;

    void addPropertyId(int32_t propertyId);
    void addCategory(const std::string& category);
    void addCampaignId(const std::string& campaignId);
    // Appends a clone of `waypoint`, so the bundle never refers to the caller's object; null is ignored.
    void addWaypoint(const Waypoint* waypoint);

    // The parts; null while nothing was added to them.
    std::shared_ptr<HashSet<int32_t>> getPropertyIds() const { return propertyIds_; }
    std::shared_ptr<HashSet<std::string>> getCategories() const { return categories_; }
    std::shared_ptr<HashSet<std::string>> getCampaignIds() const { return campaignIds_; }
    std::shared_ptr<WaypointList> getWaypoints() const { return waypoints_; }

  private:
    std::shared_ptr<HashSet<int32_t>> propertyIds_;
    std::shared_ptr<HashSet<std::string>> categories_;
    std::shared_ptr<HashSet<std::string>> campaignIds_;
    std::shared_ptr<WaypointList> waypoints_;
};

}  // namespace VelnoraCpp
