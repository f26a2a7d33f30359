// The content store managers: what a category, building or property save writes, what replaces what,
// the notifications that follow a save, and what reads answer.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>
#include <vector>

#include "sdk/persistence/CMSBuildingDataManager.h"
#include "sdk/persistence/CMSDestinationInstructionsManager.h"
#include "sdk/persistence/CMSPropertyCategoryDataManager.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"

namespace Velnora {
namespace {

using Strings = std::vector<std::string>;

// The document lists three categories. food and shops are also named under roots and come back as
// root categories, while cafe is named there nowhere and comes back as a branch. The same category
// is described differently in the two lists: the root entry for shops has an English name, its
// entry under categories has a French one. The child ids bar and x match no category in the
// document.
constexpr char kCategories[] = R"({"syncId":"s1","imageBaseUrl":"https://icons/",
  "roots":[{"name":{"en":"Food"},"categoryId":"food"},{"name":{"en":"Shops"},"categoryId":"shops"}],
  "categories":[
    {"name":{"en":"Food","fr":"Cuisine"},"categoryId":"food","iconImage":"f.png","subCategories":["cafe","bar","x"]},
    {"name":{"fr":"Boutiques"},"categoryId":"shops"},
    {"name":{"en":"Cafe"},"categoryId":"cafe"}]})";

// The completion's answer goes into the same `calls_` list that the fixture's notification log
// writes to, so a test can compare the order of answer and notification.
class ContentStoreTest : public ContentStoreFixture {
  protected:
    // Decodes `json` and saves it for `propertyId`. The tests read `calls_` as soon as this
    // returns, so they rely on the completion having run by then. The lambda also captures by
    // reference, so it must not run after the fixture is gone.
    void saveCategories(int64_t propertyId, const std::string& json) {
        CMSPropertyCategoryDataManager::shared()->savePropertyCategories(
            propertyId, decode<PropertyCategoriesResponse>(json),
            [&](bool saved) { calls_->push_back(saved ? "saved" : "not saved"); });
    }
};

// A first save into an empty store, checked through the manager's reads and then directly in the
// table.
TEST_F(ContentStoreTest, ACategorySaveStoresRootsBranchesNamesAndChildren) {
    saveCategories(9, kCategories);
    // The completion is answered before the notification is posted, and the notification carries
    // the property's identifier.
    EXPECT_EQ(*calls_, (Strings{"saved", "notify 21 9"}));

    const auto stored = CMSPropertyCategoryDataManager::shared()->fetchPropertyCategories(9);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->propertyId, 9);
    EXPECT_EQ(stored->syncId, "s1");
    EXPECT_EQ(stored->imageBaseUrl, "https://icons/");
    ASSERT_EQ(stored->rootCategories.size(), 2u);
    ASSERT_EQ(stored->branchCategories.size(), 1u);
    // The root entry for food has neither a French name nor an icon nor children. All three are
    // found here, so a stored root takes its content from the entry of the same id under
    // categories.
    const CategoryDO& food = stored->rootCategories[0];
    EXPECT_EQ(food.categoryId, "food");
    EXPECT_EQ(food.propertyId, 9);
    EXPECT_EQ(food.iconImageId, "f.png");
    EXPECT_EQ(food.englishName, "Food");
    ASSERT_EQ(food.categoryLanguages.size(), 2u);
    // The index relies on the names being read back with en ahead of fr.
    EXPECT_EQ(food.categoryLanguages[1].languageCode, "fr");
    EXPECT_EQ(food.categoryLanguages[1].categoryName, "Cuisine");
    // Children are kept as plain ids in document order; bar and x stay although no category has
    // those ids.
    EXPECT_EQ(food.subCategories, (Strings{"cafe", "bar", "x"}));
    const CategoryDO& shops = stored->rootCategories[1];
    // The root entry calls it Shops in English, but its entry under categories has just the French
    // name, and that entry counts. The English name therefore stays absent instead of being filled
    // from the root or from the French text.
    EXPECT_FALSE(shops.englishName.has_value());
    EXPECT_FALSE(shops.iconImageId.has_value());
    EXPECT_EQ(shops.categoryLanguages.size(), 1u);
    EXPECT_TRUE(shops.subCategories.empty());
    EXPECT_EQ(CMSPropertyCategoryDataManager::shared()->fetchSyncId(9), "s1");
    // `column` reads through a connection of its own, so this shows that the row has been
    // committed to the file.
    EXPECT_EQ(column("SELECT imageBaseUrl FROM PropertyCategoryDO"), (Strings{"https://icons/"}));
}

