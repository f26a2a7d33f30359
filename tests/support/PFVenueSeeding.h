#pragma once

// Seeding the map-data manager with one building of a venue as the particle filter reads it: the
// building's whole positioning data (every part the venue builder makes), with the building parameters
// edited first, so that a test can set the platform-fix accuracy floor or the injection level, and the
// fingerprint clusters optionally all calibrated.

#include <functional>
#include <memory>

#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp::Synthetic {
class VenueBuilder;
}

namespace VelnoraCpp::TestSupport {

using Synthetic::VenueBuilder;

// Rewrites the building parameters before they are installed.
using BuildingParamsEdit = std::function<void(PositioningProto::BuildingParams& params)>;

// installVenueProperty, then the positioning data of `buildingId` built from the venue's items with the
// parameters passed through `edit` (when given) and, when `allCalibrated`, every fingerprint cluster
// marked calibrated (the venue builder calibrates every other one), cached in the manager. Returns the
// cached data.
std::shared_ptr<BuildingDataPos> installVenueBuildingPos(const VenueBuilder& venue, int buildingId,
                                                         const BuildingParamsEdit& edit = nullptr,
                                                         bool allCalibrated = false);

}  // namespace VelnoraCpp::TestSupport
