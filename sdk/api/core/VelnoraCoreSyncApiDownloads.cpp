#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <latch>
#include <mutex>
#include <set>
#include <utility>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/TimeHelper.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "sdk/content/CMSManager.h"
#include "sdk/maptiles/CartoCSSUtility.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/network/VLNetworkStatus.h"
#include "sdk/store/VLCoreDataController.h"
#include "sdk/store/VLFileDownloader.h"
#include "sdk/utility/VLPrint.h"

// The orchestrator's network side: the whole download of a property (its content, its map-data files
// and its map-style files, one stage after the other, with the property's percentage in the progress
// registry), the property-list synchronisation and the other requests that components reach through the
// orchestrator.
//
// A property download blocks its caller until every stage has ended, whatever each stage's outcome, so
// the engine's blocked network callback always returns; the stages' completions run on the services'
// own threads.

namespace Velnora {

namespace {

void recordProgress(int64_t propertyId, int64_t progress) {
    VLNetworkStatus::shared().updateProgress(propertyId, progress, VLRequestType::propertyData);
}

void markFinished(int64_t propertyId) {
    VLNetworkStatus::shared().finishedDownload(propertyId, VLRequestType::propertyData);
}

// "[a, b]" for log lines.
std::string listText(const std::vector<std::string>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? ", \"" : "\"") + values[i] + "\"";
    return text + "]";
}

std::string mapText(const std::map<int64_t, std::string>& values) {
    std::string text = "[";
    bool first = true;
    for (const auto& [key, value] : values) {
        text += (first ? "" : ", ") + std::to_string(key) + ": \"" + value + "\"";
        first = false;
    }
    return text + "]";
}

}  // namespace

int64_t VelnoraCoreSyncApi::getCurrentMillis() {
    return static_cast<int64_t>(std::floor(VelnoraCpp::TimeHelper::unixTime_ms()));
}

std::map<int64_t, std::string> VelnoraCoreSyncApi::getFilerIdsForProperty(int64_t propertyId) {
    std::map<int64_t, std::string> filerIds;
    VLCoreDataController& store = VLCoreDataController::shared();
    const std::shared_ptr<VLVelnoraLib> bridge = VLVelnoraLib::sharedInstance();
    if (VLData data = store.getPropertyCartoCSSData(propertyId))
        filerIds[-1] = bridge->getCartoCSSFilerId(data);
    if (std::shared_ptr<PropertyInfo> info = PropertyInfo::make(propertyId)) {
        for (const std::shared_ptr<BuildingInfo>& building : info->getBuildingInfos()) {
            if (!building) continue;
            const int64_t buildingId = building->getBuildingId();
            if (VLData data = store.getBuildingCartoCSSData(buildingId)) {
                filerIds[buildingId] = bridge->getCartoCSSFilerId(data);
            }
        }
    }
    return filerIds;
}

void VelnoraCoreSyncApi::downloadPropertyData(int64_t propertyId, PropertyDownloadProgress progress,
                                              std::function<void()> completed) {
    static constexpr char kFunction[] = "downloadPropertyData(propertyId:progress:completed:)";
    recordProgress(propertyId, 1);
    downloadPropertyCMSData(propertyId, nullptr);

    std::latch filesDone(1);
    downloadPropertyFiles(propertyId, std::move(progress), [&filesDone] { filesDone.count_down(); });
    filesDone.wait();

    const int64_t start = getCurrentMillis();
    const std::map<int64_t, std::string> filerIdDict = getFilerIdsForProperty(propertyId);
    std::vector<std::string> filerIds;
    for (const auto& entry : filerIdDict) filerIds.push_back(entry.second);
    const std::set<std::string> distinct(filerIds.begin(), filerIds.end());
    const std::vector<std::string> uniqueFilerIds(distinct.begin(), distinct.end());
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
               "VelnoraCoreSyncApi - downloadPropertyData - filerIdDict: %s for propertyId: %" PRId64,
               mapText(filerIdDict).c_str(), propertyId);
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
               "VelnoraCoreSyncApi - downloadPropertyData - filerIds: %s for propertyId: %" PRId64,
               listText(filerIds).c_str(), propertyId);
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
               "VelnoraCoreSyncApi - downloadPropertyData - uniqueFilerIds: %s for propertyId: %" PRId64,
               listText(uniqueFilerIds).c_str(), propertyId);

    // The style files' shares may arrive out of order from different threads; the percentage only
    // grows, so a share below one already recorded is dropped.
    struct StyleProgress {
        std::mutex mutex;
        int64_t highest = 75;
    };
    auto styleProgress = std::make_shared<StyleProgress>();
    // The style files' answers come after the file-storage repository's check of each written file, a
    // timer on the engine clock, and this download runs on an engine queue (the engine's network
    // callback). So the wait goes through the engine clock, which takes the queue's work off the clock
    // while it waits: on a manual clock (a replay, a test) the checks' time can then come, where a plain
    // wait would keep the engine busy and the clock from ever advancing.
    VelnoraCpp::Mutex stylesMutex;
    VelnoraCpp::CondVar stylesChanged;
    bool stylesDone = false;
    downloadStyleFiles(
        uniqueFilerIds,
        [propertyId, styleProgress](float fraction) {
            const int64_t value = 75 + static_cast<int64_t>(25 * std::clamp(fraction, 0.0f, 1.0f));
            std::lock_guard<std::mutex> lock(styleProgress->mutex);
            if (value < styleProgress->highest) return;
            styleProgress->highest = value;
            recordProgress(propertyId, value);
            if (fraction >= 1) markFinished(propertyId);
        },
        [this, propertyId, start, &stylesMutex, &stylesChanged, &stylesDone](bool) {
            const double seconds = std::round(static_cast<double>(getCurrentMillis() - start) / 10.0) / 100.0;
            VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                       "VelnoraCoreSyncApi - downloadPropertyData - Carto CSS Download Completed in %.2f for "
                       "Property - %" PRId64,
                       seconds, propertyId);
            recordProgress(propertyId, 100);
            markFinished(propertyId);
            // Notified under the lock: the waiter's locals end once it sees the flag.
            VelnoraCpp::MutexLock lock(stylesMutex);
            stylesDone = true;
            stylesChanged.notifyAll();
        });
    {
        VelnoraCpp::MutexLock lock(stylesMutex);
        VelnoraCpp::EngineClock::wait(stylesChanged, stylesMutex, [&stylesDone] { return stylesDone; });
    }
    if (completed) completed();
}

