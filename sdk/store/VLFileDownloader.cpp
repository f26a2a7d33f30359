#include "sdk/store/VLFileDownloader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "bridge/data/VLBuildingInfo.h"
#include "bridge/data/VLPropertyInfo.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/AtomicFile.h"
#include "platform/DispatchQueue.h"
#include "platform/FileBytes.h"
#include "platform/PlatformSandbox.h"
#include "platform/UserDefaults.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/network/VLNetworkRequestFactory.h"
#include "sdk/network/VLNetworkStatus.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/store/BuildingDataListItemResponse.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/store/VLMapDataResponse.h"
#include "sdk/store/ZipArchiveReader.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace fs = std::filesystem;

namespace {

constexpr char kPropertyFilesFunction[] = "downloadPropertyFiles(propertyId:callback:)";
constexpr char kBuildingFilesFunction[] = "downloadBuildingFiles(propertyId:buildings:callback:)";
constexpr char kPassFunction[] = "downloadDataByGroup(progress:completed:)";

// How long a wait for a reply lasts at most: beyond the HTTP client's total time-out of a transfer,
// after which it has always answered.
constexpr std::chrono::seconds kReplyWait{VLNetworkUtils::kTransferTimeout_s + 30};

using Bytes = std::vector<uint8_t>;

// Counts arrivals down to zero; a wait for it ends then, or at kReplyWait. Shared with the callbacks,
// which may arrive after a wait has given up.
class Countdown {
  public:
    explicit Countdown(int count) : count_(count) {}
    void arrive() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--count_ <= 0) arrived_.notify_all();
    }
    // False when the time ran out first.
    bool wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The replies come from the network in real time, so the limit is real time on any engine clock.
        while (count_ > 0) {
            if (!VelnoraCpp::EngineClock::waitRealTime(
                    arrived_, lock, std::chrono::duration_cast<std::chrono::milliseconds>(kReplyWait)))
                return count_ <= 0;
        }
        return true;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    int count_;
};

// The body of a successful (2xx) answer, or nothing.
std::optional<Bytes> successBody(std::optional<Bytes>& data, const std::optional<HTTPURLResponse>& response,
                                 const std::optional<NetworkError>& error) {
    if (error || !data || !response || !VLNetworkUtils::checkForSuccess(response->statusCode))
        return std::nullopt;
    return std::move(data);
}

// Logs the request in `function`'s name and POSTs the JSON `body` to the address of `type`; `handle`
// gets the successful answer's body, or nothing, once.
void requestFileList(const char* function, VLRequestType type, const nlohmann::json& body,
                     std::function<void(std::optional<Bytes>)> handle) {
    const std::string url = VLUrlManager().getUrl(type);
    const std::string text = VLNetworkUtils::jsonText(body);
    // The client key is a secret: the logged copy of the parameters shows it masked.
    nlohmann::json logged = body;
    for (const char* key : {"licenceId", "LicenceId"})
        if (logged.is_object() && logged.contains(key)) logged[key] = "***";
    VLPrint::p(VLPrint::Level::debug, __FILE__, function, __LINE__, "Requesting from %s with parameters %s",
               VLUrlManager::maskedForLog(url).c_str(), VLNetworkUtils::jsonText(logged).c_str());
    VLNetworkUtils::requestJsonAsync(
        url, "POST", text,
        [handle = std::move(handle)](std::optional<Bytes> data, std::optional<HTTPURLResponse> response,
                                     std::optional<NetworkError> error) {
            handle(successBody(data, response, error));
        });
}

