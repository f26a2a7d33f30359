// The orchestrator's calibration operations and the analytics session: each forwards to the host bridge
// (or the map-data store, or the analytics uploader) on the caller's thread; the bridge returns once the
// engine has taken the values.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/data/VLZone.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/PlatformBundle.h"
#include "platform/PlatformDevice.h"
#include "sdk/analytics/VelnoraAnalyticsManager.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

namespace {

// The main bundle's text value of `key`; nothing without a bundle, a key or a text value.
std::optional<std::string> mainBundleText(const std::string& key) {
    const auto bundle = PlatformBundle::mainBundle();
    return bundle ? bundle->infoString(key) : std::nullopt;
}

}  // namespace

bool VelnoraCoreSyncApi::startCalibration(std::shared_ptr<VLTag> position) {
    if (!position || !position->position()) return false;
    const VLZone zone(position->propertyId(), position->buildingId(), position->floorId());
    return VLVelnoraLib::sharedInstance()->startCalibration(zone);
}

void VelnoraCoreSyncApi::stopCalibration() { VLVelnoraLib::sharedInstance()->stopCalibration(); }

void VelnoraCoreSyncApi::clearCalibrationMode() { VLVelnoraLib::sharedInstance()->clearCalibrationMode(); }

void VelnoraCoreSyncApi::processData() { VLVelnoraLib::sharedInstance()->processData(); }

void VelnoraCoreSyncApi::addDescription(const std::string& description) {
    VLVelnoraLib::sharedInstance()->addDescription(description);
}

void VelnoraCoreSyncApi::setGroundTruth(const std::vector<std::shared_ptr<VLPosition>>& groundTruths) {
    VLVelnoraLib::sharedInstance()->setGroundTruth(groundTruths);
}

std::vector<VLCoreDataController::PackageDescription> VelnoraCoreSyncApi::fetchAnalyticsPackages() {
    return VLCoreDataController::shared().fetchAnalyticsPackages();
}

void VelnoraCoreSyncApi::repostAnalyticsPackages() {
    VelnoraAnalyticsManager::shared()->postAnalysticsData();
}

void VelnoraCoreSyncApi::setDefaultAnalyticsSession() {
    setAnalyticsSession(AnalyticsSessionInfo(mainBundleText("CFBundleIdentifier").value_or(""),
                                             getAppVersion(), PlatformDevice::current().modelName(), "", ""));
}

void VelnoraCoreSyncApi::setAnalyticsSession(const AnalyticsSessionInfo& sessionInfo) {
    VLVelnoraLib::sharedInstance()->setAnalyticsSessionInfo(sessionInfo.bridgeSessionInfo());
}

void VelnoraCoreSyncApi::setAnalyticsEmail(const std::string& email) {
    VLVelnoraLib::sharedInstance()->setAnalyticsLoginEmail(email);
}

void VelnoraCoreSyncApi::registerTestingModuleDelegate(std::shared_ptr<VLTestingModuleDelegate> delegate) {
    testingModuleDelegateManager().setDelegate(delegate);
}

}  // namespace Velnora
