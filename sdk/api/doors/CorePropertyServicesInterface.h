#pragma once

// A property's downloads and what is stored of it: start the downloads, ask for retries of the property
// list, and read the stored versions and the download state. Caller's thread; the downloads block it.

#include <cstdint>
#include <functional>
#include <optional>

#include "bridge/data/VLLanguageType.h"
#include "sdk/network/VLRequestType.h"

namespace Velnora {

class CorePropertyServicesInterface {
  public:
    // Called with a map-data download's share done, 0 to 1.
    using PropertyDownloadProgress = std::function<void(float)>;
    using FlagCompletion = std::function<void(bool)>;

    virtual ~CorePropertyServicesInterface() = default;

    // The whole download of the property (content, map data, map styles), blocking; never on the main
    // thread. `completed` runs once, also when a stage failed.
    virtual void downloadPropertyData(int64_t propertyId, PropertyDownloadProgress progress,
                                      std::function<void()> completed) = 0;
    // The property's content only, blocking; `completed` runs once.
    virtual void downloadPropertyCMSData(int64_t propertyId, std::function<void()> completed) = 0;
    // Hands a retry policy for failed downloads to the network client's retry manager, every argument
    // unchanged; with `retryNow` one retry runs at once on the caller's thread.
    virtual void createRetryPolicy(bool override, bool retryNow, int64_t retryTimes,
                                   std::optional<int64_t> id, std::optional<VLLanguageType> language,
                                   std::optional<VLRequestType> type, FlagCompletion completion) = 0;
    virtual bool isPropertyDownloaded(int64_t propertyId) = 0;
    virtual bool isDownloadingProperty(int64_t propertyId) = 0;
    // The stored map-data version of the property, or of the building; -1 when none is stored.
    virtual int64_t getPropertyVersion(int64_t propertyId) = 0;
    virtual int64_t getBuildingVersion(int64_t buildingId) = 0;
    // The server has newer data: the next download request fetches the property, or building, again.
    virtual void propertyHasUpdate(int64_t propertyId) = 0;
    virtual void buildingHasUpdate(int64_t buildingId) = 0;
    // The property's map-data download percentage as last recorded (-1 after an update mark); nothing
    // when none was recorded.
    virtual std::optional<int64_t> propertyDownloadProgress(int64_t propertyId) = 0;
};

}  // namespace Velnora
