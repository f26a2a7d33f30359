#pragma once

// The SDK's local cache of the files that the file-storage service serves by file-storage id, all under
// one storage root, "<Library>/filer":
//
//   folder argument   stored at                              extension
//   "map_styles"      <root>/map_styles/<id>.zip             ".zip"
//   "map_tiles"       <root>/map_tiles/<id>.mbtiles          ".mbtiles"
//   any other name N  <root>/N/<id>                          none
//   none              <root>/<id>                            none
//
// A request answers the stored copy when there is one; otherwise it downloads the file, writes it whole
// (temporary file, then rename; the temporary files that earlier writes of it killed half-way left are
// removed first), waits until the written file is visible on disk (a check every 0.1 s,
// at most kMaxWriteChecks of them) and answers its path. A stored file is never refreshed.
//
// Ids and folder names come from downloaded map data and from the host, and both name a file and a URL
// query value, so only plain names are accepted (VLStringsUtils::isPlainFileName); any other is answered
// as a failure at once, with nothing requested or written. The download address is the file-storage URL
// template of the current environment (VLUrlManager::getFilerDataUrl) with the access key, which is
// deployment configuration (setAccessKey, else the file-storage key setting that the map-data downloads
// send, VLFileDownloader::downloadKey), never written to the log.
//
// One download per file runs at a time: a request for a file whose download is under way joins it and
// is answered with it, so every request is answered exactly once.
//
// Threads: any thread. A stored copy and a refused name are answered on the caller's thread before
// `getFile` returns; progress and every answer after a download attempt come on the main queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace VelnoraCpp {
class CallbackTimer;
}

namespace Velnora {

class FilerRepository {
  public:
    // The folder of the map-style packages, stored as "<id>.zip".
    static constexpr char PRESET_PARENT_DIR_MAP_STYLE[] = "map_styles";
    // The folder of the map-tile packages, stored as "<id>.mbtiles".
    static constexpr char PRESET_PARENT_DIR_MAP_TILES[] = "map_tiles";
    // How often, and at most how many times, a written file is looked for before the request fails.
    static constexpr int32_t kWriteCheckInterval_ms = 100;
    static constexpr int kMaxWriteChecks = 50;

    // A request's answer: the local file's path and no error, or no path and a message.
    using Completion = std::function<void(std::optional<std::string> path, std::optional<std::string> error)>;
    // Called with the download's progress, 0 to 100, on the main queue.
    using ProgressHandler = std::function<void(int percent)>;

    // The file-storage access key put in every download URL; nothing falls back to the file-storage key
    // setting (VLFileDownloader::kDownloadKeySetting).
    static void setAccessKey(std::optional<std::string> key);

    // The shared repository, made on first use (thread-safe) together with the storage root folder, and
    // kept for the process. Making it removes the leftovers of killed writes (removeLeftoverFiles).
    static FilerRepository& sharedInstance();
    // Removes every temporary file that a write killed before its rename left anywhere below the storage
    // root, whatever became of its file (one of a package never asked for again stays otherwise); other
    // files stay. No download may be running. Returns how many went.
    static int removeLeftoverFiles();
    // "<Library>/filer", the storage root, worked out again at each call.
    static std::string filerDir();

    // A repository with no download running; creates no folder.
    FilerRepository();
    // Stops the checks of written files still running; their requests are not answered.
    virtual ~FilerRepository();
    FilerRepository(const FilerRepository&) = delete;
    FilerRepository& operator=(const FilerRepository&) = delete;

    // True when the folder `path` exists afterwards (made with its missing parents), false with a
    // warning when it could not be made.
    virtual bool createDirectoryAtPath(const std::string& path) const;
    // The entry names of the folder `dirPath` (no path), in the file system's order; empty, with a
    // warning, when it cannot be listed.
    virtual std::vector<std::string> getContentsOfDirectory(const std::string& dirPath) const;
    // The path of the first stored file below the storage root whose name without its extension is
    // `filerId` (a depth-first search in listing order, not into linked folders); nothing when there
    // is none or the id is not plain.
    virtual std::optional<std::string> findFile(const std::string& filerId) const;

    // The local path of the file `filerId` of folder `parentDir` (none: directly under the root),
    // through `completion` (which may be empty): the stored copy, answered before this returns; else,
    // after its download, the written file; (absent, "Failed to Download") when no file came (no
    // connection, no access key, a status outside 200 to 299 or an empty body); (absent, why) when it
    // could not be written or did not show on disk. A name that is not plain is answered at once with
    // (absent, "Not a plain file-storage name"). `progressHandler` gets the download's percentages.
    virtual void getFile(const std::string& filerId, const std::optional<std::string>& parentDir,
                         Completion completion, ProgressHandler progressHandler = {});
    // As above, with no folder and no progress handler.
    void getFile(const std::string& filerId, Completion completion) {
        getFile(filerId, std::nullopt, std::move(completion));
    }
    // Deletes the stored file of `filerId` (found as findFile finds it). False, with a warning, only
    // when a found file could not be deleted; true otherwise.
    virtual bool removeFile(const std::string& filerId) const;

    // The size of the file at `filePath` in megabytes as text, such as "1.5mb"; "0.0mb", with a warning,
    // when its size cannot be read.
    std::string getSizeAsString(const std::string& filePath) const;

    // The ids whose download request is under way now.
    std::set<std::string> downloadsInProgress() const;
    // The timer of the most recent check of a written file (null before the first); each check stops
    // its own timer, whatever this holds by then.
    std::shared_ptr<VelnoraCpp::CallbackTimer> timer() const;
    void setTimer(std::shared_ptr<VelnoraCpp::CallbackTimer> timer);

  private:
    struct State;
    struct Waiter;

    // Sends the download of `filerId` for `target`, or joins the one running for it.
    void downloadFile(const std::string& filerId, const std::optional<std::string>& parentDir,
                      const std::string& target, Waiter waiter);
    // The recursive search behind findFile.
    std::optional<std::string> doFindFile(const std::string& path, const std::string& filerId) const;

    // Shared with the download and check tasks, which may outlive the repository.
    const std::shared_ptr<State> state_;
};

}  // namespace Velnora
