/*
 * Turns loaded venue contents into two id-keyed tables, one for properties and one for buildings,
 * and answers the engine's requests from them. Both constructors fill the tables through
 * `storedOf`, which either keeps each file's bytes or replaces them with a size and checksum. A
 * data request looks up its entry and passes it to `dataOf`, which hands out the held bytes or
 * reads and verifies the files again. Version and download queries use the tables alone and never
 * touch the disk.
 */
#include "sdk/api/VenueMapDataStore.h"

#include <zlib.h>

#include <fstream>
#include <limits>
#include <utility>

#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

// `crc32_z` takes a `size_t` length, so a large file's size is not cut to 32 bits. An empty vector
// may pass a null pointer; zlib then returns 0, which is also the CRC-32 of no bytes.
uint32_t checksumOf(const void* data, size_t size) {
    return static_cast<uint32_t>(crc32_z(0L, static_cast<const Bytef*>(data), size));
}

// The bytes of the file at `path` when it holds exactly `size` bytes; nothing otherwise.
std::optional<std::vector<uint8_t>> readFileOfSize(const std::string& path, uint64_t size) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opening with `ate` puts the position at the end, so `tellg` gives the size. Its failure
    // value -1 casts to the largest `uint64_t`, which the limit check rejects even if `size` were
    // equal to it. All this runs before the buffer is allocated.
    if (!in || static_cast<uint64_t>(in.tellg()) != size ||
        size > static_cast<uint64_t>(std::numeric_limits<std::streamsize>::max()))
        return std::nullopt;
    std::vector<uint8_t> bytes(size);
    in.seekg(0);
    // The file may change after its size was taken: a shorter one fails the read, and a longer one
    // still has a byte for `peek` to find.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)) ||
        in.peek() != std::ifstream::traits_type::eof())
        return std::nullopt;
    return bytes;
}

// The pointer leads into the map itself and stays valid as long as the store, because the maps do
// not change after construction.
template <typename Map>
const typename Map::mapped_type* find(const Map& map, int64_t id) {
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

VenueMapDataStore::VenueMapDataStore(VenueContents contents)
    : descriptions_(std::move(contents.descriptions)),
      properties_(storedOf(contents.properties, std::string(), nullptr)),
      buildings_(storedOf(contents.buildings, std::string(), nullptr)) {
    // Reads the member, since `contents.descriptions` has been moved from. A text without an id
    // stays in the full list but cannot be looked up by id; when two texts share an id, `emplace`
    // keeps the first.
    for (const std::string& text : descriptions_) {
        if (const std::optional<int32_t> id = descriptionPropertyId(text))
            descriptionById_.emplace(*id, text);
    }
}

VenueMapDataStore::VenueMapDataStore(VenueContents contents, const std::string& directory)
    : descriptions_(std::move(contents.descriptions)),
      properties_(storedOf(contents.properties, directory, venuePropertyFolder)),
      buildings_(storedOf(contents.buildings, directory, venueBuildingFolder)) {
    for (const std::string& text : descriptions_) {
        if (const std::optional<int32_t> id = descriptionPropertyId(text))
            descriptionById_.emplace(*id, text);
    }
}

std::map<int64_t, VenueMapDataStore::Stored> VenueMapDataStore::storedOf(
    std::map<int32_t, StoredMapData>& all, const std::string& directory,
    std::string (*folderOf)(const std::string&, int32_t)) {
    std::map<int64_t, Stored> stored;
    for (auto& [id, data] : all) {
        Stored entry;
        entry.version = data.version;
        if (folderOf != nullptr) {
            entry.folder = folderOf(directory, id);
            for (auto& [code, bytes] : data.items) {
                // Size and checksum must be taken before the swap below empties `bytes`.
                entry.onDisk.push_back({code, bytes.size(), checksumOf(bytes.data(), bytes.size())});
                // Swapping with a temporary releases the buffer at once, whereas `clear` could
                // keep its capacity.
                std::string().swap(bytes);
            }
        } else {
            auto files = std::make_shared<VLObjectDataMap::DataMap>();
            for (auto& [code, bytes] : data.items) {
                files->emplace(code,
                               std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
                std::string().swap(bytes);
            }
            // Set even when the item has no files, because `dataOf` takes a null `files` to mean
            // that the bytes are on disk.
            entry.files = std::move(files);
        }
        // The 32-bit id widens to a 64-bit key, so a request for 4294967301 finds nothing instead
        // of being cut down to id 5.
        stored.emplace(id, std::move(entry));
    }
    return stored;
}

std::shared_ptr<VLObjectDataMap> VenueMapDataStore::dataOf(const Stored& stored) {
    if (stored.files) return VLObjectDataMap::initWithDataMap(stored.files);
    auto files = std::make_shared<VLObjectDataMap::DataMap>();
    for (const FileOnDisk& file : stored.onDisk) {
        const std::string path = venueItemFile(stored.folder, file.code);
        std::optional<std::vector<uint8_t>> bytes = readFileOfSize(path, file.size);
        // The checksum catches a file rewritten at the same length. One mismatch drops the whole
        // request, so the engine never gets a partial set of files.
        if (!bytes || checksumOf(bytes->data(), bytes->size()) != file.checksum) {
            VLPrint::p(VLPrint::Level::warning, __FILE__, "dataOf(_:)", __LINE__,
                       "%s no longer holds the map data loaded from it: its map data is not handed out",
                       path.c_str());
            return nullptr;
        }
        files->emplace(file.code, std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)));
    }
    return VLObjectDataMap::initWithDataMap(std::move(files));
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
    return stored ? dataOf(*stored) : nullptr;
}

std::shared_ptr<VLObjectDataMap> VenueMapDataStore::objectDataMapForBuildingData(int64_t buildingId) {
    const Stored* stored = find(buildings_, buildingId);
    return stored ? dataOf(*stored) : nullptr;
}

// -1 stands for an unknown id. A known id keeps its loaded version even if its files have since
// changed on disk.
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
    // Runs on the caller's thread before this method returns, for unknown ids too, and `progress`
    // is never called. The test is needed because calling an empty `std::function` throws.
    if (completed) completed();
}

}  // namespace Velnora