// `text` with every character outside those a URL query allows written as %XX; ":", "/", "?", "&" and
// "=" stay, "|" becomes "%7C".
std::string percentEncodedQuery(const std::string& text) {
    static constexpr std::string_view kAllowed = "-._~!$&'()*+,;=:@/?";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || kAllowed.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// The pass's folder under Documents, and its extraction folder inside it.
constexpr char kMapDataFolder[] = "MapData";
constexpr char kExtractsFolder[] = "Extracts";

// Removes the file-set archives in `mapData` that a pass killed before it deleted them left there, whole
// (".zip") or half-written (the temporary file of one). Passes run one at a time, so none is in use.
void removeLeftoverArchives(const fs::path& mapData) {
    constexpr std::string_view kArchive = ".zip";
    const auto isArchive = [&](std::string_view name) {
        return name.size() > kArchive.size() && name.substr(name.size() - kArchive.size()) == kArchive;
    };
    std::error_code error;
    for (fs::directory_iterator it(mapData, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A temporary file is ".<archive>.XXXXXX".
        const std::string_view archive =
            name.size() > 8 ? std::string_view(name).substr(1, name.size() - 8) : std::string_view();
        const bool leftover =
            isArchive(name) || (isArchive(archive) && AtomicFile::isLeftoverOf(name, archive));
        std::error_code removal;
        if (!leftover || !it->is_regular_file(removal)) continue;
        if (!fs::remove(it->path(), removal) && removal) {
            VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__,
                       "Unable to delete archive %s. Failed with: %s", name.c_str(),
                       removal.message().c_str());
        }
    }
}

// The current time in seconds since 1970 with its fraction, shortest form (1700000000.25).
std::string secondsNowText() {
    const double seconds = VelnoraCpp::EngineClock::unixTime_ms() / 1000.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, result.ptr);
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// The bytes of the regular file at `path`, or nothing with the reason in `why`.
std::optional<Bytes> readFile(const fs::path& path, std::string& why) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        why = error ? error.message() : "not a regular file";
        return std::nullopt;
    }
    std::optional<Bytes> bytes = readFileData(path.string());
    if (!bytes) why = "read error";
    return bytes;
}

}  // namespace

// The state of one file-set pass that its group downloads share.
struct VLFileDownloader::Pass {
    Pass(const Progress& progress, int64_t total) : progress(progress), total(total) {}

    const Progress& progress;
    std::string prefix;  // the file-set address up to its "&id="
    fs::path mapData;    // the archives' folder
    fs::path extracts;   // the shared extraction folder
    int64_t total = 0;   // the pending files at the start of the pass
    std::mutex countMutex;
    int64_t stored = 0;  // guarded by countMutex

    // Reports the stored fraction, first raising the count when `oneMore`; one report at a time.
    void report(bool oneMore) {
        std::lock_guard<std::mutex> lock(countMutex);
        if (oneMore) ++stored;
        progress(static_cast<float>(stored) / static_cast<float>(total));
    }
};

VLFileDownloader& VLFileDownloader::shared() {
    static VLFileDownloader* const downloader = new VLFileDownloader();
    return *downloader;
}

std::string VLFileDownloader::downloadKey() {
    return UserDefaults::standard()
        .stringForKey(kDownloadKeySetting)
        .value_or(std::string(kDefaultDownloadKey));
}

void VLFileDownloader::downloadPropertyData(int64_t propertyId, Progress progress, Completion completed) {
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(serialQueue_);
        running = !downloadInProgress_.insert(propertyId).second;
    }
    if (running) {
        if (completed) completed();
        return;
    }
    DispatchQueue::global(DispatchQos::UserInitiated)
        .async([this, propertyId, progress = std::move(progress), completed = std::move(completed)] {
            // The two lists are in flight together; the pass runs whether or not they arrived.
            auto lists = std::make_shared<Countdown>(2);
            downloadPropertyFiles(propertyId, [lists](bool) { lists->arrive(); });
            downloadAllBuildingFiles(propertyId, [lists] { lists->arrive(); });
            lists->wait();

            const Progress report = [&progress, propertyId](float fraction) {
                if (progress) progress(fraction);
                VLNetworkStatus::shared().updateProgress(
                    propertyId, 50 + static_cast<int64_t>(fraction * 25.0f), VLRequestType::propertyData);
            };
            downloadDataByGroup(report, [this, propertyId] {
                std::lock_guard<std::mutex> lock(serialQueue_);
                downloadInProgress_.erase(propertyId);
            });
            if (completed) completed();
        });
}

void VLFileDownloader::downloadPropertyFiles(int64_t propertyId, const std::function<void(bool)>& callback) {
    const VLMapDataRequest request = VLNetworkRequestFactory().createRequestForPropertyData(propertyId);
    requestFileList(kPropertyFilesFunction, VLRequestType::propertyData, request.toDict(),
                    [propertyId, callback](std::optional<Bytes> reply) {
                        if (!reply) return callback(false);
                        DecodeResult<VLMapDataResponse> list =
                            JsonDecoder::decode<VLMapDataResponse>(VLNetworkUtils::normalizedUtf8(*reply));
                        if (!list) return callback(false);
                        VLCoreDataController::shared().storePropertyFiles(propertyId, list.value());
                        callback(true);
                    });
}

