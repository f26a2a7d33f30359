/*
 * Weighs the manager's votes, which already include the new one, and leaves LOCKED only when
 * another placement wins. The switch comes before the transition is queued, so the event carries
 * the new placement.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferStateLocked.h"

#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferManager.h"

namespace VelnoraCpp {

void PlacementBufferStateLocked::update(int /*placement*/, double /*timestamp_ms*/,
                                        PlacementDetectorCommon::TreeId /*treeId*/, double /*weight*/) {
    PlacementBufferManager& m = *manager;
    const PlacementBufferManager::VoteShares shares =
        PlacementBufferManager::sharesWithin(m.buffer, window_ms);
    if (m.switchIfOutvoted(shares)) m.changeState(UNLOCKED);
}

}  // namespace VelnoraCpp
