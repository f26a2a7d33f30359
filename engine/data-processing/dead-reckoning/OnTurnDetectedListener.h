#pragma once

#include <memory>

#include "engine/data-processing/dead-reckoning/TurnDetector.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class Turn;

// Receives the turn detector's reports, on the detector's queue: every completed turn, and each change of
// the walking motion type (straight, turning, unknown after a placement change).
class OnTurnDetectedListener : public virtual IBeingDestroyed {
  public:
    ~OnTurnDetectedListener() override = default;

    virtual void onTurnDetected(std::shared_ptr<const Turn> turn) = 0;
    virtual void onMotionTypeStateChange(TurnDetector::MotionType motionType) = 0;
};

}  // namespace VelnoraCpp
