#pragma once

namespace VelnoraCpp {

// Told whether the blue dot is to be shown (visible and valid). Implemented by the engine facade; the
// blue-dot manager calls it on every visibility update, from its own queue or the service manager's.
class PositionVisibilityListener {
  public:
    virtual ~PositionVisibilityListener() = default;

    virtual void setPositionVisibility(bool visible) = 0;
};

}  // namespace VelnoraCpp
