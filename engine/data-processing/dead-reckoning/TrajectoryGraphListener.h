#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class TrajectoryGraph;

// Receives the trajectory graph generator's periodic snapshots, on the generator's queue.
class TrajectoryGraphListener : public virtual IBeingDestroyed {
  public:
    ~TrajectoryGraphListener() override = default;

    virtual void onTrajectoryGraphUpdate(std::shared_ptr<const TrajectoryGraph> graph) = 0;
};

}  // namespace VelnoraCpp
