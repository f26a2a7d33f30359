#pragma once

// A loaded venue directory as the SDK's map-data store, the store that the host bridge's database and
// network adapters read for the engine. Everything the directory holds counts as downloaded at its stored
// version; a download finds nothing more to fetch and completes at once. The files' bytes are either held
// or, for contents read from a venue directory on disk, read again from their files on each request.
// Never changed after construction, so any engine thread may read it without a lock.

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
    // Takes `contents`, as loadVenueDirectory read them from the venue directory at `directory`, over and
    // keeps none of the files' bytes, only each file's size and checksum: a property's or building's files
    // are read again whenever its data is asked for, so the engine's copy is the only one held. When a
    // file no longer reads as it did (changed, removed, unreadable), the request finds nothing (logged).
    VenueMapDataStore(VenueContents contents, const std::string& directory);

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
    // A file of a stored property or building that is read again on request: what it held when loaded.
    struct FileOnDisk {
        int32_t code = 0;
        uint64_t size = 0;
        uint32_t checksum = 0;  // CRC-32 of the bytes
    };
    // One stored property or building, its version and either its files' bytes (`files`) or, when they
    // are read on request, the folder they are in and what each held.
    struct Stored {
        std::shared_ptr<const VLObjectDataMap::DataMap> files;
        std::string folder;
        std::vector<FileOnDisk> onDisk;
        int64_t version = -1;
    };
    // `folderOf` (null: the bytes are held) gives the folder in the venue directory `directory` of an id.
    static std::map<int64_t, Stored> storedOf(std::map<int32_t, StoredMapData>& all,
                                              const std::string& directory,
                                              std::string (*folderOf)(const std::string&, int32_t));
    // The files of `stored` as the store hands them out; null when one of them cannot be read as loaded.
    static std::shared_ptr<VLObjectDataMap> dataOf(const Stored& stored);

    const std::vector<std::string> descriptions_;
    std::map<int64_t, std::string> descriptionById_;
    const std::map<int64_t, Stored> properties_;
    const std::map<int64_t, Stored> buildings_;
};

}  // namespace Velnora
