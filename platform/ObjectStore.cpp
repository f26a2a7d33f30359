#include "platform/ObjectStore.h"

#include <sqlite3.h>

#include <exception>

namespace Velnora {

namespace {

// How long a statement waits for a lock that another connection holds (a checkpoint, the writer's
// commit) before it fails.
constexpr int kBusyTimeout_ms = 10000;
// The most idle reader connections kept for reuse; more are closed when given back.
constexpr size_t kMaxIdleReaders = 8;

}  // namespace

StoreConnection::StoreConnection(const std::string& path, int flags)
    : SQLite::Database(path, flags, kBusyTimeout_ms) {}

SQLite::Statement& StoreConnection::statement(const std::string& sql) {
    std::unique_ptr<SQLite::Statement>& slot = statements_[sql];
    if (!slot) {
        slot = std::make_unique<SQLite::Statement>(*this, sql);
    } else {
        slot->reset();
        slot->clearBindings();
    }
    return *slot;
}

void StoreConnection::resetStatements() {
    for (auto& [sql, statement] : statements_) {
        try {
            statement->reset();
        } catch (const std::exception&) {
            // reset only reports the statement's last error again; the statement is reset all the same.
        }
    }
}

std::unique_ptr<StoreConnection> ObjectStore::openWriter(const std::string& path, const SetUp& setUp,
                                                         bool exclusive) {
    auto writer = std::make_unique<StoreConnection>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Before the first access of the file: the WAL index is then kept in memory, not in "-shm".
    if (exclusive) writer->exec("PRAGMA locking_mode = EXCLUSIVE");
    writer->exec("PRAGMA journal_mode = WAL");
    writer->exec("PRAGMA synchronous = NORMAL");
    writer->exec("PRAGMA foreign_keys = ON");
    const int version = writer->execAndGet("PRAGMA user_version").getInt();
    SQLite::Transaction transaction(*writer);
    setUp(*writer, version);
    transaction.commit();
    return writer;
}

std::unique_ptr<ObjectStore> ObjectStore::open(const std::string& path, const SetUp& setUp,
                                               std::string& error) {
    std::string sharedFailure;
    try {
        return std::unique_ptr<ObjectStore>(new ObjectStore(path, openWriter(path, setUp, false), ""));
    } catch (const SQLite::Exception& failure) {
        const int code = failure.getErrorCode();
        sharedFailure = failure.what();
        if (code != SQLITE_FULL && code != SQLITE_IOERR) {
            error = sharedFailure;
            return nullptr;
        }
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
    // The failed connection is closed by now, so this one can take the file's lock.
    try {
        return std::unique_ptr<ObjectStore>(
            new ObjectStore(path, openWriter(path, setUp, true), sharedFailure));
    } catch (const std::exception& failure) {
        error = sharedFailure + "; alone: " + failure.what();
        return nullptr;
    }
}

ObjectStore::ObjectStore(std::string path, std::unique_ptr<StoreConnection> writer,
                         std::string sharedOpenFailure)
    : path_(std::move(path)), sharedOpenFailure_(std::move(sharedOpenFailure)), writer_(std::move(writer)) {}

ObjectStore::~ObjectStore() = default;

bool ObjectStore::write(const std::function<bool(StoreConnection&)>& work) {
    ObjectContext context(*this);
    if (!context.perform(work)) return false;  // the context rolls back
    context.save();
    return true;
}

ObjectContext::ObjectContext(ObjectStore& store) : store_(store) {}

ObjectContext::ObjectContext(std::shared_ptr<ObjectStore> store)
    : keepAlive_(std::move(store)), store_(*keepAlive_) {}

ObjectContext::~ObjectContext() {
    // An unsaved transaction's destructor rolls it back; then the writer lock goes.
    transaction_.reset();
    releaseWriter();
}

void ObjectContext::releaseWriter() {
    if (!lock_.owns_lock()) return;
    store_.writerThread_.store(std::thread::id());
    lock_.unlock();
}

StoreConnection& ObjectContext::begin() {
    if (!lock_.owns_lock()) {
        lock_ = std::unique_lock<std::mutex>(store_.writerMutex_);
        store_.writerThread_.store(std::this_thread::get_id());
    }
    // IMMEDIATE takes the write lock at once, so the work never fails half way on a lock upgrade.
    if (!transaction_) transaction_.emplace(*store_.writer_, SQLite::TransactionBehavior::IMMEDIATE);
    return *store_.writer_;
}

void ObjectContext::save() {
    if (transaction_) {
        // On a failed commit the transaction stays open; resetting it rolls the changes back.
        try {
            transaction_->commit();
        } catch (...) {
            transaction_.reset();
            releaseWriter();
            throw;
        }
        transaction_.reset();
    }
    releaseWriter();
}

std::unique_ptr<StoreConnection> ObjectStore::openReader() const {
    auto reader = std::make_unique<StoreConnection>(path_, SQLite::OPEN_READWRITE);
    // Readers only read; the journal mode is the file's, set by the writer.
    reader->exec("PRAGMA query_only = ON");
    return reader;
}

ObjectStore::Lease::Lease(ObjectStore& store) : store_(store) {
    {
        std::lock_guard<std::mutex> lock(store_.poolMutex_);
        if (!store_.idleReaders_.empty()) {
            connection_ = std::move(store_.idleReaders_.back());
            store_.idleReaders_.pop_back();
        }
    }
    if (!connection_) connection_ = store_.openReader();
}

ObjectStore::Lease::~Lease() {
    // A connection still inside a transaction (its end failed) is closed rather than reused.
    if (sqlite3_get_autocommit(connection_->getHandle()) == 0) return;
    std::lock_guard<std::mutex> lock(store_.poolMutex_);
    if (store_.idleReaders_.size() < kMaxIdleReaders) store_.idleReaders_.push_back(std::move(connection_));
}

ObjectStore::ReadTransaction::ReadTransaction(StoreConnection& connection) : connection_(connection) {
    connection_.exec("BEGIN");
}

ObjectStore::ReadTransaction::~ReadTransaction() {
    // A read transaction holds no changes, so a failed end loses nothing; the lease then closes the
    // connection instead of pooling it.
    connection_.resetStatements();
    try {
        connection_.exec("COMMIT");
    } catch (const std::exception&) {
        try {
            connection_.exec("ROLLBACK");
        } catch (const std::exception&) {
        }
    }
}

}  // namespace Velnora