TEST_F(ContentStoreTest, ASecondCategorySaveReplacesTheTree) {
    saveCategories(9, kCategories);
    saveCategories(9,
                   R"({"syncId":"s2","roots":[],"categories":[{"name":{"en":"Only"},"categoryId":"only"}]})");
    // Another property's empty tree. Saving it must leave property 9 alone, and as it has no
    // categories it adds nothing to the unfiltered counts of the three category tables below.
    saveCategories(10, R"({"syncId":"other","roots":[],"categories":[]})");
    EXPECT_EQ(CMSPropertyCategoryDataManager::shared()->fetchSyncId(9), "s2");
    const auto stored = CMSPropertyCategoryDataManager::shared()->fetchPropertyCategories(9);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->rootCategories.empty());
    ASSERT_EQ(stored->branchCategories.size(), 1u);
    // The old tree's rows went with it: one tree per property, no orphaned rows.
    EXPECT_EQ(column("SELECT COUNT(*) FROM PropertyCategoryDO WHERE propertyId = 9"), (Strings{"1"}));
    // The first tree had 3 categories, 4 names (two for food, one each for shops and cafe) and 3
    // child ids. The second has 1, 1 and 0, so a row left behind by the first would raise one of
    // these counts.
    EXPECT_EQ(column("SELECT COUNT(*) FROM CategoryDO"), (Strings{"1"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM CategoryLanguageDO"), (Strings{"1"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM SubCategoryDO"), (Strings{"0"}));
    EXPECT_FALSE(column("SELECT imageBaseUrl FROM PropertyCategoryDO WHERE propertyId = 9").empty());
    // The second document has no image address, and the first one's is not carried over. `column`
    // gives a null as the text "null".
    EXPECT_EQ(column("SELECT imageBaseUrl FROM PropertyCategoryDO WHERE propertyId = 9"), (Strings{"null"}));
}

// Two ways to fail: an identifier refused up front, and a write that breaks off part of the way
// through. Both must answer false and post no notification.
TEST_F(ContentStoreTest, AFailedCategorySaveKeepsTheOldTreeAndPostsNothing) {
    saveCategories(9, kCategories);
    calls_->clear();
    saveCategories(int64_t{1} << 40, kCategories);  // no 32-bit identifier: refused
    EXPECT_EQ(*calls_, (Strings{"not saved"}));
    // A write the store refuses half-way (every child id) keeps the old tree whole.
    {
        // A second connection to the same file. The trigger becomes part of the file's schema, so
        // it also applies to the connection the manager uses, and it stays for the rest of this
        // test.
        SQLite::Database database(CMSCoreDataStack::storePath(), SQLite::OPEN_READWRITE);
        // RAISE(ABORT) undoes the failing statement but leaves its transaction open. Rows written
        // earlier in the same save disappear only if the save itself rolls back, which the checks
        // on the old tree depend on.
        database.exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON SubCategoryDO BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    calls_->clear();
    ::testing::internal::CaptureStdout();
    // The child id is needed here: without an insert into SubCategoryDO the trigger would not fire
    // and the save would succeed.
    saveCategories(9, R"({"syncId":"s2","roots":[],"categories":[{"name":{"en":"New"},"categoryId":"n",
        "subCategories":["a"]}]})");
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(*calls_, (Strings{"not saved"}));
    EXPECT_NE(log.find("🚫|: Property Categories: Unable to save categories for 9. Failed with error refused"),
              std::string::npos);
    // Two roots can come only from the first tree, as the refused one has none.
    EXPECT_EQ(CMSPropertyCategoryDataManager::shared()->fetchPropertyCategories(9)->rootCategories.size(),
              2u);
    EXPECT_EQ(CMSPropertyCategoryDataManager::shared()->fetchSyncId(9), "s1");
    // A property that was never saved is answered with no value, not with an empty tree.
    EXPECT_FALSE(CMSPropertyCategoryDataManager::shared()->fetchSyncId(8).has_value());
    EXPECT_FALSE(CMSPropertyCategoryDataManager::shared()->fetchPropertyCategories(8).has_value());
}

