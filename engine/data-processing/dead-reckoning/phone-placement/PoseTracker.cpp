/*
 * Looks up properties of placement codes by exact value and keeps no state, so calls need no order
 * or locking.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/PoseTracker.h"

namespace VelnoraCpp {

bool PoseTracker::isSymmetric(int32_t placement) {
    return placement == EAR || placement == HAND_LANDSCAPE || placement == HAND_PORTRAIT;
}

std::string PoseTracker::getPhonePlacementName(int32_t placement) {
    switch (placement) {
        case UNKNOWN:
            return "UNKNOWN";
        case EAR:
            return "EAR";
        case HAND_LANDSCAPE:
            return "HAND_LANDSCAPE";
        case HAND_PORTRAIT:
            return "HAND_PORTRAIT";
        case SWINGING:
            return "SWINGING";
        case POCKET:
            return "POCKET";
        case BAG:
            return "BAG";
        // Codes between the named ones end here: 150 gives an empty name, and `isSymmetric` is
        // false for it.
        default:
            return "";
    }
}

}  // namespace VelnoraCpp
