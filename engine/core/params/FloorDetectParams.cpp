/*
 * Resolves the floor detector's switches and thresholds from the message and the running device.
 * Platform-dependent switches go through BuildingParams::doesOsProcessingTypeMatch, either
 * directly or by way of osMatchOr, which adds a default for an absent field. The results are
 * stored as plain values, so a later change of the device type does not alter them.
 */
#include "engine/core/params/FloorDetectParams.h"

#include "engine/core/params/BuildingParams.h"

namespace VelnoraCpp {

namespace {

// The fallback counts only for an absent field. With a fallback of true, a field set to iOS only
// still gives false on Android.
bool osMatchOr(bool present, PositioningProto::OsProcessingType type, bool fallback) {
    return present ? BuildingParams::doesOsProcessingTypeMatch(type) : fallback;
}

}  // namespace

// The signal-strength minimums test for presence, not for zero: an explicit 0 is kept, and only an
// absent field gives -140.
FloorDetectParams::FloorDetectParams(const PositioningProto::FloorDetectParams& message)
    : wifiSmooth_(BuildingParams::doesOsProcessingTypeMatch(message.runfloordetectsmoothwifi())),
      bleSmooth_(osMatchOr(message.has_runfloordetectsmoothble(), message.runfloordetectsmoothble(), false)),
      wifiClusterProbs_(osMatchOr(message.has_runfloordetectwificlusterprobs(),
                                  message.runfloordetectwificlusterprobs(), true)),
      bleClusterProbs_(osMatchOr(message.has_runfloordetectbleclusterprobs(),
                                 message.runfloordetectbleclusterprobs(), false)),
      beaconProximity_(osMatchOr(message.has_runfloordetectbeaconproximity(),
                                 message.runfloordetectbeaconproximity(), false)),
      wifiConnectivity_(BuildingParams::doesOsProcessingTypeMatch(message.runfloordetectwificonnectivity())),
      imdf_(osMatchOr(message.has_runfloordetectimdfifavailable(), message.runfloordetectimdfifavailable(),
                      true)),
      floor_delta_height_(message.floordeltaheight()),
      snapToTransitionDistanceMeters_(message.snaptotransitiondistancemeters()),
      considerTransitionForFloorChangeDistanceMeters_(
          message.considertransitionforfloorchangedistancemeters()),
      ignoreSmoothBleAggregateFloorProbsPenalty_(message.has_ignoresmoothbleaggregatefloorprobspenalty() &&
                                                 message.ignoresmoothbleaggregatefloorprobspenalty()),
      smoothBleMinRssTh_(message.has_smoothbleminrssth() ? message.smoothbleminrssth() : -140.0f),
      ignoreSmoothWifiAggregateFloorProbsPenalty_(message.has_ignoresmoothwifiaggregatefloorprobspenalty() &&
                                                  message.ignoresmoothwifiaggregatefloorprobspenalty()),
      smoothWifiMinRssTh_(message.has_smoothwifiminrssth() ? message.smoothwifiminrssth() : -140.0f) {}

}  // namespace VelnoraCpp
