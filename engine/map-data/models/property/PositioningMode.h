#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <rapidjson/document.h>

#include "engine/core/PositioningMode.h"

namespace VelnoraCpp {

// What the property and building descriptions share about positioning modes: the newest map-data version
// per mode, and the reading of a description's declared mode with those versions.

// For each positioning mode, the newest version of the map data that exists for it. Ordered by mode, so
// that summaries list the modes in a fixed order.
using MaxRootVersions = std::map<PositioningMode, int32_t>;

// The data max version: the entry of `versions` for `mode`, -1 when there is none.
int32_t getDataMaxVersion(const MaxRootVersions& versions, PositioningMode mode);

// Reads "positioningMode" (a mode name) and "maxRootVersions" (mode name to integer version) of the
// description object `obj` into `mode` and `versions`. Names that convert to the same mode keep the larger
// version. A declared mode without a version gives way to the mode the versions offer; with the engine's
// testing flag set, a newer testing-mode version takes over. A missing or mistyped member (a version that
// is not a 32-bit integer included) is logged at error level with `logTag` and gives false, with `mode`
// and `versions` unchanged.
bool deserializePositioningModes(const rapidjson::Value& obj, const std::string& logTag,
                                 PositioningMode* mode, MaxRootVersions* versions);

// The lines of a versions summary after its heading: per mode "<name>: <version>\n" (a version of 0 shown
// as -1), then "Current Positioning Mode: <name> (<data max version>)\n".
std::string describeVersions(const MaxRootVersions& versions, PositioningMode mode);

}  // namespace VelnoraCpp
