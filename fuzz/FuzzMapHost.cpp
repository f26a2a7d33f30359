/*
 * Turns input bytes into store and server replies at the moment of each call. The overrides draw
 * on one shared reader, so the order of calls decides which bytes each answer gets. Both item
 * getters go through readItems and differ only in the code table and the remembered items they
 * pass.
 */
#include "fuzz/FuzzMapHost.h"

namespace VelnoraCpp::fuzz {

namespace {

std::string textOf(Bytes bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

FuzzMapHost::FuzzMapHost(FuzzInput& in, int itemReads) : in_(in), itemReadsLeft_(itemReads) {}

void FuzzMapHost::populatePropertyInfoJsonList(std::vector<std::string>& out) {
    const auto selector = in_.next<uint8_t>();
    if (selector != kSameAsLastRead) {
        // Selector 6 gives two texts; selector 4 gives none and still empties the remembered list,
        // so a following 0xff gives none too.
        lastList_.clear();
        for (int i = 0; i < selector % 4; ++i) lastList_.push_back(textOf(in_.nextRecord(2)));
    }
    out = lastList_;
}

std::string FuzzMapHost::getPropertyInfoJson(int32_t /*propertyId*/) { return textOf(in_.nextRecord(2)); }

int32_t FuzzMapHost::getPropertyData(int32_t /*propertyId*/, HashMap<int32_t, ByteArray>* out) {
    return readItems(kPropertyCodes, &lastPropertyItems_, out);
}

int32_t FuzzMapHost::getBuildingData(int32_t /*buildingId*/, BuildingDataType /*part*/,
                                     HashMap<int32_t, ByteArray>* out) {
    return readItems(kBuildingCodes, &lastBuildingItems_, out);
}

int32_t FuzzMapHost::readItems(std::span<const int32_t> codes, std::vector<ItemView>* last,
                               HashMap<int32_t, ByteArray>* out) {
    if (itemReadsLeft_ <= 0) return -1;
    const auto selector = in_.next<uint8_t>();
    if (selector == kNothingStored) return -1;
    // Counted only once something is found: a 0xfe reply costs nothing, a repeat or a read of zero
    // items does.
    --itemReadsLeft_;
    const auto version = static_cast<int32_t>(in_.next<int8_t>());
    // Selector 37 reads 37 % 32 = 5 items; 0xff keeps the remembered ones.
    if (selector != kSameAsLastRead) *last = readItemViews(in_, codes, 3, selector % 32);
    *out = toItems(*last);
    return version;
}

bool FuzzMapHost::readDownload() { return (in_.next<uint8_t>() & 1) != 0; }

bool FuzzMapHost::downloadPropertyList() { return readDownload(); }

bool FuzzMapHost::downloadPropertyData(int32_t /*propertyId*/) { return readDownload(); }

bool FuzzMapHost::downloadBuildingData(int32_t /*buildingId*/) { return readDownload(); }

bool FuzzMapHost::downloadBuildingCalibrationHexs(int32_t /*buildingId*/) { return readDownload(); }

}  // namespace VelnoraCpp::fuzz
