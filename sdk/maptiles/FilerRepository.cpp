#include "sdk/maptiles/FilerRepository.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/utils/tools/CallbackTimer.h"
#include "platform/AtomicFile.h"
#include "platform/DispatchQueue.h"
#include "platform/PlatformSandbox.h"
#include "sdk/files/FileManagerUtility.h"
#include "sdk/network/CMSSearchReplies.h"
#include "sdk/network/VLNetworkManagerSupport.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VLFileDownloader.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLStringsUtils.h"

// Design
//
// `State` is shared by the repository and by the tasks of its downloads and checks, so a response that
// arrives after the repository has gone still writes its file and answers its requests. `State::mutex`
// guards the members below it: the downloads under way, keyed by target file (an id names one file per
// folder, so requests are joined per target, not per id), the running checks of written files and the
// latest check timer. No lock is held while a completion, a progress handler or the network is called.
//
// A download's life: its first request puts it in `downloads` and sends the GET; later requests for the
// same target add their waiter. The response (on the main queue) takes the download out of `downloads`
// with all its waiters, writes the bytes, and hands the waiters to a check, whose timer looks for the
// written file every 0.1 s on the main queue. The check that finds the file, or gives up after
// kMaxWriteChecks looks, stops its own timer, leaves `checks` and answers every waiter. So a request
// that comes after the response but before the answer starts a download of its own, as a request after
// the answer finds the stored copy.

namespace Velnora {

namespace fs = std::filesystem;
using VelnoraCpp::CallbackTimer;

namespace {

constexpr char kFailedToDownload[] = "Failed to Download";
constexpr char kNotPlain[] = "Not a plain file-storage name";
constexpr char kGetFile[] = "getFile(filerId:parentDir:completion:progressHandler:)";
constexpr char kDownloadFile[] = "downloadFile(filerId:responseHandler:progressHandler:)";
constexpr char kCheckWrite[] = "checkIfFileCreatedUponWrite(_:_:)";

struct AccessKeyState {
    std::mutex mutex;
    std::optional<std::string> key;
};

AccessKeyState& accessKeyState() {
    static AccessKeyState* const state = new AccessKeyState();
    return *state;
}

// The key set for this repository, else the file-storage key that the map-data downloads send.
std::string accessKey() {
    {
        std::lock_guard<std::mutex> lock(accessKeyState().mutex);
        if (accessKeyState().key) return *accessKeyState().key;
    }
    return VLFileDownloader::downloadKey();
}

// `urlTemplate` with every "$key" replaced by `key`, then every "$id" by `filerId`, both percent-encoded.
std::string downloadUrl(const std::string& urlTemplate, const std::string& key, const std::string& filerId) {
    using network_support::replaceAll;
    return replaceAll(replaceAll(urlTemplate, "$key", CMSSearchReplies::queryValue(key)), "$id",
                      CMSSearchReplies::queryValue(filerId));
}

// The extension a downloaded file takes in `parentDir`.
std::string extensionFor(const std::optional<std::string>& parentDir) {
    if (parentDir == FilerRepository::PRESET_PARENT_DIR_MAP_STYLE) return ".zip";
    if (parentDir == FilerRepository::PRESET_PARENT_DIR_MAP_TILES) return ".mbtiles";
    return "";
}

// Makes the folder `path` with its missing parents; the reason when it could not.
std::optional<std::string> makeFolder(const std::string& path) {
    std::error_code error;
    if (fs::exists(path, error)) return std::nullopt;
    fs::create_directories(path, error);
    if (error) return error.message();
    return std::nullopt;
}

// Why writing `target` failed: what is wrong with its folder, else a generic reason.
std::string writeFailure(const fs::path& target) {
    std::error_code error;
    const fs::path folder = target.parent_path();
    if (!fs::exists(folder, error)) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    } else if (!fs::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    } else {
        error = std::make_error_code(std::errc::io_error);
    }
    return "could not write " + target.string() + ": " + error.message();
}

}  // namespace

struct FilerRepository::Waiter {
    Completion completion;
    ProgressHandler progress;
};

struct FilerRepository::State {
    // One running check of a written file.
    struct Check {
        std::string target;
        std::vector<Waiter> waiters;
        std::shared_ptr<CallbackTimer> timer = std::make_shared<CallbackTimer>();
        // Main queue only.
        int looks = 0;
        bool done = false;
    };
    struct Download {
        std::string filerId;
        std::vector<Waiter> waiters;
    };

    // Guards the members below it.
    mutable std::mutex mutex;
    std::map<std::string, Download> downloads;
    std::vector<std::shared_ptr<Check>> checks;
    std::shared_ptr<CallbackTimer> timer;

