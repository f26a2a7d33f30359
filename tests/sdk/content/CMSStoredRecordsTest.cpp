// Content records built from stored rows (a property with its buildings and floors, a store) in the
// device's language with "en" as the fallback, and what every record derives on reading: social links,
// the icon address, floor names, the order of opening periods and the rotation log line.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMSBuildingInfo.h"
#include "sdk/content/CMSManager.h"
#include "sdk/content/CMSPropertyInfo.h"
#include "sdk/content/CMSStoreInfo.h"
#include "sdk/content/DailyBusinessHourOrder.h"
#include "sdk/content/SocialMedium.h"
#include "sdk/persistence/BuildingDO.h"
#include "sdk/persistence/PropertyDO.h"
#include "sdk/persistence/StoreDO.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSettingUtils.h"
#include "tests/sdk/content/ContentFixture.h"

namespace Velnora {
namespace {

using Texts = std::vector<std::string>;

// The members of a list whose order is not defined.
std::multiset<std::string> asSet(const Texts& texts) { return {texts.begin(), texts.end()}; }

PropertyLanguageDO propertyRow(std::string code, std::string name) {
    PropertyLanguageDO row;
    row.languageCode = std::move(code);
    row.longName = name + " long";
    row.shortName = name + " short";
    row.descriptionText = name + " text";
    row.iconImage = name + ".png";
    row.website = "https://" + name;
    return row;
}

// Fills every text from `name` and gives the style values that differ from what a building without
// a row reads, for example free rotation false where the default is true. The flags for text
// location, icon location and icon rotation are not touched here; a test that needs one sets it
// itself.
BuildingLanguageDO buildingRow(std::string code, std::string name) {
    BuildingLanguageDO row;
    row.languageCode = std::move(code);
    row.longName = name + " long";
    row.shortName = name + " short";
    row.iconImage = name + ".png";
    row.iconLight = name + "-light.png";
    row.iconDark = name + "-dark.png";
    row.categoryId = "cat-" + name;
    row.categoryName = name + " shops";
    row.keywords = name + ",mall";
    row.descriptionText = name + " text";
    row.website = "https://" + name;
    row.style.mobileSettingFreeRotation = false;
    row.style.styleUseIcon = true;
    row.style.styleUseText = false;
    row.style.textStyleRotation = 12.5f;
    row.style.iconStyleSize = 3.0f;
    return row;
}

// Leaves the level's own building id alone; the floor test sets it by hand to show that it has no
// effect on the floor.
LevelDO level(int32_t floorId, int32_t floorNumber, std::vector<LevelLanguageDO> names) {
    LevelDO stored;
    stored.floorId = floorId;
    stored.floorNumber = floorNumber;
    stored.levelLanguages = std::move(names);
    return stored;
}

// Braced initialisation goes by position, so the arguments must stay in the field order of
// `OpeningPeriodDO`. Nothing is range-checked here, which lets a test pass day 9 or minute 70.
OpeningPeriodDO period(int32_t openDay, int32_t openHour, int32_t openMinute, int32_t closeDay,
                       int32_t closeHour, int32_t closeMinute) {
    return {openDay, openHour, openMinute, closeDay, closeHour, closeMinute};
}

// Shared rows for the tests that read stored records. The helpers return fresh values, so a test
// can change its row freely without touching another test's.
class CMSStoredRecordsTest : public ContentFixture {
  protected:
    // Takes a full locale such as "fr_FR", while the rows carry the bare code "fr". The setting is
    // global, so a test that depends on the language calls this before it builds its records.
    static void useLanguage(const char* locale) { PlatformLocale::setCurrentIdentifier(std::string(locale)); }

    // A property row without language rows, buildings, images, icons or periods; each test adds
    // what it needs. Province, postal code and country are left out on purpose of the address
    // test, which expects them to read "".
    static PropertyDO mall() {
        PropertyDO row;
        row.propertyId = 12;
        row.entityId = 120;
        row.buildingId = -1;
        row.floorId = -1;
        row.syncId = "s1";
        row.imageBaseUrl = "https://img/";
        row.timeZoneName = "America/Toronto";
        row.timeZoneOffset = -18000;
        row.addressStreet = "1 Main St";
        row.addressCity = "Toronto";
        return row;
    }

