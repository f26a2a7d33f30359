// The user's recents and favourites in a real content store file in a temporary sandbox: what each kind
// of entry stores, the search restriction, the newest-first limits, the membership caches against the
// store after saves and deletes, and rows that outlive the process.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/utils/tools/TimeHelper.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"
#include "tests/support/LogText.h"

namespace Velnora {
namespace {

using Strings = std::vector<std::string>;
using VelnoraCpp::TestSupport::countOf;

// Property 5, building 12: the cafe (entity 1201 on floor 121) and the bookshop (entity 1202 on floor
// 122); building 13 has the annex (entity 1301).
const ListedEntity kCafe{5, 12, 121, 1201, "Cafe"};
const ListedEntity kBooks{5, 12, 122, 1202, "Books"};
const ListedEntity kAnnex{5, 13, 131, 1301, "Annex"};

class RecentsAndFavoritesStoreTest : public ContentStoreFixture {
  protected:
    void SetUp() override {
        ContentStoreFixture::SetUp();
        // Each read of the clock is one millisecond later than the one before.
        VelnoraCpp::TimeHelper::setClock([this] { return 1.7e12 + clockTicks_++; });
    }
    void TearDown() override {
        VelnoraCpp::TimeHelper::setClock({});
        ContentStoreFixture::TearDown();
    }
    static std::shared_ptr<CMSPropertyDataManager> manager() { return CMSPropertyDataManager::shared(); }
    // What a new process finds: the file opened again by a new stack and a new manager.
    static void restart() {
        CMSPropertyDataManager::resetSharedForTesting();
        CMSCoreDataStack::resetSharedForTesting();
    }
    static ListedEntity named(const std::string& name, int64_t buildingId = 12) {
        return ListedEntity{5, buildingId, 121, 1201, name};
    }

