#pragma once

namespace VelnoraCpp {

// The host's receiver of the user's heading blended with the route's heading while routing (radians,
// 0 along the map's +y axis, clockwise).
class FusedHeadingCallback {
  public:
    virtual ~FusedHeadingCallback() = default;

    virtual void onFusedUserHeadingChange(float heading) = 0;
};

}  // namespace VelnoraCpp
