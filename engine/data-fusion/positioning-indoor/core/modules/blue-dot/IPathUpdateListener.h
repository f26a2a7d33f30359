#pragma once

#include <memory>

#include "engine/map-routing/models/PathUpdateEvent.h"

namespace VelnoraCpp {

// Receives a new path for the blue dot to follow (or its absence), on the thread that asked the path
// estimator for a path. The blue-dot manager and every blue-dot processor implement it.
class IPathUpdateListener {
  public:
    IPathUpdateListener() = default;
    virtual ~IPathUpdateListener() = default;

    // `event` is the path with the index where the user is; null when there is no path now.
    virtual void onPathUpdate(std::shared_ptr<const PathUpdateEvent> event) = 0;
};

}  // namespace VelnoraCpp
