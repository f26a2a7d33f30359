#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace VelnoraCpp {

class Node;
class Waypoint;

// One place of an itinerary: the routing-graph node chosen for a waypoint, with that waypoint.
struct ItineraryItem {
    ItineraryItem(std::shared_ptr<Node> node, std::shared_ptr<Waypoint> waypoint)
        : node(std::move(node)), waypoint(std::move(waypoint)) {}

    std::shared_ptr<Node> node;
    std::shared_ptr<Waypoint> waypoint;
};

// The nodes a route visits and the waypoints they stand for: item 0 is the start (the request's start
// waypoint, or a location waypoint at the user's position), items 1 and on the stops in visiting order.
// Every stored item has a non-null node and waypoint.
//
// A value: copies copy the item list (the nodes and waypoints are shared). No lock; one thread at a time.
class Itinerary {
  public:
    // An empty itinerary.
    Itinerary() = default;
    Itinerary(const Itinerary&) = default;
    Itinerary& operator=(const Itinerary&) = default;
    virtual ~Itinerary() = default;

    // Appends the item when both its node and its waypoint are non-null; otherwise changes nothing.
    void addItem(const ItineraryItem& item);
    void addItem(const std::shared_ptr<Node>& node, const std::shared_ptr<Waypoint>& waypoint);

    // Removes the item at `index`, keeping the order of the rest; an index outside the items removes the
    // last item (nothing when empty).
    void removeItem(int index);

    // The node or waypoint of the item at `index`; outside the items (-1 included) those of the last
    // item; null when there are no items.
    std::shared_ptr<Node> getNode(int index) const;
    std::shared_ptr<Waypoint> getWaypoint(int index) const;

    // The number of items.
    int size() const { return static_cast<int>(items_.size()); }

    // The waypoints of all items in order, the start first.
    std::vector<std::shared_ptr<Waypoint>> getDestinationsInOrder() const;
    // The nodes of all items in order, the start first.
    std::vector<std::shared_ptr<Node>> getNodesInOrder() const;

  private:
    // The item at `index`, or the last one outside the items; null when there are none.
    const ItineraryItem* itemAt(int index) const;

    std::vector<ItineraryItem> items_;
};

}  // namespace VelnoraCpp
