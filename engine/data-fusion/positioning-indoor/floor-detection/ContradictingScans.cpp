/*
 * Counts consecutive scans that give the decided floor too little probability and put the same
 * other floor on top, and reports that floor once the run is long enough.
 */
#include "engine/data-fusion/positioning-indoor/floor-detection/ContradictingScans.h"

namespace VelnoraCpp {

int32_t ContradictingScans::observe(int32_t decidedFloorId, const std::vector<LocationStateEstimate>& scan) {
    if (decidedFloorId < 1) {
        clear();
        return -1;
    }
    if (decidedFloorId != decidedFloorId_) clear();
    decidedFloorId_ = decidedFloorId;

    // The scan's most probable floor (the first of equal ones) and what it gives the decided floor.
    int32_t named = -1;
    double namedProb = 0.0;
    double decidedProb = 0.0;
    for (const LocationStateEstimate& estimate : scan) {
        const double prob = estimate.prob.get();
        if (estimate.id == decidedFloorId) decidedProb = prob;
        if (prob > namedProb) {
            named = estimate.id;
            namedProb = prob;
        }
    }
    // The negated comparison makes a NaN probability or threshold count as no contradiction, while
    // a decided floor the scan leaves out counts as 0.0.
    if (named < 1 || named == decidedFloorId || !(decidedProb < static_cast<double>(contradictionProb_))) {
        clear();
        decidedFloorId_ = decidedFloorId;
        return -1;
    }
    if (named != namedFloorId_) {
        namedFloorId_ = named;
        length_ = 0;
    }
    // With floor 2 decided, contradicting scans naming 5, 7, 5, 5, 5 return 5 only at the last.
    if (++length_ < kScansToGiveUp) return -1;
    clear();
    return named;
}

void ContradictingScans::clear() {
    decidedFloorId_ = -1;
    namedFloorId_ = -1;
    length_ = 0;
}

}  // namespace VelnoraCpp
