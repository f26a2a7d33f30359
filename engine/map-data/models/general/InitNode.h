#pragma once

#include "engine/map-data/models/general/Node.h"

namespace VelnoraCpp {

// The form in which the node collections build their nodes; held as shared pointers to Node.
class InitNode : public Node {
  public:
    using Node::Node;
};

}  // namespace VelnoraCpp
