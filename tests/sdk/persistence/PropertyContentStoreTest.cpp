// A property's content reply saved into and read back from a real content store file in a temporary
// sandbox: the property row, its texts per language, its map icons, its buildings with their texts and
// levels; replacement by a later save, and a store file written before the property's tree existed.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"

namespace Velnora {
namespace {

using Strings = std::vector<std::string>;

// Shared by several tests, with null, absent and unusable values placed beside good ones. The last
// entity's building id is 8589934592, which is 2^33 and does not fit in 32 bits. Changing a value
// here changes expected rows and row counts further down.
constexpr char kPropertyReply[] = R"({"syncId":"s1","imageBaseUrl":"https://img/",
  "info":{"entityId":50,"buildingId":0,"floorId":0,"holidayOpeningHours":[],"propertyId":5,
    "longName":{"en":"Mall","fr":"Centre"},"description":{"fr":"Grand","de":null},
    "iconImage":"logo-5","phoneNumber":"+1 555","address":"1 Main St",
    "addressComponents":{"street":"Main St","city":"Town","province":"PR","country":"CA","postal":"A1A"}},
  "appStyle":{"mapIcons":[{"iconId":"toilet","childIconId":"t2","type":"poi","entityType":3,"subEntityType":4,
      "size":1.5},{"childIconId":"skipped"},{"iconId":"bare"}],"other":[{"iconId":"ignored"}]},
  "timezone":{"name":"America/Toronto","offset":-300},
  "entities":[
    {"entityId":120,"buildingId":12,"floorId":-1,"holidayOpeningHours":[],"propertyId":5,"phoneNumber":"+1 556",
     "longName":{"en":"Tower"},"description":{"en":null},"shortName":{"en":"T"},"website":{"en":"https://t"},
     "keywords":{"en":"tall,glass"},"category":{"_id":"c1","name":{"en":"Offices","fr":"Bureaux"}},
     "iconDark":{"ja":"dark-ja"},
     "textStyle":{"en":{"location":[3.5]}},
     "iconStyle":{"en":{"location":[1,2,3],"size":0.4},"fr":{"rotation":90,"size":12.5}},
     "style":{"en":{"useIcon":true,"useText":null}},"mobileSettings":{"en":{"freeRotation":true}},
     "levels":[{"floorId":121,"floorNumber":0,"longName":{"en":"Ground","fr":"Rez"},"shortName":{"en":"G","de":"E"}},
               {"floorNumber":9,"longName":{"en":"Unnumbered"},"shortName":{}},
               {"floorId":122,"floorNumber":1,"longName":{"en":"First"},"shortName":{"en":"1"}}]},
    {"entityId":130,"buildingId":13,"floorId":-1,"holidayOpeningHours":[],"propertyId":5,"longName":{}},
    {"entityId":140,"buildingId":8589934592,"floorId":-1,"holidayOpeningHours":[],"propertyId":5,
     "longName":{"en":"Out of range"}}]})";

class PropertyContentStoreTest : public ContentStoreFixture {
  protected:
    static std::shared_ptr<CMSPropertyDataManager> manager() { return CMSPropertyDataManager::shared(); }
};