// Entity 5 spreads its languages over several fields: en and fr in its names, de in its category,
// ja in a subcategory. Entity 6 has a French name alone. The building's info adds map settings for
// en, which reach both stores.
constexpr char kBuildingReply[] = R"({"syncId":"b1","imageBaseUrl":"https://img/",
  "info":{"entityId":1,"buildingId":34,"floorId":0,"holidayOpeningHours":[],"propertyId":12,"longName":{"en":"B"},
          "mobileSettings":{"en":{"freeRotation":true}}},
  "entities":[
    {"entityId":5,"buildingId":34,"floorId":2,"holidayOpeningHours":[],"propertyId":12,
     "longName":{"en":"Cafe","fr":"Café"},"shortName":{"en":null},
     "category":{"_id":"c","name":{"de":"Essen"}},
     "subCategories":[{"_id":"s","name":{"en":"Tea","fr":"Thé","ja":"茶"}}],
     "textStyle":{"en":{"location":[]}}, "iconStyle":{"en":{"location":[1.5,2,3.5],"rotation":30,"size":0}},
     "style":{"en":{"useIcon":true}},
     "openingHours":{"a":[{"open":{"day":1,"time":545},"close":{"day":1,"time":1020}}],"b":null}},
    {"entityId":6,"buildingId":34,"floorId":2,"holidayOpeningHours":[],"propertyId":12,"longName":{"fr":"Sans"}}]})";

TEST_F(ContentStoreTest, ABuildingSaveWritesItsRecordStoresLanguagesAndHours) {
    std::vector<bool> results;
    // The answers are gathered in a vector, so the comparison below also fails if the completion
    // is called twice or not at all.
    CMSBuildingDataManager::shared()->saveStore(12, 34, decode<EntitiesResponse>(kBuildingReply),
                                                [&](bool saved) { results.push_back(saved); });
    EXPECT_EQ(results, std::vector<bool>{true});
    const auto record = CMSBuildingDataManager::shared()->fetchSyncId(12, 34);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->syncId, "b1");
    ASSERT_TRUE(record->dateAdded.has_value());
    // The stored date is text that ends in a zero UTC offset.
    EXPECT_EQ(record->dateAdded->substr(record->dateAdded->size() - 6), " +0000");

    // Entity 6 has no English name, and its French one is not used in its place.
    EXPECT_EQ(column("SELECT englishName FROM StoreDO ORDER BY entityId"), (Strings{"Cafe", "null"}));
    // The de row exists because of the category's name alone. The subcategory's ja makes no
    // language row; it is counted among the subcategory rows further down.
    EXPECT_EQ(column("SELECT languageCode FROM StoreLanguageDO WHERE entityId = 5 ORDER BY languageCode"),
              (Strings{"de", "en", "fr"}));
    // Sources fill only their own columns; absent values stay null, the style switch defaults apply.
    EXPECT_EQ(column("SELECT shortName || '|' || IFNULL(categoryName,'-') FROM StoreLanguageDO WHERE "
                     "languageCode = 'en' AND entityId = 5"),
              (Strings{"null"}));
    EXPECT_EQ(column("SELECT categoryName FROM StoreLanguageDO WHERE languageCode = 'de'"),
              (Strings{"Essen"}));
    // In SQL a null operand makes the whole concatenation null, so each column not wrapped in
    // IFNULL must hold a value for the text to match. The location [1.5,2,3.5] gives X its first
    // number and Y its third, not its second. The size of 0 is stored as a value, not treated as
    // absent. styleUseText is 1 although the reply gives no such switch, and free rotation comes
    // from the building's info.
    EXPECT_EQ(
        column("SELECT IFNULL(textStyleLocationSet,'-') || ',' || IFNULL(textStyleLocationX,'-') || ',' || "
               "iconStyleLocationX || ',' || iconStyleLocationY || ',' || iconStyleRotationSet || ',' || "
               "iconStyleSize || ',' || styleUseIcon || ',' || styleUseText || ',' || "
               "mobileSettingFreeRotation FROM StoreLanguageDO WHERE languageCode = 'en' AND entityId = 5"),
        (Strings{"-,-,1.5,3.5,1,0.0,1,1,1"}));  // an empty location sets nothing
    // One subcategory with names in en, fr and ja gives one row per language.
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreSubcategoryDO"), (Strings{"3"}));
    // Times are minutes since midnight: 545 is 9 * 60 + 5 and reads 9:5 without padding, 1020 is
    // 17 * 60 and reads 17:0. The list that is null adds no period.
    EXPECT_EQ(
        column("SELECT openingHour || ':' || openingMinute || '-' || closingHour || ':' || closingMinute "
               "FROM StoreHoursDO"),
        (Strings{"9:5-17:0"}));
    EXPECT_TRUE(calls_->empty());  // a building save posts no notification
    // The building's own map settings give every store a row of their language.
    EXPECT_EQ(column("SELECT languageCode FROM StoreLanguageDO WHERE entityId = 6 ORDER BY languageCode"),
              (Strings{"en", "fr"}));

    // Saved again without opening hours: the stores are replaced, their stored periods stay.
    std::string again = kBuildingReply;
    // Renaming the key hides the hours from the decoder and leaves the rest of the reply as it
    // was. The search includes the opening quote, so it does not match inside
    // "holidayOpeningHours".
    again.replace(again.find(R"("openingHours")"), std::string(R"("openingHours")").size(), R"("unread")");
    CMSBuildingDataManager::shared()->saveStore(12, 34, decode<EntitiesResponse>(again), nullptr);
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreDO"), (Strings{"2"}));
    // Three rows for entity 5 (de, en, fr) and two for entity 6 (en, fr), the same as after the
    // first save; keeping the old rows would give ten.
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreLanguageDO"), (Strings{"5"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreHoursDO"), (Strings{"1"}));
}