    // Calls every waiter's completion with (path, error).
    static void answer(const std::vector<Waiter>& waiters, const std::optional<std::string>& path,
                       const std::optional<std::string>& error) {
        for (const Waiter& waiter : waiters) {
            if (waiter.completion) waiter.completion(path, error);
        }
    }
    // On the main queue: handles the response for `target` (no bytes: the download failed).
    static void finishDownload(const std::shared_ptr<State>& state, const std::string& filerId,
                               const std::optional<std::string>& parentDir, const std::string& target,
                               std::optional<std::vector<uint8_t>> bytes);
    // On the main queue: starts looking for the written `target` every 0.1 s.
    static void checkIfFileCreatedUponWrite(const std::shared_ptr<State>& state, const std::string& target,
                                            std::vector<Waiter> waiters);
    // On the main queue: one look of `check`.
    static void look(const std::shared_ptr<State>& state, const std::shared_ptr<Check>& check);
};

void FilerRepository::setAccessKey(std::optional<std::string> key) {
    std::lock_guard<std::mutex> lock(accessKeyState().mutex);
    accessKeyState().key = std::move(key);
}

FilerRepository& FilerRepository::sharedInstance() {
    // Never destroyed: a download answered during process exit still finds its repository.
    static FilerRepository* const instance = [] {
        auto* repository = new FilerRepository();
        repository->createDirectoryAtPath(filerDir());
        // No download of this process runs before its repository exists.
        removeLeftoverFiles();
        return repository;
    }();
    return *instance;
}

int FilerRepository::removeLeftoverFiles() {
    // Every file below the root is the repository's, so the temporary file of any name is its own.
    const int removed = AtomicFile::removeLeftoversIn(
        filerDir(), [](std::string_view) { return true; }, true);
    if (removed > 0) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kGetFile, __LINE__,
                   "removed %d temporary files of unfinished writes", removed);
    }
    return removed;
}

std::string FilerRepository::filerDir() {
    return (fs::path(PlatformSandbox::libraryDirectory()) / "filer").string();
}

FilerRepository::FilerRepository() : state_(std::make_shared<State>()) {}

FilerRepository::~FilerRepository() {
    std::vector<std::shared_ptr<State::Check>> checks;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        checks.swap(state_->checks);
    }
    for (const auto& check : checks) check->timer->stop();
}

bool FilerRepository::createDirectoryAtPath(const std::string& path) const {
    if (const std::optional<std::string> failure = makeFolder(path)) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "createDirectoryAtPath(path:)", __LINE__,
                   "FilerRepository - createDirectoryAtPath Error Thrown - %s", failure->c_str());
        return false;
    }
    return true;
}

std::vector<std::string> FilerRepository::getContentsOfDirectory(const std::string& dirPath) const {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(dirPath, error), end; !error && entry != end; entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    if (error) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "getContentsOfDirectory(dirPath:)", __LINE__,
                   "Error while enumerating files %s", error.message().c_str());
        return {};
    }
    return names;
}

std::optional<std::string> FilerRepository::findFile(const std::string& filerId) const {
    if (!VLStringsUtils::isPlainFileName(filerId)) return std::nullopt;
    return doFindFile(filerDir(), filerId);
}

std::optional<std::string> FilerRepository::doFindFile(const std::string& path,
                                                       const std::string& filerId) const {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!error && fs::is_directory(status)) {
        for (const std::string& name : getContentsOfDirectory(path)) {
            if (auto found = doFindFile((fs::path(path) / name).string(), filerId)) return found;
        }
        return std::nullopt;
    }
    // The exact name without extension: a name that merely contains the id belongs to another file
    // (id "12" must not find "5123.zip").
    if (fs::path(path).stem().string() == filerId) return path;
    return std::nullopt;
}

void FilerRepository::getFile(const std::string& filerId, const std::optional<std::string>& parentDir,
                              Completion completion, ProgressHandler progressHandler) {
    if (!VLStringsUtils::isPlainFileName(filerId) ||
        (parentDir && !VLStringsUtils::isPlainFileName(*parentDir))) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, kGetFile, __LINE__,
                   "FilerRepository - getFile - not a plain file-storage id or folder: %s in %s",
                   filerId.c_str(), parentDir.value_or("").c_str());
        if (completion) completion(std::nullopt, std::string(kNotPlain));
        return;
    }
    const std::string fileName = filerId + extensionFor(parentDir);
    const fs::path root(filerDir());
    const std::string target = (parentDir ? root / *parentDir / fileName : root / fileName).string();
    std::error_code error;
    if (parentDir) {
        // The file of this folder by the name a download writes (a plain file, not a folder).
        if (fs::is_regular_file(target, error)) {
            VLPrint::p(VLPrint::Level::debug, __FILE__, kGetFile, __LINE__,
                       "FilerRepository - getFile: %s already exists using If condition. returning cached.",
                       target.c_str());
            if (completion) completion(target, std::nullopt);
            return;
        }
    } else if (const std::optional<std::string> found = findFile(filerId);
               found && FileManagerUtility::shared().fileExist(*found)) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kGetFile, __LINE__,
                   "FilerRepository - getFile: %s already exists using Else condition. returning cached.",
                   found->c_str());
        if (completion) completion(*found, std::nullopt);
        return;
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kGetFile, __LINE__,
               "FilerRepository -  call API for the filerId: %s", filerId.c_str());
    downloadFile(filerId, parentDir, target, Waiter{std::move(completion), std::move(progressHandler)});
}