// Saves the full reply, drops the shared stack so that the read has to open the file again, then
// checks the tree from the property row down to the level names.
TEST_F(PropertyContentStoreTest, ASavedReplyReadsBackAsItsPropertyTree) {
    ASSERT_TRUE(manager()->saveProperty(5, decode<EntitiesResponse>(kPropertyReply)));
    EXPECT_EQ(*calls_, Strings{"notify 23 5"});
    // What a new process reads from the file.
    CMSCoreDataStack::resetSharedForTesting();
    const auto stored = manager()->fetchProperty(5);
    ASSERT_TRUE(stored.has_value());
    const PropertyDO& property = *stored;

    EXPECT_EQ(property.syncId, "s1");
    EXPECT_EQ(property.imageBaseUrl, "https://img/");
    EXPECT_EQ(property.entityId, 50);
    EXPECT_EQ(property.iconImageId, "logo-5");
    EXPECT_EQ(property.phoneNumber, "+1 555");
    // The reply has no website, and that reads back as unset, not as an empty text.
    EXPECT_EQ(property.website, std::nullopt);
    EXPECT_EQ(property.addressFull, "1 Main St");
    EXPECT_EQ(property.addressCity, "Town");
    EXPECT_EQ(property.addressPostal, "A1A");
    EXPECT_EQ(property.timeZoneName, "America/Toronto");
    EXPECT_EQ(property.timeZoneOffset, -300);

    // Long names make rows with the property id; a description alone makes a row of its own. A plain
    // icon text gives no per-language icon.
    ASSERT_EQ(property.propertyLanguages.size(), 3u);
    // The null German description still makes a row, with every text and the property id unset.
    // Rows come back ordered by language code, hence de, en, fr, although the reply names en
    // first.
    EXPECT_EQ(property.propertyLanguages[0],
              (PropertyLanguageDO{"de", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt}));
    EXPECT_EQ(property.propertyLanguages[1],
              (PropertyLanguageDO{"en", 5, "Mall", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    // French appears in both the long names and the descriptions, and the two are merged into one
    // row.
    EXPECT_EQ(property.propertyLanguages[2],
              (PropertyLanguageDO{"fr", 5, "Centre", std::nullopt, "Grand", std::nullopt, std::nullopt}));

    // Only "mapIcons", only icons with an id; missing types -1, missing size 0.
    ASSERT_EQ(property.mapIcons.size(), 2u);
    // The image base URL is not part of an icon in the reply; it is copied from the top level of
    // the reply onto each icon row.
    EXPECT_EQ(property.mapIcons[0], (MapIconsDO{"toilet", "https://img/", "t2", "poi", 3, 4, 1.5f}));
    EXPECT_EQ(property.mapIcons[1],
              (MapIconsDO{"bare", "https://img/", std::nullopt, std::nullopt, -1, -1, 0.0f}));

    // The entity beyond the store's identifiers is left out.
    ASSERT_EQ(property.buildings.size(), 2u);
    const BuildingDO& tower = property.buildings[0];
    EXPECT_EQ(tower.buildingId, 12);
    EXPECT_EQ(tower.entityId, 120);
    // The entity carries no sync id or image base URL of its own, so the building row takes both
    // from the reply that brought it.
    EXPECT_EQ(tower.syncId, "s1");
    EXPECT_EQ(tower.imageBaseUrl, "https://img/");
    EXPECT_EQ(tower.phoneNumber, "+1 556");
    EXPECT_TRUE(property.buildings[1].languages.empty());
    EXPECT_TRUE(property.buildings[1].levels.empty());

    ASSERT_EQ(tower.languages.size(), 3u);  // en, fr (category, icon style), ja (dark icon only)
    const BuildingLanguageDO& en = tower.languages[0];
    EXPECT_EQ(en.languageCode, "en");
    EXPECT_EQ(en.longName, "Tower");
    EXPECT_EQ(en.descriptionText, std::nullopt);
    EXPECT_EQ(en.shortName, "T");
    EXPECT_EQ(en.website, "https://t");
    EXPECT_EQ(en.keywords, "tall,glass");
    EXPECT_EQ(en.categoryName, "Offices");
    EXPECT_EQ(en.categoryId, "c1");
    // One location value is both ends; no rotation is 0 for text and unset for icons; a size below one
    // point is 5.
    EXPECT_EQ(en.style.textStyleLocationSet, true);
    // Text has the single value 3.5, used for x and y. The icon's [1,2,3] gives x = 1 and y = 3,
    // the first and last values, and the 2 in the middle is not used.
    EXPECT_EQ(en.style.textStyleLocationX, 3.5);
    EXPECT_EQ(en.style.textStyleLocationY, 3.5);
    EXPECT_EQ(en.style.textStyleRotation, 0.0f);
    EXPECT_EQ(en.style.iconStyleLocationX, 1.0);
    EXPECT_EQ(en.style.iconStyleLocationY, 3.0);
    EXPECT_EQ(en.style.iconStyleRotationSet, std::nullopt);
    EXPECT_EQ(en.style.iconStyleRotation, std::nullopt);
    EXPECT_EQ(en.style.iconStyleSize, 5.0f);
    EXPECT_EQ(en.style.styleUseIcon, true);
    // A null useText inside a style that is present is stored as false, unlike the null
    // description above, which stays unset.
    EXPECT_EQ(en.style.styleUseText, false);
    EXPECT_EQ(en.style.mobileSettingFreeRotation, true);
    const BuildingLanguageDO& fr = tower.languages[1];
    EXPECT_EQ(fr.longName, std::nullopt);
    // Tower has no French long name, so this row comes from the category and icon style alone. The
    // category id is repeated on each language row that has a category name.
    EXPECT_EQ(fr.categoryName, "Bureaux");
    EXPECT_EQ(fr.categoryId, "c1");
    EXPECT_EQ(fr.style.iconStyleLocationSet, std::nullopt);
    EXPECT_EQ(fr.style.iconStyleRotationSet, true);
    EXPECT_EQ(fr.style.iconStyleRotation, 90.0f);
    EXPECT_EQ(fr.style.iconStyleSize, 12.5f);
    // French has no text style at all, so its rotation stays unset; the English row has a text
    // style without a rotation and got 0.
    EXPECT_EQ(fr.style.textStyleRotation, std::nullopt);
    const BuildingLanguageDO& ja = tower.languages[2];
    // Comparing against a default row with two fields set shows that the dark icon brought nothing
    // else along, not even the category id the other two rows carry.
    BuildingLanguageDO jaOnly;
    jaOnly.languageCode = "ja";
    jaOnly.iconDark = "dark-ja";
    EXPECT_EQ(ja, jaOnly);

    // A level without a floor is left out with its names.
    ASSERT_EQ(tower.levels.size(), 2u);
    EXPECT_EQ(tower.levels[0].floorId, 121);
    EXPECT_EQ(tower.levels[0].buildingId, 12);
    // Level names are the union of long and short names by language: de has just a short name, fr
    // just a long one, and en has both in one row.
    EXPECT_EQ(tower.levels[0].levelLanguages,
              (std::vector<LevelLanguageDO>{
                  {"de", std::nullopt, "E"}, {"en", "Ground", "G"}, {"fr", "Rez", std::nullopt}}));
    EXPECT_EQ(tower.levels[1].floorNumber, 1);
    // Three rows belong to floor 121 and one to floor 122. A name kept for the level without a
    // floor would make it five.
    EXPECT_EQ(column("SELECT COUNT(*) FROM LevelLanguageDO"), Strings{"4"});

    // The whole rows come with the list read too; the sync read leaves the rest empty.
    const auto rows = manager()->fetchProperties({5, 6});
    // Property 6 was not saved, and an id without a row is skipped and adds no empty entry.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], property);
    const auto syncIds = manager()->fetchSyncIds({5});
    ASSERT_EQ(syncIds.size(), 1u);
    EXPECT_EQ(syncIds[0].syncId, "s1");
    EXPECT_TRUE(syncIds[0].buildings.empty());
    EXPECT_EQ(manager()->fetchProperty(6), std::nullopt);
}

// Saves property 7 once per case, so a later case also shows that the icons of the one before are
// gone.
TEST_F(PropertyContentStoreTest, IconAndWebsiteTextsPerLanguageNeedEveryLanguageToHaveOne) {
    struct Case {
        const char* fields;
        std::string iconImageId;
        Strings icons;  // "code=icon" of the rows that have one
    };
    // With icons for fr and ja, each language row keeps its own and the property's icon is empty.
    // With en given and fr null, no row gets an icon and the property takes "i-en". A list of
    // icons yields its first entry, "first", on the property.
    const std::vector<Case> cases = {
        {R"("iconImage":{"fr":"i-fr","ja":"i-ja"})", "", {"fr=i-fr", "ja=i-ja"}},
        {R"("iconImage":{"en":"i-en","fr":null})", "i-en", {}},
        {R"("iconImage":{"en":["first","second"]})", "first", {}},
        {R"("website":{"en":"https://w"})", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string reply =
            std::string(R"({"syncId":"s","imageBaseUrl":"u","info":{"entityId":1,"buildingId":0,)") +
            R"("floorId":0,"holidayOpeningHours":[],"propertyId":7,"longName":{"en":"P"},)" + c.fields + "}}";
        ASSERT_TRUE(manager()->saveProperty(7, decode<EntitiesResponse>(reply)));
        const auto stored = manager()->fetchProperty(7);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->iconImageId, c.iconImageId);
        Strings icons;
        for (const auto& language : stored->propertyLanguages) {
            if (language.iconImage) icons.push_back(language.languageCode + "=" + *language.iconImage);
        }
        EXPECT_EQ(icons, c.icons);
    }
    // These two checks depend on the website case being the last one saved. The English text lands
    // on the property row and on its language row alike.
    EXPECT_EQ(manager()->fetchProperty(7)->website, "https://w");
    EXPECT_EQ(manager()->fetchProperty(7)->propertyLanguages[0].website, "https://w");
}

// The saves build on each other: property 5, then property 9 with the same building id, then
// property 5 again, and finally two saves that must fail and leave the third tree as it was.
TEST_F(PropertyContentStoreTest, ALaterSaveReplacesTheTreeAndAFailedOneKeepsIt) {
    ASSERT_TRUE(manager()->saveProperty(5, decode<EntitiesResponse>(kPropertyReply)));
    // Another property's building 12 keeps nothing of property 5's levels once it is saved.
    ASSERT_TRUE(manager()->saveProperty(
        9, decode<EntitiesResponse>(
               R"({"syncId":"n","imageBaseUrl":"u","entities":[{"entityId":1,"buildingId":12,)"
               R"("floorId":0,"holidayOpeningHours":[],"propertyId":9,"longName":{}}]})")));
    // Property 5 still has its row for building 12, but levels belong to a building id and not to
    // a property, so property 9's save, which brings none, removes floors 121 and 122 for both.
    EXPECT_TRUE(manager()->fetchProperty(5)->buildings[0].levels.empty());

    ASSERT_TRUE(manager()->saveProperty(
        5, decode<EntitiesResponse>(
               R"({"syncId":"s2","imageBaseUrl":"u2","entities":[{"entityId":150,"buildingId":15,)"
               R"("floorId":0,"holidayOpeningHours":[],"propertyId":5,"longName":{"en":"New"}}]})")));
    const auto replaced = manager()->fetchProperty(5);
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->syncId, "s2");
    // The second reply has no info, style or timezone. The earlier values are dropped and not
    // merged into the new tree.
    EXPECT_TRUE(replaced->propertyLanguages.empty());
    EXPECT_TRUE(replaced->mapIcons.empty());
    EXPECT_EQ(replaced->timeZoneName, std::nullopt);
    ASSERT_EQ(replaced->buildings.size(), 1u);
    EXPECT_EQ(replaced->buildings[0].buildingId, 15);
    // Nothing of the first tree is left behind.
    EXPECT_EQ(column("SELECT COUNT(*) FROM BuildingDO"), Strings{"2"});
    // The one row is the name "New" of building 15. Property 9's building 12 is the other building
    // row, and its empty long name makes no language row.
    EXPECT_EQ(column("SELECT COUNT(*) FROM BuildingLanguageDO"), Strings{"1"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM LevelDO"), Strings{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM MapIconsDO"), Strings{"0"});

    // A property id the store cannot hold is not saved and is announced as not updated.
    calls_->clear();
    ::testing::internal::CaptureStdout();
    // 2^33 is outside the store's identifier range. The cast comes before the shift because
    // shifting a 32-bit int by 33 is undefined.
    EXPECT_FALSE(manager()->saveProperty(int64_t{1} << 33, decode<EntitiesResponse>(kPropertyReply)));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(calls_->empty());
    // A write that fails half-way (the store refuses every building row) keeps the earlier tree whole.
    {
        // A second connection adds the trigger to the same file, and the block closes that
        // connection before the store is used again.
        SQLite::Database database(CMSCoreDataStack::storePath(), SQLite::OPEN_READWRITE);
        database.exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON BuildingDO BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // Dropping the shared stack makes the next save open the file afresh, with the trigger in
    // place. RAISE(ABORT) undoes just the failing statement, so the old tree survives only if the
    // save rolls back everything it did before the first building row.
    CMSCoreDataStack::resetSharedForTesting();
    EXPECT_FALSE(manager()->saveProperty(5, decode<EntitiesResponse>(kPropertyReply)));
    EXPECT_TRUE(calls_->empty());
    const auto kept = manager()->fetchProperty(5);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, *replaced);
}

// Builds an old store by hand before the managers are first used here, so the first fetch has to
// open and upgrade it.
TEST_F(PropertyContentStoreTest, AStoreFileFromBeforeThePropertyTreeGainsItsColumns) {
    // SQLite creates a missing database file but not its missing parent directories.
    std::filesystem::create_directories(PlatformSandbox::libraryDirectory());
    {
        SQLite::Database database(CMSCoreDataStack::storePath(),
                                  SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        database.exec(
            "CREATE TABLE PropertyDO (propertyId INTEGER PRIMARY KEY, entityId INTEGER, syncId TEXT)");
        database.exec("INSERT INTO PropertyDO VALUES (4, 40, 'old')");
    }
    const auto old = manager()->fetchProperty(4);
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->syncId, "old");
    EXPECT_EQ(old->entityId, 40);
    // Columns added by the upgrade hold no value for old rows and read back as unset, while the
    // sync id and entity id are kept.
    EXPECT_EQ(old->imageBaseUrl, std::nullopt);
    // The reply names property 5 in its records but is saved and found under 4: the id passed to
    // saveProperty decides the key.
    ASSERT_TRUE(manager()->saveProperty(4, decode<EntitiesResponse>(kPropertyReply)));
    EXPECT_EQ(manager()->fetchProperty(4)->buildings.size(), 2u);
    EXPECT_EQ(manager()->fetchSyncIds({4})[0].syncId, "s1");
    EXPECT_EQ(column("PRAGMA user_version"), Strings{std::to_string(CMSCoreDataStack::kSchemaVersion)});
}

}  // namespace
}  // namespace Velnora

