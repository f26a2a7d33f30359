#pragma once

// The object store that the SDK's SQLite stores stand on: one file in WAL mode with one writer
// connection and a pool of reader connections, so that reads (the engine's map-data pulls) never wait
// for a write (a download recording its files) and always see whole committed writes.
//
// - `write` runs its work on the writer connection under the writer lock, inside one transaction that
//   is committed when the work returns true and rolled back when it returns false or throws. A process
//   killed part way leaves the last committed write.
// - `read` runs its work inside one read transaction on a reader connection of its own for the
//   duration (taken from the pool, or opened when every pooled one is busy), so a read sees one
//   committed state from its first statement to its last, while writes go on.
// - `readLatest` runs its work on the writer connection under the writer lock: for a read whose answer
//   is remembered and must not be overtaken by a write committed meanwhile.
//
// On a full disk a store still opens and reads what it holds. A WAL store opened by a connection that
// shares it needs the shared-memory index ("-shm") made and sized on the disk, which a full disk refuses,
// also for a read. When the shared opening fails for want of space (or another I/O error) the store is
// opened on its writer's connection alone, in exclusive locking mode, whose index lives in the process's
// memory: every read then runs on the writer's connection under the writer lock (`readLatest`), so reads
// wait for writes until the process ends. Writes go on as usual: on the full disk each fails (SQLite's
// "database or disk is full", the transaction rolled back, nothing else lost) and, once space returns,
// they succeed again on the same connection.
//
// Every connection keeps its prepared statements (`StoreConnection::statement`), so a statement run
// many times is compiled once. Commits do not wait for the disk (`synchronous = NORMAL`, safe in WAL
// mode): a killed process loses nothing committed, and a power cut can lose only the last commits,
// never the file's consistency.
//
// Exceptions from the work, or from SQLite, leave the calls; the caller logs them.

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Velnora {

// One connection of the store with its prepared statements.
class StoreConnection : public SQLite::Database {
  public:
    StoreConnection(const std::string& path, int flags);

    // The prepared statement for `sql`, reset and with its bindings cleared. The statement stays valid
    // until the connection closes; one statement must not be asked for again while it is still being
    // stepped (the second use would reset the first).
    SQLite::Statement& statement(const std::string& sql);
    // Resets every kept statement, so that none still holds a read of the file after a unit of work.
    void resetStatements();

  private:
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
};

// Resets the connection's kept statements when the unit of work ends, however it ends.
class StatementsReset {
  public:
    explicit StatementsReset(StoreConnection& connection) : connection_(connection) {}
    ~StatementsReset() { connection_.resetStatements(); }
    StatementsReset(const StatementsReset&) = delete;
    StatementsReset& operator=(const StatementsReset&) = delete;

  private:
    StoreConnection& connection_;
};

class ObjectStore;

// A working context: one unit of work on the store's writer connection. The first `perform` takes the
// writer lock and begins a transaction; every `perform` runs inside it and sees the context's own
// changes; `save` commits them and releases the lock. A context dropped unsaved (or after a failed save)
// rolls its changes back. A context belongs to the thread that made it: the lock it holds is that thread's.
class ObjectContext {
  public:
    // A context on `store`, which must outlive it.
    explicit ObjectContext(ObjectStore& store);
    // A context that keeps `store` alive until it is dropped.
    explicit ObjectContext(std::shared_ptr<ObjectStore> store);
    ~ObjectContext();
    ObjectContext(const ObjectContext&) = delete;
    ObjectContext& operator=(const ObjectContext&) = delete;

    template <typename Work>
    auto perform(Work&& work) -> decltype(work(std::declval<StoreConnection&>()));
    // Commits the changes made so far; throws (SQLite::Exception) when the commit fails, after which the
    // changes are rolled back. Nothing to commit is a successful save.
    void save();

  private:
    StoreConnection& begin();
    // Gives the writer lock back, when this context holds it.
    void releaseWriter();

    // Declared first, so it is released last: the lock and the transaction are undone before.
    std::shared_ptr<ObjectStore> keepAlive_;
    ObjectStore& store_;
    std::unique_lock<std::mutex> lock_;
    std::optional<SQLite::Transaction> transaction_;
};

class ObjectStore {
  public:
    // Brings a just-opened file to the caller's schema, inside the opening transaction:
    // `storedVersion` is the file's `PRAGMA user_version` (0 for a new file). Throws to refuse the file.
    using SetUp = std::function<void(StoreConnection& writer, int storedVersion)>;

    // Opens (or creates) the file at `path` and runs `setUp` in one transaction; nothing, with `error`
    // set, when the file cannot be opened or set up (the file is then left as it was). When the shared
    // opening fails with SQLite's "database or disk is full" or a disk I/O error, the store is opened on
    // its writer's connection alone (see the class comment) and `sharedOpenFailure` says why.
    static std::unique_ptr<ObjectStore> open(const std::string& path, const SetUp& setUp, std::string& error);

    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;
    ~ObjectStore();

    // Runs `work` in a working context of its own, saved when `work` returns true; true when it was
    // saved.
    bool write(const std::function<bool(StoreConnection&)>& work);

    template <typename Work>
    auto read(Work&& work) -> decltype(work(std::declval<StoreConnection&>())) {
        if (writerOnly()) {
            // A read made while this thread holds the writer (inside a unit of work, or inside another
            // read) runs on it as it is; on a store with readers it would have had a connection of its
            // own, so it must not wait for the lock its own thread holds.
            if (writerThread_.load() == std::this_thread::get_id()) return work(*writer_);
            return readLatest(std::forward<Work>(work));
        }
        Lease lease(*this);
        ReadTransaction transaction(lease.connection());
        return work(lease.connection());
    }

    template <typename Work>
    auto readLatest(Work&& work) -> decltype(work(std::declval<StoreConnection&>())) {
        WriterHold hold(*this);
        StatementsReset reset(*writer_);
        return work(*writer_);
    }

    const std::string& path() const { return path_; }
    // Whether the store runs on its writer's connection alone, and why its shared opening failed (empty
    // when it did not).
    bool writerOnly() const { return !sharedOpenFailure_.empty(); }
    const std::string& sharedOpenFailure() const { return sharedOpenFailure_; }

  private:
    friend class ObjectContext;
    ObjectStore(std::string path, std::unique_ptr<StoreConnection> writer, std::string sharedOpenFailure);
    // Opens the writer's connection (in exclusive locking mode when `exclusive`) and sets the file up.
    static std::unique_ptr<StoreConnection> openWriter(const std::string& path, const SetUp& setUp,
                                                       bool exclusive);

    // A reader connection taken from the pool for one read and given back after it.
    class Lease {
      public:
        explicit Lease(ObjectStore& store);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        StoreConnection& connection() { return *connection_; }

      private:
        ObjectStore& store_;
        std::unique_ptr<StoreConnection> connection_;
    };
    // BEGIN on construction; on destruction the kept statements are reset and COMMIT (which only ends
    // the snapshot) runs.
    class ReadTransaction {
      public:
        explicit ReadTransaction(StoreConnection& connection);
        ~ReadTransaction();
        ReadTransaction(const ReadTransaction&) = delete;
        ReadTransaction& operator=(const ReadTransaction&) = delete;

      private:
        StoreConnection& connection_;
    };

    std::unique_ptr<StoreConnection> openReader() const;

    // Holds the writer lock for one read and notes the thread that holds it.
    class WriterHold {
      public:
        explicit WriterHold(ObjectStore& store) : store_(store), lock_(store.writerMutex_) {
            store_.writerThread_.store(std::this_thread::get_id());
        }
        ~WriterHold() { store_.writerThread_.store(std::thread::id()); }
        WriterHold(const WriterHold&) = delete;
        WriterHold& operator=(const WriterHold&) = delete;

      private:
        ObjectStore& store_;
        std::lock_guard<std::mutex> lock_;
    };

    const std::string path_;
    const std::string sharedOpenFailure_;
    std::mutex writerMutex_;
    // The thread that holds `writerMutex_` (none: no thread holds it).
    std::atomic<std::thread::id> writerThread_{};
    std::unique_ptr<StoreConnection> writer_;  // guarded by writerMutex_
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<StoreConnection>> idleReaders_;  // guarded by poolMutex_
};

template <typename Work>
auto ObjectContext::perform(Work&& work) -> decltype(work(std::declval<StoreConnection&>())) {
    StoreConnection& connection = begin();
    StatementsReset reset(connection);
    return work(connection);
}

}  // namespace Velnora
