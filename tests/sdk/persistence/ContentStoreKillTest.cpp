// A process killed with SIGKILL while it writes leaves the store whole: of category trees, the last one
// committed, never a mix of two saves; of the user's favourites and recents, every entry whose save had
// returned, each row whole. Never a damaged file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>

#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/CMSPropertyCategoryDataManager.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"

namespace Velnora {
namespace {

constexpr int64_t kProperty = 3;

// A tree whose sync id is `syncId`, with `count` categories all named after the sync id.
std::string tree(const std::string& syncId, int count) {
    std::string json = R"({"syncId":")" + syncId + R"(","roots":[],"categories":[)";
    for (int index = 0; index < count; ++index) {
        if (index > 0) json += ",";
        const std::string id = syncId + std::to_string(index);
        json += R"({"name":{"en":")" + syncId + R"(","fr":")" + id + R"("},"categoryId":")" + id +
                R"(","subCategories":["a","b"]})";
    }
    return json + "]}";
}

class ContentStoreKillTest : public ContentStoreFixture {
  protected:
    // Runs `writeRound` in a child process for the rounds from `firstRound` on, each followed by a mark on
    // a pipe, and kills the child with SIGKILL once it has seen the mark of its `rounds`-th round; the
    // child goes on writing meanwhile, so the kill comes in some later round. Every round must report
    // success. `*completed` (optional) is the number of rounds whose mark the child wrote before it died.
    // The parent's store connections and caches are closed before the fork, so the child opens its own,
    // and again after the kill, as a new process finds them.
    static void killWhileWriting(int firstRound, int rounds, const std::function<bool(int)>& writeRound,
                                 int* completed = nullptr) {
        CMSPropertyDataManager::resetSharedForTesting();
        CMSCoreDataStack::resetSharedForTesting();
        int marks[2];
        ASSERT_EQ(pipe(marks), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(marks[0]);
            for (int round = firstRound;; ++round) {
                const int mark = writeRound(round) ? round : -1;
                if (write(marks[1], &mark, sizeof mark) != sizeof mark) _exit(2);
            }
        }
        close(marks[1]);
        for (int count = 0; count < rounds; ++count) {
            int mark = -2;
            ASSERT_EQ(read(marks[0], &mark, sizeof mark), static_cast<ssize_t>(sizeof mark));
            ASSERT_EQ(mark, firstRound + count);
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        // The marks the child wrote after those read: rounds that returned before the kill.
        int written = rounds;
        for (int mark = -2; read(marks[0], &mark, sizeof mark) == static_cast<ssize_t>(sizeof mark);) {
            ASSERT_EQ(mark, firstRound + written);
            ++written;
        }
        if (completed != nullptr) *completed = written;
        close(marks[0]);
        CMSPropertyDataManager::resetSharedForTesting();
        CMSCoreDataStack::resetSharedForTesting();
    }
};

TEST_F(ContentStoreKillTest, AKillDuringAWriteLeavesTheLastCommittedTree) {
    const auto first = decode<PropertyCategoriesResponse>(tree("A", 300));
    const auto second = decode<PropertyCategoriesResponse>(tree("B", 301));
    // Killed right after its fifth committed save, while it is inside the sixth.
    killWhileWriting(0, 5, [&](int round) {
        bool saved = false;
        CMSPropertyCategoryDataManager::shared()->savePropertyCategories(
            kProperty, round % 2 == 0 ? first : second, [&](bool ok) { saved = ok; });
        return saved;
    });

    EXPECT_EQ(column("PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
    const auto syncId = CMSPropertyCategoryDataManager::shared()->fetchSyncId(kProperty);
    ASSERT_TRUE(syncId == "A" || syncId == "B") << syncId.value_or("none");
    const auto stored = CMSPropertyCategoryDataManager::shared()->fetchPropertyCategories(kProperty);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->branchCategories.size(), *syncId == "A" ? 300u : 301u);
    for (const CategoryDO& category : stored->branchCategories) {
        ASSERT_EQ(category.englishName, *syncId);
        ASSERT_EQ(category.subCategories.size(), 2u);
    }
    EXPECT_EQ(column("SELECT COUNT(*) FROM PropertyCategoryDO"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM CategoryDO"),
              (std::vector<std::string>{*syncId == "A" ? "300" : "301"}));

    // The store still takes writes after the crash.
    CMSPropertyCategoryDataManager::shared()->savePropertyCategories(kProperty, first, nullptr);
    EXPECT_EQ(CMSPropertyCategoryDataManager::shared()->fetchSyncId(kProperty), "A");
}

// The shop of round `round`: property 5, building 12, a floor and an entity id of its own.
ListedEntity shop(int round) {
    return ListedEntity{5, 12, 300 + round, 3000 + round, "Shop " + std::to_string(round)};
}

TEST_F(ContentStoreKillTest, KillsBetweenAndDuringWritesKeepEveryFavouriteAndRecentWhoseSaveReturned) {
    int acknowledged = 0;
    // Three processes in turn, each killed at another point, each going on from what the last one left.
    for (const int killAfter : {3, 11, 25}) {
        int completed = 0;
        killWhileWriting(
            acknowledged, killAfter,
            [](int round) {
                CMSPropertyDataManager::shared()->saveFavoriteEntity(shop(round));
                CMSPropertyDataManager::shared()->saveToRecents(shop(round), true, false);
                return true;
            },
            &completed);
        ASSERT_FALSE(HasFatalFailure());
        acknowledged += completed;

        EXPECT_EQ(column("PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
        const auto manager = CMSPropertyDataManager::shared();
        // Membership by name looks at the newest recents only, so the stored names are read whole.
        const std::vector<std::string> names = column("SELECT englishName FROM RecentEntityDO");
        const std::set<std::string> recentNames(names.begin(), names.end());
        for (int round = 0; round < acknowledged; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(manager->isFavorite(shop(round)));
            ASSERT_EQ(recentNames.count(shop(round).englishName), 1u);
        }
        EXPECT_TRUE(manager->inRecents(shop(acknowledged - 1), shop(acknowledged - 1).englishName));
        // Beyond them, at most the round under way when the kill came (which the next process saves
        // again), and each row whole.
        std::set<int32_t> rounds;
        for (const FavoriteEntityDO& favourite : manager->fetchFavorites(5)) {
            EXPECT_EQ(favourite.buildingId, 12);
            EXPECT_EQ(favourite.entityId - favourite.floorId, 2700);
            rounds.insert(favourite.entityId - 3000);
        }
        ASSERT_FALSE(rounds.empty());
        EXPECT_EQ(*rounds.begin(), 0);
        EXPECT_LE(*rounds.rbegin(), acknowledged);
        EXPECT_GE(rounds.size(), static_cast<size_t>(acknowledged));
        EXPECT_EQ(column("SELECT COUNT(*) FROM RecentEntityDO WHERE englishName IS NULL OR propertyId != 5"),
                  (std::vector<std::string>{"0"}));
    }
}

}  // namespace
}  // namespace Velnora
