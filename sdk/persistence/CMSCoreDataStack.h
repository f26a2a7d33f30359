#pragma once

// The content store's one stack: the SQLite file "CMSDataModel2.sqlite" in the sandbox's Library folder,
// opened through the shared object-store layer on the first use (its schema set up, or an older file
// upgraded, inside the opening transaction), and the one write discipline and reads of every store
// manager.
//
// Every write is one working context of the object store: one transaction, committed whole when the work
// returns true and rolled back when it returns false or throws, so a crash or a kill in the middle of a
// write leaves the data of the last committed write, never a torn mix. Writes are serialised by the
// store's writer lock; reads run on reader connections of their own and see the last committed write, so
// they never wait for a write and never wait on a thread that may itself be waiting for the store.
//
// The file is opened once per stack. When it cannot be opened the failure is logged once, at error
// level, kept (`loadError`) and not retried: every later read and write fails with that reason.
// `mutex_` guards the container and the load state; it is never held while a manager's work runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/utils/tools/Mutex.h"
#include "platform/ObjectStore.h"

namespace Velnora {

class CMSCoreDataStack {
  public:
    // The schema version that `PRAGMA user_version` of an up-to-date store file holds.
    static constexpr int kSchemaVersion = 1;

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
    // Brings a just-opened file to the content schema: creates what is missing and upgrades a file of an
    // older `storedVersion`; throws to refuse a file of a newer version. Runs inside the opening
    // transaction.
    static void setUpSchema(StoreConnection& writer, int storedVersion);

    // The content store, opened on the first call (concurrent first calls wait for the one opening and
    // get the same store); null when it could not be opened. Any thread.
    std::shared_ptr<ObjectStore> persistentContainer();
    // Replaces the store that every later read and write uses; null makes them fail. A replacement
    // clears a kept load failure.
    void setPersistentContainer(std::shared_ptr<ObjectStore> container);
    // Why the store could not be opened; nothing while it is open or before the first use.
    std::optional<std::string> loadError() const;

    // Runs `work` in one working context and commits it when `work` returns true; rolls back when it
    // returns false or throws. False, with `error` set, when the store is not open or the work or the
    // commit failed.
    bool write(const std::function<bool(StoreConnection&)>& work, std::string& error);
    // As `write`, with `id` as the store keeps it; false, with `error` set, when `id` does not fit.
    bool writeForId(int64_t id, const std::function<void(StoreConnection&, int32_t)>& work,
                    std::string& error);
    // Runs `work` inside one read of the last committed state. False, with `error` set, when the store is
    // not open or `work` threw.
    bool read(const std::function<void(StoreConnection&)>& work, std::string& error);

  private:
    // The open store, or null with `error` set.
    std::shared_ptr<ObjectStore> store(std::string& error);

    mutable VelnoraCpp::Mutex mutex_;
    bool opened_ VL_GUARDED_BY(mutex_) = false;  // the one opening was tried
    std::shared_ptr<ObjectStore> container_ VL_GUARDED_BY(mutex_);
    std::optional<std::string> loadError_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
