#pragma once

#include "engine/swig-bridge/FusedHeadingCallback.h"
#include "engine/swig-bridge/PhoneHeadingCallback.h"
#include "engine/swig-bridge/UserHeadingCallback.h"

namespace VelnoraCpp {

// The host's receiver of the headings that go with the blue dot: the phone's heading and its confidence,
// the user's heading and the fused heading. Implemented by the host (and by the service manager and the
// facade, which pass the values on); the engine keeps a plain pointer and never deletes it. Called on the
// blue-dot heading's queue.
class BearingCallback : public PhoneHeadingCallback, public UserHeadingCallback, public FusedHeadingCallback {
  public:
    ~BearingCallback() override = default;
};

}  // namespace VelnoraCpp
