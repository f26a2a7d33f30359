#pragma once

// The SDK's readings of a route node: the names of its landmark, building, floor and property and of the
// node itself, taken from the venue content, and the instruction text built from them. Each is computed
// on the caller's thread from the node's fields and the content manager's current data; nothing is
// cached or logged, and missing content gives "".

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/data/VLRouteNode.h"
#include "sdk/extensions/VLLandmarkNames.h"

namespace Velnora {

class VLRouteNodeExtension {
  public:
    // The node's instruction text, with its landmark, building, floor and own names.
    static std::string instruction(const VLRouteNode& self);
    // The first named landmark near the node, from the property's or the building's entities by the
    // node's map data type; "Unknown" for a node of neither level.
    static std::string landmarkName(const VLRouteNode& self);
    // The content's long name of the entity zone's building; "".
    static std::string buildingName(const VLRouteNode& self);
    // The content's name of the floor the node's transition leads to (not the node's own floor); "".
    static std::string floorName(const VLRouteNode& self);
    // The engine's landmark name when it is not empty, else the content's long name of the node's entity
    // at its map data level; "".
    static std::string name(const VLRouteNode& self);
    // The content's long name of the entity zone's property; "".
    static std::string propertyName(const VLRouteNode& self);
    // Always empty.
    static std::vector<int64_t> allLandmarkEntityIds(const VLRouteNode&) { return {}; }
    // The ids, in the same order.
    static std::vector<int64_t> convertLandmarkEntityIds(const std::vector<int64_t>& ids) { return ids; }
    // The first non-empty name that `nameGetter` gives for the node's entity zone and one of its landmark
    // ids, in order; "". `label` takes no part.
    static std::string getName(const VLRouteNode& self, const std::string& label,
                               const VLLandmarkNames::NameGetter& nameGetter);
};

}  // namespace Velnora
