/*
 * Keeps nodes and waypoints paired in one ordered list. Both ways of adding go through a single
 * null check, and the single-item getters share one lookup that falls back to the last item, so
 * they agree on which item an index means.
 */
#include "engine/map-routing/models/Itinerary.h"

#include "engine/map-routing/models/Waypoint.h"

namespace VelnoraCpp {

void Itinerary::addItem(const ItineraryItem& item) {
    // Thanks to this check, the two in-order lists have equal length, matching indices and no null
    // entries.
    if (item.node && item.waypoint) {
        items_.push_back(item);
    }
}

void Itinerary::addItem(const std::shared_ptr<Node>& node, const std::shared_ptr<Waypoint>& waypoint) {
    addItem(ItineraryItem(node, waypoint));
}

void Itinerary::removeItem(int index) {
    if (items_.empty()) {
        return;
    }
    // With three items, index 3 or -1 removes item 2.
    if (index < 0 || index >= size()) {
        items_.pop_back();
        return;
    }
    items_.erase(items_.begin() + index);
}

// The pointer goes into items_, so it holds only until the list next changes.
const ItineraryItem* Itinerary::itemAt(int index) const {
    if (items_.empty()) {
        return nullptr;
    }
    return index >= 0 && index < size() ? &items_[static_cast<size_t>(index)] : &items_.back();
}

std::shared_ptr<Node> Itinerary::getNode(int index) const {
    const ItineraryItem* item = itemAt(index);
    return item ? item->node : nullptr;
}

std::shared_ptr<Waypoint> Itinerary::getWaypoint(int index) const {
    const ItineraryItem* item = itemAt(index);
    return item ? item->waypoint : nullptr;
}

std::vector<std::shared_ptr<Waypoint>> Itinerary::getDestinationsInOrder() const {
    std::vector<std::shared_ptr<Waypoint>> waypoints;
    waypoints.reserve(items_.size());
    for (const ItineraryItem& item : items_) {
        waypoints.push_back(item.waypoint);
    }
    return waypoints;
}

std::vector<std::shared_ptr<Node>> Itinerary::getNodesInOrder() const {
    std::vector<std::shared_ptr<Node>> nodes;
    nodes.reserve(items_.size());
    for (const ItineraryItem& item : items_) {
        nodes.push_back(item.node);
    }
    return nodes;
}

}  // namespace VelnoraCpp
