#pragma once

// The bridge's receiver of positioning-analytics packages: hands the package recorded for the property to
// the SDK's uploader with upload type 1 (VLAnalyticsHandOver). The engine thread waits until the main
// queue has uploaded it; a call made on the main queue itself uploads at once instead of waiting for
// itself. Holds no state.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/swig-bridge/AnalyticsCallback.h"

namespace Velnora {

class VLVelnoraAnalytics : public VelnoraCpp::AnalyticsCallback {
  public:
    // Uploads the entry under `propertyId`, if it holds bytes, and returns once that is done.
    void sendAnalyticsPackage(int32_t propertyId,
                              VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> packages) override;
    // Ignores its arguments and returns the empty text.
    std::string setConfiguration(char* data, size_t length) override;
};

}  // namespace Velnora
