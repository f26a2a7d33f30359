/*
 * Builds one transmitter's statistics table from a message and passes zone id requests up to the
 * floor map.
 */
#include "engine/map-data/models/general/RssClusterMap.h"

#include <utility>

#include "engine/map-data/models/building/FloorRssClusterMap.h"

namespace VelnoraCpp {

// The table receives `this` before construction has finished; that works because its constructor
// stores the pointer without reading through it.
RssClusterMap::RssClusterMap(const PositioningProto::RssClusterMap& message, const FloorRssClusterMap* parent,
                             std::string bssid)
    : parent_(parent), bssid_(std::move(bssid)), rssClusters_(message, this) {}

int32_t RssClusterMap::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t RssClusterMap::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

int32_t RssClusterMap::getFloorId() const { return parent_ != nullptr ? parent_->getFloorId() : -1; }

}  // namespace VelnoraCpp