void VLFileDownloader::downloadAllBuildingFiles(int64_t propertyId, const std::function<void()>& callback) {
    const std::shared_ptr<VLPropertyInfo> info = VLPropertyInfo::initWithPropertyId(propertyId);
    if (!info) return callback();
    std::vector<int64_t> buildingIds;
    for (const std::shared_ptr<VLBuildingInfo>& building : info->buildingInfos()) {
        if (building && building->getBuildingDataMaxVersion() >= 0)
            buildingIds.push_back(building->buildingId());
    }
    downloadBuildingFiles(propertyId, buildingIds, [callback](bool) { callback(); });
}

void VLFileDownloader::downloadBuildingFiles(int64_t propertyId, const std::vector<int64_t>& buildingIds,
                                             const std::function<void(bool)>& callback) {
    if (buildingIds.empty()) return callback(true);
    const BuildingDataListRequest request =
        VLNetworkRequestFactory().createRequestForBuildingDataList(propertyId, buildingIds);
    requestFileList(
        kBuildingFilesFunction, VLRequestType::buildingListFiles, request.toDict(),
        [propertyId, callback](std::optional<Bytes> reply) {
            if (!reply) return callback(false);
            DecodeResult<BuildingDataListResponse> lists =
                JsonDecoder::decode<BuildingDataListResponse>(VLNetworkUtils::normalizedUtf8(*reply));
            if (!lists) {
                VLPrint::p(VLPrint::Level::debug, __FILE__, kBuildingFilesFunction, __LINE__,
                           "Found error %s while trying to decode", lists.error().description().c_str());
                return callback(false);
            }
            for (const BuildingDataListItemResponse& entry : lists.value().buildingDataItems)
                VLCoreDataController::shared().storeBuildingFileList(propertyId, entry.buildingId, entry);
            callback(true);
        });
}

void VLFileDownloader::removeLeftoverFiles() {
    const fs::path mapData = fs::path(PlatformSandbox::documentsDirectory()) / kMapDataFolder;
    removeLeftoverArchives(mapData);
    std::error_code error;
    fs::remove_all(mapData / kExtractsFolder, error);
}

void VLFileDownloader::downloadDataByGroup(const Progress& progress, const Completion& completed) {
    std::lock_guard<std::mutex> onePass(passMutex_);
    const fs::path mapData = fs::path(PlatformSandbox::documentsDirectory()) / kMapDataFolder;
    removeLeftoverArchives(mapData);
    const std::vector<DownloadFileInfo> pending = VLCoreDataController::shared().getDataFilesToDownload();
    Pass pass(progress, static_cast<int64_t>(pending.size()));
    if (pending.empty()) {
        progress(1.0f);  // passes run one at a time, so this report is alone
        completed();
        return;
    }

    // The groups in the order of their first file, each keeping the store's order of its files.
    std::vector<std::pair<std::string, std::vector<DownloadFileInfo>>> groups;
    std::map<std::string, size_t> groupIndex;
    for (const DownloadFileInfo& file : pending) {
        const auto [found, added] = groupIndex.emplace(file.groupID, groups.size());
        if (added) groups.emplace_back(file.groupID, std::vector<DownloadFileInfo>{});
        groups[found->second].second.push_back(file);
    }

    const VLUrlManager urls;
    pass.prefix = urls.getFilerRoot() + "storage/fileset" + "?" + "key=" + downloadKey();
    pass.mapData = mapData;
    pass.extracts = pass.mapData / kExtractsFolder;

    std::error_code error;
    fs::remove_all(pass.extracts, error);
    if (error) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__, "Unable to delete directory: %s",
                   error.message().c_str());
    }
    fs::create_directories(pass.extracts, error);
    if (error) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__, "Unable to create directory: %s",
                   error.message().c_str());
    }

    for (const auto& [key, files] : groups) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__, "Processing: %s: with %zu items",
                   key.c_str(), files.size());
    }
    // At most MAX_THREADS groups at once, started in order: this thread and up to MAX_THREADS - 1 more.
    std::atomic<size_t> next{0};
    const auto runGroups = [&] {
        for (size_t i = next++; i < groups.size(); i = next++)
            downloadGroup(pass, groups[i].first, groups[i].second);
    };
    std::vector<std::thread> helpers;
    const size_t helperCount = std::min<size_t>(static_cast<size_t>(MAX_THREADS), groups.size()) - 1;
    for (size_t i = 0; i < helperCount; ++i) {
        try {
            helpers.emplace_back(runGroups);
        } catch (const std::system_error&) {
            break;  // fewer threads: this one takes the rest
        }
    }
    runGroups();
    for (std::thread& helper : helpers) helper.join();

    pass.report(false);
    completed();
}