namespace Velnora {
namespace {

// A reply of property 3 with `infoFields` in its information record and one building entity (12, entity
// 120) with `entityFields`.
std::string periodsReply(const std::string& infoFields, const std::string& entityFields) {
    // Both fragments are pasted directly after a complete member, so each must be empty or begin
    // with a comma, or the JSON will not parse.
    return R"({"syncId":"s","imageBaseUrl":"u","info":{"entityId":30,"buildingId":0,"floorId":0,)"
           R"("holidayOpeningHours":[],"propertyId":3,"longName":{"en":"P"})" +
           infoFields +
           R"(},"entities":[{"entityId":120,"buildingId":12,"floorId":121,"holidayOpeningHours":[],)" +
           R"("propertyId":3,"longName":{"en":"B"})" + entityFields + "}]}";
}

// Hours and minutes are printed without padding, so a period from five past nine to nine in the
// evening on day 1 reads "1 9:5-1 21:0".
std::vector<std::string> periodTexts(const std::vector<OpeningPeriodDO>& periods) {
    std::vector<std::string> texts;
    for (const OpeningPeriodDO& p : periods) {
        texts.push_back(std::to_string(p.openingDayOfWeek) + " " + std::to_string(p.openingHour) + ":" +
                        std::to_string(p.openingMinute) + "-" + std::to_string(p.closingDayOfWeek) + " " +
                        std::to_string(p.closingHour) + ":" + std::to_string(p.closingMinute));
    }
    return texts;
}

TEST_F(PropertyContentStoreTest, CoverImagesSubcategoriesAndOpeningTimesAreKeptAndReplacedOnlyWhenGiven) {
    // Times count minutes from midnight: 545 is 9 * 60 + 5, and 1260 is 21:00. Tuesday's opening
    // has no time and is read as 0:00. This text has no leading comma, so the fragment before it
    // must end with one.
    const std::string hours =
        R"("openingHours":{"mon":[{"open":{"day":1,"time":545},"close":{"day":1,"time":1260}}],)"
        R"("tue":[{"open":{"day":2},"close":{"day":2,"time":600}}]})";
    ASSERT_TRUE(manager()->saveProperty(
        3,
        decode<EntitiesResponse>(periodsReply(
            R"(,"coverImages":{"en":["a","b"],"fr":null},)" + hours,
            R"(,"coverImages":{"en":[null,"c"]},"subCategories":[{"_id":"s1","name":{"en":"Food","fr":"Bouffe",)"
            R"("de":"Essen"}}],)" +
                hours))));
    auto stored = manager()->fetchProperty(3);
    ASSERT_TRUE(stored.has_value());
    // Property images keep the order of the list, and the null French list gives no rows.
    EXPECT_EQ(stored->coverImages, (std::vector<PropertyCoverImagesDO>{{"a", "en"}, {"b", "en"}}));
    EXPECT_EQ(periodTexts(stored->workingPeriods), (Strings{"1 9:5-1 21:0", "2 0:0-2 10:0"}));
    const BuildingDO& building = stored->buildings.at(0);
    // A null entry in a building's list still takes a numbered row without an image, so "c" keeps
    // position 2.
    EXPECT_EQ(building.coverImages,
              (std::vector<BuildingCoverImagesDO>{{1, std::nullopt, "en"}, {2, "c", "en"}}));
    // One subcategory becomes one row per language, ordered by code, each repeating its id.
    EXPECT_EQ(building.subcategories,
              (std::vector<BuildingSubcategoryDO>{
                  {"de", "s1", "Essen"}, {"en", "s1", "Food"}, {"fr", "s1", "Bouffe"}}));
    EXPECT_EQ(periodTexts(building.openingHours), (Strings{"1 9:5-1 21:0", "2 0:0-2 10:0"}));

    // Without opening hours the stored ones stay; with an empty map (or only absent lists) they go.
    struct Case {
        std::string info;
        std::string entity;
        size_t periods;
        size_t hours;
    };
    // The cases run in order on the same property, so their counts carry over. The first keeps
    // both sets of 2, the second clears the property's and leaves the building's, and the third
    // clears the building's while the property's stay at 0.
    const std::vector<Case> cases = {
        {"", "", 2, 2},
        {R"(,"openingHours":{})", "", 0, 2},
        {"", R"(,"openingHours":{"mon":null})", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info + c.entity);
        ASSERT_TRUE(manager()->saveProperty(3, decode<EntitiesResponse>(periodsReply(c.info, c.entity))));
        stored = manager()->fetchProperty(3);
        ASSERT_TRUE(stored.has_value());
        // Cover images and subcategories follow the opposite rule to opening hours: a reply
        // without them removes the stored ones.
        EXPECT_TRUE(stored->coverImages.empty());
        EXPECT_EQ(stored->workingPeriods.size(), c.periods);
        EXPECT_EQ(stored->buildings.at(0).openingHours.size(), c.hours);
        EXPECT_TRUE(stored->buildings.at(0).subcategories.empty());
    }
}

}  // namespace
}  // namespace Velnora