    // Belongs to the same property as `mall()`, id 12. Building id 3 and entity id 300 differ, so
    // a lookup that mixes up the two keys fails. There are no opening hours, which the opening
    // hours test relies on for its first record.
    static BuildingDO tower() {
        BuildingDO row;
        row.propertyId = 12;
        row.buildingId = 3;
        row.entityId = 300;
        row.floorId = -1;
        row.syncId = "b1";
        row.imageBaseUrl = "https://img/b/";
        row.phoneNumber = "555";
        return row;
    }
};

// ---- Property records -------------------------------------------------------------------------------

TEST_F(CMSStoredRecordsTest, APropertyTakesItsTextsFromTheDeviceLanguageElseEnglish) {
    struct Case {
        const char* locale;
        std::vector<PropertyLanguageDO> rows;
        const char* name;  // the row the texts come from; null for none
    };
    // A row with an empty code matches neither the device language nor the English fallback. With
    // "fr_FR", a "de" row and this one, two rows are stored and the property still ends up without
    // texts.
    PropertyLanguageDO noCode = propertyRow("", "nocode");
    // The English row comes first in the first case and last in the third, so a reader that simply
    // took the first or the last row would fail one of them.
    const Case cases[] = {
        {"fr_FR", {propertyRow("en", "en"), propertyRow("fr", "fr")}, "fr"},
        {"fr_FR", {propertyRow("en", "en")}, "en"},
        {"en_US", {propertyRow("fr", "fr"), propertyRow("en", "en")}, "en"},
        {"fr_FR", {propertyRow("de", "de"), noCode}, nullptr},
        {"fr_FR", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + (c.name ? c.name : "none"));
        useLanguage(c.locale);
        PropertyDO row = mall();
        row.propertyLanguages = c.rows;
        const CMSPropertyInfo property(row);
        // All five values must come from the same row; none of these cases mixes two languages.
        if (c.name) {
            const std::string name = c.name;
            EXPECT_EQ(property.longName(), name + " long");
            EXPECT_EQ(property.shortName(), name + " short");
            EXPECT_EQ(property.descriptionText(), name + " text");
            EXPECT_EQ(property.iconImage(), name + ".png");
            EXPECT_EQ(property.website(), "https://" + name);
        } else {
            // Without a usable row the three texts read "", while the icon and the website are
            // absent. Callers have to test those two before using them.
            EXPECT_EQ(property.longName(), "");
            EXPECT_EQ(property.shortName(), "");
            EXPECT_EQ(property.descriptionText(), "");
            EXPECT_FALSE(property.iconImage().has_value());
            EXPECT_FALSE(property.website().has_value());
        }
        // Fields a property never fills.
        EXPECT_EQ(property.englishName(), "");
        EXPECT_FALSE(property.phoneNumber().has_value());
        EXPECT_TRUE(property.keywords().empty());
    }
}

TEST_F(CMSStoredRecordsTest, APropertysIdsAddressTimeZoneAndDescriptionComeFromItsRow) {
    useLanguage("en_US");
    PropertyDO row = mall();
    row.propertyLanguages = {propertyRow("en", "Mall")};
    // The helper would store "Mall long". The plain name keeps the expected description below
    // short.
    row.propertyLanguages[0].longName = "Mall";
    const CMSPropertyInfo property(row);
    EXPECT_EQ(property.propertyId(), 12);
    EXPECT_EQ(property.entityId(), 120);
    EXPECT_EQ(property.buildingId(), -1);
    EXPECT_EQ(property.syncId(), "s1");
    EXPECT_EQ(property.imageBaseUrl(), "https://img/");
    EXPECT_EQ(property.timeZoneName(), "America/Toronto");
    EXPECT_EQ(property.timeZoneOffset(), -18000);
    EXPECT_EQ(property.addressStreet(), "1 Main St");
    EXPECT_EQ(property.addressCity(), "Toronto");
    // Absent address lines read "", never absent.
    EXPECT_EQ(property.addressProvince(), "");
    EXPECT_EQ(property.addressPostal(), "");
    EXPECT_EQ(property.addressCountry(), "");
    EXPECT_EQ(property.languageCode(), "en");
    // The description joins two lines and uses the property id, 12, not the entity id, 120. The
    // name in it is the long name.
    EXPECT_EQ(property.description(), "id: 12\nname: Mall");

    // A row with nothing filled in. The sync id is reset explicitly, so the check covers an absent
    // id whatever the row's default is.
    PropertyDO bare;
    bare.syncId.reset();
    const CMSPropertyInfo empty(bare);
    // An absent sync id reads "", but an absent image base or time zone offset stays absent.
    EXPECT_EQ(empty.syncId(), "");
    EXPECT_FALSE(empty.imageBaseUrl().has_value());
    EXPECT_FALSE(empty.timeZoneOffset().has_value());
    EXPECT_EQ(empty.addressStreet(), "");
    EXPECT_TRUE(empty.coverImages().empty());
    ASSERT_TRUE(empty.dailyHours().has_value());  // a stored property always has a (maybe empty) list
    EXPECT_TRUE(empty.dailyHours()->empty());
    EXPECT_TRUE(empty.allEntities().empty());
    // An unknown building id gives a null pointer, so callers must check before they dereference.
    EXPECT_EQ(empty.getBuildingInfo(3), nullptr);
}

// The fallback works on the whole list, not image by image: as soon as French images exist, the
// English ones are left out. Rows without a language code or without an image are dropped, as "x"
// and the empty French row show.
TEST_F(CMSStoredRecordsTest, APropertysCoverImagesFallBackToEnglishOnlyWhenItsLanguageHasNone) {
    useLanguage("fr_FR");
    struct Case {
        const char* name;
        std::vector<PropertyCoverImagesDO> rows;
        Texts images;
    };
    const Case cases[] = {
        {"English only", {{"e1", "en"}, {"e2", "en"}, {"x", ""}}, {"e1", "e2"}},
        {"both", {{"e1", "en"}, {"f1", "fr"}, {"f2", "fr"}}, {"f1", "f2"}},
        {"a French row without an image", {{"", "fr"}, {"f1", "fr"}, {"e1", "en"}}, {"f1"}},
        {"neither", {{"d1", "de"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyDO row = mall();
        row.coverImages = c.rows;
        // Both sides become multisets, so the order is ignored but a doubled or missing image
        // still fails. Building cover images differ: those have a defined order.
        EXPECT_EQ(asSet(CMSPropertyInfo(row).coverImages()), asSet(c.images));
    }
}

// Runs each stored period through a property and a building, because both must convert it in the
// same way.
TEST_F(CMSStoredRecordsTest, StoredPeriodsAreTakenAsStoredAndAllDayOnlyFromMidnightTo2359OfOneDay) {
    struct Case {
        OpeningPeriodDO stored;
        bool allDay;
    };
    // After the all-day case, the next three each break one condition: closing at 23:58, closing
    // on the next day, opening at 00:01. The last holds impossible values, day 9 at 25:70 closing
    // on day -1, which must come through without clamping or wrapping.
    const Case cases[] = {
        {period(1, 0, 0, 1, 23, 59), true},   {period(1, 0, 0, 1, 23, 58), false},
        {period(1, 0, 0, 2, 23, 59), false},  {period(1, 0, 1, 1, 23, 59), false},
        {period(9, 25, 70, -1, 0, 0), false},
    };
    for (const Case& c : cases) {
        const OpeningPeriodDO& p = c.stored;
        SCOPED_TRACE(std::to_string(p.openingDayOfWeek) + " " + std::to_string(p.openingHour) + ":" +
                     std::to_string(p.openingMinute) + " - " + std::to_string(p.closingDayOfWeek) + " " +
                     std::to_string(p.closingHour) + ":" + std::to_string(p.closingMinute));
        // This local and `buildingRow` below hide the helper functions of the same names, so the
        // helpers can't be called in the rest of the loop body.
        PropertyDO propertyRow = mall();
        propertyRow.workingPeriods = {p};
        BuildingDO buildingRow = tower();
        buildingRow.openingHours = {p};
        // The casts give both pointers one type, which the braced list needs. Reading through the
        // base type also checks the interface the two kinds of record share.
        for (const CMSEntityInfo* record :
             {static_cast<const CMSEntityInfo*>(new CMSPropertyInfo(propertyRow)),
              static_cast<const CMSEntityInfo*>(new CMSBuildingInfo(buildingRow))}) {
            // Takes over the record before the first assertion, since a failed ASSERT leaves the
            // test body at once.
            const std::unique_ptr<const CMSEntityInfo> owned(record);
            const auto hours = record->getOpeningHours();
            // Presence is tested before the size, and both before `front()` below, which needs a
            // non-empty list.
            ASSERT_TRUE(hours && hours->size() == 1u);
            const VLDailyBusinessHour& hour = *hours->front();
            // The day is an enum type. Comparing it as a number lets 9 and -1 be checked although
            // they name no weekday.
            EXPECT_EQ(static_cast<int64_t>(hour.dayOpens()), p.openingDayOfWeek);
            EXPECT_EQ(hour.hourOpens(), p.openingHour);
            EXPECT_EQ(hour.minuteOpens(), p.openingMinute);
            EXPECT_EQ(static_cast<int64_t>(hour.dayCloses()), p.closingDayOfWeek);
            EXPECT_EQ(hour.hourCloses(), p.closingHour);
            EXPECT_EQ(hour.minuteCloses(), p.closingMinute);
            // The all-day mark is a number, not a bool, so it is compared with zero first. The
            // open mark stays 0 even for an all-day period.
            EXPECT_EQ(hour.allDay() != 0, c.allDay);
            EXPECT_EQ(hour.open(), 0);
        }
    }
}

TEST_F(CMSStoredRecordsTest, APropertysMapIconsAreKeptByIdWithThePropertysImageBase) {
    PropertyDO row = mall();
    MapIconsDO first;
    first.iconId = "a1";
    first.imageBaseUrl = "https://icons/";  // the icon's own base is not used
    first.type = "shop";
    first.entityType = 4;
    first.subEntityType = 7;
    first.size = 2.5f;
    // Differs from `first` in the type alone, so the type read back tells which of the two was
    // kept.
    MapIconsDO again = first;
    again.type = "food";
    MapIconsDO noId;
    // An icon with an empty id can't be looked up and is dropped: four icons are stored and two
    // remain.
    noId.iconId = "";
    MapIconsDO other;
    other.iconId = "b2";
    other.childIconId = "b2-child";
    // The order matters here: `again` must come after `first` for the check on the later icon to
    // mean anything.
    row.mapIcons = {first, noId, again, other};
    const CMSPropertyInfo property(row);
    const auto icons = property.mapIcons();
    ASSERT_EQ(icons.size(), 2u);
    const auto& a1 = *icons.at("a1");
    EXPECT_EQ(a1.iconId(), "a1");
    EXPECT_EQ(a1.imageBaseUrl(), "https://img/");
    EXPECT_EQ(a1.type(), "food");  // the later of two icons with one id wins
    EXPECT_EQ(a1.entityType(), 4);
    EXPECT_EQ(a1.subEntityType(), 7);
    EXPECT_EQ(a1.size(), 2.5f);
    const auto& b2 = *icons.at("b2");
    EXPECT_EQ(b2.childIconId(), "b2-child");
    // Fields the stored icon leaves out have different defaults: the type is absent, the entity
    // type reads -1 and the size 0.
    EXPECT_FALSE(b2.type().has_value());
    EXPECT_EQ(b2.entityType(), -1);
    EXPECT_EQ(b2.size(), 0.0f);  // a stored size is always present
    // An absent type is spelled out in the description, and the trailing space belongs to the
    // expected text.
    EXPECT_EQ(b2.description(), "b2 = Unknown Type ");

    // Without a property base the icon's base reads "", not absent.
    PropertyDO noBase = mall();
    noBase.imageBaseUrl.reset();
    noBase.mapIcons = {other};
    EXPECT_EQ(CMSPropertyInfo(noBase).mapIcons().at("b2")->imageBaseUrl(), "");

    // The constructor takes the entity id first, then the property id. An icon added by hand keeps
    // its own base address, unlike one built from a stored row, and adding null changes nothing.
    CMSPropertyInfo added(1, 2);
    added.addDefaultIconStyle(std::make_shared<CMSDefaultIconStyle>("z", "base/"));
    added.addDefaultIconStyle(nullptr);
    ASSERT_EQ(added.mapIcons().size(), 1u);
    EXPECT_EQ(added.mapIcons().at("z")->imageBaseUrl(), "base/");
}

// The same buildings are indexed twice, under building id (3 and 4) and under entity id (300 and
// 400).
TEST_F(CMSStoredRecordsTest, APropertysBuildingsAreReachableByBuildingIdAndByEntityId) {
    PropertyDO row = mall();
    BuildingDO second = tower();
    second.buildingId = 4;
    second.entityId = 400;
    row.buildings = {tower(), second};
    const CMSPropertyInfo property(row);
    ASSERT_NE(property.getBuildingInfo(3), nullptr);
    EXPECT_EQ(property.getBuildingInfo(3)->entityId(), 300);
    // Compares pointers, not contents: both lookups must lead to the same object, so a change made
    // through one is seen through the other.
    EXPECT_EQ(property.buildingEntityMap().at(400), property.getBuildingInfo(4));
    EXPECT_EQ(property.getBuildingInfo(5), nullptr);
    // Collecting the ids in a set keeps the check independent of the order in which the buildings
    // are listed.
    std::set<int64_t> entities;
    for (const auto& building : property.allEntities()) entities.insert(building->entityId());
    EXPECT_EQ(entities, (std::set<int64_t>{300, 400}));

    // A property made from its ids alone must still be readable: lists are empty, the category
    // tree is null and the address reads "".
    const CMSPropertyInfo fresh(1, 2);
    EXPECT_EQ(fresh.addressCity(), "");
    EXPECT_TRUE(fresh.categories().empty());
    EXPECT_EQ(fresh.categoryTree(), nullptr);
    EXPECT_EQ(fresh.languageCode(), "en");
}

// ---- Building records -------------------------------------------------------------------------------

TEST_F(CMSStoredRecordsTest, ABuildingFallsBackToEnglishForNamesAndImagesButNotForItsOtherTexts) {
    useLanguage("fr_FR");
    BuildingDO row = tower();
    // The fields reset below split into two groups. The long name and the dark icon are then taken
    // from the English row, while keywords, category name and description are not, so they come
    // out empty or absent.
    BuildingLanguageDO french = buildingRow("fr", "fr");
    french.longName.reset();
    french.iconDark.reset();
    french.keywords.reset();
    french.categoryName.reset();
    french.descriptionText.reset();
    // The location and rotation values count only together with their flags. The icon location
    // flag is left unset, so that location must be absent further down.
    french.style.textStyleLocationSet = true;
    french.style.textStyleLocationX = -79.5;
    french.style.textStyleLocationY = 43.6;
    french.style.iconStyleRotationSet = true;
    french.style.iconStyleRotation = 45.0f;
    row.languages = {buildingRow("en", "en"), french};
    const CMSBuildingInfo building(row);

    // The English name comes from the English row even though a French row exists.
    EXPECT_EQ(building.englishName(), "en long");
    EXPECT_EQ(building.longName(), "en long");  // the French row has none
    EXPECT_EQ(building.shortName(), "fr short");
    EXPECT_EQ(building.iconImage(), "fr.png");
    EXPECT_EQ(building.iconLight(), "fr-light.png");
    EXPECT_EQ(building.iconDark(), "en-dark.png");
    // Absent keywords give a list with one empty text, not an empty list.
    EXPECT_EQ(building.keywords(), Texts{""});
    EXPECT_EQ(building.categoryName(), "");
    EXPECT_FALSE(building.category().has_value());  // a category id alone makes no category
    EXPECT_FALSE(building.descriptionText().has_value());
    EXPECT_EQ(building.website(), "https://fr");
    EXPECT_FALSE(building.freeRotation());
    EXPECT_EQ(building.useIcon(), true);
    EXPECT_EQ(building.useText(), false);
    EXPECT_EQ(building.textRotation(), 12.5f);
    EXPECT_EQ(building.iconSize(), 3.0f);
    ASSERT_TRUE(building.textLocation().has_value());
    // The location holds X first and Y second; the two values are far enough apart for a swap to
    // show.
    EXPECT_EQ(*building.textLocation(), (CMSEntityInfo::Location{-79.5, 43.6}));
    EXPECT_FALSE(building.iconLocation().has_value());
    EXPECT_EQ(building.iconRotation(), 45.0f);
    EXPECT_EQ(building.syncId(), "b1");
    EXPECT_EQ(building.imageBaseUrl(), "https://img/b/");
    EXPECT_EQ(building.phoneNumber(), "555");
    EXPECT_EQ(building.entityId(), 300);
    EXPECT_EQ(building.buildingId(), 3);

    // With a complete French row the category appears. Its name map has a single entry, keyed by
    // the language of the row used, and the English name is not added.
    row.languages = {buildingRow("en", "en"), buildingRow("fr", "fr")};
    const CMSBuildingInfo both(row);
    ASSERT_TRUE(both.category().has_value());
    EXPECT_EQ(both.category()->id, "cat-fr");
    EXPECT_EQ(both.category()->name, (std::map<std::string, std::string>{{"fr", "fr shops"}}));
    EXPECT_EQ(both.categoryName(), "fr shops");
    EXPECT_EQ(both.keywords(), (Texts{"fr", "mall"}));
    EXPECT_EQ(both.descriptionText(), "fr text");

    // With no German row the English row is used as a whole, including the category and the
    // website. The missing fallback for those texts applies only when a row in the device language
    // exists but lacks them.
    useLanguage("de_DE");
    row.languages = {buildingRow("en", "en")};
    const CMSBuildingInfo english(row);
    EXPECT_EQ(english.longName(), "en long");
    EXPECT_EQ(english.categoryName(), "en shops");
    EXPECT_EQ(english.website(), "https://en");
}

TEST_F(CMSStoredRecordsTest, ABuildingWithoutARowInEitherLanguageKeepsItsDefaults) {
    useLanguage("fr_FR");
    BuildingDO row = tower();
    // Both flags are switched on, so if this row were read at all, a location and a rotation would
    // appear below.
    BuildingLanguageDO noCode = buildingRow("", "x");
    noCode.style.textStyleLocationSet = true;
    noCode.style.iconStyleRotationSet = true;
    // The first list has rows that match neither language, the second has no rows; both must give
    // the same defaults.
    for (const auto& rows : {std::vector<BuildingLanguageDO>{buildingRow("de", "de"), noCode},
                             std::vector<BuildingLanguageDO>{}}) {
        SCOPED_TRACE(rows.size());
        row.languages = rows;
        const CMSBuildingInfo building(row);
        EXPECT_EQ(building.englishName(), "");
        EXPECT_EQ(building.longName(), "");
        EXPECT_EQ(building.shortName(), "");
        EXPECT_EQ(building.categoryName(), "");
        // The three icons read "" here, where a property without a row reports its icon as absent.
        EXPECT_EQ(building.iconImage(), "");
        EXPECT_EQ(building.iconLight(), "");
        EXPECT_EQ(building.iconDark(), "");
        // The default is true while `buildingRow` stores false, so this also shows that neither
        // row was applied.
        EXPECT_TRUE(building.freeRotation());
        EXPECT_EQ(building.keywords(), Texts{""});
        // Without a row these flags are absent. A row that exists but lacks the flag gives false
        // instead, as the style test below checks.
        EXPECT_FALSE(building.useIcon().has_value());
        EXPECT_FALSE(building.useText().has_value());
        // The text rotation and the icon size default to 0, whereas the icon rotation is absent
        // until its flag is set.
        EXPECT_EQ(building.textRotation(), 0.0f);
        EXPECT_EQ(building.iconSize(), 0.0f);
        EXPECT_FALSE(building.category().has_value());
        EXPECT_FALSE(building.textLocation().has_value());
        EXPECT_FALSE(building.iconLocation().has_value());
        EXPECT_FALSE(building.iconRotation().has_value());
        EXPECT_FALSE(building.descriptionText().has_value());
        EXPECT_FALSE(building.website().has_value());
    }
}

TEST_F(CMSStoredRecordsTest, AStyleIsReadOnlyWhereItsFlagIsSet) {
    useLanguage("en_US");
    BuildingDO row = tower();
    BuildingLanguageDO english = buildingRow("en", "en");
    // Real coordinates and an angle are stored behind flags that are off, so the checks fail if a
    // value is read without looking at its flag.
    english.style.textStyleLocationSet = false;
    english.style.textStyleLocationX = 1.0;
    english.style.textStyleLocationY = 2.0;
    english.style.iconStyleLocationSet = false;
    english.style.iconStyleLocationX = 3.0;
    english.style.iconStyleRotationSet = false;
    english.style.iconStyleRotation = 90.0f;
    english.style.styleUseIcon.reset();  // a flag the row leaves absent reads false
    row.languages = {english};
    CMSBuildingInfo building(row);
    EXPECT_FALSE(building.textLocation().has_value());
    EXPECT_FALSE(building.iconLocation().has_value());
    EXPECT_FALSE(building.iconRotation().has_value());
    EXPECT_EQ(building.useIcon(), false);

    // Only the flag and Y are new; X is still the 3.0 stored above, and it now becomes visible.
    english.style.iconStyleLocationSet = true;
    english.style.iconStyleLocationY = 4.0;
    // The list holds a copy of the row, so the changed row has to be assigned again before a new
    // record is built.
    row.languages = {english};
    EXPECT_EQ(CMSBuildingInfo(row).iconLocation(), (CMSEntityInfo::Location{3.0, 4.0}));
}

TEST_F(CMSStoredRecordsTest, KeywordsSplitAtEveryCommaWithoutTrimming) {
    // The number of parts is the number of commas plus one: "a,b," has two commas and gives three
    // parts, the last one empty. By the same rule "" gives one empty part, and an absent text is
    // treated like "".
    const std::pair<std::optional<std::string>, Texts> cases[] = {
        {"a,b", {"a", "b"}}, {"a,b,", {"a", "b", ""}}, {"a, b", {"a", " b"}}, {",", {"", ""}},
        {"", {""}},          {std::nullopt, {""}},     {"one", {"one"}},
    };
    useLanguage("en_US");
    for (const auto& [text, keywords] : cases) {
        SCOPED_TRACE(text.value_or("(absent)"));
        BuildingDO row = tower();
        BuildingLanguageDO english = buildingRow("en", "en");
        english.keywords = text;
        row.languages = {english};
        EXPECT_EQ(CMSBuildingInfo(row).keywords(), keywords);
    }
}

TEST_F(CMSStoredRecordsTest, BuildingCoverImagesAreSortedAndSubcategoriesFallBackToEnglish) {
    useLanguage("fr_FR");
    BuildingDO row = tower();
    // The images are ordered by their number, not by their place in the list: 3, 1, 2 becomes f1,
    // f2, f3. The row without an image is dropped, and the English image numbered 0 would come
    // first if the languages were merged.
    row.coverImages = {
        {3, "f3", "fr"}, {1, "f1", "fr"}, {2, std::nullopt, "fr"}, {0, "e0", "en"}, {2, "f2", "fr"}};
    // No French subcategory is stored, so the English names are used. The German one and the one
    // with an empty name are left out.
    row.subcategories = {
        {"en", "s1", "Food"}, {"en", "s2", "Cafés"}, {"de", "s3", "Essen"}, {"en", "s4", ""}};
    const CMSBuildingInfo building(row);
    EXPECT_EQ(building.coverImages(), (Texts{"f1", "f2", "f3"}));
    EXPECT_EQ(asSet(building.subCategoryNames()), asSet({"Food", "Cafés"}));

    // With no French image left, the list falls back to English. The image without a language code
    // is not part of either language.
    row.coverImages = {{2, "e2", "en"}, {-1, "e-1", "en"}, {5, "x", ""}};
    // The same subcategory is stored in both languages; the French name must replace the English
    // one, not stand next to it.
    row.subcategories = {{"fr", "s1", "Cuisine"}, {"en", "s1", "Food"}};
    const CMSBuildingInfo english(row);
    EXPECT_EQ(english.coverImages(), (Texts{"e-1", "e2"}));  // signed order: -1 first
    EXPECT_EQ(english.subCategoryNames(), Texts{"Cuisine"});

    // A German image is neither the device language nor the fallback, so the result is an empty
    // list.
    row.coverImages = {{1, "d1", "de"}};
    row.subcategories = {};
    const CMSBuildingInfo none(row);
    EXPECT_TRUE(none.coverImages().empty());
    EXPECT_TRUE(none.subCategoryNames().empty());
}

TEST_F(CMSStoredRecordsTest, FloorsComeFromLevelsNamedInEitherLanguage) {
    useLanguage("fr_FR");
    BuildingDO row = tower();
    // A level needs a name row in French or English to become a floor. Five levels are stored; 11
    // and 12 drop out and the two with id 13 share one entry, which leaves floors 10 and 13.
    row.levels = {
        level(10, 0, {{"en", "Ground", "G"}, {"fr", "Rez", std::nullopt}}),
        level(11, 1, {{"es", "Primero", "1"}}),  // Spanish only: no floor
        level(12, 2, {}),                        // no names: no floor
        level(13, 3, {{"en", std::nullopt, "3"}}),
        level(13, 4, {{"en", "Fourth", "4"}}),  // the later of two levels with one floor id wins
    };
    row.levels[0].buildingId = 99;  // the floor takes the building record's ids, not the level's
    const CMSBuildingInfo building(row);
    // The map is kept in a local, so the reference taken from it below stays valid to the end of
    // the test.
    const auto floors = building.floorInfoMap();
    ASSERT_EQ(floors.size(), 2u);
    const CMSFloorInfo& ground = floors.at(10);
    EXPECT_EQ(ground.propertyId, 12);
    EXPECT_EQ(ground.buildingId, 3);
    EXPECT_EQ(ground.longName, "Rez");
    EXPECT_EQ(ground.shortName, "");  // no fallback per field for floors
    EXPECT_EQ(ground.floorNumber, 0);
    EXPECT_EQ(floors.at(13).longName, "Fourth");
    EXPECT_EQ(floors.at(13).floorNumber, 4);
    EXPECT_FALSE(building.getFloorInfo(11).has_value());

    // `getFloorInfo` hands out a copy. Changing it must leave the building's own floor untouched,
    // which the second lookup confirms.
    auto copy = building.getFloorInfo(10);
    copy->longName = "changed";
    EXPECT_EQ(building.getFloorInfo(10)->longName, "Rez");
}

TEST_F(CMSStoredRecordsTest, ABuildingsOpeningHoursAndTimeZoneComeFromItsRow) {
    BuildingDO row = tower();
    // A property stored without periods reports an empty list instead, so code that handles both
    // kinds of record must allow for either form.
    const CMSBuildingInfo closed(row);
    EXPECT_FALSE(closed.dailyHours().has_value());  // no periods: absent, not empty
    EXPECT_EQ(closed.getBusinessHours(), nullptr);
    EXPECT_FALSE(closed.timeZoneName().has_value());
    EXPECT_FALSE(closed.timeZoneOffset().has_value());

    // The later day is stored first; this test checks only how many periods arrive, not their
    // order.
    row.openingHours = {period(2, 9, 0, 2, 17, 0), period(1, 10, 0, 1, 18, 0)};
    row.timeZoneName = "Europe/Paris";
    row.timeZoneOffset = 3600;
    const CMSBuildingInfo open(row);
    ASSERT_TRUE(open.dailyHours().has_value());
    EXPECT_EQ(open.dailyHours()->size(), 2u);
    EXPECT_EQ(open.timeZoneName(), "Europe/Paris");
    EXPECT_EQ(open.timeZoneOffset(), 3600);
}

TEST_F(CMSStoredRecordsTest, AFloorsDefaultNameIsEmptyWhenTheEngineDoesNotKnowTheFloor) {
    // The values go by position: property, building and floor id, long name, short name, floor
    // number. The default name must not borrow "Ground" from the long name.
    const CMSFloorInfo floor{12, 3, 10, "Ground", "G", 0};
    EXPECT_EQ(floor.defaultName(), "");
}

// ---- Store records ----------------------------------------------------------------------------------

TEST_F(CMSStoredRecordsTest, AStoreTakesItsNamesFromItsLanguageRowsAndItsEnglishNameFromTheEnglishOne) {
    // The icon and the category name are built from the language code, so they reveal which row
    // was chosen. They read it from the row because `code` has already been moved out.
    const auto row = [](std::string code, std::optional<std::string> longName,
                        std::optional<std::string> shortName) {
        StoreLanguageDO language;
        language.languageCode = std::move(code);
        language.longName = std::move(longName);
        language.shortName = std::move(shortName);
        language.iconImage = language.languageCode + ".png";
        language.categoryName = language.languageCode + " shops";
        return language;
    };
    // Only the icon is optional here: a store without a usable row reports no icon at all, while
    // its other texts read "".
    struct Case {
        const char* name;
        std::vector<StoreLanguageDO> rows;
        const char* englishName;
        const char* longName;
        const char* shortName;
        std::optional<std::string> iconImage;
        const char* categoryName;
    };
    // In the case without a long name, the English name falls back to the short name "S" but the
    // long name itself stays "". The case with other languages shows that neither a German row nor
    // one without a code is ever used.
    const Case cases[] = {
        {"French and English",
         {row("en", "Shop", "S"), row("fr", "Boutique", "B")},
         "Shop",
         "Boutique",
         "B",
         "fr.png",
         "fr shops"},
        {"English only", {row("en", "Shop", "S")}, "Shop", "Shop", "S", "en.png", "en shops"},
        {"English without a long name", {row("en", std::nullopt, "S")}, "S", "", "S", "en.png", "en shops"},
        {"other languages only", {row("de", "Laden", "L"), row("", "X", "X")}, "", "", "", std::nullopt, ""},
        {"no rows", {}, "", "", "", std::nullopt, ""},
    };
    useLanguage("fr_FR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreDO stored;
        stored.entityId = 7;
        stored.propertyId = 12;
        stored.buildingId = 3;
        stored.floorId = 10;
        stored.englishName = "Stored name";  // replaced by the English row's, or by "" without one
        stored.languages = c.rows;
        const CMSStoreInfo store(stored);
        EXPECT_EQ(store.englishName(), c.englishName);
        EXPECT_EQ(store.longName(), c.longName);
        EXPECT_EQ(store.shortName(), c.shortName);
        EXPECT_EQ(store.iconImage(), c.iconImage);
        EXPECT_EQ(store.categoryName(), c.categoryName);
    }
}

TEST_F(CMSStoredRecordsTest, AStoresIdsAndSyncIdComeFromItsRowAndNothingElse) {
    // A negative id, 0 and both 32-bit limits must pass through unchanged; none of them is treated
    // as "no id".
    StoreDO stored;
    stored.entityId = -7;
    stored.propertyId = INT32_MAX;
    stored.buildingId = INT32_MIN;
    stored.floorId = 0;
    stored.subcategories = {{"en", "s1", "Food"}};
    const CMSStoreInfo store(stored);
    EXPECT_EQ(store.entityId(), -7);
    EXPECT_EQ(store.propertyId(), INT32_MAX);
    EXPECT_EQ(store.buildingId(), INT32_MIN);
    EXPECT_EQ(store.syncId(), "");
    EXPECT_FALSE(store.imageBaseUrl().has_value());
    EXPECT_TRUE(store.subCategoryNames().empty());  // a store row's sub-categories are not read
    EXPECT_FALSE(store.dailyHours().has_value());

    stored.syncId = "v2";
    // An empty image base is kept as a present, empty text, unlike the absent one above.
    stored.imageBaseUrl = "";
    const CMSStoreInfo second(stored);
    EXPECT_EQ(second.syncId(), "v2");
    EXPECT_EQ(second.imageBaseUrl(), "");
}

// ---- What every record derives ----------------------------------------------------------------------

TEST(CMSEntityDerivedTest, ARecordWithOnlyItsIdsHasEmptyAndAbsentFields) {
    // Nothing but the four ids is given, so every value read below is a default. Links and ids of
    // images read "", while the icon address, the offset and the hours are absent.
    const CMSStoreInfo store(1, 2, 3, 4);
    EXPECT_EQ(store.categoryImageId(), "");
    EXPECT_EQ(store.iconId(), "");
    EXPECT_TRUE(store.mapIcons().empty());
    EXPECT_FALSE(store.timeZoneOffset().has_value());
    EXPECT_EQ(store.twitterLink(), "");
    EXPECT_EQ(store.facebookLink(), "");
    EXPECT_EQ(store.instagramLink(), "");
    EXPECT_FALSE(store.iconImageUrl().has_value());
    EXPECT_FALSE(store.getOpeningHours().has_value());
    EXPECT_EQ(store.getBusinessHours(), nullptr);
}

TEST(CMSEntityDerivedTest, SocialLinksAreLookedUpByTheExactRawText) {
    struct Case {
        const char* name;
        std::optional<CMSEntityInfo::SocialMedia> media;
        const char* twitter;
        const char* facebook;
        const char* instagram;
    };
    // A missing dictionary, a missing key, an absent link and an empty link all read "", so a
    // caller can't tell them apart through these accessors. The key "Twitter" does not match,
    // because case counts.
    const Case cases[] = {
        {"twitter only", CMSEntityInfo::SocialMedia{{"twitter", "t.co/a"}}, "t.co/a", "", ""},
        {"absent twitter link", CMSEntityInfo::SocialMedia{{"twitter", std::nullopt}}, "", "", ""},
        {"capital T", CMSEntityInfo::SocialMedia{{"Twitter", "t.co/a"}}, "", "", ""},
        {"all three",
         CMSEntityInfo::SocialMedia{{"twitter", "t"}, {"facebook", "f"}, {"instagram", ""}, {"other", "o"}},
         "t", "f", ""},
        {"no dictionary", std::nullopt, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMSStoreInfo store(1, 2, 3, 4);
        store.setSocialMedia(c.media);
        EXPECT_EQ(store.twitterLink(), c.twitter);
        EXPECT_EQ(store.facebookLink(), c.facebook);
        EXPECT_EQ(store.instagramLink(), c.instagram);
    }
}

TEST(CMSEntityDerivedTest, TheIconAddressJoinsBaseAndImageOnlyWhenBothHaveText) {
    struct Case {
        std::optional<std::string> base;
        std::optional<std::string> icon;
        std::optional<std::string> url;
    };
    // The two parts are joined as they are, so the base must bring its own slash. If either part
    // is empty or absent there is no address at all, not half of one.
    const Case cases[] = {
        {"https://img/", "a.png", "https://img/a.png"},
        {"https://img", "a.png", "https://imga.png"},  // nothing is added between them
        {"", "a.png", std::nullopt},
        {std::nullopt, "a.png", std::nullopt},
        {"https://img/", "", std::nullopt},
        {"https://img/", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.value_or("(absent)") + " + " + c.icon.value_or("(absent)"));
        CMSStoreInfo store(1, 2, 3, 4);
        store.setImageBaseUrl(c.base);
        store.setIconImage(c.icon);
        EXPECT_EQ(store.iconImageUrl(), c.url);
    }
}

TEST(CMSEntityDerivedTest, SocialMediumRawTextsAreExactAndCaseSensitive) {
    // Each kind must convert to its text and back to itself, which keeps the two directions in
    // step when a kind is added or renamed.
    const std::pair<SocialMedium, const char*> kinds[] = {{SocialMedium::Twitter, "twitter"},
                                                          {SocialMedium::Facebook, "facebook"},
                                                          {SocialMedium::Instagram, "instagram"}};
    for (const auto& [medium, text] : kinds) {
        EXPECT_EQ(rawValue(medium), text);
        EXPECT_EQ(socialMediumFromRawValue(text), medium);
    }
    // Matching neither trims nor changes case: the trailing space in "twitter " is enough to make
    // it unknown.
    for (const char* text : {"Twitter", "TWITTER", "", "twitter ", "x"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(socialMediumFromRawValue(text).has_value());
    }
}

TEST(CMSEntityDerivedTest, PeriodsOrderByOpeningDayThenClosingDayOnly) {
    // Arguments are the opening day, the closing day and the opening hour. The hour is set only to
    // show that the order ignores it.
    const auto make = [](int64_t opens, int64_t closes, int64_t hour) {
        auto p = std::make_shared<VLDailyBusinessHour>();
        p->setDayOpens(static_cast<VLDayOfWeek>(opens));
        p->setDayCloses(static_cast<VLDayOfWeek>(closes));
        p->setHourOpens(hour);
        return p;
    };
    const auto twoTwo = make(2, 2, 1);
    const auto oneTwo = make(1, 2, 0);
    const auto oneOneLate = make(1, 1, 20);
    const auto oneOneEarly = make(1, 1, 5);
    EXPECT_TRUE(*oneTwo < *twoTwo);
    EXPECT_TRUE(*oneOneLate < *oneTwo);
    EXPECT_FALSE(*oneOneLate < *oneOneEarly);  // hours take no part: equivalent
    EXPECT_FALSE(*oneOneEarly < *oneOneLate);
    // Equivalent periods satisfy both `<=` and `>=` although they are different objects with
    // different hours, so this must not be read as equality.
    EXPECT_TRUE(*oneOneEarly <= *oneOneLate && *oneOneEarly >= *oneOneLate);
    EXPECT_TRUE(*twoTwo > *oneTwo);

    CMSStoreInfo store(1, 2, 3, 4);
    // As opening and closing days this is (2,2), (1,1), (1,2), (1,1). The late period stands
    // before the early one on purpose, so sorting by hour would change the result below.
    const CMSEntityInfo::Periods stored{twoTwo, oneOneLate, oneTwo, oneOneEarly};
    store.setDailyHours(stored);
    const auto week = store.getBusinessHours();
    ASSERT_NE(week, nullptr);
    // The lists compare by pointer. The two (1,1) periods tie and must keep their stored order,
    // late before early, so the sort has to be stable; then follow (1,2) and (2,2).
    EXPECT_EQ(week->dailyHours(), (CMSEntityInfo::Periods{oneOneLate, oneOneEarly, oneTwo, twoTwo}));
    EXPECT_EQ(*store.getOpeningHours(), stored);  // only a copy is sorted
    // Building the sorted week does not fill the server periods, which are a separate field.
    EXPECT_FALSE(store.businessHours().has_value());
}

TEST(CMSEntityDerivedTest, PopulateDailyHoursRebuildsFromTheServerPeriodsOnlyWhenThereAreSome) {
    CMSStoreInfo store(1, 2, 3, 4);
    // With no server periods set, populating must leave this list alone, down to the same pointer.
    const CMSEntityInfo::Periods direct{std::make_shared<VLDailyBusinessHour>()};
    store.setDailyHours(direct);
    store.populateDailyHours();
    EXPECT_EQ(*store.dailyHours(), direct);

    // Times count minutes from midnight: 1320 / 60 gives 22:00 on day 5, and 120 gives 2:00 on day
    // 6. The period runs past midnight and stays a single entry.
    PeriodInfo server;
    server.open.dayOfWeek = 5;
    server.open.time = 1320;
    server.close.dayOfWeek = 6;
    server.close.time = 120;
    store.setBusinessHours(std::vector<PeriodInfo>{server});
    // The old list also holds one period, so the size alone would not prove a rebuild. The day and
    // hour checks below do.
    store.setDailyHours(direct);
    store.populateDailyHours();
    ASSERT_EQ(store.dailyHours()->size(), 1u);
    const VLDailyBusinessHour& hour = *store.dailyHours()->front();
    EXPECT_EQ(static_cast<int64_t>(hour.dayOpens()), 5);
    EXPECT_EQ(hour.hourOpens(), 22);
    EXPECT_EQ(static_cast<int64_t>(hour.dayCloses()), 6);
    EXPECT_EQ(hour.hourCloses(), 2);
    EXPECT_EQ(hour.minuteCloses(), 0);
}

TEST(CMSEntityDerivedTest, TheTimeHintIsAlwaysClosedWithoutText) {
    CMSStoreInfo store(1, 2, 3, 4);
    // A period is stored, so the closed answer does not come from missing hours. It is the same
    // for a real zone, an absent one and an empty one.
    store.setDailyHours(CMSEntityInfo::Periods{std::make_shared<VLDailyBusinessHour>()});
    for (const std::optional<std::string>& zone :
         {std::optional<std::string>("Europe/Paris"), std::optional<std::string>(),
          std::optional<std::string>("")}) {
        EXPECT_EQ(store.timeHint(zone), (std::pair<bool, std::string>{false, ""}));
    }
}

TEST_F(CMSStoredRecordsTest, FloorNamesFollowTheContentManagersFloors) {
    // The last three ids are property 12, building 3 and floor 10. The store holds no floor data
    // itself; until the manager knows that property, the floor is absent and both names read "".
    CMSStoreInfo store(8, 12, 3, 10);
    EXPECT_FALSE(store.floorInfo().has_value());
    EXPECT_EQ(store.floorName(), "");
    EXPECT_EQ(store.floorNameShort(), "");

    // The ids must match the store's: the lookup goes from the shared manager to property 12, then
    // building 3, then floor 10.
    auto property = std::make_shared<CMSPropertyInfo>(120, 12);
    auto building = std::make_shared<CMSBuildingInfo>(300, 12, 3, -1);
    building->addFloorInfo({12, 3, 10, "Ground floor", "G", 0});
    property->addBuildingInfo(building);
    CMSManager::shared()->addProperty(property);
    ASSERT_TRUE(store.floorInfo().has_value());
    EXPECT_EQ(store.floorName(), "Ground floor");
    EXPECT_EQ(store.floorNameShort(), "G");

    // Adding a floor with the same id replaces the earlier one. The manager and this test share
    // the building object, so the store sees the change without registering anything again.
    building->addFloorInfo({12, 3, 10, "Level 0", "L0", 0});  // read again on every call
    EXPECT_EQ(store.floorName(), "Level 0");
    // The property and the building are known but floor 11 is not, which gives "" rather than
    // another floor's name.
    EXPECT_EQ(CMSStoreInfo(8, 12, 3, 11).floorName(), "");
}

TEST_F(CMSStoredRecordsTest, EveryRotationWriteLogsOneDebugLineNamingTheRecord) {
    // Logging has to be switched on, since the test looks for the lines that are written.
    VLSettingUtils::setVLog(true);
    VLSettingUtils::setWtfAbort(true);  // an error line would end the test
    CMSStoreInfo store(1, 2, 3, 4);
    store.setLongName("Hall");
    // The level's text is taken from `VLPrint` instead of being written out, so the expected
    // prefix follows the logger if that text changes.
    const std::string debug = "|" + std::string(VLPrint::raw(VLPrint::Level::debug)) + "|: ";
    // Whole numbers keep one decimal, "90.0", and 0.1f prints as "0.1" without the extra digits of
    // its float value. Clearing the rotation is logged as 0.0.
    const std::pair<std::optional<float>, const char*> cases[] = {
        {90.0f, "Set Rotation of Hall to 90.0"},
        {std::nullopt, "Set Rotation of Hall to 0.0"},
        {12.5f, "Set Rotation of Hall to 12.5"},
        {0.1f, "Set Rotation of Hall to 0.1"},
    };
    for (const auto& [rotation, line] : cases) {
        SCOPED_TRACE(line);
        ::testing::internal::CaptureStdout();
        // The capture encloses just this write, so the count of lines below belongs to it alone.
        store.setIconRotation(rotation);
        const std::string log = ::testing::internal::GetCapturedStdout();
        // The search runs on into " [File: ", which fixes where the number ends: a log of "12.50"
        // would not match "12.5".
        EXPECT_NE(log.find(debug + line + " [File: "), std::string::npos) << log;
        // The log names the property `iconRotation`, not the setter that was called.
        EXPECT_NE(log.find("Function: iconRotation,"), std::string::npos) << log;
        // One newline means one line: a second message from the same write would fail here.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    }
}

}  // namespace
}  // namespace Velnora
