// The object-backed content records: what each takes from its stored row, in which language, and what it
// keeps once the content store lets go of the row. The device language is French unless a test says
// otherwise, so that a current-language row and an "en" row can be told apart.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMS.h"
#include "tests/sdk/content/ContentFixture.h"

namespace Velnora {
namespace {

using CMS::BuildingInfo;
using CMS::EntityInfo;
using CMS::PropertyInfo;
using CMS::StoreInfo;
using Location = EntityInfo::Location;

// Each test fills a stored row by hand and builds a record from it, so no database is needed to
// see what the record takes over.
class CMSObjectBackedTest : public ContentFixture {
  protected:
    void SetUp() override {
        ContentFixture::SetUp();
        PlatformLocale::setCurrentIdentifier("fr_FR");
    }
};

// Description and website are always filled in, which lets a test show that a property record does
// not take them over.
PropertyLanguageDO propertyLanguage(std::string code, std::string longName, std::string shortName,
                                    std::string iconImage) {
    PropertyLanguageDO row;
    row.languageCode = std::move(code);
    row.longName = std::move(longName);
    row.shortName = std::move(shortName);
    row.iconImage = std::move(iconImage);
    row.descriptionText = "description";
    row.website = "https://example.invalid";
    return row;
}

// The names are optional so that a row can exist for a language and still lack names, which is a
// different case from having no row.
LevelLanguageDO levelLanguage(std::string code, std::optional<std::string> longName,
                              std::optional<std::string> shortName) {
    return LevelLanguageDO{std::move(code), std::move(longName), std::move(shortName)};
}

// Each text is the name plus a suffix of its own, such as "Salle long" and "Salle icon", so a
// value read from the wrong field shows up at once.
BuildingLanguageDO buildingLanguage(std::string code, std::string name) {
    BuildingLanguageDO row;
    row.languageCode = std::move(code);
    row.longName = name + " long";
    row.shortName = name + " short";
    row.iconImage = name + " icon";
    row.descriptionText = name + " text";
    row.website = name + " web";
    // True differs from both other outcomes, absent without a matching row and false without the
    // setting.
    row.style.mobileSettingFreeRotation = true;
    return row;
}

// Property 4, building 7 and floor 3 are fixed; only the entity id varies, as it is the key of a
// building's store map.
StoreDO storeRow(int32_t entityId) {
    StoreDO row;
    row.propertyId = 4;
    row.buildingId = 7;
    row.floorId = 3;
    row.entityId = entityId;
    return row;
}

// Drops order and duplicates, for results whose order the tests leave open.
std::set<std::string> asSet(const std::vector<std::string>& values) { return {values.begin(), values.end()}; }

// Counts the lines of `output` that contain `text`.
size_t countLines(const std::string& output, const std::string& text) {
    // Counts hits, which equals the number of lines as long as a line holds the text once. The
    // text must not be empty, or the search would not move forward.
    size_t count = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

// These are the values a record keeps wherever its row offers nothing, so later tests refer back
// to them.
TEST_F(CMSObjectBackedTest, ABareRecordHasIdsMinusOneIconSizeFiveAndNothingElse) {
    const EntityInfo record;
    EXPECT_EQ(record.propertyId(), -1);
    EXPECT_EQ(record.buildingId(), -1);
    EXPECT_EQ(record.floorId(), -1);
    EXPECT_EQ(record.entityId(), -1);
    EXPECT_EQ(record.syncId(), "");
    EXPECT_EQ(record.iconId(), "");
    // The one size that doesn't start at 0: an icon without any style is still drawn with a size
    // of 5.
    EXPECT_FLOAT_EQ(record.iconSize(), 5.0f);
    EXPECT_FLOAT_EQ(record.textRotation(), 0.0f);
    EXPECT_FALSE(record.imageBaseUrl() || record.longName() || record.shortName() ||
                 record.descriptionText() || record.website() || record.phoneNumber() ||
                 record.categoryName() || record.iconImage());
    // These are optionals, so the condition asks whether a value is present. A stored false would
    // fail here too.
    EXPECT_FALSE(record.useIcon() || record.useText() || record.freeRotation() || record.iconRotation());
    EXPECT_FALSE(record.iconLocation() || record.textLocation());
    EXPECT_TRUE(record.keywords().empty() && record.subCategories().empty() &&
                record.subCategoryNames().empty() && record.mapIcons().empty());
}

// Rows hold 32-bit ids and records 64-bit ones, so the sign has to survive the widening.
TEST_F(CMSObjectBackedTest, RowsGiveWidenedIdsAnEmptySyncIdWhenAbsentAndTheirImageBase) {
    // The smallest 32-bit number as entity id and the largest as property id cover both ends of
    // the range; a conversion through an unsigned type would turn the first into a large positive
    // id.
    auto row = std::make_shared<StoreDO>(storeRow(std::numeric_limits<int32_t>::min()));
    row->propertyId = std::numeric_limits<int32_t>::max();
    row->imageBaseUrl = "https://images.invalid/";
    const StoreInfo store(row);
    EXPECT_EQ(store.propertyId(), int64_t{std::numeric_limits<int32_t>::max()});
    EXPECT_EQ(store.entityId(), int64_t{std::numeric_limits<int32_t>::min()});
    EXPECT_EQ(store.buildingId(), 7);
    EXPECT_EQ(store.floorId(), 3);
    // A missing sync id reads as an empty string, whereas a missing image base further down stays
    // absent.
    EXPECT_EQ(store.syncId(), "");
    EXPECT_EQ(store.imageBaseUrl(), "https://images.invalid/");

    auto building = std::make_shared<BuildingDO>();
    building->syncId = "s-9";
    const BuildingInfo buildingInfo(building);
    EXPECT_EQ(buildingInfo.syncId(), "s-9");
    EXPECT_EQ(buildingInfo.imageBaseUrl(), std::nullopt);
}

// A null row is accepted and leaves the record at its bare values. Anything read from the row on
// demand, such as the hours, has to cope with null as well.
TEST_F(CMSObjectBackedTest, NullRowsGiveBareRecordsWithoutPeriods) {
    const PropertyInfo property(nullptr);
    const BuildingInfo building(nullptr);
    const StoreInfo store(nullptr);
    EXPECT_EQ(property.propertyId(), -1);
    EXPECT_EQ(property.propertyDO(), nullptr);
    EXPECT_TRUE(property.dailyHours().empty());
    EXPECT_TRUE(property.buildings().empty());
    EXPECT_EQ(building.entityId(), -1);
    EXPECT_TRUE(building.floorInfoMap().empty());
    EXPECT_FLOAT_EQ(store.iconSize(), 5.0f);
    EXPECT_EQ(store.longName(), std::nullopt);
}

// Properties differ from buildings and stores here: the device language plays no part, and the
// first language row supplies all the names.
TEST_F(CMSObjectBackedTest, PropertyNamesComeFromTheFirstLanguageRowWhateverItsLanguage) {
    auto row = std::make_shared<PropertyDO>();
    // The German row comes first, so it wins although the device is set to French and a French row
    // follows.
    row->propertyLanguages = {propertyLanguage("de", "Einkaufszentrum", "EKZ", "de-icon"),
                              propertyLanguage("fr", "Centre commercial", "CC", "fr-icon")};
    const PropertyInfo property(row);
    EXPECT_EQ(property.longName(), "Einkaufszentrum");
    EXPECT_EQ(property.shortName(), "EKZ");
    EXPECT_EQ(property.iconImage(), "de-icon");
    // The row does have a description and a website, so their absence shows that a property record
    // doesn't read them.
    EXPECT_EQ(property.descriptionText(), std::nullopt);
    EXPECT_EQ(property.website(), std::nullopt);

    // A name the first row lacks stays absent: the second row is never tried.
    row->propertyLanguages.front().shortName.reset();
    EXPECT_EQ(PropertyInfo(row).shortName(), std::nullopt);

    row->propertyLanguages.clear();
    const PropertyInfo withoutRows(row);
    EXPECT_EQ(withoutRows.longName(), std::nullopt);
    EXPECT_EQ(withoutRows.iconImage(), std::nullopt);
}

// Cover images follow the device language strictly: with only English rows the list is empty, not
// English.
TEST_F(CMSObjectBackedTest, PropertyCoverImagesAreTheCurrentLanguageOnesOnly) {
    struct Case {
        const char* name;
        std::vector<PropertyCoverImagesDO> rows;
        std::set<std::string> expected;
    };
    // The code must equal "fr" exactly, so "fr_CA" and an empty code both fail. An empty image id
    // is dropped even in the right language.
    const std::vector<Case> cases = {
        {"en only", {{"en-1", "en"}, {"en-2", "en"}}, {}},
        {"fr and en", {{"en-1", "en"}, {"fr-1", "fr"}, {"fr-2", "fr"}}, {"fr-1", "fr-2"}},
        {"a row without an image id", {{"", "fr"}, {"fr-1", "fr"}}, {"fr-1"}},
        {"a row without a language code", {{"none", ""}, {"fr-1", "fr"}}, {"fr-1"}},
        {"a region code is not the language", {{"ca", "fr_CA"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = std::make_shared<PropertyDO>();
        row->coverImages = c.rows;
        // Compared as a set, since the order of the images is not part of the rule.
        EXPECT_EQ(asSet(PropertyInfo(row).coverImages()), c.expected);
    }
}

// Two different image bases are set so that the test can tell which one ends up in the style.
TEST_F(CMSObjectBackedTest, MapIconsNeedAnIdKeepOneStylePerIdAndTakeThePropertyImageBase) {
    auto row = std::make_shared<PropertyDO>();
    row->imageBaseUrl = "https://property.invalid/";
    MapIconsDO cafe;
    cafe.iconId = "cafe";
    cafe.imageBaseUrl = "https://icon.invalid/";
    cafe.childIconId = "cup";
    cafe.type = "food";
    cafe.entityType = 2;
    cafe.subEntityType = 9;
    cafe.size = 1.5f;
    // Differs from the first style in its type only, which makes the type the mark of which row
    // was kept.
    MapIconsDO cafeAgain = cafe;
    cafeAgain.type = "drinks";
    MapIconsDO withoutId;
    withoutId.type = "nothing";
    MapIconsDO bare;
    bare.iconId = "bare";
    // Four rows give two styles: the one without an id is skipped, and the two for "cafe" share
    // one entry.
    row->mapIcons = {cafe, withoutId, cafeAgain, bare};

    const auto icons = PropertyInfo(row).mapIcons();
    ASSERT_EQ(icons.size(), 2u);
    ASSERT_EQ(icons.count(""), 0u);
    const auto& style = icons.at("cafe");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->iconId(), "cafe");
    // The base comes from the property; the icon row's own base is ignored.
    EXPECT_EQ(style->imageBaseUrl(), "https://property.invalid/");
    EXPECT_EQ(style->childIconId(), "cup");
    // Either type passes, so nothing should rely on which of two rows with the same id is kept.
    EXPECT_TRUE(style->type() == "food" || style->type() == "drinks");
    EXPECT_EQ(style->entityType(), 2);
    EXPECT_EQ(style->subEntityType(), 9);
    EXPECT_EQ(style->size(), 1.5f);
    const auto& plain = icons.at("bare");
    EXPECT_EQ(plain->childIconId(), std::nullopt);
    EXPECT_EQ(plain->type(), std::nullopt);
    // A missing size reads as 0, while the missing child icon and type stay absent.
    EXPECT_EQ(plain->size(), 0.0f);

    row->imageBaseUrl.reset();
    // Without a property base the style gets an empty string. The icon's own base is not used as a
    // substitute.
    EXPECT_EQ(PropertyInfo(row).mapIcons().at("cafe")->imageBaseUrl(), "");
}

// Unlike two rows with the same id, two styles added by hand have a fixed outcome: the later one
// stays.
TEST_F(CMSObjectBackedTest, AddDefaultIconStyleReplacesTheStyleOfTheSameIdAndIgnoresNull) {
    PropertyInfo property(std::make_shared<PropertyDO>());
    auto first = std::make_shared<CMSDefaultIconStyle>("cafe", "base");
    // Has the same id and base as the first, so only comparing pointers can tell which one is
    // held.
    auto second = std::make_shared<CMSDefaultIconStyle>("cafe", "base");
    property.addDefaultIconStyle(first);
    property.addDefaultIconStyle(second);
    property.addDefaultIconStyle(nullptr);
    ASSERT_EQ(property.mapIcons().size(), 1u);
    EXPECT_EQ(property.mapIcons().at("cafe"), second);
}

// The hours are the one part of a property record read from the row on each call, so they follow
// changes to the row and come as new objects.
TEST_F(CMSObjectBackedTest, DailyHoursAreNewPeriodsOnEveryReadAndNeverAllDay) {
    auto row = std::make_shared<PropertyDO>();
    // The numbers are opening day, hour and minute, then closing day, hour and minute: Monday 0:00
    // to Monday 23:59.
    row->workingPeriods = {{1, 0, 0, 1, 23, 59}};
    const PropertyInfo property(row);

    const auto first = property.dailyHours();
    ASSERT_EQ(first.size(), 1u);
    // The reference stays valid because the list it was taken from lives to the end of the test.
    const VLDailyBusinessHour& period = *first.front();
    EXPECT_EQ(period.dayOpens(), VLDayOfWeek::monday);
    EXPECT_EQ(period.hourOpens(), 0);
    EXPECT_EQ(period.minuteOpens(), 0);
    EXPECT_EQ(period.dayCloses(), VLDayOfWeek::monday);
    EXPECT_EQ(period.hourCloses(), 23);
    EXPECT_EQ(period.minuteCloses(), 59);
    // The period spans the whole day, yet the all-day mark stays 0: it is not worked out from the
    // times.
    EXPECT_EQ(period.allDay(), 0);

    const auto second = property.dailyHours();
    ASSERT_EQ(second.size(), 1u);
    // Two reads give two objects, so changing a period from one read can't affect the next.
    EXPECT_NE(first.front(), second.front());

    // The periods are read from the row, not copied at construction; any day number is taken.
    row->workingPeriods = {{5, 9, 30, 9, 17, 15}, {0, 0, 0, 6, 23, 59}};
    const auto changed = property.dailyHours();
    ASSERT_EQ(changed.size(), 2u);
    // Compared as a number because day 9 lies outside the seven days of a week; the row's value
    // passes through unchecked.
    EXPECT_EQ(static_cast<int64_t>(changed[0]->dayCloses()), 9);
    EXPECT_EQ(changed[0]->minuteCloses(), 15);
    EXPECT_EQ(changed[1]->allDay(), 0);

    row->workingPeriods.clear();
    EXPECT_TRUE(property.dailyHours().empty());
}

// Building records point at the rows inside the property's row instead of holding copies.
TEST_F(CMSObjectBackedTest, PropertyBuildingsFollowTheRowOrderAndReferToRowsInsideTheProperty) {
    auto row = std::make_shared<PropertyDO>();
    row->propertyId = 4;
    // Entity ids are ten times the building ids, 70 and 80, so a mix-up of the two would be
    // noticed.
    for (int32_t id : {7, 8}) {
        BuildingDO building;
        building.propertyId = 4;
        building.buildingId = id;
        building.entityId = id * 10;
        row->buildings.push_back(building);
    }
    const PropertyInfo property(row);
    const auto buildings = property.buildings();
    ASSERT_EQ(buildings.size(), 2u);
    EXPECT_EQ(buildings[0]->buildingId(), 7);
    EXPECT_EQ(buildings[1]->entityId(), 80);
    // The addresses must match. Since these are elements of a vector, the list has to be complete
    // before the records are built: adding to it later could move the rows and leave the records
    // pointing at old memory.
    EXPECT_EQ(buildings[0]->buildingDO().get(), &row->buildings[0]);
    EXPECT_EQ(buildings[1]->buildingDO().get(), &row->buildings[1]);
    // A building's reference does not keep the property row alive on its own: the references expire
    // together once the store lets go.
    EXPECT_EQ(row.use_count(), 1);
}

// Buildings take names only from the row in the device language. With none, all fields stay
// absent, even where an English row has them.
TEST_F(CMSObjectBackedTest, BuildingNamesComeFromTheCurrentLanguageRowOnly) {
    auto row = std::make_shared<BuildingDO>();
    row->languages = {buildingLanguage("en", "Hall")};
    const BuildingInfo englishOnly(row);
    EXPECT_EQ(englishOnly.longName(), std::nullopt);
    EXPECT_EQ(englishOnly.shortName(), std::nullopt);
    EXPECT_EQ(englishOnly.iconImage(), std::nullopt);
    // Absent although the English row says true, because that row is not read at all.
    EXPECT_EQ(englishOnly.freeRotation(), std::nullopt);
    EXPECT_EQ(englishOnly.descriptionText(), std::nullopt);
    EXPECT_EQ(englishOnly.website(), std::nullopt);

    row->languages.push_back(buildingLanguage("fr", "Salle"));
    row->languages.back().website.reset();
    const BuildingInfo french(row);
    EXPECT_EQ(french.longName(), "Salle long");
    EXPECT_EQ(french.shortName(), "Salle short");
    EXPECT_EQ(french.iconImage(), "Salle icon");
    EXPECT_EQ(french.descriptionText(), "Salle text");
    EXPECT_EQ(french.website(), std::nullopt);  // no "en" fallback for a single field either
    EXPECT_EQ(french.freeRotation(), true);

    row->languages.back().style.mobileSettingFreeRotation.reset();
    // Once a matching row exists, a missing setting reads as false instead of absent.
    EXPECT_EQ(BuildingInfo(row).freeRotation(), false);
}

// Levels are more lenient than buildings: they fall back to English, and finally to empty names.
// The floor itself is added in any case.
TEST_F(CMSObjectBackedTest, LevelsGiveFloorsNamedInTheCurrentLanguageElseEnglishElseEmpty) {
    struct Case {
        const char* name;
        std::vector<LevelLanguageDO> rows;
        std::string longName;
        std::string shortName;
    };
    // The row is chosen by language first and the names are read afterwards. A French row without
    // names therefore gives empty names, even with a complete English row beside it.
    const std::vector<Case> cases = {
        {"fr and en", {levelLanguage("en", "Ground", "G"), levelLanguage("fr", "Rez", "R")}, "Rez", "R"},
        {"en only", {levelLanguage("en", "Ground", "G")}, "Ground", "G"},
        {"de only", {levelLanguage("de", "Erdgeschoss", "E")}, "", ""},
        {"no language rows", {}, "", ""},
        {"fr without names does not take the en names",
         {levelLanguage("fr", std::nullopt, std::nullopt), levelLanguage("en", "Ground", "G")},
         "",
         ""},
        {"a row without a language code", {levelLanguage("", "Nowhere", "N")}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = std::make_shared<BuildingDO>();
        row->propertyId = 4;
        row->buildingId = 7;
        // The numbers are floor id 3, floor number -1 and building id 7. Here -1 is a real floor
        // number and must come through unchanged.
        row->levels = {LevelDO{3, -1, 7, c.rows}};
        const BuildingInfo building(row);
        ASSERT_EQ(building.floorInfoMap().size(), 1u);
        const auto floor = building.getFloorInfo(3);
        ASSERT_TRUE(floor.has_value());
        EXPECT_EQ(floor->propertyId, 4);
        EXPECT_EQ(floor->buildingId, 7);
        EXPECT_EQ(floor->floorId, 3);
        EXPECT_EQ(floor->floorNumber, -1);
        EXPECT_EQ(floor->longName, c.longName);
        EXPECT_EQ(floor->shortName, c.shortName);
        EXPECT_EQ(building.getFloorInfo(4), std::nullopt);
    }
}

// Floors are keyed by floor id, so a repeated id overwrites. Each add is still logged, including
// the one that is replaced.
TEST_F(CMSObjectBackedTest, TwoLevelsWithOneFloorIdKeepTheLastAndLogTwoLines) {
    auto row = std::make_shared<BuildingDO>();
    row->buildingId = 7;
    row->levels = {LevelDO{3, 0, 7, {levelLanguage("fr", "Ground", "G")}},
                   LevelDO{3, 1, 7, {levelLanguage("fr", "Upper", "U")}}};
    ::testing::internal::CaptureStdout();
    // Floors are added while the record is being constructed, so the capture has to be running
    // before this line.
    const BuildingInfo building(row);
    const std::string output = ::testing::internal::GetCapturedStdout();

    ASSERT_EQ(building.floorInfoMap().size(), 1u);
    EXPECT_EQ(building.getFloorInfo(3)->longName, "Upper");
    EXPECT_EQ(countLines(output, "|⛏|: Added floor 3 - Ground to 7 ["), 1u) << output;
    EXPECT_EQ(countLines(output, "|⛏|: Added floor 3 - Upper to 7 ["), 1u) << output;
    // The function name is printed once per add, which shows that both levels went through
    // addFloorInfo.
    EXPECT_EQ(countLines(output, "Function: addFloorInfo(floorInfo:)"), 2u) << output;
}

// The name comes from content and may hold percent signs. It has to reach the log as an argument;
// used as a format, "%s" and "%n" would be taken as conversions.
TEST_F(CMSObjectBackedTest, AFloorNameWithPercentSignsIsLoggedAsText) {
    BuildingInfo building(std::make_shared<BuildingDO>());
    ::testing::internal::CaptureStdout();
    building.addFloorInfo(CMSFloorInfo{4, 7, 2, "100%s %n", "", 0});
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLines(output, "Added floor 2 - 100%s %n to 7"), 1u) << output;
}

// Stores do not come from the building's row: the map is empty until stores are added, and entity
// ids are its keys.
TEST_F(CMSObjectBackedTest, TheStoreMapStartsEmptyAndKeepsTheLastStoreOfAnEntityId) {
    BuildingInfo building(std::make_shared<BuildingDO>());
    EXPECT_TRUE(building.storeEntities().empty());

    auto first = std::make_shared<StoreInfo>(std::make_shared<StoreDO>(storeRow(5)));
    auto second = std::make_shared<StoreInfo>(std::make_shared<StoreDO>(storeRow(5)));
    auto other = std::make_shared<StoreInfo>(std::make_shared<StoreDO>(storeRow(6)));
    // The null is skipped. Both "first" and "second" have entity id 5, so the later one in the
    // list remains.
    building.addStores({first, nullptr, other, second});
    auto stores = building.storeEntities();
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores.at(5), second);
    EXPECT_EQ(stores.at(6), other);

    // Adding a single store follows the same rule, so the earlier record can take its place back.
    building.addStoreDOInfo(first);
    EXPECT_EQ(building.storeEntities().at(5), first);
    EXPECT_EQ(stores.at(5), second);  // a map read earlier is a copy
}

// Stores have no English fallback either. Without a matching row even the style keeps its starting
// values.
TEST_F(CMSObjectBackedTest, AStoreWithoutACurrentLanguageRowKeepsItsValuesAtCreation) {
    auto row = std::make_shared<StoreDO>(storeRow(5));
    StoreLanguageDO english;
    english.languageCode = "en";
    english.longName = "Cafe";
    english.categoryName = "Food";
    // Size 2 and a true flag differ from the starting values, so a style read from the English row
    // by mistake would show.
    english.style.iconStyleSize = 2;
    english.style.styleUseIcon = true;
    row->languages = {english};

    // The first round has a row in the wrong language, the second has no rows at all; both must
    // look the same.
    for (bool withRows : {true, false}) {
        SCOPED_TRACE(withRows ? "an en row only" : "no language rows");
        if (!withRows) row->languages.clear();
        const StoreInfo store(row);
        EXPECT_FLOAT_EQ(store.iconSize(), 5.0f);
        EXPECT_FLOAT_EQ(store.textRotation(), 0.0f);
        EXPECT_FALSE(store.longName() || store.shortName() || store.iconImage() || store.categoryName());
        EXPECT_FALSE(store.useIcon() || store.useText() || store.freeRotation() || store.iconRotation());
        EXPECT_FALSE(store.iconLocation() || store.textLocation());
    }
}

// Names and style come from one and the same row. The English row comes first in the list, so
// picking by position would give "Cafe" instead of "Café".
TEST_F(CMSObjectBackedTest, AStoreTakesNamesAndStyleFromItsCurrentLanguageRow) {
    auto row = std::make_shared<StoreDO>(storeRow(5));
    StoreLanguageDO english;
    english.languageCode = "en";
    english.longName = "Cafe";
    StoreLanguageDO french;
    french.languageCode = "fr";
    french.longName = "Café";
    french.shortName = "Caf";
    french.iconImage = "cup";
    french.categoryName = "Restauration";
    french.style.styleUseIcon = true;
    // An explicit false has to arrive as false, not as absent.
    french.style.styleUseText = false;
    french.style.mobileSettingFreeRotation = true;
    french.style.iconStyleSize = 2.5f;
    french.style.iconStyleRotation = 30;
    french.style.iconStyleLocationX = 1.25;
    french.style.iconStyleLocationY = -2.5;
    french.style.textStyleRotation = 90;
    french.style.textStyleLocationX = 3.5;
    french.style.textStyleLocationY = 4.75;
    row->languages = {english, french};

    const StoreInfo store(row);
    EXPECT_EQ(store.longName(), "Café");
    EXPECT_EQ(store.shortName(), "Caf");
    EXPECT_EQ(store.iconImage(), "cup");
    EXPECT_EQ(store.categoryName(), "Restauration");
    EXPECT_EQ(store.useIcon(), true);
    EXPECT_EQ(store.useText(), false);
    EXPECT_EQ(store.freeRotation(), true);
    EXPECT_FLOAT_EQ(store.iconSize(), 2.5f);
    EXPECT_EQ(store.iconRotation(), 30.0f);
    // X and y are joined into one location, here 1.25 and -2.5; different numbers for icon and
    // text reveal a swap.
    EXPECT_EQ(store.iconLocation(), Location(1.25, -2.5));
    EXPECT_FLOAT_EQ(store.textRotation(), 90.0f);
    EXPECT_EQ(store.textLocation(), Location(3.5, 4.75));

    // Style values the row lacks read false and 0, present; an absent text stays absent.
    row->languages = {StoreLanguageDO{"fr", std::nullopt, "Caf", std::nullopt, std::nullopt, {}}};
    const StoreInfo sparse(row);
    EXPECT_EQ(sparse.longName(), std::nullopt);
    EXPECT_EQ(sparse.shortName(), "Caf");
    EXPECT_EQ(sparse.useIcon(), false);
    EXPECT_EQ(sparse.useText(), false);
    EXPECT_EQ(sparse.freeRotation(), false);
    // Size 0 rather than 5: the starting size applies only when no row matches. A matching row
    // without a size overwrites it with 0.
    EXPECT_FLOAT_EQ(sparse.iconSize(), 0.0f);
    EXPECT_EQ(sparse.iconRotation(), 0.0f);
    EXPECT_EQ(sparse.iconLocation(), Location(0, 0));
    EXPECT_EQ(sparse.textLocation(), Location(0, 0));
}

// Subcategories carry a language of their own in each row, apart from the store's language rows.
TEST_F(CMSObjectBackedTest, StoreSubcategoryNamesAreTheNamedCurrentLanguageOnes) {
    auto row = std::make_shared<StoreDO>(storeRow(5));
    // The fields are language, id and name. The third row lacks a name and is dropped; the fourth
    // lacks an id and still counts, since only the name is needed.
    row->subcategories = {{"fr", "id-1", "Boulangerie"},
                          {"en", "id-1", "Bakery"},
                          {"fr", "id-2", std::nullopt},
                          {"fr", std::nullopt, "Pâtisserie"},
                          {"", "id-3", "Nameless language"}};
    EXPECT_EQ(asSet(StoreInfo(row).subCategoryNames()), (std::set<std::string>{"Boulangerie", "Pâtisserie"}));
    // Only names are taken over; the ids in the rows do not appear as subcategories.
    EXPECT_TRUE(StoreInfo(row).subCategories().empty());

    // A record built after the switch looks for German, and without a German row the list is
    // empty.
    PlatformLocale::setCurrentIdentifier("de_DE");
    EXPECT_TRUE(StoreInfo(row).subCategoryNames().empty());
}

// Records refer to their rows without owning them. What was copied at construction outlives the
// row, while what is read through the reference disappears with it.
TEST_F(CMSObjectBackedTest, RecordsKeepTheirValuesAfterTheStoreLetsGoOfTheRows) {
    auto propertyRow = std::make_shared<PropertyDO>();
    propertyRow->propertyId = 4;
    propertyRow->syncId = "p-1";
    propertyRow->propertyLanguages = {propertyLanguage("fr", "Centre", "C", "icon")};
    propertyRow->coverImages = {{"cover", "fr"}};
    propertyRow->workingPeriods = {{1, 9, 0, 1, 17, 0}};
    BuildingDO buildingRow;
    buildingRow.buildingId = 7;
    buildingRow.languages = {buildingLanguage("fr", "Salle")};
    buildingRow.levels = {LevelDO{3, 0, 7, {levelLanguage("fr", "Rez", "R")}}};
    // The building row is stored by value inside the property row, so letting go of the property
    // row takes the building row with it.
    propertyRow->buildings = {buildingRow};
    auto storeDO = std::make_shared<StoreDO>(storeRow(5));
    storeDO->languages = {StoreLanguageDO{"fr", "Café", std::nullopt, std::nullopt, std::nullopt, {}}};

    const auto property = std::make_shared<PropertyInfo>(propertyRow);
    const auto store = std::make_shared<StoreInfo>(storeDO);
    ASSERT_EQ(property->propertyDO(), propertyRow);
    ASSERT_EQ(store->storeDO(), storeDO);
    ASSERT_EQ(property->dailyHours().size(), 1u);
    // Fetched while the row is still there, so that its behaviour after the row has gone can be
    // checked.
    const auto building = property->buildings().at(0);

    // Drops the only owning pointer. Had a record kept the row alive, the null checks below would
    // fail.
    propertyRow.reset();
    storeDO.reset();

    EXPECT_EQ(property->propertyDO(), nullptr);
    EXPECT_EQ(building->buildingDO(), nullptr);
    EXPECT_EQ(store->storeDO(), nullptr);
    // The period was there a moment ago; with no row left to read, the result is an empty list
    // rather than an error.
    EXPECT_TRUE(property->dailyHours().empty());
    EXPECT_EQ(property->propertyId(), 4);
    EXPECT_EQ(property->syncId(), "p-1");
    EXPECT_EQ(property->longName(), "Centre");
    EXPECT_EQ(property->coverImages(), std::vector<std::string>{"cover"});
    EXPECT_EQ(building->longName(), "Salle long");
    EXPECT_EQ(building->getFloorInfo(3)->longName, "Rez");
    EXPECT_EQ(store->longName(), "Café");
    EXPECT_EQ(store->entityId(), 5);
}

}  // namespace
}  // namespace Velnora
