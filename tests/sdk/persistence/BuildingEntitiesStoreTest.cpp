// The building-entities store in a real content store file: what a save writes and replaces, the order of
// its completion and log line, the opening-hours delete, and the asynchronous read of a building's stores.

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
#include "tests/sdk/persistence/ContentStoreFixture.h"
#include "tests/support/LogText.h"

namespace Velnora {
namespace {

using Strings = std::vector<std::string>;
using VelnoraCpp::TestSupport::countOf;

// The manager with its log lines written into the test's call log as "log <message>".
class LoggedBuildingManager : public CMSBuildingDataManager {
  public:
    explicit LoggedBuildingManager(std::shared_ptr<Strings> calls) : calls_(std::move(calls)) {}
    void cppLog(const std::string& message) override { calls_->push_back("log " + message); }

  private:
    std::shared_ptr<Strings> calls_;
};

// An entity of property 12, building 34 with the given entity id, floor and extra members (an empty
// long-name map unless they give one).
std::string entity(int entityId, int floorId, const std::string& members) {
    const std::string names = members.find("\"longName\"") == std::string::npos ? R"(,"longName":{})" : "";
    return R"({"entityId":)" + std::to_string(entityId) + R"(,"buildingId":34,"floorId":)" +
           std::to_string(floorId) + R"(,"holidayOpeningHours":[],"propertyId":12)" + names + members + "}";
}

// A reply for building 34 of property 12 with sync id `syncId` and these entities.
std::string reply(const std::string& syncId, const Strings& entities) {
    std::string list;
    for (const std::string& one : entities) list += (list.empty() ? "" : ",") + one;
    return R"({"syncId":")" + syncId + R"(","imageBaseUrl":"https://img/",)" +
           R"("info":{"entityId":1,"buildingId":34,"floorId":0,"holidayOpeningHours":[],"propertyId":12,)" +
           R"("longName":{"en":"B"}},"entities":[)" + list + "]}";
}

constexpr char kHoursNineToSix[] =
    R"(,"openingHours":{"mon":[{"open":{"day":1,"time":540},"close":{"day":1,"time":1080}}]})";

class BuildingEntitiesStoreTest : public ContentStoreFixture {
  protected:
    void TearDown() override {
        DispatchQueue::resetForTesting();
        ContentStoreFixture::TearDown();
    }

    // Saves through `manager`, with the completion's answer written into the call log.
    void save(CMSBuildingDataManager& manager, const std::string& json) {
        manager.saveStore(12, 34, decode<EntitiesResponse>(json),
                          [this](bool saved) { calls_->push_back(saved ? "saved" : "not saved"); });
    }

