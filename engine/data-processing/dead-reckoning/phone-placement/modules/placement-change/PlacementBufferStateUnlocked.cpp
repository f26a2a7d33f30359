/*
 * Follows the recent votes and picks one outcome per vote: switch placement, lock, fall back to
 * READY or stay.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferStateUnlocked.h"

#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferManager.h"

namespace VelnoraCpp {

void PlacementBufferStateUnlocked::update(int /*placement*/, double timestamp_ms,
                                          PlacementDetectorCommon::TreeId /*treeId*/, double /*weight*/) {
    PlacementBufferManager& m = *manager;
    const PlacementBufferManager::VoteShares shares =
        PlacementBufferManager::sharesWithin(m.buffer, window_ms);
    // A switch inside UNLOCKED is reported with the next transition.
    if (m.switchIfOutvoted(shares)) return;
    // The lock share exceeds `minShare`, so a best share above it belongs to the placement in
    // force.
    if (shares.bestShare > m.lockShare) {
        m.changeState(LOCKED);
        return;
    }
    const double span_ms = m.buffer.empty() ? 0.0 : timestamp_ms - m.buffer.front().getTimestamp();
    // Undecided votes must span at least 3 s before READY is tried. At ratio 3, an even split
    // between two placements qualifies, while a best share of 0.8 stays in UNLOCKED.
    if (span_ms >= window_ms - 3000 && shares.bestShare <= m.minShare && shares.runnerUpShare <= m.minShare) {
        m.changeState(READY);
    }
}

}  // namespace VelnoraCpp
