#pragma once

#include "engine/data-processing/dead-reckoning/delta_height/models/DeltaHeightType.h"
#include "engine/map-data/models/general/Node.h"

namespace VelnoraCpp {

// One vertical transition as the delta-height classifier sees it on a floor: the kind of transition and
// a copy of its map node on that floor. The node copy shares its parent with the map data, which must
// outlive it (the classifier keeps the building data alive while it uses the record). A plain value.
class TransitionTypeNode {
  public:
    TransitionTypeNode(DeltaHeightType type, const Node& node) : type(type), node(node) {}
    TransitionTypeNode(const TransitionTypeNode&) = default;
    TransitionTypeNode& operator=(const TransitionTypeNode&) = default;
    virtual ~TransitionTypeNode() = default;

    DeltaHeightType type;
    Node node;
};

}  // namespace VelnoraCpp
