/*
 * Builds the body shared by the content requests: the constructor fixes the client key and device
 * identifier, while the staging marker is read from the settings at each rendering.
 */
#include "sdk/network/VLNetworkRequestBase.h"

#include "sdk/network/VLNetworkRequestSources.h"
#include "sdk/network/VLPositioningMeta.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

VLNetworkRequestBase::VLNetworkRequestBase()
    : licenceId_(configuredLicenceId()), deviceId_(VLPositioningMeta::deviceId()) {}

nlohmann::json VLNetworkRequestBase::parameters() const {
    nlohmann::json body = {{"licenceId", licenceId_}, {"deviceId", deviceId_}};
    addStagingMarker(body);
    return body;
}

std::string VLNetworkRequestBase::configuredLicenceId() {
    const auto sources = VLNetworkRequestSources::installed();
    // Missing sources and an unset key both become an empty string.
    if (!sources) return "";
    return sources->licenceId().value_or("");
}

void VLNetworkRequestBase::addStagingMarker(nlohmann::json& body) {
    if (VLSettingUtils::shared()->isCMSStagingEnvModeEnabled()) body["data"] = "uat";
}

}  // namespace Velnora
