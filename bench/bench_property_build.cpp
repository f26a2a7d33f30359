// A property's content record built from its stored rows: 30 buildings, each with texts in three
// languages, ten levels named in three languages, cover images and a week of opening hours. Ours builds
// the property record with its building and floor records; the reference copies the same chosen texts
// into plain vectors, which is the least any build must do.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMSPropertyInfo.h"
#include "sdk/persistence/PropertyDO.h"

namespace {

using namespace Velnora;

// Both benchmarks read the same rows from venue(), built once before their timed loops. Ours
// learns the language from the process's locale, while the reference is handed a language code, so
// the two must name the same language for the times to be comparable.
constexpr int kBuildings = 30;
constexpr int kLevels = 10;
// The benchmarks choose "fr", the middle entry, so a search by language has to pass over the
// German row before it finds its match.
const char* const kLanguages[] = {"de", "fr", "en"};

std::vector<OpeningPeriodDO> week() {
    std::vector<OpeningPeriodDO> periods;
    for (int day = 0; day < 7; ++day) periods.push_back({day, 9, 0, day, 21, 30});
    return periods;
}

PropertyDO venue() {
    PropertyDO property;
    property.propertyId = 7;
    property.entityId = 70;
    property.syncId = "sync-7";
    property.imageBaseUrl = "https://images.example/venue/";
    property.workingPeriods = week();
    for (const char* code : kLanguages) {
        property.propertyLanguages.push_back({code, 7, std::string("Venue ") + code, "V", "A shopping venue",
                                              "venue.png", "https://v.example"});
        // Rows of one language stand together, five for each code, so a reader has to filter all
        // 15 to get the covers of one language.
        for (int image = 0; image < 5; ++image)
            property.coverImages.push_back({std::string("cover-") + code + std::to_string(image), code});
    }
    for (int b = 0; b < kBuildings; ++b) {
        BuildingDO building;
        building.propertyId = 7;
        building.buildingId = b;
        building.entityId = 1000 + b;
        building.syncId = "sync-b" + std::to_string(b);
        building.imageBaseUrl = "https://images.example/building/";
        building.phoneNumber = "+1 555 0100";
        building.openingHours = week();
        for (const char* code : kLanguages) {
            BuildingLanguageDO row;
            row.languageCode = code;
            row.longName = "Building " + std::to_string(b) + " " + code;
            row.shortName = "B" + std::to_string(b);
            row.iconImage = "icon-" + std::to_string(b) + ".png";
            row.iconLight = "light.png";
            row.iconDark = "dark.png";
            // Thirty buildings share five category ids, six buildings to each: 2, 7, 12, 17, 22
            // and 27 all get "c2".
            row.categoryId = "c" + std::to_string(b % 5);
            row.categoryName = "Shops";
            row.keywords = "shopping,food,parking,cinema";
            row.descriptionText = "A building of the venue with shops on every floor";
            row.website = "https://b.example";
            building.languages.push_back(row);
            building.subcategories.push_back({code, "s1", "Fashion"});
            building.subcategories.push_back({code, "s2", "Food court"});
            // The image numbers fall from 5 to 1, so the stored order is not the ascending one.
            // The reference copies the rows as they stand and does no sorting.
            for (int16_t image = 5; image > 0; --image)
                building.coverImages.push_back({image, "cover-" + std::to_string(image), code});
        }
        for (int l = 0; l < kLevels; ++l) {
            LevelDO level;
            // Ids stay unique across buildings as long as kLevels is at most 100: level 4 of
            // building 3 gets 304.
            level.floorId = b * 100 + l;
            level.floorNumber = l;
            level.buildingId = b;
            for (const char* code : kLanguages)
                level.levelLanguages.push_back({code, "Level " + std::to_string(l), "L" + std::to_string(l)});
            building.levels.push_back(std::move(level));
        }
        property.buildings.push_back(std::move(building));
    }
    return property;
}

// The chosen rows' texts, copied into plain vectors.
struct Copied {
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> keywords;
    std::vector<int64_t> numbers;
};

// Returns the first row whose code matches exactly, or null if there is none; "fr_FR" would not
// find "fr". The pointer refers into the caller's vector and holds only while that vector is
// unchanged.
template <class Row>
const Row* pick(const std::vector<Row>& rows, const std::string& code) {
    for (const Row& row : rows) {
        if (row.languageCode == code) return &row;
    }
    return nullptr;
}

// For "fr" the property gives 3 texts and 5 covers, and each building 1 sync id, 5 texts, 2
// subcategories, 5 covers and 20 level names. That makes 8 + 30 * 33 = 998 texts, with 7 + 30 * 17
// = 517 numbers.
Copied copyTexts(const PropertyDO& property, const std::string& code) {
    Copied out;
    if (const auto* row = pick(property.propertyLanguages, code)) {
        // A missing text still adds an empty string, so the number of entries depends on the rows
        // found and not on which of their fields are filled.
        out.texts.push_back(row->longName.value_or(""));
        out.texts.push_back(row->shortName.value_or(""));
        out.texts.push_back(row->descriptionText.value_or(""));
    }
    for (const auto& cover : property.coverImages) {
        if (cover.languageCode == code) out.texts.push_back(cover.imageId);
    }
    for (const auto& period : property.workingPeriods) out.numbers.push_back(period.openingHour);
    for (const BuildingDO& building : property.buildings) {
        out.texts.push_back(building.syncId.value_or(""));
        if (const auto* row = pick(building.languages, code)) {
            out.texts.push_back(row->longName.value_or(""));
            out.texts.push_back(row->shortName.value_or(""));
            out.texts.push_back(row->iconImage.value_or(""));
            out.texts.push_back(row->categoryName.value_or(""));
            out.texts.push_back(row->descriptionText.value_or(""));
            // Starting with one empty word lets each comma simply open the next: the four keywords
            // of venue() give four words, "a,,b" would give an empty one in the middle, and an
            // empty text gives one empty word.
            std::vector<std::string> words(1);
            for (const char c : row->keywords.value_or("")) {
                if (c == ',')
                    words.emplace_back();
                else
                    words.back() += c;
            }
            out.keywords.push_back(std::move(words));
        }
        for (const auto& sub : building.subcategories) {
            if (sub.languageCode == code) out.texts.push_back(sub.nameString);
        }
        for (const auto& cover : building.coverImages) {
            if (cover.languageCode == code) out.texts.push_back(cover.imageId.value_or(""));
        }
        for (const auto& period : building.openingHours) out.numbers.push_back(period.closingHour);
        for (const LevelDO& level : building.levels) {
            // A level without names in the language adds neither texts nor its number.
            if (const auto* names = pick(level.levelLanguages, code)) {
                out.texts.push_back(names->longName.value_or(""));
                out.texts.push_back(names->shortName.value_or(""));
                out.numbers.push_back(level.floorNumber);
            }
        }
    }
    return out;
}

void PropertyBuild_Ours(benchmark::State& state) {
    // The record's constructor is given only the rows, so the language has to be set before the
    // loop.
    PlatformLocale::setCurrentIdentifier(std::string("fr_FR"));
    const PropertyDO property = venue();
    for (auto _ : state) {
        // The record is destroyed at the end of each pass, so its release is timed along with its
        // construction, as it is for the reference's result.
        CMSPropertyInfo record(property);
        benchmark::DoNotOptimize(record);
    }
    // The identifier is process-wide state; clearing it keeps the French setting from reaching
    // benchmarks that run later.
    PlatformLocale::setCurrentIdentifier(std::nullopt);
}
BENCHMARK(PropertyBuild_Ours)->Unit(benchmark::kMicrosecond);

void PropertyBuild_RefPlainVectors(benchmark::State& state) {
    const PropertyDO property = venue();
    // Has to stay the language part of the identifier set in PropertyBuild_Ours, or the two would
    // handle different texts.
    const std::string code = "fr";
    for (auto _ : state) benchmark::DoNotOptimize(copyTexts(property, code));
}
BENCHMARK(PropertyBuild_RefPlainVectors)->Unit(benchmark::kMicrosecond);

}  // namespace
