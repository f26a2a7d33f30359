#pragma once

// The body of a marketing-content request: the base body with the content type, map data type, map data
// identifier and version.

#include <cstdint>

#include "sdk/network/VLNetworkRequestBase.h"

namespace Velnora {

class VLMarketingContentRequest : public VLNetworkRequestBase {
  public:
    VLMarketingContentRequest(int64_t contentType, int64_t mapDataType, int64_t mapDataId, int64_t version)
        : contentType_(contentType), mapDataType_(mapDataType), mapDataId_(mapDataId), version_(version) {}

    // The base body plus "contentType", "mapDataType", "mapDataId" and "version".
    nlohmann::json toDict() const;

  private:
    int64_t contentType_;
    int64_t mapDataType_;
    int64_t mapDataId_;
    int64_t version_;
};

}  // namespace Velnora