void FilerRepository::downloadFile(const std::string& filerId, const std::optional<std::string>& parentDir,
                                   const std::string& target, Waiter waiter) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        auto running = state_->downloads.find(target);
        if (running != state_->downloads.end()) {
            running->second.waiters.push_back(std::move(waiter));
            VLPrint::p(VLPrint::Level::debug, __FILE__, kDownloadFile, __LINE__,
                       "FilerRepository - downloadFile - already downloading: %s", filerId.c_str());
            return;
        }
        State::Download& download = state_->downloads[target];
        download.filerId = filerId;
        download.waiters.push_back(std::move(waiter));
        std::string inProgress;
        for (const auto& [file, entry] : state_->downloads) {
            inProgress += (inProgress.empty() ? "\"" : ", \"") + entry.filerId + "\"";
        }
        VLPrint::p(VLPrint::Level::debug, __FILE__, kDownloadFile, __LINE__,
                   "FilerRepository - Download Started - Total downloads in Progress - [%s]",
                   inProgress.c_str());
    }
    const std::string key = accessKey();
    const std::string urlTemplate = VLUrlManager().getFilerDataUrl();
    const std::string url = downloadUrl(urlTemplate, key, filerId);
    const std::string masked = VLNetworkUtils::maskedForLog(url);
    VLPrint::p(VLPrint::Level::debug, __FILE__, kDownloadFile, __LINE__,
               "FilerRepository - downloadFile - url: %s", masked.c_str());
    std::weak_ptr<State> weakState = state_;
    std::shared_ptr<State> state = state_;
    auto response = [state, filerId, parentDir, target, masked](std::optional<std::vector<uint8_t>> bytes) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kDownloadFile, __LINE__,
                   "FilerRepository - downloadFile - url: %s", masked.c_str());
        // An empty body is no file: storing it would answer an empty package for ever.
        if (bytes && bytes->empty()) bytes.reset();
        State::finishDownload(state, filerId, parentDir, target, std::move(bytes));
    };
    if (key.empty()) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, kDownloadFile, __LINE__,
                   "FilerRepository - downloadFile - no file-storage access key is configured");
        DispatchQueue::main().async([response] { response(std::nullopt); });
        return;
    }
    auto progress = [weakState, target](int percent) {
        const std::shared_ptr<State> state = weakState.lock();
        if (!state) return;
        std::vector<ProgressHandler> handlers;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            const auto download = state->downloads.find(target);
            if (download == state->downloads.end()) return;
            for (const Waiter& waiter : download->second.waiters) {
                if (waiter.progress) handlers.push_back(waiter.progress);
            }
        }
        for (const ProgressHandler& handler : handlers) handler(percent);
    };
    VLNetworkUtils::requestGetAsync(url, std::nullopt, progress, response);
}

void FilerRepository::State::finishDownload(const std::shared_ptr<State>& state, const std::string& filerId,
                                            const std::optional<std::string>& parentDir,
                                            const std::string& target,
                                            std::optional<std::vector<uint8_t>> bytes) {
    // The download stays listed until its file is written (or it failed), so that a request for the
    // same file in the meantime joins it instead of starting another; its waiters are taken then.
    const auto takeWaiters = [&state, &target] {
        std::vector<Waiter> waiters;
        std::lock_guard<std::mutex> lock(state->mutex);
        const auto download = state->downloads.find(target);
        if (download != state->downloads.end()) {
            waiters = std::move(download->second.waiters);
            state->downloads.erase(download);
        }
        return waiters;
    };
    if (!bytes) {
        std::vector<Waiter> waiters = takeWaiters();
        VLPrint::p(VLPrint::Level::debug, __FILE__, kGetFile, __LINE__,
                   "FilerRepository - getFile - downloadFile - Failed to Download");
        answer(waiters, std::nullopt, std::string(kFailedToDownload));
        return;
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kGetFile, __LINE__,
               "FilerRepository - Response received for filerId: %s", filerId.c_str());
    if (parentDir) {
        // A failure shows up as the write's failure below.
        if (const std::optional<std::string> failure =
                makeFolder((fs::path(filerDir()) / *parentDir).string())) {
            VLPrint::p(VLPrint::Level::warning, __FILE__, "createDirectoryAtPath(path:)", __LINE__,
                       "FilerRepository - createDirectoryAtPath Error Thrown - %s", failure->c_str());
        }
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kGetFile, __LINE__,
               "FilerRepository - getFile - downloadFile - complete - finalFilePath: file://%s",
               target.c_str());
    const std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // A process killed while it wrote this file left its temporary file, part of the bytes under a
    // hidden name, that nothing else would ever remove. Writes of one target run one at a time here (on
    // the main queue, one download per target), so none of this file is being written now.
    AtomicFile::removeLeftovers(target);
    const bool written = AtomicFile::write(target, data, "file-storage file");
    std::vector<Waiter> waiters = takeWaiters();
    if (!written) {
        const std::string failure = writeFailure(target);
        VLPrint::p(VLPrint::Level::warning, __FILE__, kGetFile, __LINE__,
                   "FilerRepository - Write File failed: %s", failure.c_str());
        answer(waiters, std::nullopt, failure);
        return;
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kGetFile, __LINE__,
               "FilerRepository - file write executed: %s", filerId.c_str());
    checkIfFileCreatedUponWrite(state, target, std::move(waiters));
}

