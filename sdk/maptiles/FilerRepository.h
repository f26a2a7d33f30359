#pragma once

// The SDK's local cache of the files that the file-storage service serves by file-storage id: map-style
// packages ("<Library>/filer/map_styles/<id>.zip"), map-tile packages ("<Library>/filer/map_tiles/
// <id>.mbtiles") and files of any other folder N ("<Library>/filer/N/<id>"). A request answers the stored
// copy when there is one; otherwise it downloads the file, writes it whole (temporary file, then rename)
// and answers its path.
//
// Ids and folder names come from downloaded map data and from the host, and both name a file and a URL
// query value, so only plain names are accepted (VLStringsUtils::isPlainFileName); any other is answered
// as a failure at once, with nothing requested or written.
//
// Design: `mutex_` guards `downloadsInProgress_`, the requests waiting per target file. The first request
// for a target sends the download; a request for the same target while it runs joins it and is answered
// with it, so one download per file runs at a time and every request gets its answer exactly once.
// Downloads are answered on the main queue; stored copies and refused names on the caller's thread.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velnora {

class FilerRepository {
  public:
    // The folder of the map-style packages, stored as "<id>.zip".
    static constexpr char PRESET_PARENT_DIR_MAP_STYLE[] = "map_styles";
    // The folder of the map-tile packages, stored as "<id>.mbtiles".
    static constexpr char PRESET_PARENT_DIR_MAP_TILES[] = "map_tiles";

    // A request's answer: the local file's path and no error, or no path and a message.
    using Completion = std::function<void(std::optional<std::string> path, std::optional<std::string> error)>;

    // Where files are downloaded from: a URL template in which every "$key" is replaced by the access key
    // and then every "$id" by the file-storage id. Deployment configuration set by the host application;
    // the key is never written to the log. Until it is set, every download fails.
    struct DownloadAddress {
        std::string urlTemplate;
        std::string accessKey;
    };
    static void setDownloadAddress(DownloadAddress address);
    static DownloadAddress downloadAddress();

    // The shared repository, made on first use (thread-safe), kept for the process.
    static FilerRepository& sharedInstance();
    // "<Library>/filer", the storage root.
    static std::string filerDir();

    // A repository with no download running; creates no folder.
    FilerRepository() = default;
    FilerRepository(const FilerRepository&) = delete;
    FilerRepository& operator=(const FilerRepository&) = delete;

    // The local path of the file `filerId` of folder `parentDir`, through `completion` (which may be
    // empty): the stored copy, answered before this returns; else, after its download, the written file
    // or (absent, "Failed to Download") when no file came (no connection, a status outside 200 to 299
    // or an empty body), or (absent, why) when it could not be written. A name that is not plain is
    // answered at once with (absent, "Not a plain file-storage name"). Any thread.
    void getFile(const std::string& filerId, const std::string& parentDir, Completion completion);

    // True when the folder `path` exists afterwards (made with its missing parents), false with a logged
    // warning when it could not be made.
    bool createDirectoryAtPath(const std::string& path) const;

  private:
    // The file `filerId` is stored as inside `parentDir`: the id with the folder's extension.
    static std::string storedFileName(const std::string& filerId, const std::string& parentDir);
    // Sends the download of `filerId` to `target`, or joins the one running for it.
    void downloadFile(const std::string& filerId, const std::string& parentDir, const std::string& target,
                      Completion completion);
    // On the main queue: writes `bytes` (when there are any) to `target` and answers every request
    // waiting for it.
    void finishDownload(const std::string& filerId, const std::string& folder, const std::string& target,
                        const std::optional<std::vector<uint8_t>>& bytes);

    mutable std::mutex mutex_;
    // mutex_ guards: the requests waiting for each target file whose download is under way.
    std::unordered_map<std::string, std::vector<Completion>> downloadsInProgress_;
};

}  // namespace Velnora
