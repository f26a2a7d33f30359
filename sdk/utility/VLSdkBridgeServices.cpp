/*
 * Passes the bridge's log lines and switch queries straight to the SDK's logger and settings,
 * keeping no copy of a switch, so a changed value shows at the bridge's next query.
 */
#include "sdk/utility/VLSdkBridgeServices.h"

#include <memory>

#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

bool VLSdkBridgeServices::isLogEnabled(int64_t l) const { return VLPrint::isEnabled(l); }

void VLSdkBridgeServices::log(int64_t l, const char* f, const char* message) const {
    // The message is an argument of a fixed "%s" format, so a percent sign in it is printed as it
    // stands.
    VLPrint::objcP(l, f, "%s", message);
}

bool VLSdkBridgeServices::debugTestModuleEnable() const {
    return VLSettingUtils::current().debugTestModuleEnable();
}

bool VLSdkBridgeServices::debugDrawTrajectory() const {
    return VLSettingUtils::current().debugDrawTrajectory();
}

bool VLSdkBridgeServices::postLiveLocationEnabled() const {
    return VLSettingUtils::current().postLiveLocationEnabled();
}

void VLSdkBridgeServices::install() {
    // One instance for the process; installing again only puts the same one back.
    static const auto services = std::make_shared<const VLSdkBridgeServices>();
    VLBridgeServices::install(services);
}

}  // namespace Velnora
