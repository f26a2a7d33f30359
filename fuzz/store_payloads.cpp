// Bytes as the map-data store may hold them after a bad download or a damaged file: the input is split
// into a property description, a map-data payload and a style payload, stored through the store's own
// writers (the payload once in a property's row and once for a building, where more than 10,000 bytes go
// to a payload file), and read back through every reader. The readers must agree with one another: the
// same payload gives the same entry whether it sits in a row or in a file, the style reader gives the
// property read's entry of its code, and a description is listed exactly when it is read on its own and
// then holds the stored bytes. The sanitizers catch any other fault.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLParsedDataResponse.h"
#include "platform/PlatformSandbox.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/store/VLPropertyDataType.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Velnora::VLCoreDataController;

void check(bool condition) {
    if (!condition) std::abort();
}

// Larger inputs add nothing new and could inflate to a great deal of memory.
constexpr size_t kMaxInput = 64 * 1024;
constexpr int64_t kProperty = 5;
constexpr int64_t kBuilding = 34;
constexpr int64_t kPayloadCode = 600;
constexpr int64_t kBuildingCode = 1700;

VLCoreDataController& openStore() {
    static VLCoreDataController& store = []() -> VLCoreDataController& {
        const auto root =
            std::filesystem::temp_directory_path() / ("velnora_store_payloads_" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Documents");
        Velnora::PlatformSandbox::setRoot(root.string());
        VLCoreDataController::shared().initCoreData();
        return VLCoreDataController::shared();
    }();
    return store;
}

Velnora::VLData dataOf(Bytes bytes) { return std::make_shared<const Bytes>(std::move(bytes)); }

Velnora::VLData entryOf(const std::shared_ptr<Velnora::VLObjectDataMap>& map, int64_t code) {
    check(map != nullptr);
    const Velnora::VLObjectDataMap::DataMap all = map->getDataMap();
    const auto found = all.find(static_cast<int32_t>(code));
    return found == all.end() ? nullptr : found->second;
}

bool sameEntry(const Velnora::VLData& a, const Velnora::VLData& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    VLCoreDataController& store = openStore();
    check(store.isOpen());

    // [length of the description] [description] [2 bytes: length of the payload] [payload] [style]
    const size_t descriptionSize = std::min<size_t>(data[0], size - 1);
    const Bytes description(data + 1, data + 1 + descriptionSize);
    size_t at = 1 + descriptionSize;
    size_t payloadSize = 0;
    if (size - at >= 2) {
        payloadSize = std::min<size_t>((size_t{data[at]} << 8 | data[at + 1]) * 4, size - at - 2);
        at += 2;
    }
    const Bytes payload(data + at, data + at + payloadSize);
    const Bytes style(data + at + payloadSize, data + size);

    store.insertOrUpdateProperty(std::map<int64_t, Velnora::VLData>{{kProperty, dataOf(description)}});
    Velnora::VLParsedDataResponse::Items items{
        Velnora::VLParsedDataItem::initWithDataId_dataType_dataVersion_compressedData(kProperty, kPayloadCode,
                                                                                      1, dataOf(payload)),
        Velnora::VLParsedDataItem::initWithDataId_dataType_dataVersion_compressedData(
            kProperty, Velnora::VLPropertyDataType::PropertyCartoCssZipFile, 1, dataOf(style))};
    store.insertOrUpdateProperty(
        *Velnora::VLParsedDataResponse::initWithDataId_version_dataItems(kProperty, 1, std::move(items)));
    Velnora::BuildingDataListItemResponse list;
    list.buildingId = kBuilding;
    list.version = 1;
    list.dataItems = {{kBuildingCode, "fuzzed-payload", 1}};
    store.storeBuildingFileList(kProperty, kBuilding, list);
    store.updateDownloadData({"5:34", "fuzzed-payload", 1, -1}, payload);

    const std::shared_ptr<Velnora::VLObjectDataMap> property = store.getPropertyData(kProperty);
    check(entryOf(property, Velnora::VLPropertyDataType::PropertyInfo) == nullptr);
    const Velnora::VLData fromRow = entryOf(property, kPayloadCode);
    check(sameEntry(fromRow, entryOf(store.getBuildingData(kBuilding), kBuildingCode)));
    check(sameEntry(store.getPropertyCartoCSSData(kProperty),
                    entryOf(property, Velnora::VLPropertyDataType::PropertyCartoCssZipFile)));

    const std::optional<std::string> text = store.getPropertyInfoJson(kProperty);
    if (text) check(Bytes(text->begin(), text->end()) == description);
    store.setPropertyInfosUpdated(true);
    const std::optional<std::vector<std::string>> listed = store.getPropertyInfoJsonList();
    check(listed.has_value());
    check(listed->size() == (text ? 1u : 0u));
    if (text) check(listed->front() == *text);
    check(sameEntry(entryOf(store.getPropertyInfos(), kProperty), dataOf(description)));
    return 0;
}
