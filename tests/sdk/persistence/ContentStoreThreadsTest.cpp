// Store managers called from several threads at once: each thread's saves and reads of its own property
// see only whole trees of that property, and every save lands.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ObjectStore.h"
#include "sdk/persistence/CMSBuildingDataManager.h"
#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/CMSPropertyCategoryDataManager.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"

namespace Velnora {
namespace {

class ContentStoreThreadsTest : public ContentStoreFixture {};

// Each thread writes its own element of a vector sized beforehand, so the slots need no lock. The
// first non-null check keeps eight null results from passing as equal, and the last call shows
// that a later use gets the same store as the racing ones.
TEST_F(ContentStoreThreadsTest, FirstUsesFromManyThreadsAtOnceShareOneOpenedStore) {
    constexpr int kThreads = 8;
    auto stack = CMSCoreDataStack::shared();
    std::vector<std::shared_ptr<ObjectStore>> opened(kThreads);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while earlier threads may still
    // be starting.
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&opened, stack, thread] { opened[thread] = stack->persistentContainer(); });
    for (auto& thread : threads) thread.join();
    ASSERT_NE(opened[0], nullptr);
    for (const auto& store : opened) EXPECT_EQ(store, opened[0]);
    EXPECT_EQ(stack->persistentContainer(), opened[0]);
}

// The thread index doubles as the property id, so a property has a single writer and its thread
// can expect to read back exactly what it just saved.
TEST_F(ContentStoreThreadsTest, ConcurrentSavesOfDifferentPropertiesEachLandWhole) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 15;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            auto manager = CMSPropertyCategoryDataManager::shared();
            for (int round = 0; round < kRounds; ++round) {
                const std::string syncId = std::to_string(thread) + "-" + std::to_string(round);
                std::string json = R"({"syncId":")" + syncId + R"(","roots":[],"categories":[)";
                // Round r writes r + 1 categories, each named after the sync id: thread 1 in round
                // 2 saves "1-2" with c0, c1 and c2. A tree mixed from two rounds would show a
                // wrong count or name.
                for (int index = 0; index <= round; ++index) {
                    json += std::string(index ? "," : "") + R"({"name":{"en":")" + syncId +
                            R"("},"categoryId":"c)" + std::to_string(index) + R"("})";
                }
                json += "]}";
                bool saved = false;
                manager->savePropertyCategories(thread, decode<PropertyCategoriesResponse>(json),
                                                [&](bool ok) { saved = ok; });
                const auto stored = manager->fetchPropertyCategories(thread);
                // The flag is read straight after the save, so this relies on the callback having
                // run before savePropertyCategories returns. Failures are counted per thread and
                // compared after the joins.
                if (!saved || manager->fetchSyncId(thread) != syncId || !stored ||
                    stored->branchCategories.size() != static_cast<size_t>(round) + 1 ||
                    stored->branchCategories.front().englishName != syncId) {
                    ++failures[thread];
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    EXPECT_EQ(column("SELECT COUNT(*) FROM PropertyCategoryDO"), (std::vector<std::string>{"4"}));
    // The last round is number 14 and holds 15 categories, so four properties leave 4 * 15 = 60
    // rows. Rows surviving from earlier rounds would raise the count.
    EXPECT_EQ(column("SELECT COUNT(*) FROM CategoryDO"),
              (std::vector<std::string>{std::to_string(kThreads * kRounds)}));
}

// Threads save recents and favourites of one property while they test membership: every test after a
// thread's own save answers true, however the other threads' saves and fills interleave with it.
TEST_F(ContentStoreThreadsTest, MembershipTestsSeeEverySaveMadeBeforeThem) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 10;
    std::vector<std::thread> threads;
    std::vector<int> misses(kThreads, 0);
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            const auto manager = CMSPropertyDataManager::shared();
            for (int round = 0; round < kRounds; ++round) {
                // Ids stay distinct while kRounds is at most 100: thread 2 in round 7 uses 207,
                // and thread 3 starts at 300.
                const int64_t entityId = thread * 100 + round;
                const ListedEntity entity{5, 12, 1, entityId, "N" + std::to_string(entityId)};
                manager->saveToRecents(entity, false, false);
                manager->saveFavoriteEntity(entity, true);
                if (!manager->inRecents(entity, false)) ++misses[thread];
                if (!manager->isFavorite(entity, true)) ++misses[thread];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(misses, std::vector<int>(kThreads, 0));
    // All 4 * 10 = 40 entities must still be listed, so a limit on recents below 40 would fail
    // here even if no save were lost.
    EXPECT_EQ(CMSPropertyDataManager::shared()->fetchRecents(5).size(),
              static_cast<size_t>(kThreads * kRounds));
}

}  // namespace
}  // namespace Velnora
