// The positions the fuzz targets of the positioning side read from their input: a position on a floor of
// building 1 of the standard test venue, and the per-floor fingerprint positions of one scan. The committed
// seed corpora depend on the layouts below.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/models/Position.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/utils/tools/TimeHelper.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp::fuzz {

// Floats x, y and accuracy: a position on `floorId` of building 1, stamped now.
inline std::shared_ptr<Position> nextPosition(FuzzInput& input, int floorId) {
    const double x = input.next<float>();
    const double y = input.next<float>();
    const float accuracy = input.next<float>();
    return std::make_shared<Position>(TestSupport::StandardVenue::kPropertyId,
                                      TestSupport::StandardVenue::kBuilding1, floorId, x, y, accuracy,
                                      TimeHelper::unixTime_ms());
}

// A byte count (up to 4 floors), each a floor picked by `nextFloor` and floats x, y, variance x, variance y,
// covariance and floor probability: the fingerprint positions of one scan, stamped now.
template <typename NextFloor>
std::shared_ptr<const RssPositions> nextRssPositions(FuzzInput& input, NextFloor nextFloor) {
    auto positions = std::make_shared<RssPositions>(TimeHelper::unixTime_ms());
    const int count = input.next<uint8_t>() % 5;
    for (int i = 0; i < count; ++i) {
        const int floorId = nextFloor(input);
        const double x = input.next<float>();
        const double y = input.next<float>();
        const float varX = input.next<float>();
        const float varY = input.next<float>();
        const float covXY = input.next<float>();
        const float floorProb = input.next<float>();
        auto position = std::make_shared<Position>(TestSupport::StandardVenue::kPropertyId,
                                                   TestSupport::StandardVenue::kBuilding1, floorId, x, y, 0.0,
                                                   varX, varY, covXY, TimeHelper::unixTime_ms());
        positions->set(floorId, std::make_shared<RssFloorPosition>(position, Prob(floorProb)));
    }
    return positions;
}

}  // namespace VelnoraCpp::fuzz
