#pragma once

#include <memory>
#include <utility>

#include "engine/map-routing/models/IPath.h"

namespace VelnoraCpp {

// A path together with the index of the point where the user is: what the path estimators send to the
// blue-dot manager and the manager hands to its processor. Never changed after construction; travels as
// a shared pointer to a constant event, and a null event pointer stands for no path. Inline only, as the
// blue dot, which ranks below routing and links none of its code, makes and reads these events.
class PathUpdateEvent {
  public:
    // `path` may be null; `startIdx` indexes the path's points (for a route segment the progress index on
    // its smoothed route, for a new predicted path 0).
    PathUpdateEvent(std::shared_ptr<const IPath> path, int startIdx)
        : path(std::move(path)), startIdx(startIdx) {}
    virtual ~PathUpdateEvent() = default;

    // The path; may be null.
    std::shared_ptr<const IPath> path;
    // Index into the path's points of the start of the segment on which the user is.
    int startIdx;
};

}  // namespace VelnoraCpp
