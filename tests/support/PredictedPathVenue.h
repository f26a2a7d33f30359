#pragma once

// The one-floor hall that the predicted-path tests, fuzz target and benchmark build their obstacles in.
//
// Property 1: boundary (0,0)-(100,60) (property boundary polygon 100), building 1 "Hall" with outline
// (10,10)-(70,50) and one floor, number 0 with id 10, whose floor boundary is the outline (entity 1001)
// and whose pathway (entity 1002) covers it all; a kiosk (furniture, entity 1003) stands in the far
// corner at (66,46)-(68,48). The venue lies near map (0, 0), so the real-to-map scale is 1. A test adds
// its rooms, furniture and walls on `venue.building(1).floor(0)` before installing the hall.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

struct PredictedPathHall {
    static constexpr int kPropertyId = 1;
    static constexpr int kBuilding = 1;
    static constexpr int kFloorNumber = 0;
    static constexpr int kFloorId = 10;
    static constexpr int kFloorBoundary = 1001;
    static constexpr int kPathway = 1002;
    static constexpr int kKiosk = 1003;
    // Polygon and entity id of the first of installPredictedPathHall's extra obstacles; the next ones
    // follow in order.
    static constexpr int kFirstExtraObstacle = 50001;
};

// The hall described above.
std::unique_ptr<VenueBuilder> predictedPathHall();

// Installs the venue's description and property data and the positioning data of building 1 in the
// map-data manager, with each ring of `extraObstacles` added to floor 10 as one more piece of furniture
// (a copy of the kiosk's entity): more obstacles than the builder's 99 elements per floor, and rings that
// the builder would not make (NaN or huge coordinates, too few vertices, crossing edges). Returns the
// cached positioning data.
std::shared_ptr<BuildingDataPos> installPredictedPathHall(const VenueBuilder& venue,
                                                          const std::vector<Ring>& extraObstacles = {});
// The same on `items`, building 1's items as `venue.buildingItems` made them, for a caller that installs
// the hall again and again: making the items (the hex grid above all) costs more than reading them, and
// the extra obstacles change only the entities and polygons.
std::shared_ptr<BuildingDataPos> installPredictedPathHall(const VenueBuilder& venue,
                                                          HashMap<int32_t, ByteArray> items,
                                                          const std::vector<Ring>& extraObstacles);

}  // namespace VelnoraCpp::TestSupport
