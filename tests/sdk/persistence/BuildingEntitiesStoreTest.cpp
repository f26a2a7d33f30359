// The building-entities store in a real content store file: what a save writes and replaces, the order of
// its completion and log line, and the opening-hours delete.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DispatchQueue.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "tests/sdk/persistence/BuildingEntitiesFixture.h"
#include "tests/support/LogText.h"

namespace Velnora {
namespace {

using namespace BuildingEntitiesTesting;
using VelnoraCpp::TestSupport::countOf;

// The completion and the manager's log lines go into one call log, which makes their order
// visible: on success the completion comes first, on failure the log line does.
TEST_F(BuildingEntitiesStoreTest, ASaveAnswersBeforeItsSuccessLineAndAFailureAfterItsLine) {
    save(manager_, reply("b1", {entity(5, 2, R"(,"longName":{"en":"Cafe"})" + std::string(kHoursNineToSix)),
                                entity(6, 2, R"(,"longName":{"en":"Books"})")}));
    // Compared straight after the save without waiting, so both entries must have been written by
    // the time saveStore returns.
    EXPECT_EQ(*calls_, (Strings{"saved", "log Saved entities for Property : 12, Building: 34. "}));

    // The store refuses a store row half-way: nothing of this save is kept, the hours it deleted included.
    calls_->clear();
    // The trigger aborts only the insert of entity 6, while entity 5 in the same reply is
    // acceptable. Its message, "refused", is the error text expected in the log line.
    refuse("BEFORE INSERT ON StoreDO WHEN NEW.entityId = 6");
    save(manager_, reply("b2", {entity(5, 2, R"(,"longName":{"en":"New"},"openingHours":{})"),
                                entity(6, 2, R"(,"longName":{"en":"Books"})")}));
    EXPECT_EQ(
        *calls_,
        (Strings{"log Unable to save entities for Property : 12, Building: 34. Failed with error refused",
                 "not saved"}));
    // The sync id must roll back with the rows; were "b2" kept, the building would claim content
    // it does not hold.
    EXPECT_EQ(CMSBuildingDataManager::shared()->fetchSyncId(12, 34)->syncId, "b1");
    EXPECT_EQ(column("SELECT englishName FROM StoreDO ORDER BY entityId"), (Strings{"Cafe", "Books"}));
    // The one period is entity 5's from "b1". The refused save sent an hours map for the same
    // entity and floor, so the count shows that the delete was undone along with the rest.
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreHoursDO"), Strings{"1"});

    // The real manager's lines carry its label.
    ::testing::internal::CaptureStdout();
    // The trigger is still in the store file, but this reply holds only entity 7, so it goes
    // through. The completion is null, and the success line is expected all the same.
    CMSBuildingDataManager::shared()->saveStore(
        12, 34, decode<EntitiesResponse>(reply("b3", {entity(7, 1, "")})), nullptr);
    EXPECT_EQ(countOf(::testing::internal::GetCapturedStdout(),
                      "BuildingData: Saved entities for Property : 12, Building: 34. "),
              1u);
}

// Names, languages and subcategories are replaced as a whole by the later save. Opening hours
// follow their own rule: they belong to an entity on a floor, and a reply without an hours map
// leaves them alone.
TEST_F(BuildingEntitiesStoreTest, AnEntitySavedAgainReplacesItsRowsAndItsHoursOnlyWhenItCarriesSome) {
    // Both entities start with hours, and entity 5 also with two languages and a subcategory, so
    // anything left over from this save would show up after the second.
    save(manager_,
         reply("b1", {entity(5, 2,
                             R"(,"longName":{"en":"Cafe","fr":"Café"},)"
                             R"("subCategories":[{"_id":"t","name":{"en":"Tea","fr":"Thé"}}])" +
                                 std::string(kHoursNineToSix)),
                      entity(6, 2, R"(,"longName":{"en":"Books"})" + std::string(kHoursNineToSix))}));
    // Entity 5 moves to floor 3 with an empty hours map; entity 6 comes without hours.
    save(manager_, reply("b2", {entity(5, 3, R"(,"longName":{"de":"Kaffee"},"openingHours":{})"),
                                entity(6, 2, R"(,"longName":{"en":"Books 2"})")}));
    const std::vector<StoreDO> stores = fetchStores();
    ASSERT_EQ(stores.size(), 2u);
    // Picked by identifier, so the test does not depend on the order in which the stores are read.
    const StoreDO& cafe = stores[0].entityId == 5 ? stores[0] : stores[1];
    const StoreDO& books = stores[0].entityId == 6 ? stores[0] : stores[1];
    EXPECT_EQ(cafe.floorId, 3);
    EXPECT_EQ(cafe.syncId, "b2");
    // The second reply names the entity in German only, so the earlier "Cafe" must be cleared
    // rather than kept.
    EXPECT_EQ(cafe.englishName, std::nullopt);
    ASSERT_EQ(cafe.languages.size(), 1u);
    EXPECT_EQ(cafe.languages[0].languageCode, "de");
    EXPECT_TRUE(cafe.subcategories.empty());
    // Entity 5 is now on floor 3, and its remaining period is filed under floor 2, so it is not
    // handed over with the store.
    EXPECT_TRUE(cafe.openingHours.empty());
    EXPECT_EQ(books.englishName, "Books 2");
    // Kept from the first save. Times are minutes of the day: 540 / 60 is 9:00 and 1080 / 60 is
    // 18:00, both on day 1.
    EXPECT_EQ(books.openingHours, (std::vector<OpeningPeriodDO>{{1, 9, 0, 1, 18, 0}}));
    // The periods the entity had on its earlier floor stay in the store.
    EXPECT_EQ(column("SELECT floorId FROM StoreHoursDO WHERE entityId = 5"), Strings{"2"});
    // The rows for "Tea" and "Thé" must go with the store row they belonged to, not stay behind as
    // orphans.
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreSubcategoryDO"), Strings{"0"});
    // Two saves of the same building leave one building record, so the second replaced the first.
    EXPECT_EQ(column("SELECT COUNT(*) FROM BuildingEntitiesDO"), Strings{"1"});
}

// Saves entity 5 afresh for each case and compares the style of its one language row and its
// periods as read back.
TEST_F(BuildingEntitiesStoreTest, StylesAndPeriodsAreStoredAsTheStoreRulesSay) {
    struct Case {
        const char* what;
        std::string members;  // of entity 5, with "en" as its one language
        LabelStyleDO style;   // of its "en" row
        std::vector<OpeningPeriodDO> hours;
    };
    LabelStyleDO none;
    // Builds an expected style from a default one, so a case lists only the fields its reply
    // should change.
    const auto with = [](auto change) {
        LabelStyleDO style;
        change(style);
        return style;
    };
    const std::vector<Case> cases = {
        {"a one-number text location is both coordinates",
         R"("textStyle":{"en":{"location":[3.5]}})",
         with([](LabelStyleDO& s) {
             s.textStyleLocationSet = true;
             s.textStyleLocationX = 3.5;
             s.textStyleLocationY = 3.5;
         }),
         {}},
        {"a longer location gives the first and the last number",
         R"("textStyle":{"en":{"location":[1,2,3],"rotation":45}})",
         with([](LabelStyleDO& s) {
             // From [1,2,3] the first number becomes X and the last becomes Y; the 2 is dropped.
             // With a single number, first and last are the same, which is why 3.5 fills both
             // above.
             s.textStyleLocationSet = true;
             s.textStyleLocationX = 1;
             s.textStyleLocationY = 3;
             s.textStyleRotation = 45;
         }),
         {}},
        {"an empty location sets nothing", R"("textStyle":{"en":{"location":[]}})", none, {}},
        {"an icon size is kept as given, with its rotation",
         R"("iconStyle":{"en":{"size":0.4,"rotation":90}})",
         with([](LabelStyleDO& s) {
             s.iconStyleSize = 0.4f;
             s.iconStyleRotationSet = true;
             s.iconStyleRotation = 90;
         }),
         {}},
        {"an empty style uses text and no icon",
         R"("style":{"en":{}})",
         with([](LabelStyleDO& s) {
             // A style object without switches still sets both of them: text on, icon off.
             s.styleUseIcon = false;
             s.styleUseText = true;
         }),
         {}},
        {"a style's switches as sent",
         R"("style":{"en":{"useIcon":true,"useText":false}})",
         with([](LabelStyleDO& s) {
             // The reverse of what an empty style gives, so these values can only come from the
             // reply.
             s.styleUseIcon = true;
             s.styleUseText = false;
         }),
         {}},
        {"periods split into hours and minutes, a missing time is midnight",
         R"("openingHours":{"a":[{"open":{"day":2,"time":570},"close":{"day":2,"time":1290}}],"b":null,)"
         R"("c":[{"open":{"day":3},"close":{"day":4,"time":59}}]})",
         none,
         {{2, 9, 30, 2, 21, 30}, {3, 0, 0, 4, 0, 59}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The members carry their own "longName", so entity() adds no empty map of its own.
        save(manager_, reply("b", {entity(5, 2, R"(,"longName":{"en":"Cafe"},)" + c.members)}));
        const std::vector<StoreDO> stores = fetchStores();
        ASSERT_EQ(stores.size(), 1u);
        ASSERT_EQ(stores[0].languages.size(), 1u);
        EXPECT_EQ(stores[0].languages[0].style, c.style);
        // In the last case 570 minutes become 9:30 and 1290 become 21:30. An absent time counts as
        // 0, hence 0:00, and 59 stays 0:59. The null entry "b" adds no period.
        EXPECT_EQ(stores[0].openingHours, c.hours);
        // A save without an hours map keeps the stored periods, so they are removed here to keep
        // one case's hours out of the next.
        manager_.deleteStoreHours(12, 34, 5, 2);
    }
}

TEST_F(BuildingEntitiesStoreTest, TheHoursDeleteRemovesOnlyThatEntityOnThatFloor) {
    // The two extra entries each differ from the deleted one in a single part, the floor or the
    // entity, so a delete that ignored either would take too much.
    save(manager_, reply("b", {entity(5, 2, kHoursNineToSix), entity(5, 3, kHoursNineToSix),
                               entity(6, 2, kHoursNineToSix)}));
    calls_->clear();
    manager_.deleteStoreHours(12, 34, 5, 2);
    // Entity 6 has hours on floor 2, but in building 34; under building 35 nothing matches, and
    // that is not an error either.
    manager_.deleteStoreHours(12, 35, 6, 2);
    EXPECT_EQ(column("SELECT entityId || '/' || floorId FROM StoreHoursDO ORDER BY entityId, floorId"),
              (Strings{"5/3", "6/2"}));
    EXPECT_TRUE(calls_->empty());  // success is not logged

    // 2^32 does not fit a 32-bit identifier. It has to be reported as out of range, not cut down
    // to 0 and used for a delete that matches nothing.
    manager_.deleteStoreHours(12, 34, int64_t{1} << 32, 2);
    // Installed only now, because the deletes above had to succeed.
    refuse("BEFORE DELETE ON StoreHoursDO");
    manager_.deleteStoreHours(12, 34, 6, 2);
    EXPECT_EQ(*calls_,
              (Strings{"log Error Deleting .. identifier out of range", "log Error Deleting .. refused"}));
    // The periods "5/3" and "6/2" both outlast the two failed deletes.
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreHoursDO"), Strings{"2"});
}

TEST_F(BuildingEntitiesStoreTest, IdentifiersTheStoreCannotHoldAreRefusedWithALine) {
    EXPECT_FALSE(manager_.fetchSyncId(12, 34).has_value());
    EXPECT_TRUE(calls_->empty());  // a building never saved is no failure

    const int64_t tooLarge = int64_t{1} << 32;
    // Calls the manager directly, because save() is tied to building 34.
    manager_.saveStore(12, tooLarge, decode<EntitiesResponse>(reply("b", {entity(5, 2, "")})),
                       [this](bool saved) { calls_->push_back(saved ? "saved" : "not saved"); });
    // The text {"entityId": takes 12 characters, so position 12 holds the digit 5, and replacing
    // that one character turns the entity's identifier into 4294967296. Property and building are
    // valid here, so the refusal comes from the entity alone.
    save(manager_, reply("b", {entity(5, 2, "").replace(12, 1, std::to_string(tooLarge))}));
    // An identifier out of range gives the same empty answer as a building that was not saved;
    // only the log line tells the two apart.
    EXPECT_FALSE(manager_.fetchSyncId(tooLarge, 34).has_value());
    EXPECT_EQ(*calls_,
              (Strings{"log Unable to save entities for Property : 12, Building: 4294967296. Failed "
                       "with error identifier out of range",
                       "not saved",
                       "log Unable to save entities for Property : 12, Building: 34. Failed with "
                       "error identifier out of range",
                       "not saved", "log Fetch result for syncIds failed with identifier out of range"}));
    // Neither refused save may leave a store row behind.
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreDO"), Strings{"0"});
}

TEST_F(BuildingEntitiesStoreTest, ThePropertyNotificationIsPostedOnlyWhenUpdatedAndThenLogged) {
    manager_.postNotification(5);
    // Passing false must act like leaving the argument out: no notification and no log line.
    manager_.postNotification(5, false);
    EXPECT_TRUE(calls_->empty());
    manager_.postNotification(5, true);
    // The notification is recorded in the same call log, so this also checks that it is posted
    // before the line that reports it.
    EXPECT_EQ(*calls_, (Strings{"notify 23 5", "log New Data Posted: Able to save property info for 5"}));
}

}  // namespace
}  // namespace Velnora
