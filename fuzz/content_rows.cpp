// Rows read back from the content store become content records. The rows here have any shape: any
// integers, language codes that are empty, the device's, "en" or another, texts that are absent, empty
// or long (keywords with many commas), sets of any size. Building the property (with its buildings and
// floors) and a store must not crash, and what the records promise must hold: every building is reachable
// by its building id and its entity id, a floor belongs to its building, the keywords rejoin to the
// chosen text, and the icon address is the base and the image joined.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/PlatformLocale.h"
#include "sdk/content/CMSPropertyInfo.h"
#include "sdk/content/CMSStoreInfo.h"
#include "sdk/persistence/PropertyDO.h"
#include "sdk/persistence/StoreDO.h"

namespace {

using namespace Velnora;
using VelnoraCpp::fuzz::FuzzInput;

// Each read advances the one shared input, so the order of the calls is the input's layout: a read
// added or moved in any row method changes what the bytes after it mean, including those of saved
// inputs.
class RowReader {
  public:
    explicit RowReader(FuzzInput& input) : input_(input) {}

    int32_t integer() { return input_.next<int32_t>(); }
    std::string code() {
        static const char* const kCodes[] = {"", "en", "fr", "de"};
        return kCodes[input_.selector(4)];
    }
    // Absent, empty, or up to 255 bytes (up to 65535 for a long text).
    std::optional<std::string> text(bool mayBeLong = false) {
        // Choices 2 and 3 both land in the default case, so half of the selector's values give a
        // text with bytes of its own. Those bytes may hold anything, commas and zero bytes
        // included.
        switch (input_.selector(4)) {
            case 0:
                return std::nullopt;
            case 1:
                return std::string();
            default: {
                const auto bytes = input_.nextRecord(mayBeLong ? 2 : 1);
                return std::string(bytes.begin(), bytes.end());
            }
        }
    }
    // For fields that are not optional: absent and empty both become "".
    std::string plainText() { return text().value_or(std::string()); }
    std::optional<bool> flag() {
        // Three states from one selector: 0 is absent, 1 is true, 2 is false.
        const uint8_t value = input_.selector(3);
        return value == 0 ? std::nullopt : std::optional<bool>(value == 1);
    }
    template <class T>
    std::optional<T> number() {
        // An absent number takes only its selector; the bytes of the value are read only when it
        // is present.
        return input_.selector(2) == 0 ? std::nullopt : std::optional<T>(input_.next<T>());
    }
    // The bound is inclusive, so count(4) gives 0 to 4. It must stay below 255, because 255 + 1
    // becomes 0 in the cast.
    size_t count(uint8_t most) { return input_.selector(static_cast<uint8_t>(most + 1)); }
    bool done() const { return input_.done(); }

    // Braces evaluate their items from left to right, so the six integers are taken in field
    // order. Arguments of a plain function call would have no fixed order, and the same input
    // could then give different rows.
    OpeningPeriodDO period() { return {integer(), integer(), integer(), integer(), integer(), integer()}; }
    LabelStyleDO style() {
        LabelStyleDO style;
        style.textStyleLocationSet = flag();
        style.textStyleLocationX = number<double>();
        style.textStyleLocationY = number<double>();
        style.textStyleRotation = number<float>();
        style.iconStyleLocationSet = flag();
        style.iconStyleLocationX = number<double>();
        style.iconStyleLocationY = number<double>();
        style.iconStyleRotationSet = flag();
        style.iconStyleRotation = number<float>();
        style.iconStyleSize = number<float>();
        style.styleUseIcon = flag();
        style.styleUseText = flag();
        style.mobileSettingFreeRotation = flag();
        return style;
    }

    BuildingDO building() {
        BuildingDO row;
        row.syncId = text();
        row.imageBaseUrl = text();
        row.propertyId = integer();
        row.buildingId = integer();
        row.floorId = integer();
        row.entityId = integer();
        row.phoneNumber = text();
        row.timeZoneName = text();
        row.timeZoneOffset = number<int32_t>();
        // The count is read once, before the first element. The done() test ends the list early
        // when the input runs out, so a count of 4 on a short input can leave fewer elements.
        for (size_t i = count(4); i > 0 && !done(); --i) {
            BuildingLanguageDO language{code(), text(), text(), text(), text(), text(true),
                                        text(), text(), text(), text(), text(), style()};
            row.languages.push_back(std::move(language));
        }
        for (size_t i = count(4); i > 0 && !done(); --i)
            row.subcategories.push_back({code(), plainText(), plainText()});
        // The cast keeps the low 16 bits of a four-byte read, so 65537 becomes 1.
        for (size_t i = count(6); i > 0 && !done(); --i)
            row.coverImages.push_back({static_cast<int16_t>(integer()), text(), code()});
        for (size_t i = count(6); i > 0 && !done(); --i) {
            LevelDO level;
            level.floorId = integer();
            level.floorNumber = integer();
            // Read independently of the row's own building id, so a level may name a different
            // building than the one it is listed under.
            level.buildingId = integer();
            for (size_t j = count(3); j > 0 && !done(); --j)
                level.levelLanguages.push_back({code(), text(), text()});
            row.levels.push_back(std::move(level));
        }
        for (size_t i = count(8); i > 0 && !done(); --i) row.openingHours.push_back(period());
        return row;
    }

