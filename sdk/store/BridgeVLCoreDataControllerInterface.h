#pragma once

// What the bridge side (the analytics uploader, the engine's network adapter, the platform location
// service) asks of the map-data store: the analytics package rows, whether the property descriptions may
// be handed out, and whether a property's map data is complete. The store implements it; the bridge
// reaches it through BridgeCoreDataController.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Velnora {

class BridgeVLCoreDataControllerInterface {
  public:
    // A value of an analytics package description: texts, integers, and dates as Unix milliseconds.
    using PackageValue = std::variant<std::string, int64_t, double>;
    using PackageDescription = std::map<std::string, PackageValue>;

    virtual ~BridgeVLCoreDataControllerInterface() = default;

    // Records a saved package file of `type` for the property, unsent.
    virtual void saveAnalyticsPackage(const std::string& filePath, int64_t propertyId, int32_t type) = 0;
    // The five newest unsent packages, each with "path" and "type".
    virtual std::vector<PackageDescription> fetchAnalyticsPackagesToPost() = 0;
    // Deletes the row of an uploaded package; its file is the caller's.
    virtual void deleteAnalyticsPackage(const std::string& filePath) = 0;
    // Marks an uploaded package sent.
    virtual void updateAnalyticsPackageAsSent(const std::string& filePath) = 0;
    // Whether the property descriptions may be handed out in this process.
    virtual bool isPropertyInfosUpdated() = 0;
    // Whether the property and the buildings it counts are downloaded.
    virtual bool isPropertyDownloaded(int64_t propertyId) = 0;
};

}  // namespace Velnora
