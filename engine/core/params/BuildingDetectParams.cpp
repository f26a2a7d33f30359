/*
 * Resolves a building's detection settings into plain values at construction, so later reads need
 * neither the message nor the device type. Switches pass through osMatchOr, while the custom
 * fusion and the locking distance are taken directly from the message.
 */
#include "engine/core/params/BuildingDetectParams.h"

#include "engine/core/params/BuildingParams.h"

namespace VelnoraCpp {

namespace {

// The fallback skips the device match, so an absent switch with default true is on for every
// device, whereas a present one is on only where its type matches.
bool osMatchOr(bool present, PositioningProto::OsProcessingType type, bool fallback) {
    return present ? BuildingParams::doesOsProcessingTypeMatch(type) : fallback;
}

}  // namespace

// A null customFusion_ records that the message had none, which differs from a fusion object
// filled with defaults. The distance is kept even when locking is off.
BuildingDetectParams::BuildingDetectParams(const PositioningProto::BuildingDetectParams& message)
    : run_smooth_wifi_(
          osMatchOr(message.has_runbuildingdetectsmoothwifi(), message.runbuildingdetectsmoothwifi(), true)),
      run_wifi_connectivity_(osMatchOr(message.has_runbuildingdetectwificonnectivity(),
                                       message.runbuildingdetectwificonnectivity(), false)),
      run_smooth_ble_(
          osMatchOr(message.has_runbuildingdetectsmoothble(), message.runbuildingdetectsmoothble(), false)),
      run_beacon_proximity_(osMatchOr(message.has_runbuildingdetectbeaconproximity(),
                                      message.runbuildingdetectbeaconproximity(), false)),
      run_imdf_(osMatchOr(message.has_runbuildingdetectimdfifavailable(),
                          message.runbuildingdetectimdfifavailable(), true)),
      run_detected_user_position_(osMatchOr(message.has_runbuildingdetectuserposition(),
                                            message.runbuildingdetectuserposition(), true)),
      customFusion_(message.has_custombuildingdetectfusion()
                        ? std::make_unique<const BuildingDetectFusion>(message.custombuildingdetectfusion())
                        : nullptr),
      aggressively_lock_to_building_(
          osMatchOr(message.has_aggressivelylocktobuilding(), message.aggressivelylocktobuilding(), false)),
      aggressively_lock_to_building_dist_m_th_(message.has_aggressivelylocktobuildingdistth()
                                                   ? message.aggressivelylocktobuildingdistth()
                                                   : 1500.0f) {}

}  // namespace VelnoraCpp
