#pragma once

#include <cstdint>
#include <string>

namespace VelnoraCpp {

class DeltaGyroHeadingTracker;
class OnPoseChangeListener;

// Watches how the phone is held and reports pose changes to one listener. Also names the placement
// codes that the placement classifier and its records use.
class PoseTracker {
  public:
    // Where the phone is carried. EAR, HAND_LANDSCAPE and HAND_PORTRAIT are the symmetric placements.
    enum PhonePlacement : int32_t {
        UNKNOWN = 0,
        EAR = 100,
        HAND_LANDSCAPE = 200,
        HAND_PORTRAIT = 300,
        SWINGING = 400,
        POCKET = 500,
        BAG = 600,
    };

    virtual ~PoseTracker() = default;

    // The receiver of pose changes (borrowed; null detaches).
    virtual void setOnPoseChangeListener(OnPoseChangeListener* listener) = 0;
    // The source of the accumulated gyro heading (borrowed; null detaches). No effect by default.
    virtual void setDeltaGyroHeadingTracker(DeltaGyroHeadingTracker* tracker) { (void)tracker; }

    // True for the symmetric placements 100, 200 and 300.
    static bool isSymmetric(int32_t placement);
    // "UNKNOWN", "EAR", ... for the codes above; an empty string for any other value.
    static std::string getPhonePlacementName(int32_t placement);
};

}  // namespace VelnoraCpp