namespace Velnora {
namespace {

TEST_F(PropertyContentStoreTest, StoredVersionsAreCountedWithTheirTextsBoundAsValues) {
    // The quote would end a text literal if this were pasted into a statement. Bound as a value it
    // is compared as plain text, so the row is found by it and survives it.
    const std::string syncId = "A'; DELETE FROM PropertyDO; --";
    ASSERT_TRUE(manager()->saveProperty(
        12, decode<EntitiesResponse>(R"({"syncId":"A'; DELETE FROM PropertyDO; --","imageBaseUrl":"u"})")));
    struct Case {
        int64_t propertyId;
        std::string syncId;
        int64_t count;
    };
    // The sync id must match as a whole, so "A" counts nothing. The last id, 2^32 + 12, would
    // become 12 if cut to 32 bits, and its count of 0 shows that it is not.
    const Case cases[] = {
        {12, syncId, 1},
        {12, "A", 0},
        {12, "A' OR '1'='1", 0},
        {13, syncId, 0},
        {(int64_t{1} << 32) + 12, syncId, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.syncId + " for " + std::to_string(c.propertyId));
        EXPECT_EQ(manager()->checkExistingProperty(c.propertyId, c.syncId), c.count);
    }
    const auto rows = manager()->fetchSyncIds({12, 13});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].syncId, syncId);
}

// The property and its building each get one period, and the building one level, so each count
// below moves from 1 to 0 at exactly one delete.
TEST_F(PropertyContentStoreTest, EachDeleteRemovesOnlyItsRowsAndRowsAlreadyReadKeepTheirs) {
    const std::string hours =
        R"(,"openingHours":{"a":[{"open":{"day":1,"time":60},"close":{"day":1,"time":120}}]})";
    ASSERT_TRUE(manager()->saveProperty(
        3,
        decode<EntitiesResponse>(periodsReply(
            hours,
            hours + R"(,"levels":[{"floorId":121,"floorNumber":0,"longName":{"en":"G"},"shortName":{}}])"))));
    const auto held = manager()->fetchProperty(3);
    ASSERT_TRUE(held.has_value());

    ::testing::internal::CaptureStdout();
    // Entity 999 does not exist, so the row of entity 120 stays even though property and building
    // match.
    manager()->deleteWorkingPeriods(3, 12, 999);
    EXPECT_EQ(column("SELECT COUNT(*) FROM EntityHoursDO"), Strings{"1"});
    manager()->deleteWorkingPeriods(3, 12, 120);
    EXPECT_EQ(column("SELECT COUNT(*) FROM EntityHoursDO"), Strings{"0"});
    // The form with building and entity clears that entity's hours and leaves the property's own
    // periods, which the form with the property id alone removes.
    EXPECT_EQ(column("SELECT COUNT(*) FROM WorkingPeriodDO"), Strings{"1"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM LevelDO"), Strings{"1"});
    manager()->deleteLevels(12);
    EXPECT_EQ(column("SELECT COUNT(*) FROM LevelDO"), Strings{"0"});
    manager()->deleteWorkingPeriods(3);
    EXPECT_EQ(column("SELECT COUNT(*) FROM WorkingPeriodDO"), Strings{"0"});
    // An id beyond the store's range is reported in the log and does not throw.
    manager()->deleteWorkingPeriods(int64_t{1} << 40);
    const std::string log = ::testing::internal::GetCapturedStdout();

    // The fragments are searched for anywhere in the log. The third ends in " [File" right after
    // the id, which tells the property-wide delete from the one that goes on with building and
    // entity.
    for (const char* line :
         {"PropertyInfo: Deleted working periods for 3 | 12 | 120)", "PropertyInfo: Deleted levels for 12",
          "PropertyInfo: Deleted working periods for 3 [File",
          "PropertyInfo: Error Deleting .. identifier out of range"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    // The tree read before the deletes is a value of its own, so it keeps its period and level
    // while a new fetch finds none.
    EXPECT_EQ(held->workingPeriods.size(), 1u);
    ASSERT_EQ(held->buildings.size(), 1u);
    EXPECT_EQ(held->buildings[0].levels.size(), 1u);
    const auto now = manager()->fetchProperty(3);
    EXPECT_TRUE(now->workingPeriods.empty());
    EXPECT_TRUE(now->buildings[0].levels.empty());
    EXPECT_TRUE(now->buildings[0].openingHours.empty());
}

// The same location goes into the text and the icon style, so both must follow one rule: an empty
// list counts as no location.
TEST_F(PropertyContentStoreTest, ABuildingLabelIsAnchoredOnlyWhereTheReplyGivesALocation) {
    struct Case {
        const char* location;  // the JSON of `location`, or nothing
        std::optional<double> x;
        std::optional<double> y;
    };
    const Case cases[] = {
        {"[3.5]", 3.5, 3.5},
        {"[1,2,3]", 1.0, 3.0},
        {"[]", std::nullopt, std::nullopt},
        {nullptr, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location ? c.location : "none");
        // The branch is needed because appending a null pointer to a string is undefined. Without
        // a location the style is still sent, as an empty object.
        const std::string style = c.location ? std::string(R"({"location":)") + c.location + "}" : "{}";
        ASSERT_TRUE(manager()->saveProperty(
            3, decode<EntitiesResponse>(periodsReply(
                   "", R"(,"textStyle":{"en":)" + style + R"(},"iconStyle":{"en":)" + style + "}"))));
        // The style is copied out because the fetched property is a temporary that ends with this
        // statement.
        const LabelStyleDO stored = manager()->fetchProperty(3)->buildings.at(0).languages.at(0).style;
        // Without a location the flag is unset, not false.
        EXPECT_EQ(stored.textStyleLocationSet, c.x ? std::optional<bool>(true) : std::nullopt);
        EXPECT_EQ(stored.textStyleLocationX, c.x);
        EXPECT_EQ(stored.textStyleLocationY, c.y);
        EXPECT_EQ(stored.iconStyleLocationSet, c.x ? std::optional<bool>(true) : std::nullopt);
        EXPECT_EQ(stored.iconStyleLocationX, c.x);
        EXPECT_EQ(stored.iconStyleLocationY, c.y);
    }
}

TEST_F(PropertyContentStoreTest, RowReadsLogWhatTheyFound) {
    // Saved before the capture begins, so the log searched below holds output of the four reads
    // alone.
    ASSERT_TRUE(manager()->saveProperty(5, decode<EntitiesResponse>(kPropertyReply)));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(manager()->fetchProperty(6).has_value());
    EXPECT_TRUE(manager()->fetchProperty(5).has_value());
    EXPECT_TRUE(manager()->fetchProperties({}).empty());
    EXPECT_EQ(manager()->fetchProperties({5, 6}).size(), 1u);
    const std::string log = ::testing::internal::GetCapturedStdout();
    // A single read logs the count and then its outcome, "None" or "Success"; a list read logs one
    // total, 0 for no ids and 1 for 5 and 6 together. The double space before "[File" is part of
    // the expected text.
    for (const char* line :
         {"PropertyInfo: Fetch result for 6. Found 0  [File", "PropertyInfo: Fetch result for 6. None [File",
          "PropertyInfo: Fetch result for 5. Found 1  [File",
          "PropertyInfo: Fetch result for 5. Success [File",
          "PropertyInfo: Fetch result for properties found 0 [File",
          "PropertyInfo: Fetch result for properties found 1 [File"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace Velnora
