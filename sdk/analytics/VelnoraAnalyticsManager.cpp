#include "sdk/analytics/VelnoraAnalyticsManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <variant>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "platform/FileBytes.h"
#include "platform/PlatformSandbox.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

constexpr char kPostFunction[] = "postAnalysticsData()";

// The whole file at `path`; nothing when it is missing or cannot be read.
std::optional<std::vector<uint8_t>> readFile(const std::string& path) { return readFileData(path); }

// The file of a row's stored path in `folder`: its last component there, or nothing when the path names
// no file ("", a trailing "/", "." or ".."), so that nothing outside the folder is ever read or removed.
std::optional<std::string> rerooted(const std::string& storedPath, const std::string& folder) {
    const std::filesystem::path name = std::filesystem::path(storedPath).filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return (std::filesystem::path(folder) / name).string();
}

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedVelnoraAnalyticsManager final : public VelnoraAnalyticsManager {};

}  // namespace

std::shared_ptr<VelnoraAnalyticsManager> VelnoraAnalyticsManager::shared() {
    return VLSharedInstance<SharedVelnoraAnalyticsManager>::get();
}

void VelnoraAnalyticsManager::resetSharedForTesting() {
    VLSharedInstance<SharedVelnoraAnalyticsManager>::reset();
}

std::string VelnoraAnalyticsManager::analyticsFolder() {
    return (std::filesystem::path(PlatformSandbox::documentsDirectory()) / kFolderName).string();
}

int64_t VelnoraAnalyticsManager::tasksToComplete() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return tasksToComplete_;
}

void VelnoraAnalyticsManager::postAnalysticsData() {
    std::vector<VLCoreDataController::PackageDescription> records;
    {
        VelnoraCpp::MutexLock lock(mutex_);
        if (tasksToComplete_ > 0) {
            VLPrint::p(VLPrint::Level::debug, __FILE__, kPostFunction, __LINE__,
                       "postAnalysticsData: isPosting");
            return;
        }
        records = VLCoreDataController::shared().fetchAnalyticsPackagesToPost();
        tasksToComplete_ = static_cast<int64_t>(records.size());
    }
    const std::string folder = analyticsFolder();
    const std::shared_ptr<VelnoraAnalyticsManager> self = shared_from_this();
    for (const auto& record : records) {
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
        queue_.async([self, package] { self->upload(package); });
    }
}

void VelnoraAnalyticsManager::upload(const Package& package) {
    std::optional<std::vector<uint8_t>> data;
    if (!package.filePath.empty()) data = readFile(package.filePath);
    if (!data || data->empty()) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, kPostFunction, __LINE__,
                   "postAnalysticsData: no package to send at %s", package.storedPath.c_str());
        taskCompleted();
        return;
    }
    const std::shared_ptr<VelnoraAnalyticsManager> self = shared_from_this();
    uploadAnalayticsPackage(
        VLUrlManager().getAnalyticsUrl(package.type), std::move(*data),
        [self, package](std::optional<std::vector<uint8_t>>, std::optional<HTTPURLResponse> response,
                        std::optional<NetworkError> error) { self->uploaded(package, response, error); });
}

void VelnoraAnalyticsManager::uploadAnalayticsPackage(const std::string& url, std::vector<uint8_t> data,
                                                      VLNetworkUtils::DataCompletion completion) {
    VLNetworkUtils::postData(url, std::move(data), kContentType, std::move(completion));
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
        self->taskCompleted();
    });
}

void VelnoraAnalyticsManager::accepted(const Package& package) {
    VLCoreDataController& store = VLCoreDataController::shared();
    if (package.type == kCalibration) {
        store.updateAnalyticsPackageAsSentInternal(package.storedPath);
        BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::analytics);
        return;
    }
    store.deleteAnalyticsPackageInternal(package.storedPath);
    std::error_code ignored;
    std::filesystem::remove(package.filePath, ignored);
}

void VelnoraAnalyticsManager::taskCompleted() {
    VelnoraCpp::MutexLock lock(mutex_);
    if (tasksToComplete_ > 0) --tasksToComplete_;
}

}  // namespace Velnora
