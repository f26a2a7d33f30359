/*
 * Adds four keys to the object that the inherited `parameters()` returns, replacing a value
 * already stored under the same key.
 */
#include "sdk/network/VLMarketingContentRequest.h"

namespace Velnora {

nlohmann::json VLMarketingContentRequest::toDict() const {
    nlohmann::json body = parameters();
    body["contentType"] = contentType_;
    body["mapDataType"] = mapDataType_;
    body["mapDataId"] = mapDataId_;
    body["version"] = version_;
    return body;
}

}  // namespace Velnora
