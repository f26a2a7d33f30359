#pragma once

// Brings the map data of one property onto the phone. It asks the positioning-data server for the
// property's file list and for the file lists of its buildings (those the engine describes with a data
// version of 0 or more), has the map-data store record one row per listed file, then fetches every file
// the store still marks as pending from the file-storage service, one zip archive per owner group (the
// property, or one building of it), unpacks each archive and hands each file's bytes to the store.
//
// Files, under the sandbox's Documents folder: the archives go to "MapData/<group>_<seconds>.zip"
// (written to a temporary file and renamed, so an archive is whole or absent), the entries are unpacked
// into "MapData/Extracts/", which every pass with pending files empties first. An archive that does not
// unpack stays in "MapData".
//
// Threads: `downloadPropertyData` may be called from any thread and returns at once; the download runs
// on the global user-initiated queue, up to MAX_THREADS group downloads at once on the pass's thread and
// threads of its own. One pass runs at a time: a second property's pass waits for the first, then lists
// what is still pending. Every wait for the network ends with the HTTP client's time-outs. Progress
// reports are serialised and never run on the main thread. The file-list replies are handled on the HTTP
// client's threads, never on the main queue.

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sdk/store/DownloadFileInfo.h"

namespace Velnora {

class VLFileDownloader {
  public:
    // The most group downloads that run at the same time.
    static constexpr int64_t MAX_THREADS = 5;
    // The setting that holds the file-storage download key (three decimal digits, deployment
    // configuration), and the key used while it is not set. The key travels in the file-set addresses and
    // is masked wherever an address is logged.
    static constexpr char kDownloadKeySetting[] = "VLFileStorageDownloadKey";
    static constexpr char kDefaultDownloadKey[] = "100";

    using Progress = std::function<void(float fraction)>;
    using Completion = std::function<void()>;

    // The one downloader, made on first use.
    static VLFileDownloader& shared();

    // Downloads the map data of `propertyId`. When that property's download is already running, calls
    // `completed` at once on the caller's thread and nothing else. Otherwise returns at once; `progress`
    // gets the fraction (0 to 1) of the pass's pending files that reached the store, after each stored
    // file, again unchanged after each group that failed, and once at the end; each report also records
    // 50 + 25 x fraction (cut toward zero) as the property's `propertyData` progress. `completed` is
    // called exactly once, on a background thread, when the pass has ended; what arrived is in the store.
    void downloadPropertyData(int64_t propertyId, Progress progress, Completion completed);

    // The configured file-storage download key, read from the setting at each pass.
    static std::string downloadKey();

    // Removes what a pass killed before its end left in its folders (Documents/"MapData"): the file-set
    // archives, whole or half-written, and the extraction folder with what it holds. Each pass does so
    // first; the SDK's start does so too, so that nothing stays when no pass runs again. No pass may be
    // running.
    static void removeLeftoverFiles();

  private:
    VLFileDownloader() = default;

    // Fetches and records the property's file list; true when it was recorded.
    void downloadPropertyFiles(int64_t propertyId, const std::function<void(bool)>& callback);
    // Fetches and records the file lists of the property's buildings with a data version of 0 or more.
    void downloadAllBuildingFiles(int64_t propertyId, const std::function<void()>& callback);
    // Fetches and records the file lists of the buildings `buildingIds`; true when recorded or nothing was
    // asked for.
    void downloadBuildingFiles(int64_t propertyId, const std::vector<int64_t>& buildingIds,
                               const std::function<void(bool)>& callback);
    // The file-set pass over every pending file of the store; calls `completed`, then returns.
    void downloadDataByGroup(const Progress& progress, const Completion& completed);

    struct Pass;
    // Downloads, unpacks and stores one group of the pass.
    void downloadGroup(Pass& pass, const std::string& groupKey, const std::vector<DownloadFileInfo>& files);

    std::mutex serialQueue_;                // guards downloadInProgress_
    std::set<int64_t> downloadInProgress_;  // the properties whose download runs
    std::mutex passMutex_;                  // one file-set pass at a time
};

}  // namespace Velnora
