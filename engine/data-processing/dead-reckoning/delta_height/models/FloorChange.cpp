/*
 * Turns a direction into a fixed string; the parameter is a plain integer, so values outside the
 * enum still get a name.
 */
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"

namespace VelnoraCpp {

const char* FloorChange::getDirectionName(int32_t direction) {
    switch (direction) {
        case DOWN:
            return "DOWN";
        case NO_CHANGE:
            return "NO_CHANGE";
        case UP:
            return "UP";
        default:
            return "UNKNOWN";
    }
}

}  // namespace VelnoraCpp
