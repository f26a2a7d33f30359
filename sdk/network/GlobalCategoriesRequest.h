#pragma once

// The body of the older global category request: the fixed client key of global-category requests in
// place of the configured one, and the device identifier; never the staging marker.

#include <string>

#include "sdk/network/VLNetworkRequestBase.h"

namespace Velnora {

class GlobalCategoriesRequest : public VLNetworkRequestBase {
  public:
    // The client key every global-category request carries.
    static constexpr char kGlobalLicenceId[] = "9b1e7d20-4a6c-4f8e-9d3b-7c2f5e1a0b64";

    // {"licenceId": kGlobalLicenceId, "deviceId"} when the base body has a device identifier, else the
    // base body.
    nlohmann::json parameters() const override;
};

}  // namespace Velnora
