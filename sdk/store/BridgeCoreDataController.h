#pragma once

// The bridge side's entry points to the map-data store: each forwards to the shared store through
// BridgeVLCoreDataControllerInterface. Any thread may call them, also several first at once.

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/store/BridgeVLCoreDataControllerInterface.h"

namespace Velnora {

class BridgeCoreDataController {
  public:
    BridgeCoreDataController() = default;

    // The shared store, taken once on first use.
    static BridgeVLCoreDataControllerInterface& shared();

    static void saveAnalyticsPackage(const std::string& filePath, int64_t propertyId, int32_t type);
    static std::vector<BridgeVLCoreDataControllerInterface::PackageDescription>
    fetchAnalyticsPackagesToPost();
    static void deleteAnalyticsPackage(const std::string& filePath);
    static void updateAnalyticsPackageAsSent(const std::string& filePath);
    static bool isPropertyInfosUpdated();
    static bool isPropertyDownloaded(int64_t propertyId);
};

}  // namespace Velnora