void VLFileDownloader::downloadGroup(Pass& pass, const std::string& groupKey,
                                     const std::vector<DownloadFileInfo>& files) {
    std::vector<std::string> ids;
    for (const DownloadFileInfo& file : files) {
        if (VLCoreDataController::isPlainFileName(file.fileID)) {
            ids.push_back(file.fileID);
        } else {
            VLPrint::p(VLPrint::Level::warning, __FILE__, kPassFunction, __LINE__,
                       "Refusing file id that is not a plain name: %s", file.fileID.c_str());
        }
    }
    // The blocking GET runs on this group's thread, so MAX_THREADS groups are in flight at once. An empty
    // body (a 200 or 204 without content) is no archive: it takes the no-body path.
    const std::optional<Bytes> body =
        ids.empty()
            ? std::nullopt
            : VLNetworkUtils::requestGetSync(percentEncodedQuery(pass.prefix + "&id=" + joined(ids, "|")));
    if (!body || body->empty()) return pass.report(false);

    const std::string archiveName = groupKey + "_" + secondsNowText() + ".zip";
    const fs::path archive = pass.mapData / archiveName;
    if (!AtomicFile::write(archive.string(),
                           std::string_view(reinterpret_cast<const char*>(body->data()), body->size()),
                           "map-data archive")) {
        return;
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__, "File created at file://%s",
               archive.c_str());
    const bool unzipped = ZipArchiveReader::unzipFile(archive.string(), pass.extracts.string());
    VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__, "Unzipping %s: %s",
               archiveName.c_str(), unzipped ? "Success" : "Failed");
    if (!unzipped) return;

    std::error_code error;
    std::vector<std::string> entries;
    for (fs::directory_iterator it(pass.extracts, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path().filename().string());
    if (error) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__,
                   "Unable to enumerate extracted files. Failed with: %s", error.message().c_str());
        return;
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__, "Extracted files: [%s]",
               joined(entries, ", ").c_str());

    // Each file of the group is taken once, so the count never passes the number of pending files.
    std::vector<bool> taken(files.size(), false);
    for (const std::string& entry : entries) {
        const std::string stem = entry.substr(0, entry.find('.'));
        size_t match = files.size();
        for (size_t i = 0; i < files.size() && match == files.size(); ++i) {
            if (!taken[i] && files[i].fileID == stem && VLCoreDataController::isPlainFileName(stem))
                match = i;
        }
        if (match == files.size()) continue;  // another group's entry, or no file of this one
        const fs::path path = pass.extracts / entry;
        std::string why;
        const std::optional<Bytes> bytes = readFile(path, why);
        if (!bytes) {
            VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__,
                       "Unable to save data from %s. Failed with: %s", entry.c_str(), why.c_str());
            continue;
        }
        taken[match] = true;
        VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__,
                   "Found match. Will save in database");
        VLCoreDataController::shared().updateDownloadData(files[match], *bytes);
        fs::remove(path, error);
        if (error) {
            VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__,
                       "Unable to delete file. Failed with: %s", error.message().c_str());
        }
        pass.report(true);
    }

    VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__, "Trying to delete archive: %s. ",
               archiveName.c_str());
    if (fs::remove(archive, error) && !error) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__, "Deleted archive: %s. ",
                   archiveName.c_str());
    } else {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kPassFunction, __LINE__,
                   "Unable to delete source archive. Failed with %s",
                   error ? error.message().c_str() : "no such file");
    }
}

}  // namespace Velnora
