#pragma once

// The SDK layer's entries for the map data it stores and downloads, as the bridge's database and network
// adapters pull it for the engine. The bridge never includes the SDK: the SDK implements this interface
// and installs it before it creates the bridge. While none is installed nothing is stored and nothing can
// be downloaded.
//
// Threads: every entry is called, and answers, on the engine thread that pulls the data, often inside the
// map-data manager's load; several engine threads may call at once. An implementation must not wait for
// another thread that itself needs the map-data manager's load, or that load waits too.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/data/VLObjectDataMap.h"
#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApiMapData {
  public:
    virtual ~BridgeVelnoraCoreSyncApiMapData() = default;

    // The JSON texts of the stored property descriptions, or nothing.
    virtual std::optional<std::vector<std::string>> jsonDataForPropertyInfos() = 0;
    // The JSON text of one stored property description, or nothing.
    virtual std::optional<std::string> jsonDataForPropertyInfo(int64_t propertyId) = 0;
    // The stored map-data files of the property (all but its description), keyed by data-type code with
    // their decompressed payloads; null when nothing is stored.
    virtual std::shared_ptr<VLObjectDataMap> objectDataMapForPropertyData(int64_t propertyId) = 0;
    // The same for a building.
    virtual std::shared_ptr<VLObjectDataMap> objectDataMapForBuildingData(int64_t buildingId) = 0;
    // The stored data version, -1 when none is stored.
    virtual int64_t propertyVersion(int64_t propertyId) = 0;
    virtual int64_t buildingVersion(int64_t buildingId) = 0;
    // Whether the store holds downloaded data of the property.
    virtual bool isPropertyDownloaded(int64_t propertyId) = 0;

    // Downloads and stores the property list on the calling thread; true on success.
    virtual bool downloadPropertyInfoSync() = 0;
    // Downloads and stores the property's map data, content and map-style files. `progress` may be called
    // with a fraction from download threads. `completed` is called exactly once, whatever the outcome,
    // before this returns or later from another thread.
    virtual void downloadPropertyData(int64_t propertyId, std::function<void(double)> progress,
                                      std::function<void()> completed) = 0;

    // Installs `api` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> api) {
        VLServiceSlot<BridgeVelnoraCoreSyncApiMapData>::install(std::move(api));
    }
    // The installed entries, or null.
    static std::shared_ptr<BridgeVelnoraCoreSyncApiMapData> installed() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiMapData>::installed();
    }
};

}  // namespace Velnora
