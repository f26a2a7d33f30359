/*
 * Reads a building's fusion weights and limits from its message and fills gaps with defaults.
 */
#include "engine/core/params/BuildingDetectFusion.h"

namespace VelnoraCpp {

// Only the GPS equivalent is range-checked: 0.4 becomes 1 and 2.5 stays. The other three take any
// present value unchanged.
BuildingDetectFusion::BuildingDetectFusion(const PositioningProto::BuildingDetectFusion& message)
    // Written so that a NaN equivalent falls back to 1 as well.
    : gps_one_meter_equiv_(
          message.gpsonemeteraccuracyequivalent() >= 1.0f ? message.gpsonemeteraccuracyequivalent() : 1.0f),
      indoor_weight_from_user_position_(
          message.has_indoorweightfromuserposition() ? message.indoorweightfromuserposition() : 1.0f),
      indoorMinWifiRss_(message.has_indoorminwifirss() ? message.indoorminwifirss() : -90.0f),
      indoorMaxWifiRss_(message.has_indoormaxwifirss() ? message.indoormaxwifirss() : -50.0f) {}

}  // namespace VelnoraCpp