    int clockTicks_ = 0;
};

TEST_F(RecentsAndFavoritesStoreTest, EachKindOfEntryStoresOnlyItsOwnAttributes) {
    manager()->saveToRecents(kCafe, false, true);
    manager()->saveToRecents(kBooks, true, false);
    manager()->saveToRecents(std::string("spring-sale"), true);
    manager()->saveFavoriteEntity(kCafe, false);
    manager()->saveFavoriteEntity(kBooks, true);
    restart();

    const auto recents = manager()->fetchRecents(5);
    ASSERT_EQ(recents.size(), 2u);
    const RecentEntityDO& byId = recents[0].entityId != 0 ? recents[0] : recents[1];
    const RecentEntityDO& byName = recents[0].entityId != 0 ? recents[1] : recents[0];
    EXPECT_EQ(byId, (RecentEntityDO{5, 12, 1201, 121, std::nullopt, std::nullopt, true, byId.dateCreated}));
    EXPECT_EQ(byName, (RecentEntityDO{5, 12, 0, 0, "Books", std::nullopt, false, byName.dateCreated}));
    EXPECT_TRUE(byId.dateCreated.has_value());
    // A campaign entry carries no property: only reads of property 0 see it.
    const auto campaigns = manager()->fetchRecents(0);
    ASSERT_EQ(campaigns.size(), 1u);
    EXPECT_EQ(campaigns[0],
              (RecentEntityDO{0, 0, 0, 0, std::nullopt, "spring-sale", true, campaigns[0].dateCreated}));

    auto favorites = manager()->fetchFavorites(5);
    ASSERT_EQ(favorites.size(), 2u);
    if (favorites[0].entityId == 0) std::swap(favorites[0], favorites[1]);
    EXPECT_EQ(favorites[0], (FavoriteEntityDO{5, 12, 1201, 121, std::nullopt, favorites[0].dateCreated}));
    EXPECT_EQ(favorites[1], (FavoriteEntityDO{5, 12, 0, 0, "Books", favorites[1].dateCreated}));
    // The building read fills only the name and the entity.
    const auto ofBuilding = manager()->fetchFavorites(5, 12);
    ASSERT_EQ(ofBuilding.size(), 2u);
    for (const FavoriteEntityDO& favorite : ofBuilding) {
        EXPECT_EQ(favorite.propertyId, 0);
        EXPECT_FALSE(favorite.dateCreated.has_value());
    }
    EXPECT_TRUE(manager()->fetchFavorites(5, 13).empty());
}

TEST_F(RecentsAndFavoritesStoreTest, ReadsForSearchSeeOnlySearchEntriesAndOtherReadsSeeAll) {
    manager()->saveToRecents(kCafe, true, true);
    manager()->saveToRecents(kBooks, true, false);
    struct Case {
        const char* what;
        bool forSearch;
        Strings names;
    };
    const Case cases[] = {{"for search", true, {"Cafe"}}, {"not for search", false, {"Books", "Cafe"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strings names;
        for (const auto& row : manager()->fetchRecents(5, 12, std::string("x"), c.forSearch))
            names.push_back(row.englishName.value_or("?"));
        EXPECT_EQ(names, c.names);
        names.clear();
        for (const auto& row : manager()->fetchRecents(std::vector<int64_t>{5}, c.forSearch))
            names.push_back(row.englishName.value_or("?"));
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(manager()->inRecents(int64_t{5}, int64_t{12}, std::string("Books"), c.forSearch),
                  !c.forSearch);
        EXPECT_TRUE(manager()->inRecents(kCafe, "Cafe", c.forSearch));
        EXPECT_EQ(manager()->inRecents(kBooks, "Books", c.forSearch), !c.forSearch);
    }
    // With no property, no building and no name, any stored entry answers.
    EXPECT_TRUE(manager()->inRecents(std::nullopt, std::nullopt, "", false));
    EXPECT_FALSE(manager()->inRecents(std::nullopt, std::nullopt, "Nowhere", false));
    EXPECT_TRUE(manager()->fetchRecents(std::vector<int64_t>{}).empty());
}

TEST_F(RecentsAndFavoritesStoreTest, ReadsReturnTheNewestEntriesUpToTheirLimits) {
    for (int i = 0; i < 12; ++i) manager()->saveToRecents(named("N" + std::to_string(i)), true, false);
    // The name set of the building holds the newest 10 names only, although all 12 rows are stored.
    EXPECT_FALSE(manager()->inRecents(kCafe, "N0"));
    EXPECT_FALSE(manager()->inRecents(kCafe, "N1"));
    EXPECT_TRUE(manager()->inRecents(kCafe, "N2"));
    EXPECT_TRUE(manager()->inRecents(kCafe, "N11"));
    EXPECT_EQ(manager()->recentsByName().at("5:12").size(), 10u);
    EXPECT_EQ(manager()->fetchRecents(5).size(), 12u);

    // The multi-property list: distinct triples, newest first, at most 20.
    for (int i = 0; i < 20; ++i) manager()->saveToRecents(named("M" + std::to_string(i), 13), true, false);
    manager()->saveToRecents(named("N0"), true, false);  // N0 again, now the newest
    const auto newest = manager()->fetchRecents(std::vector<int64_t>{5, 6});
    ASSERT_EQ(newest.size(), 20u);
    EXPECT_EQ(newest[0].englishName, "N0");
    EXPECT_EQ(newest[0].buildingId, 12);
    EXPECT_EQ(newest[1].englishName, "M19");
    EXPECT_EQ(newest[19].englishName, "M1");
    EXPECT_EQ(newest[0].entityId, 0);  // only the three attributes are read
}

TEST_F(RecentsAndFavoritesStoreTest, TheCachesAgreeWithTheStoreAfterEverySaveAndDelete) {
    // A property without recents is read once; the empty set then answers until a save for it.
    EXPECT_FALSE(manager()->inRecents(kCafe, false));
    ASSERT_EQ(manager()->recentsById().count(5), 1u);
    EXPECT_TRUE(manager()->recentsById().at(5).empty());
    {
        SQLite::Database database(CMSCoreDataStack::storePath(), SQLite::OPEN_READWRITE);
        database.exec("INSERT INTO RecentEntityDO (propertyId, buildingId, entityId) VALUES (5, 12, 1202)");
    }
    EXPECT_FALSE(manager()->inRecents(kBooks, false));  // not read again
    manager()->saveToRecents(kCafe, false, false);
    EXPECT_TRUE(manager()->inRecents(kCafe, false));
    EXPECT_TRUE(manager()->inRecents(kBooks, false));  // the store was read again

    // A search recent leaves the other list's entry alone, and is found at once among search recents.
    manager()->saveToRecents(kAnnex, false, true);
    EXPECT_FALSE(manager()->inRecents(kAnnex, false));
    EXPECT_TRUE(manager()->inRecents(kAnnex, true));
    EXPECT_FALSE(manager()->inRecents(kCafe, true));
    // A recent saved by name puts 0 into the property's identifier set.
    manager()->saveToRecents(kCafe, true, false);
    manager()->setRecentsById({});
    const ListedEntity noEntity{5, 12, 0, 0, ""};
    EXPECT_TRUE(manager()->inRecents(noEntity, false));
    EXPECT_FALSE(manager()->inRecents(kCafe, ""));  // an empty name is never looked up

    // Favourites: saved twice and deleted once, by identifier, leaves no row.
    manager()->saveFavoriteEntity(kCafe);
    manager()->saveFavoriteEntity(kCafe);
    EXPECT_TRUE(manager()->isFavorite(kCafe));
    EXPECT_FALSE(manager()->isFavorite(kCafe, true));
    manager()->deleteFavoriteEntity(kCafe);
    EXPECT_FALSE(manager()->isFavorite(kCafe));
    EXPECT_EQ(column("SELECT COUNT(*) FROM FavoriteEntityDO"), Strings{"0"});

    // By name the key is the building: the same name in another building is another favourite.
    manager()->saveFavoriteEntity(named("Cafe"), true);
    manager()->saveFavoriteEntity(named("*"), true);
    manager()->saveFavoriteEntity(named("Cafe", 13), true);
    EXPECT_TRUE(manager()->isFavorite(named("Cafe"), true));
    EXPECT_TRUE(manager()->isFavorite(named("Cafe", 13), true));
    EXPECT_FALSE(manager()->isFavorite(named("cafe"), true));
    // A name is compared as it stands, never as a pattern: "*" deletes only the favourite named "*".
    manager()->deleteFavoriteEntity(named("*"), true);
    EXPECT_FALSE(manager()->isFavorite(named("*"), true));
    EXPECT_TRUE(manager()->isFavorite(named("Cafe"), true));
    EXPECT_EQ(column("SELECT englishName FROM FavoriteEntityDO ORDER BY rowid"), (Strings{"Cafe", "Cafe"}));
}

TEST_F(RecentsAndFavoritesStoreTest, RowsOutliveTheProcessAndAnOlderStoreFileGainsTheLists) {
    // A file written before the lists existed.
    std::filesystem::create_directories(PlatformSandbox::libraryDirectory());
    {
        SQLite::Database database(CMSCoreDataStack::storePath(),
                                  SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        database.exec(
            "CREATE TABLE PropertyDO (propertyId INTEGER PRIMARY KEY, entityId INTEGER, syncId TEXT)");
        database.exec("INSERT INTO PropertyDO (propertyId, entityId, syncId) VALUES (5, 50, 'old')");
    }
    manager()->saveToRecents(kCafe);
    manager()->saveFavoriteEntity(kBooks, true);
    restart();
    EXPECT_TRUE(manager()->inRecents(kCafe));
    EXPECT_TRUE(manager()->isFavorite(kBooks, true));
    EXPECT_EQ(manager()->fetchSyncIds({5}).at(0).syncId, "old");
}

TEST_F(RecentsAndFavoritesStoreTest, IdentifiersTheStoreCannotHoldAreNeitherSavedNorFound) {
    const ListedEntity huge{int64_t{1} << 33, 12, 121, 1201, "Huge"};
    ::testing::internal::CaptureStdout();
    manager()->saveToRecents(huge);
    manager()->saveFavoriteEntity(huge, true);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(log, "Failed with error identifier out of range"), 2u);
    EXPECT_FALSE(manager()->inRecents(huge));
    EXPECT_FALSE(manager()->inRecents(huge.propertyId, 12, 1201));
    EXPECT_FALSE(manager()->isFavorite(huge, true));
    EXPECT_EQ(column("SELECT COUNT(*) FROM RecentEntityDO"), Strings{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM FavoriteEntityDO"), Strings{"0"});
}

TEST_F(RecentsAndFavoritesStoreTest, AFailedWriteIsLoggedAndItsCacheEntryStaysRemoved) {
    manager()->saveToRecents(kCafe);
    EXPECT_TRUE(manager()->inRecents(kCafe));
    {
        SQLite::Database database(CMSCoreDataStack::storePath(), SQLite::OPEN_READWRITE);
        for (const char* table : {"RecentEntityDO", "FavoriteEntityDO"}) {
            database.exec(std::string("CREATE TRIGGER refuse") + table + " BEFORE INSERT ON " + table +
                          " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
    }
    ::testing::internal::CaptureStdout();
    manager()->saveToRecents(kBooks);
    manager()->saveFavoriteEntity(kBooks);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(log,
                      "PropertyInfo: Unable to save recent RecentEntityDO(propertyId: 5, buildingId: 12, "
                      "entityId: 1202, floorId: 122, englishName: nil, campaignId: nil, isSearch: false). "
                      "Failed with error refused"),
              1u);
    EXPECT_EQ(countOf(log,
                      "PropertyInfo: Unable to save FavoriteEntityDO(propertyId: 5, buildingId: 12, "
                      "entityId: 1202, floorId: 122, englishName: nil). Failed with error refused"),
              1u);
    // The property's entry was removed before the write: the next test reads the store again.
    EXPECT_EQ(manager()->recentsById().count(5), 0u);
    EXPECT_TRUE(manager()->inRecents(kCafe));
    EXPECT_FALSE(manager()->inRecents(kBooks));
    EXPECT_FALSE(manager()->isFavorite(kBooks));
}

TEST_F(RecentsAndFavoritesStoreTest, LogLinesNameWhatWasReadAndWritten) {
    ::testing::internal::CaptureStdout();
    manager()->saveToRecents(kCafe, false, true);
    EXPECT_TRUE(manager()->inRecents(5, 12, 1201, true));
    EXPECT_FALSE(manager()->inRecents(5, 12, 1202));
    EXPECT_TRUE(manager()->inRecents(int64_t{5}, std::nullopt, "", true));
    manager()->saveFavoriteEntity(kBooks, true);
    manager()->deleteFavoriteEntity(kBooks, true);
    manager()->fetchFavorites(5);
    const std::string log = ::testing::internal::GetCapturedStdout();
    const char* lines[] = {
        "PropertyInfo: Finished Saving Recent : RecentEntityDO(propertyId: 5, buildingId: 12, entityId: "
        "1201, "
        "floorId: 121, englishName: nil, campaignId: nil, isSearch: true)",
        "PropertyInfo: Fetch result of recents:- For 5|12|1201",
        "PropertyInfo: Fetch result of recents:- 5 | 12 | 1201. Found 1 ",
        "PropertyInfo: Fetch result of recents:- For 5|12|1202",
        "PropertyInfo: Fetch result of recents:- 5 | 12 | 1202. Found 0 ",
        "PropertyInfo: Fetch result of recents:- 5 | -1 | . Found 1 ",
        "PropertyInfo: Finished Saving Favorite : FavoriteEntityDO(propertyId: 5, buildingId: 12, entityId: "
        "0, "
        "floorId: 0, englishName: Books)",
        "PropertyInfo: Deleted Favorite Entity 5 | 12 | 1202)",
        "PropertyInfo: Fetch result of favorites for 5. Found 0 ",
    };
    for (const char* line : lines) EXPECT_EQ(countOf(log, line), 1u) << line;
}

}  // namespace
}  // namespace Velnora
