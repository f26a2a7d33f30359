#pragma once

// The process-wide registry of per-property download state: for the request types `propertyInfo` and
// `propertyData` one integer per property identifier, a progress percentage or -1 (an update is
// available). Every progress change posts core notification 15 ("data.download") through the bridge's
// notification seam. A finished download keeps 100, which counts as no longer downloading. Every other
// type, `buildingData` included, keeps no table: both questions answer false and reads answer nothing.
//
// Threads: every operation may be called from any thread; `mutex_` guards both tables and is released
// before a notification is posted. `finishedDownload` removes the entry and then reports 100 as
// two steps, so a report from another thread may fall between them (the final value is then 100).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "engine/utils/tools/Mutex.h"
#include "sdk/network/VLRequestType.h"

namespace Velnora {

class VLNetworkStatus {
  public:
    // The value that marks an available update, and the progress of a finished download.
    static constexpr int64_t kUpdateAvailable = -1;
    static constexpr int64_t kFinished = 100;

    // The one registry, made on first use.
    static VLNetworkStatus& shared();
    // Empties both tables (tests call it so that their order never matters).
    void resetForTesting();

    // True when the type's table has a progress value for `id` other than -1 (an update) and 100 (done).
    bool isDownloading(int64_t id, VLRequestType type) const;
    // True when the type's table holds -1 for `id`.
    bool hasUpdate(int64_t id, VLRequestType type) const;
    // The value recorded for `id`, or nothing (always nothing for types without a table).
    std::optional<int64_t> getProgress(int64_t id, VLRequestType type) const;
    // Records `progress` for `id` and posts notification 15: without user information for
    // `propertyInfo`; for `propertyData` with the data id under the text key "com.velnora.core.data.id"
    // and the request type and progress under their enumerator keys. Other types: nothing.
    void updateProgress(int64_t id, int64_t progress, VLRequestType type);
    // Removes the entry of `id`, then reports progress 100 for it (so 100 stays recorded).
    void finishedDownload(int64_t id, VLRequestType type);

  private:
    VLNetworkStatus() = default;
    using Table = std::map<int64_t, int64_t>;
    Table* table(VLRequestType type) VL_REQUIRES(mutex_);
    const Table* table(VLRequestType type) const VL_REQUIRES(mutex_);

    mutable VelnoraCpp::Mutex mutex_;
    Table downloadingPropertyInfo_ VL_GUARDED_BY(mutex_);
    Table downloadingPropertyData_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora
