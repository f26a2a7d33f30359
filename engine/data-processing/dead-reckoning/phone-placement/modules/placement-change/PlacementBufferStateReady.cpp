/*
 * Decides on a private copy of the votes, so old votes held by the manager cannot slow a new
 * placement down.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferStateReady.h"

#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferManager.h"

namespace VelnoraCpp {

void PlacementBufferStateReady::update(int placement, double timestamp_ms,
                                       PlacementDetectorCommon::TreeId /*treeId*/, double weight) {
    PlacementBufferManager& m = *manager;
    readyBuffer.add(IntTimeWeight(placement, timestamp_ms, static_cast<float>(weight)));
    const PlacementBufferManager::VoteShares shares =
        PlacementBufferManager::sharesWithin(readyBuffer, window_ms);
    if (m.switchIfOutvoted(shares)) {
        // The old votes must go first, or UNLOCKED would weigh them against the placement that has
        // just won.
        m.buffer.clear();
        m.buffer.addRange(readyBuffer);
        m.changeState(UNLOCKED);
        return;
    }
    // A best share above `minShare` here belongs to the placement in force, as any other would
    // have switched above. The wait is 3000 - 2000 = 1000 ms, exclusive: entered at 10000, a vote
    // at 11000 stays and one at 11001 leaves.
    if (shares.bestShare > m.minShare && timestamp_ms - readySince_ms > window_ms - 2000) {
        m.changeState(UNLOCKED);
    }
}

void PlacementBufferStateReady::resetState() {
    readyBuffer.clear();
    readyBuffer.addRange(manager->buffer);
    readySince_ms = manager->buffer.empty() ? 0.0 : manager->buffer.back().getTimestamp();
}

}  // namespace VelnoraCpp
