#pragma once

#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeValidity.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Receives a validated floor change.
class IPossibleFloorChangeOccurredListener : public virtual IBeingDestroyed {
  public:
    ~IPossibleFloorChangeOccurredListener() override = default;

    virtual void onPossibleFloorChangeOccurred(const FloorChange& change) = 0;
};

// Receives the start of a vertical movement and its end (valid when the transition really ended).
class IPossibleFloorChangeProgressListener : public virtual IBeingDestroyed {
  public:
    ~IPossibleFloorChangeProgressListener() override = default;

    virtual void onPossibleFloorChangeStarted(FloorChange::Direction direction) = 0;
    virtual void onPossibleFloorChangeEnded(FloorChangeValidity validity) = 0;
};

// Both faces of a possible floor change: what floor detection listens to, and what the dead-reckoning
// hub implements towards the delta-height controller and rebroadcasts on its ":FloorChange" channel.
class IPossibleFloorChangeListener : public IPossibleFloorChangeOccurredListener,
                                     public IPossibleFloorChangeProgressListener {
  public:
    ~IPossibleFloorChangeListener() override = default;
};

}  // namespace VelnoraCpp
