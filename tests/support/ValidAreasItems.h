#pragma once

// Building items whose parameters carry one valid-positioning-areas setting, for tests of the location and
// move rules that the setting decides.

#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp::Synthetic {
class VenueBuilder;
}

namespace VelnoraCpp::TestSupport {

using Synthetic::VenueBuilder;

// `items` with the building parameters replaced by the venue's parameters of `buildingId` that say
// `areas` for every device type.
HashMap<int, ByteArray> withValidAreas(HashMap<int, ByteArray> items, const VenueBuilder& venue,
                                       int buildingId, PositioningProto::ValidPositioningAreas areas);

}  // namespace VelnoraCpp::TestSupport
