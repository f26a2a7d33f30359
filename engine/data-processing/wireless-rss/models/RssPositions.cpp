/*
 * Keeps floor results by floor id, checking each one on the way in, and reads them back with null
 * or 0 for a floor that has none.
 */
#include "engine/data-processing/wireless-rss/models/RssPositions.h"

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

constexpr char kLogTag[] = "RssPositions:";

}  // namespace

void RssPositions::set(int32_t floorId, std::shared_ptr<RssFloorPosition> floorPosition) {
    // A producer's error, logged in every build and never fatal, as the engine's range checks are.
    if (floorPosition == nullptr || floorPosition->rssPosition == nullptr ||
        floorPosition->getFloorId() != floorId) {
        debugLog.e("%s verify failed: %s (floor %d, not stored)", kLogTag, "RssPosition floorId must match",
                   floorId);
        // An earlier result for this floor stays in place when the new one is refused.
        return;
    }
    rssPositionMap.set(floorId, std::move(floorPosition));
}

std::shared_ptr<const IPosition> RssPositions::getRssPosition(int32_t floorId) const {
    const std::shared_ptr<RssFloorPosition> floor = rssPositionMap.get(floorId);
    return floor == nullptr ? nullptr : floor->rssPosition;
}

// A stored probability may itself be 0, so a caller that must tell an absent floor from an
// improbable one needs getRssPosition.
Prob RssPositions::getFloorProb(int32_t floorId) const {
    const std::shared_ptr<RssFloorPosition> floor = rssPositionMap.get(floorId);
    return floor == nullptr ? Prob(0.0) : floor->floorProb;
}

}  // namespace VelnoraCpp
