// The host side of the map-data manager's loads, driven by a fuzzer's input: a map-data store and a server
// whose every reply is read from the front of the input, in the order in which the engine asks. The
// engine calls the host synchronously (the property-list download and its store read run on the network
// manager's queue while the asking thread waits), so the reads never overlap and one input always gives
// the same replies.
//
// Answers, each taken from the input when the engine asks (bytes past the end read as zero):
//  - a download (list, property, building, calibration hexagons): one byte; an odd byte is a success;
//  - the description list: one byte; 0xff gives the texts of the last list read again (none before the
//    first), any other byte b gives b % 4 texts, each a record with two length bytes (FuzzInput);
//  - one description: a record with two length bytes;
//  - a property's or a building's items: one byte; 0xfe finds nothing stored (version -1, no items); 0xff
//    gives the items of the last read of the same kind again; any other byte b gives b % 32 items as
//    readItemViews reads them, with three length bytes, among kPropertyCodes or kBuildingCodes. Except after
//    0xfe, one signed version byte follows the selector byte.
// At most `itemReads` reads hand over items; later ones find nothing without reading the input, so that
// an input that loads a building again and again stays quick.
//
// Not thread-safe: the engine's calls must not overlap (see above).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/swig-bridge/BuildingDataType.h"
#include "engine/swig-bridge/DatabaseCallback.h"
#include "engine/swig-bridge/NetworkCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "fuzz/FuzzInput.h"

namespace VelnoraCpp::fuzz {

class FuzzMapHost : public DatabaseCallback, public NetworkCallback {
  public:
    // The data-type codes of a property's items, and an unknown one (300).
    static constexpr int32_t kPropertyCodes[] = {120, 200, 400, 500, 600, 700, 1100, 300};
    // The data-type codes of a building's items, an unknown one (7) and one that no part reads (150).
    static constexpr int32_t kBuildingCodes[] = {1301, 1203, 1900, 1700, 301, 800, 900, 1400, 1500,
                                                 1600, 1800, 2500, 480,  50,  200, 600, 7,    150};
    // The selector bytes of an item read (see the file comment).
    static constexpr uint8_t kNothingStored = 0xfe;
    static constexpr uint8_t kSameAsLastRead = 0xff;

    // A host that reads its replies from `in` (which must outlive it); at most `itemReads` store reads
    // hand over items.
    FuzzMapHost(FuzzInput& in, int itemReads);

    // ---- DatabaseCallback
    void populatePropertyInfoJsonList(std::vector<std::string>& out) override;
    std::string getPropertyInfoJson(int32_t propertyId) override;
    int32_t getPropertyData(int32_t propertyId, HashMap<int32_t, ByteArray>* out) override;
    int32_t getBuildingData(int32_t buildingId, BuildingDataType part,
                            HashMap<int32_t, ByteArray>* out) override;

    // ---- NetworkCallback
    bool downloadPropertyList() override;
    bool downloadPropertyData(int32_t propertyId) override;
    bool downloadBuildingData(int32_t buildingId) override;
    bool downloadBuildingCalibrationHexs(int32_t buildingId) override;

  private:
    // One read of a property's or a building's items among `codes`; `last` holds the items of the last
    // read of that kind and is replaced by these. Every read hands over new byte arrays, as a store does.
    int32_t readItems(std::span<const int32_t> codes, std::vector<ItemView>* last,
                      HashMap<int32_t, ByteArray>* out);
    bool readDownload();

    FuzzInput& in_;
    int itemReadsLeft_;
    std::vector<std::string> lastList_;
    std::vector<ItemView> lastPropertyItems_;
    std::vector<ItemView> lastBuildingItems_;
};

}  // namespace VelnoraCpp::fuzz
