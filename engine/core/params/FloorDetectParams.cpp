#include "engine/core/params/FloorDetectParams.h"

#include "engine/core/params/BuildingParams.h"

namespace VelnoraCpp {

namespace {

bool osMatchOr(bool present, PositioningProto::OsProcessingType type, bool fallback) {
    return present ? BuildingParams::doesOsProcessingTypeMatch(type) : fallback;
}

}  // namespace

FloorDetectParams::FloorDetectParams(const PositioningProto::FloorDetectParams& message)
    : wifi_smooth_(BuildingParams::doesOsProcessingTypeMatch(message.runfloordetectsmoothwifi())),
      ble_smooth_(osMatchOr(message.has_runfloordetectsmoothble(), message.runfloordetectsmoothble(), false)),
      wifi_cluster_probs_(osMatchOr(message.has_runfloordetectwificlusterprobs(),
                                    message.runfloordetectwificlusterprobs(), true)),
      ble_cluster_probs_(osMatchOr(message.has_runfloordetectbleclusterprobs(),
                                   message.runfloordetectbleclusterprobs(), false)),
      beacon_proximity_(osMatchOr(message.has_runfloordetectbeaconproximity(),
                                  message.runfloordetectbeaconproximity(), false)),
      wifi_connectivity_(BuildingParams::doesOsProcessingTypeMatch(message.runfloordetectwificonnectivity())),
      imdf_(osMatchOr(message.has_runfloordetectimdfifavailable(), message.runfloordetectimdfifavailable(),
                      true)),
      floor_delta_height_(message.floordeltaheight()),
      snap_to_transition_distance_meters_(message.snaptotransitiondistancemeters()),
      consider_transition_for_floor_change_distance_meters_(
          message.considertransitionforfloorchangedistancemeters()),
      ignore_smooth_ble_aggregate_floor_probs_penalty_(
          message.has_ignoresmoothbleaggregatefloorprobspenalty() &&
          message.ignoresmoothbleaggregatefloorprobspenalty()),
      smooth_ble_min_rss_th_(message.has_smoothbleminrssth() ? message.smoothbleminrssth() : -140.0f),
      ignore_smooth_wifi_aggregate_floor_probs_penalty_(
          message.has_ignoresmoothwifiaggregatefloorprobspenalty() &&
          message.ignoresmoothwifiaggregatefloorprobspenalty()),
      smooth_wifi_min_rss_th_(message.has_smoothwifiminrssth() ? message.smoothwifiminrssth() : -140.0f) {}

}  // namespace VelnoraCpp
