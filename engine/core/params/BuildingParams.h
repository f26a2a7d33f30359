#pragma once

#include <cstdint>
#include <string>

#include "engine/core/params/AlgorithmConfigParams.h"
#include "engine/core/params/BeaconParams.h"
#include "engine/core/params/BuildingDetectParams.h"
#include "engine/core/params/FloorDetectParams.h"
#include "engine/core/params/ImdfParams.h"
#include "engine/core/params/RoutingParams.h"
#include "engine/core/params/RssParams.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The engine form of a building's parameters message: the algorithm settings tuned for that building, for
// the running device. Built once when the building's data is parsed (reading Current::device_type and the
// developer overrides), then shared read-only by the positioning controllers, the detectors, routing and
// the blue dot; any number of threads may read it. It owns its building-detection fusion, so it moves and
// is not copied.
//
// Out-of-range message values never fail: unknown enumeration values and absent sub-messages give the
// defaults of the sub-configurations.
class BuildingParams {
  public:
    // Builds every part from the message (an absent sub-message reads as the empty one), then writes the
    // debug dump.
    explicit BuildingParams(const PositioningProto::BuildingParams& message);
    BuildingParams(BuildingParams&&) noexcept = default;
    BuildingParams& operator=(BuildingParams&&) noexcept = default;
    virtual ~BuildingParams() = default;

    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    // The building's map offset (z is 0).
    const Mercator& getMercatorOffset() const { return mercatorOffset_; }
    const ImdfParams& getImdfParams() const { return imdf_; }
    const RoutingParams& getRoutingParams() const { return routing_; }
    const RssParams& getRssParams() const { return rss_; }
    const BeaconParams& getBeaconParams() const { return beacon_; }
    const BuildingDetectParams& getBuildingDetectParams() const { return buildingDetect_; }
    const FloorDetectParams& getFloorDetectParams() const { return floorDetect_; }
    const AlgorithmConfigParams& getAlgorithmConfigParams() const { return algorithmConfig_; }

    // Whether a platform-dependent switch of the building parameters is on for the running device
    // (Current::device_type): 5 on every device, 10 on iOS (2) only, 20 on Android (1) only, any other
    // value (0 included) nowhere.
    static bool doesOsProcessingTypeMatch(PositioningProto::OsProcessingType type);

    // Writes every part at verbose level, in several log entries: numbers with 3 significant digits,
    // switches as "T"/"F" (the 5 GHz switches as "Y"/"N"), floors by FloorLogNames::name (the floor
    // detection's FloorDetector::getFloorShortName once it is part of the program), per-floor entries in
    // ascending floor order.
    void debugLogBuildingParams() const;

    // "CALIBRATED_AREAS_AND_PATHWAYS", "PATHWAYS_ONLY", "ACCESSIBLE_AREAS"; "UNKNOWN" for any other value.
    static std::string debugLogValidPositioningAreas(AlgorithmConfigParams::ValidPositioningAreas areas);

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    Mercator mercatorOffset_;
    ImdfParams imdf_;
    RoutingParams routing_;
    RssParams rss_;
    BeaconParams beacon_;
    BuildingDetectParams buildingDetect_;
    FloorDetectParams floorDetect_;
    AlgorithmConfigParams algorithmConfig_;
};

}  // namespace VelnoraCpp
