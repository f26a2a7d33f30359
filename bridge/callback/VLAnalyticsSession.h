#pragma once

// The bridge's receiver of analytics-session packages: queues the package recorded for the property for
// the SDK's uploader with upload type 2 (VLAnalyticsHandOver) and returns. Holds no state.

#include <cstdint>

#include "engine/swig-bridge/AnalyticsSessionCallback.h"

namespace Velnora {

class VLAnalyticsSession : public VelnoraCpp::AnalyticsSessionCallback {
  public:
    // Queues the upload of the entry under `propertyId`, if it holds bytes.
    void sendAnalyticsSessionPackage(int32_t propertyId,
                                     VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> packages) override;
};

}  // namespace Velnora
