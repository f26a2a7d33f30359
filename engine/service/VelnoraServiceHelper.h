#pragma once

#include <memory>

#include "engine/core/models/MercatorZone.h"

namespace VelnoraCpp {

class IMercatorZone;

// Finds where positioning restarts when the user walks from one building of a property into another: the
// entrance of the new building that is cheapest to reach, over the property's walking graph, from the
// entrances of the current building near the user.
//
// No state and no instances. Reads only the map data the map-data manager holds in memory (property data
// and the buildings' positioning parts); the route searches may ask the manager for a building's display
// part, which can block the caller while it loads. Any thread.
class VelnoraServiceHelper {
  public:
    VelnoraServiceHelper() = delete;

    // The entrance of building `buildingId` at which a user at `from` enters it, as a new zone (the
    // entrance's property, building, floor and map point); null for a negative building id, for a user
    // who is not in a building, and when no entrance can be reached.
    static std::shared_ptr<MercatorZone> findEntranceLocation(const IMercatorZone& from, int buildingId);
    // The case of a user inside a building of the property (see findEntranceLocation).
    static std::shared_ptr<MercatorZone> findEntranceLocation_fromOtherBuilding(const IMercatorZone& from,
                                                                                int buildingId);
    // The case of a user on the property outside buildings: there is no answer, always null.
    static std::shared_ptr<MercatorZone> findEntranceLocation_fromProperty(const IMercatorZone& from,
                                                                           int buildingId);
};

}  // namespace VelnoraCpp
