/*
 * Turns a building's beacon message into three fixed flags, resolving both processing switches for
 * the running device once, at construction.
 */
#include "engine/core/params/BeaconParams.h"

#include "engine/core/params/BuildingParams.h"

namespace VelnoraCpp {

BeaconParams::BeaconParams(const PositioningProto::BeaconParams& message)
    : hasDeployedBeacons_(message.hasdeployedbeacons()),
      processBeaconProximity_(BuildingParams::doesOsProcessingTypeMatch(message.processbeaconproximity())),
      processBleRss_(BuildingParams::doesOsProcessingTypeMatch(message.processblerss())) {}

}  // namespace VelnoraCpp
