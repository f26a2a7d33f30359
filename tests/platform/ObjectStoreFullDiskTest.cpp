// The object store on a disk with not one byte free, made for real: a small tmpfs filled to its last byte
// in a mount namespace of a child process (SmallDisk). A store closed cleanly leaves no "-shm" behind,
// and a WAL store opened by connections that share it must make one, which the full disk refuses; so
// before, such a store did not open at all and its owner started as if it were empty. Now it opens and
// reads everything it holds, its writes fail while the disk is full and succeed once space returns, and
// nothing it held is lost.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ObjectStore.h"
#include "tests/support/SmallDisk.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::runOnSmallDisk;
using VelnoraCpp::TestSupport::SmallDisk;
using VelnoraCpp::TestSupport::SmallDiskCheck;

constexpr int kRows = 200;

std::unique_ptr<ObjectStore> openStore(const std::string& path, std::string& error) {
    return ObjectStore::open(
        path,
        [](StoreConnection& db, int version) {
            db.exec("CREATE TABLE IF NOT EXISTS Item (id INTEGER PRIMARY KEY, name TEXT)");
            if (version != 1) db.exec("PRAGMA user_version = 1");
        },
        error);
}

bool insert(ObjectStore& store, const std::string& name) {
    return store.write([&](StoreConnection& db) {
        SQLite::Statement& statement = db.statement("INSERT INTO Item (name) VALUES (?)");
        statement.bind(1, name);
        statement.exec();
        return true;
    });
}

int64_t count(ObjectStore& store) {
    return store.read(
        [](StoreConnection& db) { return db.execAndGet("SELECT COUNT(*) FROM Item").getInt64(); });
}

// A store of kRows rows at `path`, closed cleanly (`killed` false) or left as a killed process leaves it:
// its last rows only in the "-wal", beside the "-shm".
void makeStore(const std::string& path, bool killed, const SmallDiskCheck& check) {
    const auto fill = [&] {
        std::string error;
        std::unique_ptr<ObjectStore> store = openStore(path, error);
        check(store != nullptr, "the store opens on an empty disk: " + error);
        for (int i = 0; store && i < kRows; ++i)
            check(insert(*store, "row " + std::to_string(i)), "a row is written");
        return store;
    };
    if (!killed) {
        fill();
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // No close, no checkpoint: the files as a SIGKILL leaves them.
        fill().release();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the writing process ended");
}

TEST(ObjectStoreFullDiskTest, AStoreOpensAndReadsOnAFullDiskAndWritesOnceSpaceReturns) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "left by a killed process" : "closed cleanly");
        const auto run = runOnSmallDisk("4m", [killed](SmallDisk& disk, const SmallDiskCheck& check) {
            const std::string path = (disk.root() / "store.sqlite").string();
            makeStore(path, killed, check);
            check(std::filesystem::exists(path + "-shm") == killed,
                  "a clean close leaves no -shm, a kill leaves it");
            check(disk.fill(), "the disk is full");

            std::string error;
            std::unique_ptr<ObjectStore> store = openStore(path, error);
            check(store != nullptr, "the store opens on the full disk: " + error);
            if (!store) return;
            // A clean close left no "-shm" to share the store through.
            check(killed || store->writerOnly(), "the store runs on its writer alone");
            check(count(*store) == kRows, "every row reads: " + std::to_string(count(*store)));
            std::string refusal;
            try {
                insert(*store, "on the full disk");
            } catch (const std::exception& failure) {
                refusal = failure.what();
            }
            check(refusal.find("full") != std::string::npos, "the write is refused as full: " + refusal);
            check(count(*store) == kRows, "the refused write left the rows as they were");

            disk.empty();
            check(insert(*store, "after the space came back"), "a write succeeds once space returns");
            check(count(*store) == kRows + 1, "the new row reads");
            store.reset();
            store = openStore(path, error);
            check(store != nullptr && !store->writerOnly(), "the next start opens as usual: " + error);
            if (!store) return;
            check(count(*store) == kRows + 1, "the next start reads every row");
            const std::string verdict = store->read(
                [](StoreConnection& db) { return db.execAndGet("PRAGMA integrity_check").getString(); });
            check(verdict == "ok", "the file is whole: " + verdict);
        });
        if (!run.ran) GTEST_SKIP() << run.whyNot;
        for (const std::string& failure : run.failures) ADD_FAILURE() << failure;
    }
}

}  // namespace
}  // namespace Velnora
