#include "sdk/analytics/VelnoraAnalyticsManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "engine/core/Current.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"
#include "platform/PlatformSandbox.h"
#include "sdk/analytics/CompressData.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

constexpr char kPostFunction[] = "postAnalysticsData()";
constexpr char kSaveFunction[] = "saveAnalyticsData(_:propertyId:type:)";

// The whole file at `path`; nothing when it is missing or cannot be read.
std::optional<std::vector<uint8_t>> readFile(const std::string& path) { return readFileData(path); }

// The file of a row's stored path in `folder`: its last component there, or nothing when the path names
// no file ("", a trailing "/", "." or ".."), so that nothing outside the folder is ever read or removed.
std::optional<std::string> rerooted(const std::string& storedPath, const std::string& folder) {
    const std::filesystem::path name = std::filesystem::path(storedPath).filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return (std::filesystem::path(folder) / name).string();
}

// The name of a new package file: "Analytics_" and a new globally unique upper-case text.
std::string newPackageFileName() {
    std::string guid = VelnoraCpp::Current::generateUID();
    for (char& c : guid) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string(VelnoraAnalyticsManager::kFolderName) + "_" + guid;
}

// The file name of a stored path: what rows and refusals are matched by.
std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool isIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedVelnoraAnalyticsManager final : public VelnoraAnalyticsManager {};

}  // namespace

VelnoraAnalyticsManager::VelnoraAnalyticsManager() {
    // On the queue, so that it runs before any save of this uploader and never beside one.
    queue_.async([] {
        const std::string prefix = std::string(kFolderName) + "_";
        const int removed = AtomicFile::removeLeftoversIn(
            analyticsFolder(), [&](std::string_view target) { return target.rfind(prefix, 0) == 0; });
        if (removed > 0) {
            VLPrint::p(VLPrint::Level::debug, __FILE__, kSaveFunction, __LINE__,
                       "saveAnalyticsData: removed %d temporary files of unfinished saves", removed);
        }
    });
}

std::shared_ptr<VelnoraAnalyticsManager> VelnoraAnalyticsManager::shared() {
    return VLSharedInstance<SharedVelnoraAnalyticsManager>::get();
}

void VelnoraAnalyticsManager::resetSharedForTesting() {
    VLSharedInstance<SharedVelnoraAnalyticsManager>::reset();
}

std::optional<std::string> VelnoraAnalyticsManager::packageIdOf(const std::string& fileName) {
    const std::string prefix = std::string(kFolderName) + "_";
    const std::string id = fileName.rfind(prefix, 0) == 0 && fileName.size() > prefix.size()
                               ? fileName.substr(prefix.size())
                               : fileName;
    if (id.empty() || !std::all_of(id.begin(), id.end(), isIdCharacter)) return std::nullopt;
    return id;
}

std::string VelnoraAnalyticsManager::analyticsFolder() {
    return (std::filesystem::path(PlatformSandbox::documentsDirectory()) / kFolderName).string();
}

int64_t VelnoraAnalyticsManager::tasksToComplete() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return tasksToComplete_;
}

void VelnoraAnalyticsManager::waitForQueuedWork() {
    queue_.sync([] {});
}

void VelnoraAnalyticsManager::saveAnalyticsData(VLData data, int32_t propertyId, int64_t type) {
    if (!data || data->empty()) return;
    const std::shared_ptr<VelnoraAnalyticsManager> self = shared_from_this();
    queue_.async([self, data = std::move(data), propertyId, type] { self->save(*data, propertyId, type); });
}

void VelnoraAnalyticsManager::save(const std::vector<uint8_t>& data, int32_t propertyId, int64_t type) {
    const std::string folder = analyticsFolder();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        // A phone's Documents folder always exists; the sandbox stand-in makes it on first use. Nothing
        // above it is made.
        const std::string documents = PlatformSandbox::documentsDirectory();
        if (!std::filesystem::is_directory(documents, error))
            std::filesystem::create_directory(documents, error);
        error.clear();
        std::filesystem::create_directory(folder, error);
        if (error) {
            VLPrint::p(VLPrint::Level::warning, __FILE__, kSaveFunction, __LINE__,
                       "saveAnalyticsData: cannot create %s, package of type %lld dropped", folder.c_str(),
                       static_cast<long long>(type));
            return;
        }
    }
    // A row is stored only for a file that holds the whole package, so that no later pass can send an
    // empty or partial body and have it taken as delivered.
    const std::optional<std::vector<uint8_t>> packed = CompressData().compress(data);
    if (!packed) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, kSaveFunction, __LINE__,
                   "saveAnalyticsData: compression failed, package of type %lld dropped",
                   static_cast<long long>(type));
        return;
    }
    const std::string path = (std::filesystem::path(folder) / newPackageFileName()).string();
    const std::string_view bytes(reinterpret_cast<const char*>(packed->data()), packed->size());
    if (!AtomicFile::write(path, bytes, "saveAnalyticsData")) return;
    VLCoreDataController::shared().saveAnalyticsPackageInternal(path, propertyId, static_cast<int32_t>(type));
    postAnalysticsData();
}

