#pragma once

namespace VelnoraCpp {

// The host's receiver of the user's walking heading (radians, 0 along the map's +y axis, clockwise).
class UserHeadingCallback {
  public:
    virtual ~UserHeadingCallback() = default;

    virtual void onUserHeadingChange(float heading) = 0;
};

}  // namespace VelnoraCpp
