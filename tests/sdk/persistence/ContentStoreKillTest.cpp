// A process killed with SIGKILL while it writes category trees leaves the store with one whole tree, the
// last one committed: never a mix of two saves, never a damaged file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "sdk/persistence/CMSPropertyCategoryDataManager.h"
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

class ContentStoreKillTest : public ContentStoreFixture {};

TEST_F(ContentStoreKillTest, AKillDuringAWriteLeavesTheLastCommittedTree) {
    const auto first = decode<PropertyCategoriesResponse>(tree("A", 300));
    const auto second = decode<PropertyCategoriesResponse>(tree("B", 301));
    int saved[2];
    ASSERT_EQ(pipe(saved), 0);
    // The child opens the store itself: no connection crosses the fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(saved[0]);
        for (unsigned round = 0;; ++round) {
            CMSPropertyCategoryDataManager::shared()->savePropertyCategories(
                kProperty, round % 2 == 0 ? first : second, [&](bool ok) {
                    const char mark = ok ? '+' : '-';
                    if (write(saved[1], &mark, 1) != 1) _exit(2);
                });
        }
    }
    close(saved[1]);
    // Kill the child right after its fifth committed save, while it is inside the sixth.
    for (int count = 0; count < 5; ++count) {
        char mark = 0;
        ASSERT_EQ(read(saved[0], &mark, 1), 1);
        ASSERT_EQ(mark, '+');
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    close(saved[0]);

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

}  // namespace
}  // namespace Velnora
