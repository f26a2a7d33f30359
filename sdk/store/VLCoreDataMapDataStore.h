#pragma once

// The map-data store as the bridge's adapters pull map data for the engine: each entry is answered by
// the shared VLCoreDataController, a version it does not hold as -1. Install it with
// BridgeVelnoraCoreSyncApi::setMapDataStore once the store is open.
//
// The store downloads nothing: `downloadPropertyInfoSync` answers false and `downloadPropertyData`
// calls its completion at once, on the caller's thread, both after a warning line.
//
// Threads: every entry runs on the caller's thread and blocks while the store works (see
// VLCoreDataController); the object holds no state.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/support/BridgeVelnoraCoreSyncApiMapData.h"

namespace Velnora {

class VLCoreDataMapDataStore final : public BridgeVelnoraCoreSyncApiMapData {
  public:
    std::optional<std::vector<std::string>> jsonDataForPropertyInfos() override;
    std::optional<std::string> jsonDataForPropertyInfo(int64_t propertyId) override;
    std::shared_ptr<VLObjectDataMap> objectDataMapForPropertyData(int64_t propertyId) override;
    std::shared_ptr<VLObjectDataMap> objectDataMapForBuildingData(int64_t buildingId) override;
    int64_t propertyVersion(int64_t propertyId) override;
    int64_t buildingVersion(int64_t buildingId) override;
    bool isPropertyDownloaded(int64_t propertyId) override;
    bool downloadPropertyInfoSync() override;
    void downloadPropertyData(int64_t propertyId, std::function<void(double)> progress,
                              std::function<void()> completed) override;
};

}  // namespace Velnora
