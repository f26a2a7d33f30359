// The content manager's recents, favourites and store look-ups, answered by the content store's
// managers on a real store file in a temporary sandbox.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMSManager.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"
#include "tests/sdk/persistence/StoredBuildingReply.h"

namespace Velnora {
namespace {

using Strings = std::vector<std::string>;

// The hits as "<entity> <name> <icon>".
Strings hitTexts(const std::optional<std::vector<CMSSearchResultInfo>>& hits) {
    Strings texts;
    for (const CMSSearchResultInfo& hit : hits.value_or(std::vector<CMSSearchResultInfo>{}))
        texts.push_back(std::to_string(hit.entityId) + " " + hit.longName + " " +
                        hit.iconImage.value_or("-"));
    return texts;
}

class CMSManagerListsTest : public StoredBuildingFixture {
  protected:
    // A new store record of building 34 (floor 2) with its English name, kept for the test (records are
    // shared, never copied).
    const CMSStoreInfo& store(int64_t entityId, const std::string& englishName) {
        records_.push_back(std::make_shared<CMSStoreInfo>(entityId, 12, 34, 2));
        records_.back()->setEnglishName(englishName);
        return *records_.back();
    }

    // The completion's calls, each as its hits (or "absent").
    template <class Call>
    static std::vector<Strings> completions(Call call) {
        std::vector<Strings> calls;
        call([&calls](std::optional<std::vector<CMSSearchResultInfo>> hits) {
            calls.push_back(hits ? hitTexts(hits) : Strings{"absent"});
        });
        return calls;
    }

    std::vector<std::shared_ptr<CMSStoreInfo>> records_;
};

TEST_F(CMSManagerListsTest, RecentsAreKeptInTheStoreByIdentifierByNameAndForCampaigns) {
    const CMSStoreInfo& cafe = store(5, "Cafe");
    CMSManager::addToRecents(cafe);  // by identifier, not from a search
    CMSManager::addToRecents(store(6, "Books"), true, true);
    CMSManager::addToRecents(std::string("spring-sale"), true);
    EXPECT_TRUE(CMSManager::inRecents(cafe));
    EXPECT_TRUE(CMSManager::inRecents(store(6, "Books"), "Books", true));
    // A literal name is a name, not the search flag.
    EXPECT_TRUE(CMSManager::inRecents(cafe, "Books"));
    EXPECT_FALSE(CMSManager::inRecents(cafe, "Cafe"));
    EXPECT_TRUE(CMSManager::inRecents(12, 34, "Books", true));
    EXPECT_FALSE(CMSManager::inRecents(12, 34, "Cafe", false));
    EXPECT_EQ(CMSManager::fetchRecents(12).size(), 2u);
    EXPECT_EQ(CMSManager::fetchRecents(0).at(0).campaignId, "spring-sale");
    // A new content manager keeps nothing of its own: the store still answers.
    CMSManager::resetSharedForTesting();
    EXPECT_TRUE(CMSManager::inRecents(cafe));
}

TEST_F(CMSManagerListsTest, RecentSearchResultsComeFromTheStoredEntitiesOfEachNamedEntry) {
    // No recents: one call with an empty list, before the return.
    EXPECT_EQ(completions([](auto done) { CMSManager::fetchRecents({12}, false, done); }),
              std::vector<Strings>{Strings{}});

    CMSManager::addToRecents(store(5, "Cafe"), true, false);
    CMSManager::addToRecents(store(6, "Books"), false, false);  // by identifier: no name, skipped
    CMSManager::addToRecents(store(6, "Books"), true, true);
    CMSManager::addToRecents(store(9, "Gone"), true, false);  // no stored entity of that name
    EXPECT_EQ(completions([](auto done) {
                  CMSManager::fetchRecents({12, 13}, false, done);
              }),
              (std::vector<Strings>{{"6 Books E6", "6 Livres ", "5 Cafe E", "5 Café F"}}));
    EXPECT_EQ(completions([](auto done) { CMSManager::fetchRecents({12}, true, done); }),
              (std::vector<Strings>{{"6 Books E6", "6 Livres "}}));
}

TEST_F(CMSManagerListsTest, CategoryLookUpsAndStoreLogosReadTheStoredEntities) {
    EXPECT_EQ(completions([](auto done) { CMSManager::fetchForCategory(12, 34, {5}, "Cuisine", done); }),
              (std::vector<Strings>{{"5 Café F"}}));
    EXPECT_EQ(completions([](auto done) { CMSManager::fetchForCategory(12, 34, {5}, "Shops", done); }),
              std::vector<Strings>{Strings{}});
    EXPECT_EQ(completions([](auto done) { CMSManager::fetchForCategory(12, 34, {99}, "Shops", done); }),
              std::vector<Strings>{Strings{"absent"}});

    const auto manager = CMSManager::shared();
    using Logo = std::pair<std::optional<std::string>, std::optional<std::string>>;
    EXPECT_EQ(manager->fetchStoreLogo(12, 34, 5), (Logo{"https://img/", "F"}));
    EXPECT_EQ(manager->fetchStoreLogo(12, 34, 99), (Logo{std::nullopt, std::nullopt}));
}

TEST_F(CMSManagerListsTest, FavouritesGoByIdentifierOrByEnglishNameWithinTheBuilding) {
    const CMSStoreInfo& cafe = store(5, "Cafe");
    CMSManager::addToFavorites(cafe);
    EXPECT_TRUE(CMSManager::isFavorite(store(5, "Other")));
    EXPECT_FALSE(CMSManager::isFavorite(cafe, true));
    CMSManager::addToFavorites(cafe, true);
    EXPECT_TRUE(CMSManager::isFavorite(store(99, "Cafe"), true));
    CMSStoreInfo elsewhere(5, 12, 35, 2);
    elsewhere.setEnglishName("Cafe");
    EXPECT_FALSE(CMSManager::isFavorite(elsewhere, true));
    EXPECT_EQ(CMSManager::fetchFavorites(12).size(), 2u);

    CMSManager::removeFromFavorites(store(99, "Cafe"), true);
    EXPECT_FALSE(CMSManager::isFavorite(cafe, true));
    EXPECT_TRUE(CMSManager::isFavorite(cafe));
    CMSManager::removeFromFavorites(cafe);
    EXPECT_FALSE(CMSManager::isFavorite(cafe));
    EXPECT_TRUE(CMSManager::fetchFavorites(12).empty());
}

}  // namespace
}  // namespace Velnora