void VelnoraAnalyticsManager::postAnalysticsData() {
    std::vector<Package> packages;
    const std::string folder = analyticsFolder();
    {
        VelnoraCpp::MutexLock lock(mutex_);
        if (tasksToComplete_ > 0) {
            VLPrint::p(VLPrint::Level::debug, __FILE__, kPostFunction, __LINE__,
                       "postAnalysticsData: isPosting");
            return;
        }
        for (const auto& record : VLCoreDataController::shared().fetchAnalyticsPackagesToPostInternal(-1)) {
            Package package;
            const auto path = record.find("path");
            const auto type = record.find("type");
            if (path != record.end()) {
                if (const auto* text = std::get_if<std::string>(&path->second)) package.storedPath = *text;
            }
            if (type != record.end()) {
                if (const auto* value = std::get_if<int64_t>(&type->second)) package.type = *value;
            }
            package.filePath = rerooted(package.storedPath, folder).value_or("");
            packages.push_back(std::move(package));
        }
        // Newest first among the packages refused least often: each refusal moves a package behind the
        // others, so older packages get their turn while newer ones keep being refused.
        std::vector<int64_t> refused;
        for (const Package& package : packages) {
            const auto found = refusals_.find(fileNameOf(package.storedPath));
            refused.push_back(found == refusals_.end() ? 0 : found->second);
        }
        std::vector<size_t> order(packages.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return refused[a] < refused[b]; });
        std::vector<Package> chosen;
        for (size_t i = 0; i < order.size() && chosen.size() < static_cast<size_t>(kPackagesPerPass); ++i)
            chosen.push_back(std::move(packages[order[i]]));
        packages = std::move(chosen);
        tasksToComplete_ = static_cast<int64_t>(packages.size());
    }
    const std::shared_ptr<VelnoraAnalyticsManager> self = shared_from_this();
    for (const Package& package : packages) queue_.async([self, package] { self->upload(package); });
}

void VelnoraAnalyticsManager::upload(const Package& package) {
    std::optional<std::vector<uint8_t>> data;
    if (!package.filePath.empty()) data = readFile(package.filePath);
    if (!data || data->empty()) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, kPostFunction, __LINE__,
                   "postAnalysticsData: no package to send at %s", package.storedPath.c_str());
        taskCompleted(package, false);
        return;
    }
    // The identifier comes from the name the row keeps, so a resend after a restart carries the same one.
    const std::optional<std::string> packageId = packageIdOf(fileNameOf(package.storedPath));
    if (!packageId) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, kPostFunction, __LINE__,
                   "postAnalysticsData: %s names no package identifier; sent without one",
                   package.storedPath.c_str());
    }
    const std::shared_ptr<VelnoraAnalyticsManager> self = shared_from_this();
    uploadAnalayticsPackage(
        VLUrlManager().getAnalyticsUrl(package.type), std::move(*data),
        [self, package](std::optional<std::vector<uint8_t>>, std::optional<HTTPURLResponse> response,
                        std::optional<NetworkError> error) { self->uploaded(package, response, error); },
        packageId);
}

void VelnoraAnalyticsManager::uploadAnalayticsPackage(const std::string& url, std::vector<uint8_t> data,
                                                      VLNetworkUtils::DataCompletion completion,
                                                      const std::optional<std::string>& packageId) {
    std::vector<std::pair<std::string, std::string>> headers;
    if (packageId) headers.emplace_back(kPackageIdHeader, *packageId);
    VLNetworkUtils::postData(url, std::move(data), kContentType, std::move(completion), headers);
}

void VelnoraAnalyticsManager::uploaded(const Package& package, const std::optional<HTTPURLResponse>& response,
                                       const std::optional<NetworkError>& error) {
    const bool answered = response && VLNetworkUtils::checkForSuccess(response->statusCode);
    if (answered && error) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, kPostFunction, __LINE__,
                   "postAnalysticsData: %s reason:%s", response->url.c_str(), error->message.c_str());
    } else if (answered) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, kPostFunction, __LINE__,
                   "postAnalysticsData: %s succeeded", response->url.c_str());
    }
    const bool accepted = answered && !error;
    // The pass ends only after the row has changed, so that the next pass cannot send the package again.
    const std::shared_ptr<VelnoraAnalyticsManager> self = shared_from_this();
    queue_.async([self, package, accepted] {
        if (accepted) self->accepted(package);
        self->taskCompleted(package, accepted);
    });
}

void VelnoraAnalyticsManager::accepted(const Package& package) {
    VLCoreDataController& store = VLCoreDataController::shared();
    if (package.type == kDataCapture) {
        store.updateAnalyticsPackageAsSentInternal(package.storedPath);
        BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::analytics);
        return;
    }
    store.deleteAnalyticsPackageInternal(package.storedPath);
    std::error_code ignored;
    std::filesystem::remove(package.filePath, ignored);
}

void VelnoraAnalyticsManager::taskCompleted(const Package& package, bool accepted) {
    VelnoraCpp::MutexLock lock(mutex_);
    if (accepted) {
        refusals_.erase(fileNameOf(package.storedPath));
    } else {
        ++refusals_[fileNameOf(package.storedPath)];
    }
    if (tasksToComplete_ > 0) --tasksToComplete_;
}

}  // namespace Velnora
