/*
 * Picks a motion-model preset and its log label in one switch on the confidence state, so the two
 * public getters cannot disagree about a state.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModelConstants.h"

namespace VelnoraCpp {
namespace {

struct Preset {
    // Refers to a static constexpr preset, so the model stays valid after the temporary Preset is
    // gone.
    const PFMotionModel& model;
    const char* name;
};

Preset presetFor(PFConfidenceState state) {
    switch (state) {
        case PF_UNDER_CONVERGED:
        case kPfMedium:
            return {PFMotionModelConstants::balanced, "MotionModel => BALANCED"};
        case kPfHigh:
            return {PFMotionModelConstants::conservative, "MotionModel => CONSERVATIVE"};
        default:
            return {PFMotionModelConstants::random, "MotionModel => RANDOM"};
    }
}

}  // namespace

const PFMotionModel& PFMotionModelConstants::getMotionModelParams(PFConfidenceState state) {
    return presetFor(state).model;
}

const char* PFMotionModelConstants::getMotionModelName(PFConfidenceState state) {
    return presetFor(state).name;
}

}  // namespace VelnoraCpp
