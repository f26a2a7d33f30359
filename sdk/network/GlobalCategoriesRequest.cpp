#include "sdk/network/GlobalCategoriesRequest.h"

namespace Velnora {

nlohmann::json GlobalCategoriesRequest::parameters() const {
    nlohmann::json base = VLNetworkRequestBase::parameters();
    if (!base.contains("deviceId")) return base;
    return nlohmann::json{{"licenceId", kGlobalLicenceId}, {"deviceId", base["deviceId"]}};
}

}  // namespace Velnora
