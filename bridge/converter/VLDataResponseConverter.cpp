/*
 * Rebuilds the engine's parsed property and building responses, and its map of property infos, as
 * bridge objects. A response conversion passes its item list to one shared template, which calls
 * the matching single-item conversion and gathers the results. The byte buffers go through
 * VLBasicTypeConverter, and no state is kept between calls.
 */
#include "bridge/converter/VLDataResponseConverter.h"

#include "bridge/converter/VLBasicTypeConverter.h"

namespace Velnora {

namespace {

// `Convert` is the item conversion itself, passed as a function. Its result only has to convert to
// the element type of `Items`, which lets property and building items share this one loop.
template <typename Item, typename Convert>
VLParsedDataResponse::Items itemsOf(const std::vector<std::shared_ptr<Item>>& items, Convert convert) {
    VLParsedDataResponse::Items out;
    out.reserve(items.size());
    for (const auto& item : items) {
        // Order is kept but positions may shift: {a, null, b} gives {a, b}, so an index into the
        // result is not an index into the engine's list.
        if (auto converted = convert(item)) out.push_back(std::move(converted));
    }
    return out;
}

}  // namespace

std::shared_ptr<VLParsedPropertyDataResponse> VLDataResponseConverter::convertFromPropertyDataResponse(
    const std::shared_ptr<VelnoraCpp::ParsedPropertyDataResponse>& response) {
    if (!response) return nullptr;
    return VLParsedPropertyDataResponse::initWithPropertyId_version_dataItems(
        response->getPropertyId(), response->getVersion(),
        itemsOf(response->getDataItems(), convertWithPropertyDataItem));
}

std::shared_ptr<VLParsedPropertyDataItem> VLDataResponseConverter::convertWithPropertyDataItem(
    const std::shared_ptr<VelnoraCpp::ParsedPropertyDataItem>& item) {
    if (!item) return nullptr;
    return VLParsedPropertyDataItem::initWithPropertyId_dataType_dataVersion_compressedData(
        item->getPropertyId(), item->getDataType(), item->getDataVersion(),
        VLBasicTypeConverter::convertFromByteArray(item->getCompressedData()));
}

std::shared_ptr<VLParsedBuildingDataResponse> VLDataResponseConverter::convertFromBuildingDataResponse(
    const std::shared_ptr<VelnoraCpp::ParsedBuildingDataResponse>& response) {
    if (!response) return nullptr;
    return VLParsedBuildingDataResponse::initWithBuildingId_version_dataItems(
        response->getBuildingId(), response->getVersion(),
        itemsOf(response->getDataItems(), convertWithBuildingDataItem));
}

std::shared_ptr<VLParsedBuildingDataItem> VLDataResponseConverter::convertWithBuildingDataItem(
    const std::shared_ptr<VelnoraCpp::ParsedBuildingDataItem>& item) {
    if (!item) return nullptr;
    return VLParsedBuildingDataItem::initWithBuildingId_dataType_dataVersion_compressedData(
        item->getBuildingId(), item->getDataType(), item->getDataVersion(),
        VLBasicTypeConverter::convertFromByteArray(item->getCompressedData()));
}

std::unordered_map<int32_t, VLData> VLDataResponseConverter::convertFromPropertyInfosResponse(
    const VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>& infos) {
    std::unordered_map<int32_t, VLData> out;
    for (const auto& [id, bytes] : infos) {
        // An entry is written even for a null value, so the result has the same keys as the input
        // and an id without bytes can be told from an id that is absent.
        out[id] = bytes ? VLBasicTypeConverter::convertFromByteArray(*bytes)
                        : std::make_shared<const std::vector<uint8_t>>();
    }
    return out;
}

}  // namespace Velnora
