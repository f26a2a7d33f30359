/*
 * Keeps the `VelnoraCoreApi` include here, so users of the calibration header avoid it.
 */
#include "sdk/api/doors/CalibrationManager.h"

#include "sdk/api/VelnoraCoreApi.h"

namespace Velnora {

std::shared_ptr<CoreCalibrationInterface> CalibrationManager::shared() { return VelnoraCoreApi::shared(); }

}  // namespace Velnora
