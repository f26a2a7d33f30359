#pragma once

// A door for internal use to the calibration recordings: `shared` is the SDK's internal API object
// (VelnoraCoreApi) seen as a CoreCalibrationInterface, so that host code reaches it without naming that
// object.

#include <memory>

#include "sdk/api/doors/CoreCalibrationInterface.h"

namespace Velnora {

class CalibrationManager {
  public:
    // The internal API object's shared instance, created on first use (thread-safe); never null, and
    // the same object as every other such door's.
    static std::shared_ptr<CoreCalibrationInterface> shared();

  private:
    CalibrationManager() = default;
};

}  // namespace Velnora