    // The stores of building 34 as `fetchStores` hands them over; fails the test when they do not come on
    // the main queue.
    std::vector<StoreDO> fetchStores(int64_t buildingId = 34) {
        std::promise<std::vector<StoreDO>> answer;
        auto rows = answer.get_future();
        bool onMain = false;
        CMSBuildingDataManager::shared()->fetchStores(12, buildingId,
                                                      [&](const std::vector<StoreDO>& stores) {
                                                          onMain = DispatchQueue::isMainThread();
                                                          answer.set_value(stores);
                                                      });
        EXPECT_EQ(rows.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        std::vector<StoreDO> stores = rows.get();
        EXPECT_TRUE(onMain);
        return stores;
    }

    static void refuse(const std::string& when) {
        SQLite::Database database(CMSCoreDataStack::storePath(), SQLite::OPEN_READWRITE);
        database.exec("CREATE TRIGGER refuse " + when + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        CMSCoreDataStack::resetSharedForTesting();
    }

    LoggedBuildingManager manager_{calls_};
};

TEST_F(BuildingEntitiesStoreTest, ASaveAnswersBeforeItsSuccessLineAndAFailureAfterItsLine) {
    save(manager_, reply("b1", {entity(5, 2, R"(,"longName":{"en":"Cafe"})" + std::string(kHoursNineToSix)),
                                entity(6, 2, R"(,"longName":{"en":"Books"})")}));
    EXPECT_EQ(*calls_, (Strings{"saved", "log Saved entities for Property : 12, Building: 34. "}));

    // The store refuses a store row half-way: nothing of this save is kept, the hours it deleted included.
    calls_->clear();
    refuse("BEFORE INSERT ON StoreDO WHEN NEW.entityId = 6");
    save(manager_, reply("b2", {entity(5, 2, R"(,"longName":{"en":"New"},"openingHours":{})"),
                                entity(6, 2, R"(,"longName":{"en":"Books"})")}));
    EXPECT_EQ(
        *calls_,
        (Strings{"log Unable to save entities for Property : 12, Building: 34. Failed with error refused",
                 "not saved"}));
    EXPECT_EQ(CMSBuildingDataManager::shared()->fetchSyncId(12, 34)->syncId, "b1");
    EXPECT_EQ(column("SELECT englishName FROM StoreDO ORDER BY entityId"), (Strings{"Cafe", "Books"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreHoursDO"), Strings{"1"});

    // The real manager's lines carry its label.
    ::testing::internal::CaptureStdout();
    CMSBuildingDataManager::shared()->saveStore(
        12, 34, decode<EntitiesResponse>(reply("b3", {entity(7, 1, "")})), nullptr);
    EXPECT_EQ(countOf(::testing::internal::GetCapturedStdout(),
                      "BuildingData: Saved entities for Property : 12, Building: 34. "),
              1u);
}

TEST_F(BuildingEntitiesStoreTest, AnEntitySavedAgainReplacesItsRowsAndItsHoursOnlyWhenItCarriesSome) {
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
    const StoreDO& cafe = stores[0].entityId == 5 ? stores[0] : stores[1];
    const StoreDO& books = stores[0].entityId == 6 ? stores[0] : stores[1];
    EXPECT_EQ(cafe.floorId, 3);
    EXPECT_EQ(cafe.syncId, "b2");
    EXPECT_EQ(cafe.englishName, std::nullopt);
    ASSERT_EQ(cafe.languages.size(), 1u);
    EXPECT_EQ(cafe.languages[0].languageCode, "de");
    EXPECT_TRUE(cafe.subcategories.empty());
    EXPECT_TRUE(cafe.openingHours.empty());
    EXPECT_EQ(books.englishName, "Books 2");
    EXPECT_EQ(books.openingHours, (std::vector<OpeningPeriodDO>{{1, 9, 0, 1, 18, 0}}));
    // The periods the entity had on its earlier floor stay in the store.
    EXPECT_EQ(column("SELECT floorId FROM StoreHoursDO WHERE entityId = 5"), Strings{"2"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreSubcategoryDO"), Strings{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM BuildingEntitiesDO"), Strings{"1"});
}

TEST_F(BuildingEntitiesStoreTest, StylesAndPeriodsAreStoredAsTheStoreRulesSay) {
    struct Case {
        const char* what;
        std::string members;  // of entity 5, with "en" as its one language
        LabelStyleDO style;   // of its "en" row
        std::vector<OpeningPeriodDO> hours;
    };
    LabelStyleDO none;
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
             s.styleUseIcon = false;
             s.styleUseText = true;
         }),
         {}},
        {"a style's switches as sent",
         R"("style":{"en":{"useIcon":true,"useText":false}})",
         with([](LabelStyleDO& s) {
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
        save(manager_, reply("b", {entity(5, 2, R"(,"longName":{"en":"Cafe"},)" + c.members)}));
        const std::vector<StoreDO> stores = fetchStores();
        ASSERT_EQ(stores.size(), 1u);
        ASSERT_EQ(stores[0].languages.size(), 1u);
        EXPECT_EQ(stores[0].languages[0].style, c.style);
        EXPECT_EQ(stores[0].openingHours, c.hours);
        manager_.deleteStoreHours(12, 34, 5, 2);
    }
}

TEST_F(BuildingEntitiesStoreTest, TheHoursDeleteRemovesOnlyThatEntityOnThatFloor) {
    save(manager_, reply("b", {entity(5, 2, kHoursNineToSix), entity(5, 3, kHoursNineToSix),
                               entity(6, 2, kHoursNineToSix)}));
    calls_->clear();
    manager_.deleteStoreHours(12, 34, 5, 2);
    manager_.deleteStoreHours(12, 35, 6, 2);
    EXPECT_EQ(column("SELECT entityId || '/' || floorId FROM StoreHoursDO ORDER BY entityId, floorId"),
              (Strings{"5/3", "6/2"}));
    EXPECT_TRUE(calls_->empty());  // success is not logged

    manager_.deleteStoreHours(12, 34, int64_t{1} << 32, 2);
    refuse("BEFORE DELETE ON StoreHoursDO");
    manager_.deleteStoreHours(12, 34, 6, 2);
    EXPECT_EQ(*calls_,
              (Strings{"log Error Deleting .. identifier out of range", "log Error Deleting .. refused"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreHoursDO"), Strings{"2"});
}

TEST_F(BuildingEntitiesStoreTest, IdentifiersTheStoreCannotHoldAreRefusedWithALine) {
    EXPECT_FALSE(manager_.fetchSyncId(12, 34).has_value());
    EXPECT_TRUE(calls_->empty());  // a building never saved is no failure

    const int64_t tooLarge = int64_t{1} << 32;
    manager_.saveStore(12, tooLarge, decode<EntitiesResponse>(reply("b", {entity(5, 2, "")})),
                       [this](bool saved) { calls_->push_back(saved ? "saved" : "not saved"); });
    save(manager_, reply("b", {entity(5, 2, "").replace(12, 1, std::to_string(tooLarge))}));
    EXPECT_FALSE(manager_.fetchSyncId(tooLarge, 34).has_value());
    EXPECT_EQ(*calls_,
              (Strings{"log Unable to save entities for Property : 12, Building: 4294967296. Failed "
                       "with error identifier out of range",
                       "not saved",
                       "log Unable to save entities for Property : 12, Building: 34. Failed with "
                       "error identifier out of range",
                       "not saved", "log Fetch result for syncIds failed with identifier out of range"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM StoreDO"), Strings{"0"});
}

TEST_F(BuildingEntitiesStoreTest, ThePropertyNotificationIsPostedOnlyWhenUpdatedAndThenLogged) {
    manager_.postNotification(5);
    manager_.postNotification(5, false);
    EXPECT_TRUE(calls_->empty());
    manager_.postNotification(5, true);
    EXPECT_EQ(*calls_, (Strings{"notify 23 5", "log New Data Posted: Able to save property info for 5"}));
}

TEST_F(BuildingEntitiesStoreTest, StoresAreReadWholeAndHandedOverOnTheMainQueue) {
    CMSBuildingDataManager::shared()->saveStore(
        12, 34,
        decode<EntitiesResponse>(
            reply("b1", {entity(5, 2,
                                R"(,"longName":{"en":"Cafe","fr":"Café"},"iconImage":{"en":"E","fr":null},)"
                                R"("category":{"_id":"c","name":{"fr":"Cuisine"}},)"
                                R"("subCategories":[{"_id":"t","name":{"en":"Tea","fr":"Thé","ja":"茶"}}])" +
                                    std::string(kHoursNineToSix)),
                         entity(6, 1, "")})),
        nullptr);
    const std::vector<StoreDO> stores = fetchStores();
    ASSERT_EQ(stores.size(), 2u);
    const StoreDO& cafe = stores[0].entityId == 5 ? stores[0] : stores[1];
    EXPECT_EQ(cafe.propertyId, 12);
    EXPECT_EQ(cafe.buildingId, 34);
    EXPECT_EQ(cafe.floorId, 2);
    EXPECT_EQ(cafe.syncId, "b1");
    EXPECT_EQ(cafe.imageBaseUrl, "https://img/");
    EXPECT_EQ(cafe.englishName, "Cafe");
    ASSERT_EQ(cafe.languages.size(), 2u);
    const StoreLanguageDO& french =
        cafe.languages[0].languageCode == "fr" ? cafe.languages[0] : cafe.languages[1];
    EXPECT_EQ(french.longName, "Café");
    EXPECT_EQ(french.iconImage, std::nullopt);
    EXPECT_EQ(french.categoryName, "Cuisine");
    EXPECT_EQ(cafe.subcategories.size(), 3u);
    for (const StoreSubcategoryDO& sub : cafe.subcategories) EXPECT_EQ(sub.idString, "t");
    EXPECT_EQ(cafe.openingHours, (std::vector<OpeningPeriodDO>{{1, 9, 0, 1, 18, 0}}));

    EXPECT_TRUE(fetchStores(35).empty());
}

TEST_F(BuildingEntitiesStoreTest, AFailedStoreReadIsAnsweredWithAnEmptyList) {
    // An identifier the store cannot hold: answered on the calling thread before the call returns.
    std::optional<std::vector<StoreDO>> answered;
    CMSBuildingDataManager::shared()->fetchStores(12, int64_t{1} << 40,
                                                  [&](const std::vector<StoreDO>& rows) {
                                                      EXPECT_FALSE(DispatchQueue::isMainThread());
                                                      answered = rows;
                                                  });
    ASSERT_TRUE(answered.has_value());
    EXPECT_TRUE(answered->empty());

    // A store that cannot be opened: answered on the main queue, with the failure logged.
    std::filesystem::create_directories(sandbox_);
    { std::ofstream(sandbox_ / "Library") << "not a folder"; }
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(fetchStores().empty());
    EXPECT_EQ(countOf(::testing::internal::GetCapturedStdout(),
                      "BuildingData: Fetch result for properties failed with "),
              1u);
}

}  // namespace
}  // namespace Velnora