TEST_F(ContentStoreTest, ABuildingReplyWithoutInformationOrEntitiesWritesNothingAndIsAnsweredFalse) {
    // In turn: no info, no entities list, and an entities list with nothing in it. The last shows
    // that an empty list is treated like an absent one.
    const char* replies[] = {
        R"({"syncId":"b","imageBaseUrl":"u","entities":[]})",
        R"({"syncId":"b","imageBaseUrl":"u","info":{"entityId":1,"buildingId":34,"floorId":0,"holidayOpeningHours":[],"propertyId":12,"longName":{}}})",
        R"({"syncId":"b","imageBaseUrl":"u","info":{"entityId":1,"buildingId":34,"floorId":0,"holidayOpeningHours":[],"propertyId":12,"longName":{}},"entities":[]})",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        std::vector<bool> results;
        ::testing::internal::CaptureStdout();
        CMSBuildingDataManager::shared()->saveStore(12, 34, decode<EntitiesResponse>(reply),
                                                    [&](bool saved) { results.push_back(saved); });
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(results, std::vector<bool>{false});
    }
    // A stored sync id would make the building look as if it had been saved, so none of the three
    // replies may leave one.
    EXPECT_FALSE(CMSBuildingDataManager::shared()->fetchSyncId(12, 34).has_value());
}

TEST_F(ContentStoreTest, PropertyRowsAreReadByTheirIdentifiers) {
    auto manager = CMSPropertyDataManager::shared();
    EXPECT_TRUE(manager->fetchSyncIds({1, 2}).empty());
    EXPECT_TRUE(manager->saveProperty(1, decode<EntitiesResponse>(R"({"syncId":"p1","imageBaseUrl":"u"})")));
    EXPECT_TRUE(manager->saveProperty(2, decode<EntitiesResponse>(R"({"syncId":"old","imageBaseUrl":"u"})")));
    // Saving property 2 again must replace its row: the read below expects a single row with the
    // newer sync id.
    EXPECT_TRUE(manager->saveProperty(2, decode<EntitiesResponse>(R"({"syncId":"p2","imageBaseUrl":"u"})")));
    // The low 32 bits of 1 << 33 are all zero, so cutting the identifier down would store the row
    // under property 0. It is refused instead.
    EXPECT_FALSE(manager->saveProperty(int64_t{1} << 33,
                                       decode<EntitiesResponse>(R"({"syncId":"x","imageBaseUrl":"u"})")));
    // Property 3 was never saved and the last identifier is out of range. Both are passed over
    // without spoiling the answer for property 2, and property 1 is left out because it was not
    // asked for.
    const auto rows = manager->fetchSyncIds({2, 3, int64_t{1} << 33});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].propertyId, 2);
    EXPECT_EQ(rows[0].syncId, "p2");
    EXPECT_EQ(manager->fetchProperties({1, 2}).size(), 2u);
    // An empty list asks for nothing; it does not mean every property.
    EXPECT_TRUE(manager->fetchProperties({}).empty());
}

