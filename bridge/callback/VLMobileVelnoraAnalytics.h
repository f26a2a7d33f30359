#pragma once

// The bridge's receiver of mobile (user-interface) analytics packages: queues the package recorded for
// the property for the SDK's uploader with upload type 3 (VLAnalyticsHandOver) and returns. Holds no
// state.

#include <cstdint>

#include "engine/swig-bridge/MobileAnalyticsCallback.h"

namespace Velnora {

class VLMobileVelnoraAnalytics : public VelnoraCpp::MobileAnalyticsCallback {
  public:
    // Queues the upload of the entry under `propertyId`, if it holds bytes.
    void sendMobileAnalyticsPackage(int32_t propertyId,
                                    VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> packages) override;
};

}  // namespace Velnora
