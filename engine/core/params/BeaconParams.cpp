#include "engine/core/params/BeaconParams.h"

#include "engine/core/params/BuildingParams.h"

namespace VelnoraCpp {

BeaconParams::BeaconParams(const PositioningProto::BeaconParams& message)
    : has_deployed_beacons_(message.hasdeployedbeacons()),
      process_beacon_proximity_(BuildingParams::doesOsProcessingTypeMatch(message.processbeaconproximity())),
      process_ble_rss_(BuildingParams::doesOsProcessingTypeMatch(message.processblerss())) {}

}  // namespace VelnoraCpp
