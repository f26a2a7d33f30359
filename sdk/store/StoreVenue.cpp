#include "sdk/store/StoreVenue.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>

#include "bridge/data/VLObjectDataMap.h"
#include "platform/PlatformSandbox.h"
#include "sdk/store/VLCoreDataController.h"

namespace Velnora {

namespace {

// The stored files of one owner and its version, or nothing when the store holds no file of it or an
// identifier or version does not fit the venue's 32-bit fields.
std::optional<StoredMapData> storedOf(const std::shared_ptr<VLObjectDataMap>& files,
                                      std::optional<int64_t> version) {
    if (!files) return std::nullopt;
    StoredMapData stored;
    for (const auto& [code, bytes] : files->getDataMap()) {
        if (bytes) stored.items[code] = std::string(bytes->begin(), bytes->end());
    }
    if (stored.items.empty() || !version || *version < std::numeric_limits<int32_t>::min() ||
        *version > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    stored.version = static_cast<int32_t>(*version);
    return stored;
}

bool fitsInt32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// The building ids that a property description names as the keys of its "buildingInfoMap".
std::set<int64_t> describedBuildings(const std::string& description) {
    std::set<int64_t> ids;
    const nlohmann::json json = nlohmann::json::parse(description, nullptr, false);
    if (!json.is_object() || !json.contains("buildingInfoMap") || !json["buildingInfoMap"].is_object())
        return ids;
    for (const auto& [key, value] : json["buildingInfoMap"].items()) {
        int64_t id = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
        if (error == std::errc() && end == key.data() + key.size()) ids.insert(id);
    }
    return ids;
}

}  // namespace

std::optional<VenueContents> loadStoreVenue(const std::string& root, std::vector<std::string>& problems) {
    const std::filesystem::path database = std::filesystem::path(root) / "Documents" / "DataModel.sqlite";
    std::error_code error;
    if (!std::filesystem::is_regular_file(database, error)) {
        problems.push_back(root + ": no map-data store (Documents/DataModel.sqlite)");
        return std::nullopt;
    }
    const std::string before = PlatformSandbox::root();
    const bool stated = PlatformSandbox::isRootStated();
    PlatformSandbox::setRoot(root);
    VLCoreDataController& store = VLCoreDataController::shared();
    store.initCoreData();
    std::optional<VenueContents> contents;
    if (!store.isOpen()) {
        problems.push_back(database.string() + ": the store does not open");
    } else {
        contents.emplace();
        // Offline there is no server to refresh the property list from: the stored descriptions are the
        // list, as if this process had just stored them.
        store.setPropertyInfosUpdated(true);
        const std::shared_ptr<VLObjectDataMap> infos = store.getPropertyInfos();
        for (const auto& [propertyId, bytes] : infos ? infos->getDataMap() : VLObjectDataMap::DataMap{}) {
            if (!bytes || !fitsInt32(propertyId)) continue;
            const std::string description(bytes->begin(), bytes->end());
            contents->descriptions.push_back(description);
            if (auto stored =
                    storedOf(store.getPropertyData(propertyId), store.getPropertyVersion(propertyId).first))
                contents->properties[static_cast<int32_t>(propertyId)] = std::move(*stored);
            for (const int64_t buildingId : describedBuildings(description)) {
                if (!fitsInt32(buildingId)) continue;
                if (auto stored = storedOf(store.getBuildingData(buildingId),
                                           store.getBuildingVersion(buildingId).first))
                    contents->buildings[static_cast<int32_t>(buildingId)] = std::move(*stored);
            }
        }
        if (contents->descriptions.empty()) {
            problems.push_back(database.string() + ": the store holds no property description");
            contents.reset();
        }
    }
    // Closed again, so that nothing of the replay that follows can write to the store it was read from
    // (the store has no other way to close).
    VLCoreDataController::resetForTesting();
    // A host that has not chosen its sandbox yet keeps having chosen none (its start-up warns of it).
    if (stated) {
        PlatformSandbox::setRoot(before);
    } else {
        PlatformSandbox::reset();
    }
    return contents;
}

}  // namespace Velnora
