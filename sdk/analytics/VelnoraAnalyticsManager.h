#pragma once

// The uploader of the analytics packages kept on the device: each package is a gzip file in
// Documents/"Analytics" with a row in the map-data store (VLCoreDataController). A posting pass sends up
// to five unsent packages, one POST per file, to the upload URL of its type (VLUrlManager): the newest
// first among those refused least often in this process, so that packages the server keeps refusing do
// not hold back the older ones behind them. A package the server accepts (a 2xx answer) is done with: a
// calibration package (type 4) keeps its file and its row is marked sent, and the core notification
// "analytics" (type 20) is posted; any other package loses its row and its file. A package that was not
// accepted stays as it was for a later pass; there is no timer and no retry of its own.
//
// Each package carries an identifier fixed when it is written: the globally unique part of its file's
// name, which its row keeps. Every upload of the package, in this process or after a restart, sends it in
// the header kPackageIdHeader, so that a server can drop a package it has taken already: one whose answer
// the uploader did not hear, or whose removal a killed process did not finish, is sent again.
//
// Threads: `saveAnalyticsData` and `postAnalysticsData` may be called from any thread and return at
// once. Files are written, read and removed, and rows changed, on the uploader's serial queue, in the
// order of the calls; uploads run on the HTTP session's threads.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/support/BridgeVelnoraCoreSyncApiAnalytics.h"
#include "engine/utils/tools/Mutex.h"
#include "platform/DispatchQueue.h"
#include "sdk/network/VLNetworkUtils.h"

namespace Velnora {

class VelnoraAnalyticsManager : public BridgeVelnoraCoreSyncApiAnalytics,
                                public std::enable_shared_from_this<VelnoraAnalyticsManager> {
  public:
    // The most packages one pass sends.
    static constexpr int kPackagesPerPass = 5;
    // The folder of the package files under the Documents folder, and each upload's content type.
    static constexpr char kFolderName[] = "Analytics";
    static constexpr char kContentType[] = "application/x-gzip";
    // The request header that carries the package's identifier.
    static constexpr char kPackageIdHeader[] = "Idempotency-Key";
    // The identifier a package file named `fileName` is sent with: the part after "Analytics_" (the
    // whole name for a file named otherwise); nothing when that part holds anything but letters, digits
    // and '-', '_' or '.' (such a name was not written by the uploader).
    static std::optional<std::string> packageIdOf(const std::string& fileName);

    // The process-wide uploader, made on first use (thread-safe); never null.
    static std::shared_ptr<VelnoraAnalyticsManager> shared();
    // Tests only: the next `shared` makes a new uploader (work the old one has queued still runs).
    static void resetSharedForTesting();

    ~VelnoraAnalyticsManager() override = default;
    VelnoraAnalyticsManager(const VelnoraAnalyticsManager&) = delete;
    VelnoraAnalyticsManager& operator=(const VelnoraAnalyticsManager&) = delete;

    // Queues the saving of `data` (a serialised package) recorded for `propertyId`, for upload with
    // `type`, and returns at once. On the serial queue the bytes are gzipped into a new file
    // Documents/"Analytics"/"Analytics_<GUID>", written atomically, the file is recorded unsent in the
    // store and a posting pass is started. A package that cannot be compressed or written (or whose
    // folder cannot be made) is dropped with a warning and leaves neither file nor row behind.
    void saveAnalyticsData(VLData data, int32_t propertyId, int64_t type) override;

    // Starts a posting pass and returns at once; while a pass is running it only writes the debug line
    // "postAnalysticsData: isPosting". Each stored path is re-rooted into the current
    // Documents/"Analytics" folder by its last component, so a package is found after the application's
    // folder has moved. A package whose file is missing, unreadable or empty is not sent (an empty body
    // would be taken as a delivered package): a warning names it and it stays for a later pass.
    void postAnalysticsData();

    // POSTs `data` unchanged to `url` with "Content-Type" kContentType, "Content-Length" its size and,
    // when given, kPackageIdHeader `packageId`; `completion` runs once with what came back (see
    // VLNetworkUtils::postData).
    void uploadAnalayticsPackage(const std::string& url, std::vector<uint8_t> data,
                                 VLNetworkUtils::DataCompletion completion,
                                 const std::optional<std::string>& packageId = std::nullopt);

    // The uploads of the current pass still waiting for their answer (0 between passes), and whether a
    // pass is running. A pass ends once every answer has been handled, the rows included.
    int64_t tasksToComplete() const;
    bool isPosting() const { return tasksToComplete() > 0; }
    // Blocks until the saves, reads and row changes queued before the call have run.
    void waitForQueuedWork();

    // Documents/"Analytics" of the current sandbox.
    static std::string analyticsFolder();

  protected:
    // Starts the serial queue, whose first work removes the temporary files that saves killed before
    // their rename left in Documents/"Analytics" (never a package: such a save recorded nothing); no pass
    // is running.
    VelnoraAnalyticsManager();

  private:
    // One package of a pass: the path its row holds, the path of its file now, its upload type.
    struct Package {
        std::string storedPath;
        std::string filePath;
        int64_t type = 0;
    };

    // Writes one package's file and row (serial queue).
    void save(const std::vector<uint8_t>& data, int32_t propertyId, int64_t type);
    // Reads the package's file and uploads it (serial queue); a file with nothing to send ends its task.
    void upload(const Package& package);
    // The answer of one upload (an HTTP session thread).
    void uploaded(const Package& package, const std::optional<HTTPURLResponse>& response,
                  const std::optional<NetworkError>& error);
    // The server accepted the package (serial queue).
    void accepted(const Package& package);
    // One upload of the pass has been handled; `accepted` says whether the server took the package.
    void taskCompleted(const Package& package, bool accepted);

    mutable VelnoraCpp::Mutex mutex_;
    int64_t tasksToComplete_ VL_GUARDED_BY(mutex_) = 0;
    // How often each package (by file name) has not been accepted in this process.
    std::map<std::string, int64_t> refusals_ VL_GUARDED_BY(mutex_);
    // Orders every file read and removal and every row change of this uploader.
    DispatchQueue queue_{"serial_queue_save_analytics"};
};

}  // namespace Velnora
