#include "sdk/maptiles/FilerRepository.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/DispatchQueue.h"
#include "platform/PlatformSandbox.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLStringsUtils.h"

namespace Velnora {

namespace fs = std::filesystem;

namespace {

constexpr char kFailedToDownload[] = "Failed to Download";
constexpr char kNotPlain[] = "Not a plain file-storage name";
constexpr char kMaskedKey[] = "***";

struct AddressState {
    std::mutex mutex;
    FilerRepository::DownloadAddress address;
};

AddressState& addressState() {
    static AddressState* const state = new AddressState();
    return *state;
}

// `text` with every `placeholder` replaced by `value`.
std::string replaceAll(std::string text, std::string_view placeholder, const std::string& value) {
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

// The download URL of `filerId` with `key` in the place of the access key.
std::string downloadUrl(const std::string& urlTemplate, const std::string& key, const std::string& filerId) {
    return replaceAll(replaceAll(urlTemplate, "$key", key), "$id", filerId);
}

}  // namespace

void FilerRepository::setDownloadAddress(DownloadAddress address) {
    std::lock_guard<std::mutex> lock(addressState().mutex);
    addressState().address = std::move(address);
}

FilerRepository::DownloadAddress FilerRepository::downloadAddress() {
    std::lock_guard<std::mutex> lock(addressState().mutex);
    return addressState().address;
}

FilerRepository& FilerRepository::sharedInstance() {
    // Never destroyed: a download answered during process exit still finds its repository.
    static FilerRepository* const instance = new FilerRepository();
    return *instance;
}

std::string FilerRepository::filerDir() {
    return (fs::path(PlatformSandbox::libraryDirectory()) / "filer").string();
}

std::string FilerRepository::storedFileName(const std::string& filerId, const std::string& parentDir) {
    if (parentDir == PRESET_PARENT_DIR_MAP_STYLE) return filerId + ".zip";
    if (parentDir == PRESET_PARENT_DIR_MAP_TILES) return filerId + ".mbtiles";
    return filerId;
}

bool FilerRepository::createDirectoryAtPath(const std::string& path) const {
    std::error_code error;
    if (fs::exists(path, error)) return true;
    fs::create_directories(path, error);
    if (error) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "createDirectoryAtPath(path:)", __LINE__,
                   "FilerRepository - createDirectoryAtPath Error Thrown - %s", error.message().c_str());
        return false;
    }
    return true;
}

void FilerRepository::getFile(const std::string& filerId, const std::string& parentDir,
                              Completion completion) {
    static constexpr char kFunction[] = "getFile(filerId:parentDir:completion:progressHandler:)";
    if (!completion) completion = [](std::optional<std::string>, std::optional<std::string>) {};
    if (!VLStringsUtils::isPlainFileName(filerId) || !VLStringsUtils::isPlainFileName(parentDir)) {
        VLPrint::p(VLPrint::Level::error, __FILE__, kFunction, __LINE__,
                   "FilerRepository - getFile - not a plain file-storage id or folder: %s in %s",
                   filerId.c_str(), parentDir.c_str());
        completion(std::nullopt, std::string(kNotPlain));
        return;
    }
    const std::string target =
        (fs::path(filerDir()) / parentDir / storedFileName(filerId, parentDir)).string();
    std::error_code error;
    if (fs::is_regular_file(target, error)) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                   "FilerRepository - getFile: %s already exists using If condition. returning cached.",
                   target.c_str());
        completion(target, std::nullopt);
        return;
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
               "FilerRepository -  call API for the filerId: %s", filerId.c_str());
    downloadFile(filerId, parentDir, target, std::move(completion));
}

void FilerRepository::downloadFile(const std::string& filerId, const std::string& parentDir,
                                   const std::string& target, Completion completion) {
    static constexpr char kFunction[] = "downloadFile(filerId:responseHandler:progressHandler:)";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto running = downloadsInProgress_.find(target);
        if (running != downloadsInProgress_.end()) {
            running->second.push_back(std::move(completion));
            VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                       "FilerRepository - downloadFile - already downloading: %s", filerId.c_str());
            return;
        }
        downloadsInProgress_[target].push_back(std::move(completion));
        std::string inProgress;
        for (const auto& entry : downloadsInProgress_) {
            inProgress += inProgress.empty() ? "" : ", ";
            inProgress += fs::path(entry.first).filename().string();
        }
        VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                   "FilerRepository - Download Started - Total downloads in Progress - [%s]",
                   inProgress.c_str());
    }
    const DownloadAddress address = downloadAddress();
    const std::string masked = downloadUrl(address.urlTemplate, kMaskedKey, filerId);
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
               "FilerRepository - downloadFile - url: %s", masked.c_str());
    auto answer = [this, filerId, parentDir, target, masked](std::optional<std::vector<uint8_t>> bytes) {
        DispatchQueue::main().async([this, filerId, parentDir, target, masked, bytes = std::move(bytes)] {
            VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                       "FilerRepository - downloadFile - url: %s", masked.c_str());
            finishDownload(filerId, parentDir, target, bytes);
        });
    };
    if (address.urlTemplate.empty()) {
        VLPrint::p(VLPrint::Level::error, __FILE__, kFunction, __LINE__,
                   "FilerRepository - downloadFile - no file-storage address is set");
        answer(std::nullopt);
        return;
    }
    VLNetworkUtils::getData(downloadUrl(address.urlTemplate, address.accessKey, filerId),
                            [answer](std::optional<std::vector<uint8_t>> data,
                                     std::optional<HTTPURLResponse> response, std::optional<NetworkError>) {
                                const bool ok = data && !data->empty() && response &&
                                                response->statusCode >= 200 && response->statusCode <= 299;
                                answer(ok ? std::move(data) : std::nullopt);
                            });
}

void FilerRepository::finishDownload(const std::string& filerId, const std::string& folder,
                                     const std::string& target,
                                     const std::optional<std::vector<uint8_t>>& bytes) {
    static constexpr char kFunction[] = "getFile(filerId:parentDir:completion:progressHandler:)";
    std::optional<std::string> path;
    std::optional<std::string> failure;
    if (!bytes) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                   "FilerRepository - getFile - downloadFile - Failed to Download");
        failure = kFailedToDownload;
    } else {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                   "FilerRepository - Response received for filerId: %s", filerId.c_str());
        createDirectoryAtPath((fs::path(filerDir()) / folder).string());
        VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                   "FilerRepository - getFile - downloadFile - complete - finalFilePath: file://%s",
                   target.c_str());
        const std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (!AtomicFile::write(target, data, "file-storage file")) {
            failure = "could not write " + target;
            VLPrint::p(VLPrint::Level::warning, __FILE__, kFunction, __LINE__,
                       "FilerRepository - Write File failed: %s", failure->c_str());
        } else {
            // The rename that ends the write makes the whole file visible at once, so it is answered now.
            VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                       "FilerRepository - file write executed: %s", filerId.c_str());
            VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                       "FilerRepository - file exist for filerId: %s",
                       fs::path(target).filename().string().c_str());
            path = target;
        }
    }
    std::vector<Completion> waiting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto entry = downloadsInProgress_.find(target);
        if (entry != downloadsInProgress_.end()) {
            waiting = std::move(entry->second);
            downloadsInProgress_.erase(entry);
        }
    }
    for (Completion& completion : waiting) completion(path, failure);
}

}  // namespace Velnora
