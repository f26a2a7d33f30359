/*
 * Copies each property's text, unparsed, into an immutable byte buffer and hands the whole batch
 * over in one call.
 */
#include "sdk/store/VLCoreDataMapDataStore.h"

#include <memory>
#include <vector>

#include "sdk/store/VLCoreDataController.h"

namespace Velnora {

void VLCoreDataMapDataStore::insertOrUpdateProperty(const std::map<int64_t, std::string>& infos) {
    std::map<int64_t, VLData> records;
    // Empty text still yields a record: a non-null buffer of zero bytes.
    for (const auto& [propertyId, json] : infos)
        records.emplace(propertyId, std::make_shared<const std::vector<uint8_t>>(json.begin(), json.end()));
    VLCoreDataController::shared().insertOrUpdateProperty(records);
}

}  // namespace Velnora
