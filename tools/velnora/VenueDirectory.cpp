#include "tools/velnora/VenueDirectory.h"

#include <memory>
#include <utility>

namespace Velnora::Tools {

namespace {

VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> itemsOf(const StoredMapData& data) {
    VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> items;
    for (const auto& [code, bytes] : data.items)
        items.set(code, std::make_shared<VelnoraCpp::ByteArray>(bytes.data(), bytes.size()));
    return items;
}

}  // namespace

VenueDirectory::VenueDirectory(VenueContents contents) : contents_(std::move(contents)) {
    for (const std::string& text : contents_.descriptions) {
        if (const std::optional<int32_t> id = descriptionPropertyId(text))
            descriptionById_.emplace(*id, text);
    }
}

void VenueDirectory::populatePropertyInfoJsonList(std::vector<std::string>& out) {
    out = contents_.descriptions;
}

std::string VenueDirectory::getPropertyInfoJson(int32_t propertyId) {
    const auto found = descriptionById_.find(propertyId);
    return found == descriptionById_.end() ? std::string() : found->second;
}

int32_t VenueDirectory::getPropertyData(int32_t propertyId,
                                        VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>* out) {
    const auto found = contents_.properties.find(propertyId);
    if (found == contents_.properties.end() || out == nullptr) return -1;
    *out = itemsOf(found->second);
    return found->second.version;
}

int32_t VenueDirectory::getBuildingData(int32_t buildingId, VelnoraCpp::BuildingDataType /*part*/,
                                        VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>* out) {
    const auto found = contents_.buildings.find(buildingId);
    if (found == contents_.buildings.end() || out == nullptr) return -1;
    *out = itemsOf(found->second);
    return found->second.version;
}

bool VenueDirectory::downloadPropertyList() { return !contents_.descriptions.empty(); }

bool VenueDirectory::downloadPropertyData(int32_t propertyId) {
    return contents_.properties.contains(propertyId);
}

bool VenueDirectory::downloadBuildingData(int32_t buildingId) {
    return contents_.buildings.contains(buildingId);
}

bool VenueDirectory::downloadBuildingCalibrationHexs(int32_t /*buildingId*/) { return false; }

}  // namespace Velnora::Tools
