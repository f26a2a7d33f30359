#pragma once

// The content identifiers that go with an analytics screen or search event: the searchable places shown
// (waypoints), property ids, category ids and feed ids. Each list grows in the order of the calls and
// keeps duplicates; each can also be read and replaced whole (a reader gets a copy). The host fills it on
// one thread and hands it to the bridge's analytics calls. No lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformObject.h"

namespace Velnora {

// The bridge's interface of a thing that can be searched for and routed to; only held here.
class Searchable;

class VLAnalyticsBundle : public PlatformObject {
  public:
    using Waypoints = std::vector<std::shared_ptr<Searchable>>;

    // Four empty lists.
    VLAnalyticsBundle() = default;
    ~VLAnalyticsBundle() override = default;

    // A new bundle with four empty lists.
    static std::shared_ptr<VLAnalyticsBundle> init() { return std::make_shared<VLAnalyticsBundle>(); }

    void addWaypoint(std::shared_ptr<Searchable> waypoint) { waypoints_.push_back(std::move(waypoint)); }
    void addPropertyId(int64_t propertyId) { propertyIds_.push_back(propertyId); }
    void addcategoryUID(std::string categoryUID) { categoryUIDs_.push_back(std::move(categoryUID)); }
    void addfeedUID(std::string feedUID) { feedUIDs_.push_back(std::move(feedUID)); }

    Waypoints waypoints() const { return waypoints_; }
    void setWaypoints(Waypoints waypoints) { waypoints_ = std::move(waypoints); }
    std::vector<int64_t> propertyIds() const { return propertyIds_; }
    void setPropertyIds(std::vector<int64_t> propertyIds) { propertyIds_ = std::move(propertyIds); }
    std::vector<std::string> categoryUIDs() const { return categoryUIDs_; }
    void setCategoryUIDs(std::vector<std::string> categoryUIDs) { categoryUIDs_ = std::move(categoryUIDs); }
    std::vector<std::string> feedUIDs() const { return feedUIDs_; }
    void setFeedUIDs(std::vector<std::string> feedUIDs) { feedUIDs_ = std::move(feedUIDs); }

  private:
    Waypoints waypoints_;
    std::vector<int64_t> propertyIds_;
    std::vector<std::string> categoryUIDs_;
    std::vector<std::string> feedUIDs_;
};

}  // namespace Velnora