TEST_F(ContentStoreTest, PropertyNotificationsOnlyWhenUpdated) {
    // Without the second argument, or with false, nothing is posted.
    CMSPropertyDataManager::shared()->postNotification(5);
    CMSBuildingDataManager::shared()->postNotification(5, false);
    CMSPropertyCategoryDataManager::shared()->postNotification(5);
    EXPECT_TRUE(calls_->empty());
    // Property and building updates post the same type, while categories have their own. The
    // number after the type is the identifier that was passed in.
    CMSPropertyDataManager::shared()->postNotification(5, true);
    CMSBuildingDataManager::shared()->postNotification(6, true);
    CMSPropertyCategoryDataManager::shared()->postNotification(7, true);
    EXPECT_EQ(*calls_, (Strings{"notify 23 5", "notify 23 6", "notify 21 7"}));
}

TEST_F(ContentStoreTest, DestinationInstructionsAreKeptAsSentAndMatchedOnDemand) {
    auto manager = CMSDestinationInstructionsManager::shared();
    EXPECT_FALSE(manager->getDestinationInstructionEntityFromDB(4).has_value());
    // Building 2 appears in two groups, and entity 9 appears twice in the first of them, so the
    // look-ups below show which entry is taken. Their arguments run entity, building, property.
    const std::string first = R"({"PropertyId":4,"BuildingRoutingMessages":[
        {"BuildingId":2,"RoutingMessages":[{"EntityId":9,"StartMsg":"a","EndMsg":"b"},{"EntityId":9,"StartMsg":"c","EndMsg":"d"}]},
        {"BuildingId":2,"RoutingMessages":[{"EntityId":8,"StartMsg":"e","EndMsg":"f"}]}]})";
    EXPECT_TRUE(manager->saveDestinationInstructionsToDB(4, first));
    const auto message = manager->fetchEntityFromDestinationInstructions(9, 2, 4);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->startMsg, "a");  // the first message of the entity wins
    // Entity 8 is listed for building 2, but in its second group. The search settles on the first
    // group with the building's identifier and does not go on to the next.
    EXPECT_FALSE(
        manager->fetchEntityFromDestinationInstructions(8, 2, 4).has_value());  // only the first group
    EXPECT_FALSE(manager->fetchEntityFromDestinationInstructions(9, 3, 4).has_value());

    // A later document replaces the text and keeps the row; one that does not decode answers nothing.
    EXPECT_TRUE(manager->saveDestinationInstructionsToDB(4, R"({"PropertyId":4})"));
    // There is still one row and its sync id is still 1, so saving again changes the text without
    // counting up.
    EXPECT_EQ(column("SELECT syncId || ':' || jsonString FROM DestinationInstructionDO"),
              (Strings{R"(1:{"PropertyId":4})"}));
    EXPECT_FALSE(manager->getDestinationInstructionEntityFromDB(4).has_value());
    const auto date = column("SELECT createdDate FROM DestinationInstructionDO");
    ASSERT_EQ(date.size(), 1u);
    EXPECT_NE(date[0].find('.'), std::string::npos);
}

}  // namespace
}  // namespace Velnora

