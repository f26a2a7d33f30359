#pragma once

// The content store's one stack: the SQLite file "CMSDataModel2.sqlite" in the sandbox's Library folder,
// opened on the first use with its tables, and the one connection through which every store manager
// reads and writes.
//
// Every write runs inside one transaction: it is committed whole or not at all, so a crash or a kill
// in the middle of a write leaves the data of the last committed write, never a torn mix. `mutex_`
// serialises every use of the connection; a manager's read or write holds it for its whole run and
// calls nothing that takes it again (completions run after it is released).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/utils/tools/Mutex.h"

namespace SQLite {
class Database;
}

namespace Velnora {

class CMSCoreDataStack {
  public:
    // The one stack of the process, made on first use; the file is opened by the first read or write.
    static std::shared_ptr<CMSCoreDataStack> shared();
    // Drops the shared stack and closes its file; the next `shared` opens the file again. Tests only.
    static void resetSharedForTesting();

    CMSCoreDataStack() = default;
    ~CMSCoreDataStack();
    CMSCoreDataStack(const CMSCoreDataStack&) = delete;
    CMSCoreDataStack& operator=(const CMSCoreDataStack&) = delete;

    // The store file's path: "<Library>/CMSDataModel2.sqlite".
    static std::string storePath();
    // `id` as the store keeps identifiers, a 32-bit integer; nothing when it does not fit (such an id
    // would name another row).
    static std::optional<int32_t> storedId(int64_t id);

    // Runs `work` inside one transaction and commits it when `work` returns true; rolls back when it
    // returns false or throws. False, with `error` set, when the store cannot be opened or the work or the
    // commit failed.
    bool write(const std::function<bool(SQLite::Database&)>& work, std::string& error);
    // As `write`, with `id` as the store keeps it; false, with `error` set, when `id` does not fit.
    bool writeForId(int64_t id, const std::function<void(SQLite::Database&, int32_t)>& work,
                    std::string& error);
    // Runs `work` on the connection. False, with `error` set, when the store cannot be opened or `work`
    // threw.
    bool read(const std::function<void(SQLite::Database&)>& work, std::string& error);

  private:
    bool run(const std::function<bool(SQLite::Database&)>& work, bool inTransaction, std::string& error);
    // Opens the file and creates the tables on the first call; null, with `error` set, when it cannot.
    SQLite::Database* open(std::string& error) VL_REQUIRES(mutex_);

    VelnoraCpp::Mutex mutex_;
    std::unique_ptr<SQLite::Database> database_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
