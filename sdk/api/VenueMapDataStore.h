#pragma once

// A loaded venue directory as the SDK's map-data store, the store that the host bridge's database and
// network adapters read for the engine. Everything the directory holds counts as downloaded at its stored
// version; a download finds nothing more to fetch and completes at once. Never changed after
// construction, so any engine thread may read it without a lock.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/data/VLObjectDataMap.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiMapData.h"
#include "sdk/store/VenueDirectory.h"

namespace Velnora {

class VenueMapDataStore : public BridgeVelnoraCoreSyncApiMapData {
  public:
    // Takes `contents` over: each file's bytes move into the store's own form one file at a time, each
    // text freed once converted, so that a venue's bytes are never held twice.
    explicit VenueMapDataStore(VenueContents contents);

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

  private:
    // One stored property or building: its files and its version.
    struct Stored {
        std::shared_ptr<const VLObjectDataMap::DataMap> files;
        int64_t version = -1;
    };
    static std::map<int64_t, Stored> storedOf(std::map<int32_t, StoredMapData>& all);

    const std::vector<std::string> descriptions_;
    std::map<int64_t, std::string> descriptionById_;
    const std::map<int64_t, Stored> properties_;
    const std::map<int64_t, Stored> buildings_;
};

}  // namespace Velnora
