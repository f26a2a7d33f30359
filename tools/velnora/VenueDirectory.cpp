/*
 * Answers the engine's storage and download callbacks from a venue that is already loaded.
 * Construction takes a small listing of descriptions, versions and file counts, then moves the
 * contents into the store. Data requests combine the two, with items from the store and the
 * version from the listing, while the download calls consult the listing alone.
 */
#include "tools/velnora/VenueDirectory.h"

#include <memory>
#include <utility>

namespace Velnora::Tools {

namespace {

VenueListing listingOf(const VenueContents& contents) {
    VenueListing listing;
    listing.descriptions = contents.descriptions;
    for (const auto& [id, data] : contents.properties)
        listing.properties[id] = {data.version, data.items.size()};
    for (const auto& [id, data] : contents.buildings)
        listing.buildings[id] = {data.version, data.items.size()};
    return listing;
}

// The engine's items of the files of `stored`, entered in the order of their codes.
VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> itemsOf(const VLObjectDataMap& stored) {
    // Stays empty when the stored object has no file map.
    VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> items;
    const std::shared_ptr<const VLObjectDataMap::DataMap> files = stored.dataMap();
    if (!files) return items;
    // Sorts the files by code first, so that the insertion order below does not depend on how the
    // source map is ordered.
    const std::map<int32_t, VLData> byCode(files->begin(), files->end());
    for (const auto& [code, bytes] : byCode) {
        // Shared, not copied: the files are read-only, and the engine frees an item once it has read it.
        items.set(code, std::make_shared<VelnoraCpp::ByteArray>(bytes));
    }
    return items;
}

// The stored version of a listed entry; -1 when `id` is not listed.
int32_t versionOf(const std::map<int32_t, VenueListing::Entry>& entries, int32_t id) {
    const auto found = entries.find(id);
    return found == entries.end() ? -1 : found->second.version;
}

}  // namespace

// `listing_` must stay declared before `store_` in the class: members are initialized in that
// order, and listingOf has to read `contents` before it is moved away. The other constructor
// relies on the same order.
VenueDirectory::VenueDirectory(VenueContents contents)
    : listing_(listingOf(contents)), store_(std::make_shared<VenueMapDataStore>(std::move(contents))) {}

VenueDirectory::VenueDirectory(VenueContents contents, const std::string& folder)
    : listing_(listingOf(contents)),
      store_(std::make_shared<VenueMapDataStore>(std::move(contents), folder)) {}

void VenueDirectory::populatePropertyInfoJsonList(std::vector<std::string>& out) {
    out = listing_.descriptions;
}

// An id for which the store has no description gives an empty string.
std::string VenueDirectory::getPropertyInfoJson(int32_t propertyId) {
    return store_->jsonDataForPropertyInfo(propertyId).value_or(std::string());
}

// Returns -1 and leaves `out` as it was when the store has nothing for the id; otherwise replaces
// the whole of `*out`.
int32_t VenueDirectory::getPropertyData(int32_t propertyId,
                                        VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>* out) {
    const std::shared_ptr<VLObjectDataMap> stored = store_->objectDataMapForPropertyData(propertyId);
    if (!stored || out == nullptr) return -1;
    *out = itemsOf(*stored);
    return versionOf(listing_.properties, propertyId);
}

// `part` is ignored: whichever part is asked for, `out` receives all of the building's stored
// items.
int32_t VenueDirectory::getBuildingData(int32_t buildingId, VelnoraCpp::BuildingDataType /*part*/,
                                        VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>* out) {
    const std::shared_ptr<VLObjectDataMap> stored = store_->objectDataMapForBuildingData(buildingId);
    if (!stored || out == nullptr) return -1;
    *out = itemsOf(*stored);
    return versionOf(listing_.buildings, buildingId);
}

bool VenueDirectory::downloadPropertyList() { return !listing_.descriptions.empty(); }

bool VenueDirectory::downloadPropertyData(int32_t propertyId) {
    return listing_.properties.contains(propertyId);
}

bool VenueDirectory::downloadBuildingData(int32_t buildingId) {
    return listing_.buildings.contains(buildingId);
}

// Refused for every building, including those in the listing.
bool VenueDirectory::downloadBuildingCalibrationHexs(int32_t /*buildingId*/) { return false; }

}  // namespace Velnora::Tools
