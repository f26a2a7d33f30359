// Writes the seed corpus of the map_data_load fuzz target into the directory named on the command line:
// scripts of operations over the standard venue's real messages (tests/support's venue builder), each with
// the replies that the engine's calls take, in the order the engine asks for them. Run by hand when the
// input layout (MapDataLoadInput.h, FuzzMapHost.h) or the venue changes:
//   build/dev/fuzz/map_data_load_seeds fuzz/corpus/map_data_load
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "fuzz/FuzzMapHost.h"
#include "fuzz/MapDataLoadInput.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using namespace VelnoraCpp::fuzz::map_data_load;
using VelnoraCpp::fuzz::FuzzMapHost;
using Items = HashMap<int32_t, ByteArray>;

// An input being written: operations and the replies they cause.
class Script {
  public:
    Script& op(Operation operation, int32_t id) {
        byte(operation);
        const auto* found = std::find(std::begin(kIds), std::end(kIds), id);
        byte(static_cast<uint8_t>(found - std::begin(kIds)));
        return *this;
    }
    Script& download(bool succeeds) { return byte(succeeds ? 1 : 0); }
    Script& list(const std::vector<std::string>& texts) {
        byte(static_cast<uint8_t>(texts.size()));
        for (const std::string& text : texts) record(text, 2);
        return *this;
    }
    Script& sameList() { return byte(FuzzMapHost::kSameAsLastRead); }
    // The items of `items` whose codes are among `codes`, in code order.
    Script& items(int8_t version, const Items& items, std::span<const int32_t> codes) {
        std::vector<std::pair<uint8_t, std::string>> encoded;
        for (size_t selector = 0; selector < codes.size(); ++selector) {
            const std::shared_ptr<ByteArray> bytes = items.get(codes[selector]);
            if (bytes == nullptr) continue;
            const std::vector<char> chars = bytes->getCharArray();
            encoded.emplace_back(static_cast<uint8_t>(selector), std::string(chars.begin(), chars.end()));
        }
        return rawItems(version, encoded);
    }
    // Items given as (selector, bytes); a selector with the high bit set is a null item.
    Script& rawItems(int8_t version, const std::vector<std::pair<uint8_t, std::string>>& encoded) {
        byte(static_cast<uint8_t>(encoded.size()));
        byte(static_cast<uint8_t>(version));
        for (const auto& [selector, payload] : encoded) {
            byte(selector);
            if ((selector & 0x80) == 0) record(payload, 3);
        }
        return *this;
    }
    Script& sameItems(int8_t version) {
        byte(FuzzMapHost::kSameAsLastRead);
        return byte(static_cast<uint8_t>(version));
    }
    Script& nothingStored() { return byte(FuzzMapHost::kNothingStored); }

    const std::string& bytes() const { return bytes_; }

  private:
    Script& byte(uint8_t value) {
        bytes_.push_back(static_cast<char>(value));
        return *this;
    }
    void record(const std::string& payload, int lengthBytes) {
        for (int i = 0; i < lengthBytes; ++i) byte(static_cast<uint8_t>((payload.size() >> (8 * i)) & 0xff));
        bytes_ += payload;
    }

    std::string bytes_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    using TestSupport::StandardVenue;
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    const std::string description = venue->descriptionJson();
    const Items property = venue->propertyItems();
    const Items building1 = venue->buildingItems(StandardVenue::kBuilding1);
    const Items building2 = venue->buildingItems(StandardVenue::kBuilding2);
    // The buildings without their two hex grids (three quarters of their bytes), for the seeds whose
    // parts do not need them.
    const auto withoutGrids = [](Items items) {
        items.remove(1301);
        items.remove(1203);
        return items;
    };
    const Items building1WithoutGrids = withoutGrids(building1);
    const Items building2WithoutGrids = withoutGrids(building2);
    const auto propertyCodes = std::span<const int32_t>(FuzzMapHost::kPropertyCodes);
    const auto buildingCodes = std::span<const int32_t>(FuzzMapHost::kBuildingCodes);

    // The description list downloaded (the download's store read, then the load's own), and the
    // property data downloaded and read.
    const auto listAndProperty = [&](int8_t version) {
        Script script;
        script.op(kListDescriptions, 1).download(true).list({description}).sameList();
        script.op(kLoadProperty, 1).download(true).items(version, property, propertyCodes);
        return script;
    };

