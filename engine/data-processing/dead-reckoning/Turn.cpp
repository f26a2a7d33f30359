/*
 * Adds up a turn's steps over its segments; without segments it gives 0.
 */
#include "engine/data-processing/dead-reckoning/Turn.h"

namespace VelnoraCpp {

int32_t Turn::getNumSteps() const {
    int32_t total = 0;
    for (const TurnSegment& segment : segments) total += segment.numSteps;
    return total;
}

}  // namespace VelnoraCpp
