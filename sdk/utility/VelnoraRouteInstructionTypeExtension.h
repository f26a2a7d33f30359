#pragma once

// The instruction text of a route's key node: the translated phrases of the node's instruction family
// joined with the names that describe the node. Names are inserted as they are (never translated, never
// trimmed); a name counts as missing only when it has no characters. Callable from any thread.

#include <string>

#include "bridge/data/VelnoraRouteInstructionType.h"

namespace Velnora {

// The text of instruction `self`:
// - start, continue, go straight, turns: the landmark phrase and `landmarkName`, else the base phrase;
// - destination: the landmark phrase with `landmarkName`, else with `name`, else the base phrase;
// - floor changes: the floor phrase and `floorName` when there is one, else the landmark phrase and
//   `landmarkName` (after the base phrase for lifts, escalators and stairs), else the base phrase;
// - exit and enter building: the landmark phrase and `buildingName`, else the base phrase;
// - any other code: "...".
std::string getDescription(VelnoraRouteInstructionType self, const std::string& landmarkName,
                           const std::string& buildingName, const std::string& floorName,
                           const std::string& name);

}  // namespace Velnora
