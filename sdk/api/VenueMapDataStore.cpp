#include "sdk/api/VenueMapDataStore.h"

#include <utility>

namespace Velnora {

namespace {

template <typename Map>
const typename Map::mapped_type* find(const Map& map, int64_t id) {
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

VenueMapDataStore::VenueMapDataStore(VenueContents contents)
    : descriptions_(std::move(contents.descriptions)),
      properties_(storedOf(contents.properties)),
      buildings_(storedOf(contents.buildings)) {
    for (const std::string& text : descriptions_) {
        if (const std::optional<int32_t> id = descriptionPropertyId(text))
            descriptionById_.emplace(*id, text);
    }
}

std::map<int64_t, VenueMapDataStore::Stored> VenueMapDataStore::storedOf(
    std::map<int32_t, StoredMapData>& all) {
    std::map<int64_t, Stored> stored;
    for (auto& [id, data] : all) {
        auto files = std::make_shared<VLObjectDataMap::DataMap>();
        for (auto& [code, bytes] : data.items) {
            files->emplace(code, std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
            std::string().swap(bytes);
        }
        stored.emplace(id, Stored{std::move(files), data.version});
    }
    return stored;
}

std::optional<std::vector<std::string>> VenueMapDataStore::jsonDataForPropertyInfos() {
    return descriptions_;
}

std::optional<std::string> VenueMapDataStore::jsonDataForPropertyInfo(int64_t propertyId) {
    const std::string* text = find(descriptionById_, propertyId);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::shared_ptr<VLObjectDataMap> VenueMapDataStore::objectDataMapForPropertyData(int64_t propertyId) {
    const Stored* stored = find(properties_, propertyId);
    return stored ? VLObjectDataMap::initWithDataMap(stored->files) : nullptr;
}

std::shared_ptr<VLObjectDataMap> VenueMapDataStore::objectDataMapForBuildingData(int64_t buildingId) {
    const Stored* stored = find(buildings_, buildingId);
    return stored ? VLObjectDataMap::initWithDataMap(stored->files) : nullptr;
}

int64_t VenueMapDataStore::propertyVersion(int64_t propertyId) {
    const Stored* stored = find(properties_, propertyId);
    return stored ? stored->version : -1;
}

int64_t VenueMapDataStore::buildingVersion(int64_t buildingId) {
    const Stored* stored = find(buildings_, buildingId);
    return stored ? stored->version : -1;
}

bool VenueMapDataStore::isPropertyDownloaded(int64_t propertyId) { return properties_.contains(propertyId); }

bool VenueMapDataStore::downloadPropertyInfoSync() { return !descriptions_.empty(); }

void VenueMapDataStore::downloadPropertyData(int64_t /*propertyId*/, std::function<void(double)> /*progress*/,
                                             std::function<void()> completed) {
    if (completed) completed();
}

}  // namespace Velnora