void FilerRepository::State::checkIfFileCreatedUponWrite(const std::shared_ptr<State>& state,
                                                         const std::string& target,
                                                         std::vector<Waiter> waiters) {
    VLPrint::p(VLPrint::Level::debug, __FILE__, kCheckWrite, __LINE__,
               "FilerRepository - checkIfFileCreatedUponWrite - Checking.... If file is created");
    auto check = std::make_shared<Check>();
    check->target = target;
    check->waiters = std::move(waiters);
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->checks.push_back(check);
        state->timer = check->timer;
    }
    // The timer thread only posts; the look, and so the stop and the release of the timer, happen on the
    // main queue, never on the timer's own thread.
    std::weak_ptr<State> weakState = state;
    std::weak_ptr<Check> weakCheck = check;
    check->timer->start(
        kWriteCheckInterval_ms,
        [weakState, weakCheck] {
            DispatchQueue::main().async([weakState, weakCheck] {
                const std::shared_ptr<State> state = weakState.lock();
                const std::shared_ptr<Check> check = weakCheck.lock();
                if (state && check) look(state, check);
            });
        },
        false);
}

void FilerRepository::State::look(const std::shared_ptr<State>& state, const std::shared_ptr<Check>& check) {
    if (check->done) return;
    ++check->looks;
    const bool exists = FileManagerUtility::shared().fileExist(check->target);
    if (!exists && check->looks < kMaxWriteChecks) return;
    check->done = true;
    check->timer->stop();
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        std::erase(state->checks, check);
    }
    if (!exists) {
        const std::string failure = "no file at " + check->target + " after writing it";
        VLPrint::p(VLPrint::Level::warning, __FILE__, kCheckWrite, __LINE__, "FilerRepository - %s",
                   failure.c_str());
        answer(check->waiters, std::nullopt, failure);
        return;
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kCheckWrite, __LINE__,
               "FilerRepository - file exist for filerId: %s",
               fs::path(check->target).filename().string().c_str());
    answer(check->waiters, check->target, std::nullopt);
}

bool FilerRepository::removeFile(const std::string& filerId) const {
    const std::optional<std::string> found = findFile(filerId);
    if (!found || !FileManagerUtility::shared().fileExist(*found)) return true;
    std::error_code error;
    fs::remove(*found, error);
    if (error) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "removeFile(filerId:)", __LINE__,
                   "FilerRepository - removeFile - error - %s", error.message().c_str());
        return false;
    }
    return true;
}

std::string FilerRepository::getSizeAsString(const std::string& filePath) const {
    std::error_code error;
    const uintmax_t size = fs::file_size(filePath, error);
    float bytes = 0.0f;
    if (error) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "getSizeAsString(filePath:)", __LINE__,
                   "Error - getSizeAsString: %s", error.message().c_str());
    } else {
        bytes = static_cast<float>(size);
    }
    const float megabytes = bytes / 1048576.0f;
    // The shortest text that reads back as the same single-precision number, with ".0" on a whole one.
    char text[64];
    const auto [end, failed] = std::to_chars(text, text + sizeof(text), megabytes);
    std::string printed(text, failed == std::errc() ? end : text);
    if (printed.find_first_of(".en") == std::string::npos) printed += ".0";
    return printed + "mb";
}

std::set<std::string> FilerRepository::downloadsInProgress() const {
    std::set<std::string> ids;
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (const auto& [target, download] : state_->downloads) ids.insert(download.filerId);
    return ids;
}

std::shared_ptr<CallbackTimer> FilerRepository::timer() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->timer;
}

void FilerRepository::setTimer(std::shared_ptr<CallbackTimer> timer) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->timer = std::move(timer);
}

}  // namespace Velnora
