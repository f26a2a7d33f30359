/*
 * Builds an event by moving the path pointer into it beside the index.
 */
#include "engine/map-routing/models/PathUpdateEvent.h"

#include <utility>

namespace VelnoraCpp {

PathUpdateEvent::PathUpdateEvent(std::shared_ptr<const IPath> path, int startIdx)
    : path(std::move(path)), startIdx(startIdx) {}

}  // namespace VelnoraCpp