namespace Velnora {
namespace {

TEST_F(ContentStoreTest, StoredTreesAreCountedByVersionAndDeletedWhole) {
    auto manager = CMSPropertyCategoryDataManager::shared();
    saveCategories(9, kCategories);
    // The count needs both the property and the sync id to match: the next two lines change one of
    // them at a time.
    EXPECT_EQ(manager->checkExistingPropertyCategories(9, "s1"), 1);
    EXPECT_EQ(manager->checkExistingPropertyCategories(9, "s2"), 0);
    EXPECT_EQ(manager->checkExistingPropertyCategories(8, "s1"), 0);

    ::testing::internal::CaptureStdout();
    manager->deletePropertyCategories(9);
    // The call returns normally for an identifier that does not fit in 32 bits; the failure shows
    // in the log alone.
    manager->deletePropertyCategories(int64_t{1} << 40);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(manager->fetchSyncId(9).has_value());
    // Property 9 had the only tree, so empty tables show that its categories, names and child ids
    // were deleted along with it.
    for (const char* table : {"PropertyCategoryDO", "CategoryDO", "CategoryLanguageDO", "SubCategoryDO"})
        EXPECT_EQ(column(std::string("SELECT COUNT(*) FROM ") + table), (Strings{"0"})) << table;
    EXPECT_NE(log.find("Property Categories: Deleted categories for 9"), std::string::npos);
    // Failures are error lines; the success line is not, so it never stops the process.
    EXPECT_NE(log.find("🚫|: Property Categories: Error Deleting .. identifier out of range"),
              std::string::npos);
    EXPECT_EQ(log.find("🚫|: Property Categories: Deleted"), std::string::npos);
}

TEST_F(ContentStoreTest, DestinationRowsAreInsertedOnceUpdatedInPlaceAndDeleted) {
    auto manager = CMSDestinationInstructionsManager::shared();
    EXPECT_FALSE(manager->isDestinationInstructionExists(4));
    // An update never inserts: it answers false, and the read that follows still finds no row.
    EXPECT_FALSE(manager->updateDestinationInstructionEntity(4, "x"));  // no row to change
    EXPECT_FALSE(manager->fetchDestinationInstructionFromDB(4).has_value());

    // The text is not JSON and is stored all the same. Saving does not check the document; that is
    // left to the reads that decode it.
    EXPECT_TRUE(manager->saveDestinationInstructionsToDB(4, "first"));
    const auto inserted = manager->fetchDestinationInstructionFromDB(4);
    ASSERT_TRUE(inserted.has_value());
    EXPECT_EQ(inserted->jsonString, "first");
    EXPECT_EQ(inserted->syncId, "1");

    EXPECT_TRUE(manager->updateDestinationInstructionEntity(4, "second"));
    // The update replaces the text and leaves the property and sync id as they were inserted.
    EXPECT_EQ(column("SELECT propertyId || ':' || syncId || ':' || jsonString FROM DestinationInstructionDO"),
              (Strings{"4:1:second"}));

    manager->deleteDestinationInstructionsEntity(4);
    EXPECT_FALSE(manager->isDestinationInstructionExists(4));
    // An identifier the store cannot hold is never stored under another property's row.
    ::testing::internal::CaptureStdout();
    // The low 32 bits of (1 << 32) + 4 are 4, so cutting the identifier down would write to
    // property 4. Its row was deleted just above, so the count of zero below would expose such a
    // write.
    EXPECT_FALSE(manager->saveDestinationInstructionsToDB((int64_t{1} << 32) + 4, "third"));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(column("SELECT COUNT(*) FROM DestinationInstructionDO") == (Strings{"0"}));
}

TEST_F(ContentStoreTest, OnlyWholeInstructionDocumentsAnswerLookUps) {
    // `found` is the expected answer of both the look-up and the read of the whole document, as
    // the two must agree in each case.
    struct Case {
        const char* what;
        std::string text;
        bool found;  // entity 55 of building 10 of property 4
    };
    const std::string message = R"({"EntityId":55,"StartMsg":"s","EndMsg":"e"})";
    // The identifier inside the document is not compared with the property it is stored under, so
    // the second case is still found. A missing field or an identifier of the wrong type in one
    // entry makes the whole document unreadable.
    const Case cases[] = {
        {"a whole document",
         R"({"PropertyId":4,"BuildingRoutingMessages":[{"BuildingId":10,"RoutingMessages":[)" + message +
             "]}]}",
         true},
        {"another property's identifier inside",
         R"({"PropertyId":99,"BuildingRoutingMessages":[{"BuildingId":10,)"
         R"("RoutingMessages":[)" +
             message + "]}]}",
         true},
        {"a message without its end",
         R"({"PropertyId":4,"BuildingRoutingMessages":[{"BuildingId":10,"RoutingMessages":[)"
         R"({"EntityId":55,"StartMsg":"s"}]}]})",
         false},
        {"an identifier as text",
         R"({"PropertyId":4,"BuildingRoutingMessages":[{"BuildingId":"10","RoutingMessages":[)" + message +
             "]}]}",
         false},
        {"no building list", R"({"PropertyId":4})", false},
        {"not JSON", "PropertyId=4", false},
        {"a list instead of an object", "[" + message + "]", false},
        {"an empty text", "", false},
    };
    auto manager = CMSDestinationInstructionsManager::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Saving must succeed for the unreadable texts too. Each case overwrites the same row of
        // property 4, so the reads below see this case's text and not the one before it.
        ASSERT_TRUE(manager->saveDestinationInstructionsToDB(4, c.text));
        const auto found = manager->fetchEntityFromDestinationInstructions(55, 10, 4);
        EXPECT_EQ(found.has_value(), c.found);
        EXPECT_EQ(manager->getDestinationInstructionEntityFromDB(4).has_value(), c.found);
        if (found) {
            EXPECT_EQ(found->endMsg, "e");
        }
    }
    EXPECT_FALSE(manager->fetchEntityFromDestinationInstructions(55, 11, 4).has_value());
    EXPECT_FALSE(manager->fetchEntityFromDestinationInstructions(56, 10, 4).has_value());
}

}  // namespace
}  // namespace Velnora
