#pragma once

// The body of the older global category request: the client key of global-category requests in place of
// the host's own one, and the device identifier; never the staging marker. That client key is deployment
// configuration (`setGlobalLicenceId`); the SDK ships none, so until one is set the body carries "".

#include <optional>
#include <string>

#include "sdk/network/VLNetworkRequestBase.h"

namespace Velnora {

class GlobalCategoriesRequest : public VLNetworkRequestBase {
  public:
    // Sets the client key every global-category request carries (nothing removes it). Thread-safe.
    static void setGlobalLicenceId(std::optional<std::string> licenceId);
    // The configured global-category client key, or "".
    static std::string globalLicenceId();

    // {"licenceId": the global-category client key, "deviceId"} when the base body has a device
    // identifier, else the base body.
    nlohmann::json parameters() const override;
};

}  // namespace Velnora
