#pragma once

// The bridge's receiver of calibration and data-capture recordings. The engine keys a hand-over by the
// recording kind: the data-capture package (key 3) is queued for the SDK's uploader with upload type 4
// (VLAnalyticsHandOver). The uploader has no upload type for a by-path calibration package (key 2), so
// such a package is not uploaded; it is logged as a warning with its size rather than dropped silently.
// Reports itself as being destroyed from the start of its destruction, so the engine's calibration
// manager skips it from then on.

#include <cstdint>

#include "engine/swig-bridge/CalibrationCallback.h"

namespace Velnora {

class VLVelnoraCalibration : public VelnoraCpp::CalibrationCallback {
  public:
    // Engine keys of the recording kinds.
    static constexpr int32_t kByPathPackage = 2;
    static constexpr int32_t kDataCapturePackage = 3;

    VLVelnoraCalibration() = default;
    ~VLVelnoraCalibration() override;

    // Queues the upload of the data-capture package, if it holds bytes, and returns.
    void sendPackage(int32_t propertyId,
                     VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> packages) override;
};

}  // namespace Velnora