    PropertyDO property() {
        PropertyDO row;
        row.propertyId = integer();
        row.entityId = integer();
        row.syncId = text();
        row.buildingId = integer();
        row.floorId = integer();
        row.imageBaseUrl = text();
        row.addressStreet = text();
        row.addressCity = text();
        row.addressProvince = text();
        row.addressPostal = text();
        row.addressCountry = text();
        row.timeZoneName = text();
        row.timeZoneOffset = number<int32_t>();
        // The second field is absent in every language row made here; the input cannot set it.
        for (size_t i = count(4); i > 0 && !done(); --i)
            row.propertyLanguages.push_back({code(), std::nullopt, text(), text(), text(), text(), text()});
        for (size_t i = count(6); i > 0 && !done(); --i) row.coverImages.push_back({plainText(), code()});
        for (size_t i = count(8); i > 0 && !done(); --i) row.workingPeriods.push_back(period());
        for (size_t i = count(4); i > 0 && !done(); --i) {
            MapIconsDO icon;
            icon.iconId = plainText();
            icon.imageBaseUrl = text();
            icon.childIconId = text();
            icon.type = text();
            icon.entityType = integer();
            icon.subEntityType = integer();
            icon.size = input_.next<float>();
            row.mapIcons.push_back(std::move(icon));
        }
        // Nothing makes the building or entity ids distinct, so up to four buildings may share
        // one. The checks on the finished property have to allow for that.
        for (size_t i = count(4); i > 0 && !done(); --i) row.buildings.push_back(building());
        return row;
    }

    StoreDO store() {
        StoreDO row;
        row.propertyId = integer();
        row.buildingId = integer();
        row.floorId = integer();
        row.entityId = integer();
        row.syncId = text();
        row.imageBaseUrl = text();
        row.englishName = text();
        for (size_t i = count(4); i > 0 && !done(); --i)
            row.languages.push_back({code(), text(), text(), text(), text(), style()});
        for (size_t i = count(3); i > 0 && !done(); --i)
            row.subcategories.push_back({code(), text(), text()});
        return row;
    }

  private:
    FuzzInput& input_;
};

// Reverses a split at commas: "a", "" and "b" give "a,,b". An empty list and a single empty word
// both give "".
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) text += (i ? "," : "") + words[i];
    return text;
}

// An absent part counts as an empty one. Base "a/" with icon "b.png" must give "a/b.png", while
// base "a/" without an icon must give no address at all.
void checkRecord(const CMSEntityInfo& record) {
    const auto url = record.iconImageUrl();
    const auto base = record.imageBaseUrl().value_or("");
    const auto icon = record.iconImage().value_or("");
    if (url.has_value() != (!base.empty() && !icon.empty())) std::abort();
    if (url && *url != base + icon) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    static const char* const kLocales[] = {"fr_FR", "en_US", "de_DE", ""};
    // The identifier is process-wide, so it is set before any record is built and stays the same
    // through all the checks.
    PlatformLocale::setCurrentIdentifier(std::string(kLocales[input.selector(4)]));
    RowReader rows(input);
    const PropertyDO propertyRow = rows.property();
    const StoreDO storeRow = rows.store();

    const CMSPropertyInfo property(propertyRow);
    checkRecord(property);
    if (property.addressStreet() != propertyRow.addressStreet.value_or("")) std::abort();
    const auto byId = property.buildingInfoMap();
    const auto byEntity = property.buildingEntityMap();
    // Rows that share an id fall together, so a map may be smaller than the row list but never
    // larger: ids 5, 5 and 9 leave two entries.
    if (byId.size() > propertyRow.buildings.size() || byEntity.size() > propertyRow.buildings.size())
        std::abort();
    for (const auto& [buildingId, building] : byId) {
        checkRecord(*building);
        if (building->buildingId() != buildingId) std::abort();
        if (building->keywords().empty()) std::abort();  // "" splits to one empty keyword
        for (const auto& [floorId, floor] : building->floorInfoMap()) {
            // The floor must carry the id of the building that holds it, even when its level row
            // named another. Its property id is compared with the building's, since a building row
            // has a property id of its own that may differ from the enclosing property's.
            if (floor.floorId != floorId || floor.buildingId != buildingId ||
                floor.propertyId != building->propertyId())
                std::abort();
        }
        const auto hours = building->dailyHours();
        if (hours && hours->empty()) std::abort();  // no periods is absent, never empty
    }
    for (const auto& [entityId, building] : byEntity) {
        if (building->entityId() != entityId) std::abort();
    }
    // The last building with its id is the one kept; its keywords rejoin to one of its rows' texts.
    const BuildingDO* last = propertyRow.buildings.empty() ? nullptr : &propertyRow.buildings.back();
    // The final row is the last one with its id whatever duplicates come before it, so the lookup
    // has to find a record made from it.
    if (last) {
        const auto building = property.getBuildingInfo(last->buildingId);
        if (!building) std::abort();
        const auto words = building->keywords();
        bool matched = false;
        // The match may be with any language row, as the check does not work out which language
        // the locale selects. Absent keywords count as "".
        for (const BuildingLanguageDO& language : last->languages)
            matched = matched || joined(words) == language.keywords.value_or("");
        // One empty keyword is also accepted without a match, which covers a building with no
        // language rows.
        if (!matched && !(words.size() == 1 && words[0].empty())) std::abort();
    }

    const CMSStoreInfo store(storeRow);
    checkRecord(store);
    if (store.entityId() != storeRow.entityId || store.syncId() != storeRow.syncId.value_or("")) std::abort();
    // Cleared so that the next input in the same process does not inherit this locale. The failed
    // checks above abort, so every run that returns passes here.
    PlatformLocale::setCurrentIdentifier(std::nullopt);
    return 0;
}
