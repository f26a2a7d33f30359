#pragma once

// Implemented by the host to follow one property download started with
// PropertyControllerInterface::startDownload. Every call except onProgress comes from the worker that
// runs the download, never from the main thread; onProgress comes from the file download's threads.

#include <cstdint>

namespace Velnora {

class PropertyDownloadListener {
  public:
    virtual ~PropertyDownloadListener() = default;

    // The whole sequence has finished with the property's own map data loaded.
    virtual void onSuccess(int64_t propertyId) = 0;
    // One building's map data was loaded.
    virtual void onSuccess(int64_t propertyId, int64_t buildingId) = 0;
    // The property's own map data could not be loaded.
    virtual void onFailureWithProperty(int64_t propertyId) = 0;
    // One building's map data could not be loaded.
    virtual void onFailureWithBuilding(int64_t propertyId, int64_t buildingId) = 0;
    // The file download's share done, a fraction from 0 to 1 (1 when the files are all there).
    virtual void onProgress(int64_t propertyId, float percentage) = 0;
};

}  // namespace Velnora
