/*
 * Reads the three shares from the message and tests presence for two of them, so an explicit 0 is
 * kept. A message holding only the default share 0.8 gives 0.8, 0.8 and 0.5.
 */
#include "engine/core/params/MotionModelParams.h"

namespace VelnoraCpp {

MotionModelParams::MotionModelParams(const PositioningProto::MotionModelParams& message)
    : pct_door_pass_through_default_(message.pctdoorpassthroughdefault()),
      pct_door_pass_through_calibrated_(message.has_pctdoorpassthroughcalibrated()
                                            ? message.pctdoorpassthroughcalibrated()
                                            : message.pctdoorpassthroughdefault()),
      pct_particles_saved_(message.has_pctparticlessaved() ? message.pctparticlessaved() : 0.5f) {}

}  // namespace VelnoraCpp