    std::vector<std::pair<std::string, Script>> seeds;
    {
        // The display part downloaded, the positioning part merged from the store; a floor look-up whose
        // description-list look-up reads the store again.
        Script script = listAndProperty(3);
        script.op(kLoadDisplay, 2).download(true).items(3, building2, buildingCodes);
        script.op(kLoadPositioning, 2).sameItems(3);
        script.op(kLookUp, 20).sameList();
        script.op(kReadHeld, 1);
        seeds.emplace_back("display_then_positioning_merged", script);
    }
    {
        // The store holds a newer building than the held display part: it replaces the held one.
        Script script = listAndProperty(3);
        script.op(kLoadDisplay, 2).download(true).items(2, building2, buildingCodes);
        script.op(kLoadPositioning, 2).sameItems(3);
        script.op(kReadHeld, 1);
        seeds.emplace_back("positioning_of_a_newer_version", script);
    }
    {
        // Detection and calibration parts merged into the display part.
        Script script = listAndProperty(3);
        script.op(kLoadDisplay, 2).download(true).items(3, building2WithoutGrids, buildingCodes);
        script.op(kLoadDetection, 2).sameItems(3);
        script.op(kLoadCalibration, 2).sameItems(3);
        script.op(kReadHeld, 1);
        seeds.emplace_back("detection_and_calibration_merged", script);
    }
    {
        // The calibration part merged, then refreshed from the store (which replaces the building).
        Script script;
        script.op(kListDescriptions, 1).download(true).list({description}).sameList();
        script.op(kLoadDisplay, 2).download(true).items(3, building2WithoutGrids, buildingCodes);
        script.op(kLoadCalibration, 2).sameItems(3);
        script.op(kRefreshCalibration, 2).sameItems(3);
        script.op(kReadHeld, 1);
        seeds.emplace_back("calibration_refreshed", script);
    }
    {
        // Refreshes from the store, then unloads that keep the current building until it is no longer
        // current.
        Script script = listAndProperty(3);
        script.op(kLoadDisplay, 2).download(true).items(3, building2WithoutGrids, buildingCodes);
        script.op(kRefreshBuilding, 2).sameItems(3);
        script.op(kRefreshProperty, 1).sameItems(3);
        script.op(kSetCurrentBuilding, 2);
        script.op(kUnloadProperty, 1);
        script.op(kReadHeld, 1);
        script.op(kUnloadBuilding, 2);
        script.op(kSetCurrentBuilding, -1);
        script.op(kUnloadBuilding, 2);
        script.op(kUnloadPositioning, 2);
        script.op(kReadHeld, 1);
        seeds.emplace_back("refresh_and_unload", script);
    }
    {
        // Every download fails and the store replies: building 1's display part (its hex grids, which
        // only the positioning part reads, are left to the seeds of building 2); a floor look-up retries
        // the list download.
        Script script;
        script.op(kListDescriptions, 1).download(false).list({description});
        script.op(kLoadProperty, 1).download(false).items(5, property, propertyCodes);
        script.op(kLoadDisplay, 1).download(false).items(3, building1WithoutGrids, buildingCodes);
        script.op(kReadHeld, 1);
        script.op(kLookUp, 11).download(false).sameList();
        seeds.emplace_back("downloads_fail_store_answers", script);
    }
    {
        // The display part's description, after a look-up of an unknown property id has reloaded the
        // description list while no property data holds the old one.
        Script script;
        script.op(kListDescriptions, 1).download(true).list({description}).sameList();
        script.op(kLoadDisplay, 2).download(true).items(3, building2WithoutGrids, buildingCodes);
        script.op(kLookUp, 20).sameList();
        script.op(kReadHeld, 1);
        seeds.emplace_back("display_part_after_a_list_reload", script);
    }
    {
        // Broken answers: a text that is not JSON beside the description, property items cut short and
        // null, refused identifiers, a store without a building, an empty list.
        Script script;
        script.op(kListDescriptions, 1).download(true).list({"{\"propertyId\":", description}).sameList();
        script.op(kLoadProperty, 1)
            .download(true)
            .rawItems(3, {{0, std::string("\x0a\x05\x08", 3)}, {0x80 | 4, ""}, {6, "\xff\xff"}})
            .nothingStored();
        script.op(kLoadDisplay, -1);
        script.op(kLoadPositioning, 0);
        script.op(kLoadDisplay, 0).nothingStored();
        script.op(kDescription, 42).list({}).sameList();
        script.op(kUnloadPositioning, 1);
        script.op(kReadHeld, 1);
        seeds.emplace_back("broken_answers", script);
    }

    for (const auto& [name, script] : seeds) {
        const std::string path = std::string(argv[1]) + "/" + name;
        std::ofstream file(path, std::ios::binary);
        file.write(script.bytes().data(), static_cast<std::streamsize>(script.bytes().size()));
        if (!file.good()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", path.c_str(), script.bytes().size());
    }
    return 0;
}
