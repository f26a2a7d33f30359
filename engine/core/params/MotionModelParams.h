#pragma once

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The door pass-through and particle-saving shares of the particle filter's motion model. A value type.
class MotionModelParams {
  public:
    // The message's values: the calibrated share falls back to the default share, the saved share to 0.5.
    explicit MotionModelParams(const PositioningProto::MotionModelParams& message);
    virtual ~MotionModelParams() = default;

    // Share of particles passing a door where the map is not calibrated.
    float getPctDoorPassThroughDefault() const { return pct_door_pass_through_default_; }
    // Share of particles passing a door where the map is calibrated.
    float getPctDoorPassThroughCalibrated() const { return pct_door_pass_through_calibrated_; }
    // Share of particles saved.
    float getPctParticlesSaved() const { return pct_particles_saved_; }

  private:
    float pct_door_pass_through_default_;
    float pct_door_pass_through_calibrated_;
    float pct_particles_saved_;
};

}  // namespace VelnoraCpp
