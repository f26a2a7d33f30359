#pragma once

#include "engine/core/ValidBlueDotErrorType.h"

namespace VelnoraCpp {

// The host's receiver of the blue dot's validity. Implemented by the service manager, which passes it
// on; the engine keeps a plain pointer and never deletes it. Called when the validity flips (and once
// for the first report), on the thread that updates the blue dot's visibility.
class ValidBlueDotCallback {
  public:
    virtual ~ValidBlueDotCallback() = default;

    // `type` is 0 (valid) or the reason the blue dot is invalid: 10, 20, 30 or 40.
    virtual void onValidBlueDotStateChange(ValidBlueDotErrorType type) = 0;
};

}  // namespace VelnoraCpp
