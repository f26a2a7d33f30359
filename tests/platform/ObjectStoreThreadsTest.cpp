// The object store's units of work: reads on connections of their own that neither wait for a write in
// progress nor see any of it, working contexts whose changes are committed whole when saved or not at all,
// and a refused set-up that leaves the file unopened.

#include "platform/ObjectStore.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/ScratchFolder.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::Background;
using VelnoraCpp::TestSupport::Gate;
using VelnoraCpp::TestSupport::ScratchFolder;

class ObjectStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        store_ = ObjectStore::open(
            path(),
            [](StoreConnection& db, int version) {
                if (version == 0) db.exec("CREATE TABLE Item (id INTEGER PRIMARY KEY, name TEXT)");
                db.exec("PRAGMA user_version = 1");
            },
            error);
        ASSERT_NE(store_, nullptr) << error;
    }
    std::string path() const { return (folder_.path() / "store.sqlite").string(); }
    int64_t count() {
        return store_->read(
            [](StoreConnection& db) { return db.execAndGet("SELECT COUNT(*) FROM Item").getInt64(); });
    }
    bool insert(StoreConnection& db, const std::string& name) {
        SQLite::Statement& statement = db.statement("INSERT INTO Item (name) VALUES (?)");
        statement.bind(1, name);
        statement.exec();
        return true;
    }

    ScratchFolder folder_{"velnora-object-store"};
    std::unique_ptr<ObjectStore> store_;
};

TEST_F(ObjectStoreTest, AReadNeitherWaitsForAWriteInProgressNorSeesAnyOfIt) {
    ASSERT_TRUE(store_->write([&](StoreConnection& db) { return insert(db, "first"); }));
    Gate inserted;
    Gate finish;
    Background writer([&] {
        store_->write([&](StoreConnection& db) {
            insert(db, "second");
            inserted.open();
            return finish.wait();
        });
    });
    ASSERT_TRUE(inserted.wait());
    // The writer holds its transaction open; the read runs on a connection of its own.
    EXPECT_EQ(count(), 1);
    finish.open();
    ASSERT_TRUE(writer.join());
    EXPECT_EQ(count(), 2);
}

TEST_F(ObjectStoreTest, AWriteThatFailsOrThrowsLeavesNothingAndTheNextWriteGoesOn) {
    EXPECT_FALSE(store_->write([&](StoreConnection& db) { return !insert(db, "refused"); }));
    EXPECT_THROW(store_->write([&](StoreConnection& db) -> bool {
        insert(db, "thrown");
        throw std::runtime_error("failed half way");
    }),
                 std::runtime_error);
    EXPECT_EQ(count(), 0);
    // A kept statement left mid-use by the throw is reset for the next unit of work.
    EXPECT_TRUE(store_->write([&](StoreConnection& db) { return insert(db, "kept"); }));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(store_->readLatest(
                  [](StoreConnection& db) { return db.execAndGet("SELECT name FROM Item").getString(); }),
              "kept");
}

TEST_F(ObjectStoreTest, AWorkingContextSeesItsOwnChangesAndKeepsThemUntilItIsSaved) {
    const auto countIn = [](StoreConnection& db) {
        return db.execAndGet("SELECT COUNT(*) FROM Item").getInt64();
    };
    {
        ObjectContext dropped(*store_);
        dropped.perform([&](StoreConnection& db) { return insert(db, "dropped"); });
        EXPECT_EQ(dropped.perform(countIn), 1);
    }
    EXPECT_EQ(count(), 0);  // dropped unsaved: rolled back, and the writer is free again

    ObjectContext context(*store_);
    context.perform([&](StoreConnection& db) { return insert(db, "one"); });
    context.perform([&](StoreConnection& db) { return insert(db, "two"); });
    EXPECT_EQ(context.perform(countIn), 2);
    EXPECT_EQ(count(), 0);  // readers see only saved work
    context.save();
    EXPECT_EQ(count(), 2);
    context.save();  // nothing more to save
    EXPECT_TRUE(store_->write([&](StoreConnection& db) { return insert(db, "after"); }));
    EXPECT_EQ(count(), 3);
}

TEST_F(ObjectStoreTest, ASetUpThatRefusesTheFileOpensNothingAndChangesNothing) {
    store_.reset();
    std::string error;
    const std::unique_ptr<ObjectStore> refused = ObjectStore::open(
        path(),
        [](StoreConnection& db, int version) {
            EXPECT_EQ(version, 1);
            db.exec("DROP TABLE Item");
            throw std::runtime_error("schema version 1 is not known");
        },
        error);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(error, "schema version 1 is not known");
    SetUp();
    EXPECT_EQ(count(), 0);  // the table is still there
}

}  // namespace
}  // namespace Velnora
