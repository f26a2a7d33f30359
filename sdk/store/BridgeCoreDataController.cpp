#include "sdk/store/BridgeCoreDataController.h"

#include "sdk/store/VLCoreDataController.h"

namespace Velnora {

BridgeVLCoreDataControllerInterface& BridgeCoreDataController::shared() {
    // The store's own accessor makes the shared store once, safely when several threads come first at
    // once; asking it each time also follows a test's replacement of the store.
    return VLCoreDataController::shared();
}

void BridgeCoreDataController::saveAnalyticsPackage(const std::string& filePath, int64_t propertyId,
                                                    int32_t type) {
    shared().saveAnalyticsPackage(filePath, propertyId, type);
}

std::vector<BridgeVLCoreDataControllerInterface::PackageDescription>
BridgeCoreDataController::fetchAnalyticsPackagesToPost() {
    return shared().fetchAnalyticsPackagesToPost();
}

void BridgeCoreDataController::deleteAnalyticsPackage(const std::string& filePath) {
    shared().deleteAnalyticsPackage(filePath);
}

void BridgeCoreDataController::updateAnalyticsPackageAsSent(const std::string& filePath) {
    shared().updateAnalyticsPackageAsSent(filePath);
}

bool BridgeCoreDataController::isPropertyInfosUpdated() { return shared().isPropertyInfosUpdated(); }

bool BridgeCoreDataController::isPropertyDownloaded(int64_t propertyId) {
    return shared().isPropertyDownloaded(propertyId);
}

}  // namespace Velnora
