#pragma once

#include "engine/core/EntranceExitType.h"

namespace VelnoraCpp {

class BuildingDataUI;
class GeoMagneticInfo;
class Node;
class RoutingParams;

// Routing across a property's buildings. This holds the entrance and exit penalties that the building
// search and the property search both charge; both operations are class-level, keep no state and may
// run on any thread.
class PropertyRouting {
  public:
    // Prefix of this class's log lines.
    static constexpr char kLogTag[] = "PropertyRouting:";

    // The penalty of passing an entrance of `type`, the building's parameter as stored (no scaling;
    // `realToMap` changes nothing): primary, emergency, restricted and building-to-building entrances
    // have their own parameter, a secondary entrance and any other value the secondary one.
    static float getEntranceExitPenalty(EntranceExitType type, const RoutingParams& routingParams,
                                        float realToMap);

    // The penalty at a building route's end `node`: the entrance penalty of the building's entrance
    // record for the node's entity when that entity is an entrance/exit structure and the building has
    // parameters; 0 otherwise.
    static float getOutdoorTransitionPenalty(const Node& node, const GeoMagneticInfo& geoMagneticInfo,
                                             const BuildingDataUI& buildingData);
};

}  // namespace VelnoraCpp
