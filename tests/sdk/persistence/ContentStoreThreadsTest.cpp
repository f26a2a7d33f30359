// Store managers called from several threads at once: each thread's saves and reads of its own property
// see only whole trees of that property, and every save lands.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sdk/persistence/CMSBuildingDataManager.h"
#include "sdk/persistence/CMSPropertyCategoryDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"

namespace Velnora {
namespace {

class ContentStoreThreadsTest : public ContentStoreFixture {};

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
                for (int index = 0; index <= round; ++index) {
                    json += std::string(index ? "," : "") + R"({"name":{"en":")" + syncId +
                            R"("},"categoryId":"c)" + std::to_string(index) + R"("})";
                }
                json += "]}";
                bool saved = false;
                manager->savePropertyCategories(thread, decode<PropertyCategoriesResponse>(json),
                                                [&](bool ok) { saved = ok; });
                const auto stored = manager->fetchPropertyCategories(thread);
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
    EXPECT_EQ(column("SELECT COUNT(*) FROM CategoryDO"),
              (std::vector<std::string>{std::to_string(kThreads * kRounds)}));
}

}  // namespace
}  // namespace Velnora
