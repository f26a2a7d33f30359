#pragma once

#include "engine/data-processing/dead-reckoning/delta_height/models/RelativeHeightChangeSource.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Receives the user's running height in metres relative to the tracker's own reference, with its time
// in Unix milliseconds.
class IRelativeHeightChangeListener : public virtual IBeingDestroyed {
  public:
    ~IRelativeHeightChangeListener() override = default;

    virtual void onRelativeHeightChange(RelativeHeightChangeSource source, float deltaHeight,
                                        double timestamp) = 0;
};

}  // namespace VelnoraCpp
