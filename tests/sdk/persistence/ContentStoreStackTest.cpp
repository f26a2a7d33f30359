// The content store's stack: a file it cannot open is reported once and kept as the reason every later
// operation fails; a file of a newer schema is refused untouched; an up-to-date file opens without a write; a
// store assigned to the stack takes every later operation.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sdk/persistence/CMSCoreDataStack.h"
#include "sdk/persistence/CMSDestinationInstructionsManager.h"
#include "sdk/persistence/CMSPropertyCategoryDataManager.h"
#include "sdk/persistence/CMSPropertyDataManager.h"
#include "tests/sdk/persistence/ContentStoreFixture.h"
#include "tests/support/LogText.h"

namespace Velnora {
namespace {

using Strings = std::vector<std::string>;
using VelnoraCpp::TestSupport::countOf;

constexpr char kCategories[] =
    R"({"syncId":"s1","roots":[],"categories":[{"name":{"en":"Food"},"categoryId":"f"}]})";
constexpr char kProperty[] = R"({"syncId":"p1","imageBaseUrl":"u"})";

class ContentStoreStackTest : public ContentStoreFixture {
  protected:
    // Saves `kCategories` for property 9; the completion's answer.
    bool saveCategories() {
        bool saved = false;
        CMSPropertyCategoryDataManager::shared()->savePropertyCategories(
            9, decode<PropertyCategoriesResponse>(kCategories), [&saved](bool ok) { saved = ok; });
        return saved;
    }
};

TEST_F(ContentStoreStackTest, AStoreThatCannotBeOpenedIsReportedOnceAndEveryOperationFailsForThatReason) {
    // The Library folder is taken by a plain file, so the store file cannot be made.
    std::filesystem::create_directories(sandbox_);
    { std::ofstream(sandbox_ / "Library") << "not a folder"; }
    auto stack = CMSCoreDataStack::shared();
    EXPECT_FALSE(stack->loadError().has_value());  // nothing tried yet

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(saveCategories());
    EXPECT_FALSE(CMSPropertyDataManager::shared()->saveProperty(9, decode<EntitiesResponse>(kProperty)));
    EXPECT_FALSE(CMSDestinationInstructionsManager::shared()->saveDestinationInstructionsToDB(9, "{}"));
    EXPECT_TRUE(CMSPropertyDataManager::shared()->fetchSyncIds({9}).empty());
    EXPECT_FALSE(CMSPropertyCategoryDataManager::shared()->fetchSyncId(9).has_value());
    const std::string log = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(stack->persistentContainer(), nullptr);
    ASSERT_TRUE(stack->loadError().has_value());
    EXPECT_EQ(countOf(log, "Unresolved error "), 1u);
    EXPECT_EQ(countOf(log, "🚫|: Unresolved error " + *stack->loadError()), 1u);
    // Each manager's own failure line names the same reason.
    EXPECT_EQ(
        countOf(log, "Unable to save categories for 9. Failed with error the content store is not open: " +
                         *stack->loadError()),
        1u);
}

TEST_F(ContentStoreStackTest, AFileOfANewerSchemaIsRefusedAndLeftAsItWas) {
    std::filesystem::create_directories(PlatformSandbox::libraryDirectory());
    {
        SQLite::Database database(CMSCoreDataStack::storePath(),
                                  SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        database.exec("CREATE TABLE Later (value TEXT)");
        database.exec("PRAGMA user_version = " + std::to_string(CMSCoreDataStack::kSchemaVersion + 1));
    }
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(saveCategories());
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(CMSCoreDataStack::shared()->loadError().has_value());
    EXPECT_NE(CMSCoreDataStack::shared()->loadError()->find("newer"), std::string::npos);
    EXPECT_EQ(column("PRAGMA user_version"), Strings{std::to_string(CMSCoreDataStack::kSchemaVersion + 1)});
    EXPECT_EQ(column("SELECT name FROM sqlite_master"), Strings{"Later"});
}

TEST_F(ContentStoreStackTest, AnUpToDateStoreOpensWithoutCommittingAWrite) {
    // A full disk refuses every write: a store that needs no change must still open.
    const std::string path = (folder_ / "content.sqlite").string();
    std::string error;
    ASSERT_NE(ObjectStore::open(path, &CMSCoreDataStack::setUpSchema, error), nullptr) << error;
    SQLite::Database watcher(path, SQLite::OPEN_READONLY);
    const auto committed = [&watcher] { return watcher.execAndGet("PRAGMA data_version").getInt64(); };
    const int64_t before = committed();
    ASSERT_NE(ObjectStore::open(path, &CMSCoreDataStack::setUpSchema, error), nullptr) << error;
    EXPECT_EQ(committed(), before);
    EXPECT_EQ(watcher.execAndGet("PRAGMA user_version").getInt(), CMSCoreDataStack::kSchemaVersion);
    // The watcher does see another connection's commit.
    SQLite::Database(path, SQLite::OPEN_READWRITE).exec("CREATE TABLE Probe (value INTEGER)");
    EXPECT_NE(committed(), before);
}

TEST_F(ContentStoreStackTest, AnAssignedStoreTakesEveryLaterOperation) {
    const std::string elsewhere = (folder_ / "elsewhere.sqlite").string();
    std::string error;
    std::shared_ptr<ObjectStore> store = ObjectStore::open(elsewhere, &CMSCoreDataStack::setUpSchema, error);
    ASSERT_NE(store, nullptr) << error;
    CMSCoreDataStack::shared()->setPersistentContainer(store);

    EXPECT_TRUE(saveCategories());
    EXPECT_EQ(CMSPropertyCategoryDataManager::shared()->fetchSyncId(9), "s1");
    EXPECT_FALSE(std::filesystem::exists(CMSCoreDataStack::storePath()));
    SQLite::Database database(elsewhere, SQLite::OPEN_READONLY);
    EXPECT_EQ(database.execAndGet("SELECT syncId FROM PropertyCategoryDO WHERE propertyId = 9").getString(),
              "s1");

    // Without a store every operation fails, and nothing is opened behind the caller's back.
    CMSCoreDataStack::shared()->setPersistentContainer(nullptr);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(saveCategories());
    EXPECT_FALSE(CMSPropertyCategoryDataManager::shared()->fetchSyncId(9).has_value());
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists(CMSCoreDataStack::storePath()));
}

}  // namespace
}  // namespace Velnora
