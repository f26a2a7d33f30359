#pragma once

namespace VelnoraCpp {

// The noise of one particle step: how far a particle's step-length scale factor and heading offset may
// drift per step, and how often a gyroscope heading change is taken for a rotation of the phone rather
// than a turn of the user. A plain value; the presets are in PFMotionModelConstants.
struct PFMotionModel {
    // Bounds of a particle's step-length scale factor.
    float min_step_scf;
    float max_step_scf;
    // Three standard deviations of the per-step change of the scale factor, as a fraction of it.
    float step_scf_noise;
    // Probability, for a step without a pose-change flag, that the step's gyroscope heading change is
    // taken as a rotation of the phone.
    float gyro_as_pose_change_prob;
    // The same probability for a step that carries a pose-change flag.
    float pose_change_removal_prob;
    // Three standard deviations of the per-step heading-offset noise, degrees.
    float heading_noise_deg;
};

}  // namespace VelnoraCpp
