#pragma once

#include "engine/core/Confidence.h"

namespace VelnoraCpp {

// The host's receiver of the headings that go with the blue dot. Implemented by the service manager,
// which passes the values on; the engine keeps a plain pointer and never deletes it. Called on the
// blue-dot heading's queue. Headings are radians, 0 along the map's +y axis and growing clockwise.
class BearingCallback {
  public:
    virtual ~BearingCallback() = default;

    // The phone's heading.
    virtual void onPhoneHeadingChange(float heading) = 0;
    // The confidence of the phone's heading.
    virtual void onPhoneHeadingAccuracyChange(Confidence confidence) = 0;
    // The user's walking heading.
    virtual void onUserHeadingChange(float heading) = 0;
    // The user's heading blended with the route's heading while routing.
    virtual void onFusedUserHeadingChange(float heading) = 0;
};

}  // namespace VelnoraCpp
