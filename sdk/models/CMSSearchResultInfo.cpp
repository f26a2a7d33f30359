#include "sdk/models/CMSSearchResultInfo.h"

#include <mutex>
#include <utility>

namespace Velnora {

namespace {

// Empty until configured: the host and the key come from the deployment's server settings only.
struct IconStorage {
    std::mutex mutex;
    std::string host;
    std::string key;
};

IconStorage& iconStorage() {
    static IconStorage* const storage = new IconStorage();
    return *storage;
}

}  // namespace

CMSSearchResultInfo::CMSSearchResultInfo(std::int64_t propertyId, std::int64_t buildingId,
                                         std::int64_t floorId, std::int64_t entityId, std::string longName,
                                         std::optional<std::string> iconImage, std::string iconBaseUrl)
    : propertyId(propertyId),
      buildingId(buildingId),
      floorId(floorId),
      entityId(entityId),
      longName(std::move(longName)),
      iconImage(std::move(iconImage)),
      iconBaseUrl(std::move(iconBaseUrl)) {}

std::string CMSSearchResultInfo::defaultIconBaseUrl() {
    IconStorage& storage = iconStorage();
    std::lock_guard<std::mutex> lock(storage.mutex);
    return "https://" + storage.host + "/api/v1/storage?key=" + storage.key + "&id=";
}

void CMSSearchResultInfo::setIconStorage(std::string host, std::string iconReadKey) {
    IconStorage& storage = iconStorage();
    std::lock_guard<std::mutex> lock(storage.mutex);
    storage.host = std::move(host);
    storage.key = std::move(iconReadKey);
}

void CMSSearchResultInfo::resetIconStorageForTesting() { setIconStorage("", ""); }

}  // namespace Velnora
