/*
 * Turns what the host's DatabaseCallback hands over into property models: JSON texts become
 * PropertyInfo objects, and a map of byte arrays with its version becomes a PropertyData. Each
 * read loads the atomic callback pointer once into a local, so a concurrent setDatabaseCallback
 * cannot make it null between the check and the call.
 */
#include "engine/database/DatabaseManager.h"

#include <vector>

#include "engine/map-data/models/property/InitPropertyData.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

void DatabaseManager::setDatabaseCallback(DatabaseCallback* callback) { callback_.store(callback); }

std::shared_ptr<HashMap<int32_t, PropertyInfo>> DatabaseManager::getPropertyInfos() const {
    DatabaseCallback* const callback = callback_.load();
    if (callback == nullptr) return nullptr;

    std::vector<std::string> texts;
    callback->populatePropertyInfoJsonList(texts);
    if (texts.empty()) {
        debugLog.e("%s property_info_json_list.empty()", kLogTag);
        return nullptr;
    }

    auto infos = std::make_shared<HashMap<int32_t, PropertyInfo>>();
    for (const std::string& text : texts) {
        auto info = std::make_shared<PropertyInfo>();
        if (!info->deserialize(text)) continue;
        // Copied out first: moving `info` in the same call that reads its id could leave a null
        // pointer to read from.
        const int32_t propertyId = info->getPropertyId();
        infos->set(propertyId, std::move(info));
    }
    // The count can be below the number of texts: of three texts, one unreadable and two sharing
    // an id, one entry remains.
    debugLog.v("%s property_info_json_list size: %d", kLogTag, static_cast<int>(infos->size()));
    return infos;
}

std::shared_ptr<PropertyInfo> DatabaseManager::getPropertyInfo(int32_t propertyId) const {
    DatabaseCallback* const callback = callback_.load();
    if (callback == nullptr) return nullptr;
    auto info = std::make_shared<PropertyInfo>();
    if (!info->deserialize(callback->getPropertyInfoJson(propertyId))) return nullptr;
    return info;
}

std::shared_ptr<PropertyData> DatabaseManager::getPropertyData(int32_t propertyId) const {
    DatabaseCallback* const callback = callback_.load();
    if (callback == nullptr) return nullptr;
    HashMap<int32_t, ByteArray> items;
    const int32_t version = callback->getPropertyData(propertyId, &items);
    // A constructor cannot answer null for bad items, so validateData decides afterwards.
    std::shared_ptr<PropertyData> data = std::make_shared<InitPropertyData>(propertyId, items, version);
    if (!data->validateData()) return nullptr;
    return data;
}

}  // namespace VelnoraCpp