void VelnoraCoreSyncApi::downloadPropertyCMSData(int64_t propertyId, std::function<void()> completed) {
    fetchPropertyContent(propertyId);
    recordProgress(propertyId, 5);

    if (std::shared_ptr<PropertyInfo> info = PropertyInfo::make(propertyId)) {
        std::vector<int64_t> buildingIds;
        for (const std::shared_ptr<BuildingInfo>& building : info->getBuildingInfos()) {
            if (building) buildingIds.push_back(building->getBuildingId());
        }
        // This download's own pair of counters, so that a second download running at the same time
        // neither moves its percentages nor leaves it dividing by a count it set to 0.
        auto counts = std::make_shared<BuildingCounts>();
        serialQueueCount.sync([&] {
            counts->total = static_cast<int64_t>(buildingIds.size());
            counts->current = 0;
        });
        // At most kConcurrentBuildingFetches requests at once; each worker waits for its answer.
        // Destroying the queue runs every fetch to its end.
        DispatchQueue fetches("VelnoraCoreSyncApi-buildingContent", kConcurrentBuildingFetches);
        for (const int64_t buildingId : buildingIds) {
            fetches.async([this, propertyId, buildingId, counts] {
                std::latch answered(1);
                fetchBuildingContentAsync(
                    propertyId, buildingId, [this, propertyId, counts, &answered](bool) {
                        serialQueueCount.sync([&] {
                            counts->current += 1;
                            if (counts->total > 0) {
                                const double share = static_cast<double>(counts->current) / counts->total;
                                recordProgress(propertyId, 5 + static_cast<int64_t>(share * 40));
                            }
                        });
                        answered.count_down();
                    });
                answered.wait();
            });
        }
    }
    serialQueueCount.sync([propertyId] { recordProgress(propertyId, 50); });
    if (completed) completed();
}

void VelnoraCoreSyncApi::fetchPropertyContent(int64_t propertyId) {
    CMSManager::fetchPropertyInfo(propertyId, true);
}

void VelnoraCoreSyncApi::fetchBuildingContentAsync(int64_t propertyId, int64_t buildingId,
                                                   FlagCompletion complete) {
    // The content manager's asynchronous building fetch is this blocking network call, run on the
    // download's worker.
    const bool fetched = network->cmsFetchBuildingData(propertyId, buildingId, true);
    if (complete) complete(fetched);
}

void VelnoraCoreSyncApi::downloadPropertyFiles(int64_t propertyId, PropertyDownloadProgress progress,
                                               std::function<void()> completed) {
    VLFileDownloader::shared().downloadPropertyData(propertyId, std::move(progress), std::move(completed));
}

void VelnoraCoreSyncApi::downloadStyleFiles(const std::vector<std::string>& filerIds,
                                            PropertyDownloadProgress progress, FlagCompletion callback) {
    CartoCSSUtility::shared().downloadCartoCssFiles(filerIds, std::move(progress), std::move(callback));
}

void VelnoraCoreSyncApi::createRetryPolicy(bool override, bool retryNow, int64_t retryTimes,
                                           std::optional<int64_t> id, std::optional<int64_t> language,
                                           std::optional<VLRequestType> type, FlagCompletion completion) {
    network->createRetryPolicy(override, retryNow, retryTimes, id, language, type, std::move(completion));
}

bool VelnoraCoreSyncApi::downloadPropertyAndCategorySync() { return network->getPropertyAndCategorySync(); }

bool VelnoraCoreSyncApi::downloadPropertyInfoSyncInternal() { return network->getPropertyInfosSync(); }

void VelnoraCoreSyncApi::downloadPropertyInfoAsync(FlagCompletion completion) {
    network->getPropertyInfosAsync(std::move(completion));
}

void VelnoraCoreSyncApi::fetchCategoryTreeForProperty(int64_t propertyId, CategoryTreeCompletion completion) {
    network->cmsFetchPropertyCategoryTree(
        propertyId, [completion = std::move(completion)](std::shared_ptr<CMSCategoryTree> tree) {
            if (completion) completion(std::move(tree));
        });
}

void VelnoraCoreSyncApi::downloadPropertyMetaDataAsync(int64_t propertyId, FlagCompletion completion) {
    network->getPropertyMetaDataAsync(propertyId, std::move(completion));
}

void VelnoraCoreSyncApi::cmsGetDestinationInstruction(int64_t propertyId, FlagCompletion completion) {
    network->cmsGetDestinationInstruction(propertyId, std::move(completion));
}

void VelnoraCoreSyncApi::cmsOnlineSearch(
    int64_t propertyId, const std::string& text, const std::string& lang, int64_t page, int64_t limit,
    std::function<void(std::optional<CMSOnlineSearchResultInfo>)> completion) {
    network->cmsOnlineSearch(propertyId, text, lang, page, limit, std::move(completion));
}

}  // namespace Velnora
