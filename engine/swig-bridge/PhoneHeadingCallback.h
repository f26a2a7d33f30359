#pragma once

#include "engine/core/Confidence.h"

namespace VelnoraCpp {

// The host's receiver of the phone's heading. Headings are radians, 0 along the map's +y axis and growing
// clockwise. Called on the blue-dot heading's queue; the engine keeps a plain pointer and never deletes it.
class PhoneHeadingCallback {
  public:
    virtual ~PhoneHeadingCallback() = default;

    // The phone's heading.
    virtual void onPhoneHeadingChange(float heading) = 0;
    // The confidence of the phone's heading.
    virtual void onPhoneHeadingAccuracyChange(Confidence confidence) = 0;
};

}  // namespace VelnoraCpp
