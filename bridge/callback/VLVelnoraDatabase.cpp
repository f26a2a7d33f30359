/*
 * Answers the engine's store reads by looking up the SDK's map-data entries afresh on each call.
 * Texts are returned directly, while files go through fill into the caller's map and versions
 * through engineVersion into 32 bits.
 */
#include "bridge/callback/VLVelnoraDatabase.h"

#include <limits>
#include <memory>
#include <optional>

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/data/VLObjectDataMap.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiMapData.h"

namespace Velnora {

namespace {

using ByteMap = VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>;

// A stored version as the engine takes it; one outside its 32 bits counts as none rather than wrapping
// into another version.
int32_t engineVersion(int64_t version) {
    // The range is checked before the cast: 2147483648 gives -1, where a plain cast would wrap it
    // to -2147483648.
    if (version < std::numeric_limits<int32_t>::min() || version > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(version);
}

// Copies the files of `stored` (null: none) into `out`.
void fill(const std::shared_ptr<VLObjectDataMap>& stored, ByteMap* out) {
    // A null `out` skips the copying only; the callers still go on to return the version.
    if (!stored || out == nullptr) return;
    // This local pointer keeps the file map alive for the whole loop.
    const std::shared_ptr<const VLObjectDataMap::DataMap> files = stored->dataMap();
    if (!files) return;
    for (const auto& [code, data] : *files)
        out->set(code,
                 std::make_shared<VelnoraCpp::ByteArray>(VLBasicTypeConverter::convertToByteArray(data)));
}

}  // namespace

void VLVelnoraDatabase::populatePropertyInfoJsonList(std::vector<std::string>& out) {
    // Cleared before the lookup, so that the caller's old entries do not survive when no SDK
    // entries are installed.
    out.clear();
    const auto api = BridgeVelnoraCoreSyncApiMapData::installed();
    if (!api) return;
    const std::optional<std::vector<std::string>> texts = api->jsonDataForPropertyInfos();
    if (texts) out.insert(out.end(), texts->begin(), texts->end());
}

std::string VLVelnoraDatabase::getPropertyInfoJson(int32_t propertyId) {
    const auto api = BridgeVelnoraCoreSyncApiMapData::installed();
    if (!api) return "";
    return api->jsonDataForPropertyInfo(propertyId).value_or("");
}

int32_t VLVelnoraDatabase::getPropertyData(int32_t propertyId, ByteMap* out) {
    const auto api = BridgeVelnoraCoreSyncApiMapData::installed();
    if (!api) return -1;
    fill(api->objectDataMapForPropertyData(propertyId), out);
    // The version is read separately from the files, so it is returned even when no files were
    // found.
    return engineVersion(api->propertyVersion(propertyId));
}

int32_t VLVelnoraDatabase::getBuildingData(int32_t buildingId, VelnoraCpp::BuildingDataType /*part*/,
                                           ByteMap* out) {
    const auto api = BridgeVelnoraCoreSyncApiMapData::installed();
    if (!api) return -1;
    fill(api->objectDataMapForBuildingData(buildingId), out);
    return engineVersion(api->buildingVersion(buildingId));
}

}  // namespace Velnora
