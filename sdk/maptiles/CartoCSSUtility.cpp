#include "sdk/maptiles/CartoCSSUtility.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "bridge/data/VLBuildingData.h"
#include "bridge/data/VLPropertyData.h"
#include "bridge/utils/VLCachedMapData.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "platform/DispatchGroup.h"
#include "platform/DispatchQueue.h"
#include "sdk/maptiles/FilerRepository.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

constexpr char kDownload[] = "downloadCartoCssFiles(filerIds:progress:callback:)";
constexpr char kFetch[] = "fetchByBuildingCartoCssFilerIds(propertyID:completion:)";

// One run of downloadCartoCssFiles, shared by its per-file completions and its worker.
struct Run {
    std::atomic<int> finished{0};
    std::atomic<bool> allStored{true};
    // The files not yet answered. A group, not a latch: its wait goes through the engine clock and gives
    // this worker's work back while it blocks, so that on a manual clock the repository's timed checks of
    // the written files can still come.
    DispatchGroup left;
};

std::string printed(const std::vector<std::string>& ids) {
    std::string text = "[";
    for (const std::string& id : ids) text += (text.size() > 1 ? ", \"" : "\"") + id + "\"";
    return text + "]";
}

std::string printed(const CartoCSSUtility::StyleIds& ids) {
    std::string text = "[";
    for (const auto& [key, id] : ids) {
        text += (text.size() > 1 ? ", " : "") + std::to_string(key) + ": \"" + id + "\"";
    }
    return text + "]";
}

// The engine's map data as the bridge shows it: the held property data and description, and the
// building data, loaded through the bridge when it is not held.
class EngineMapData : public CartoCSSUtility::MapData {
  public:
    std::optional<std::string> propertyStyleId(int64_t propertyId) override {
        const std::shared_ptr<VLPropertyData> data = VLPropertyData::initWithPropertyId(propertyId);
        if (!data) return std::nullopt;
        return data->getCartoCSSFilerId();
    }
    std::optional<std::vector<Building>> buildings(int64_t propertyId) override {
        const std::shared_ptr<VLPropertyData> data = VLPropertyData::initWithPropertyId(propertyId);
        const auto info = data ? data->propertyData()->getPropertyInfo() : nullptr;
        if (!info) return std::nullopt;
        std::vector<Building> buildings;
        for (const auto& [id, building] : info->getBuildingInfoMap()) {
            if (building)
                buildings.push_back({building->getBuildingId(), building->getBuildingDataMaxVersion()});
        }
        return buildings;
    }
    void buildingStyleId(int64_t buildingId,
                         std::function<void(std::optional<std::string>)> callback) override {
        // Looked up quietly first: a building whose data is not held yet is loaded, not an error.
        std::shared_ptr<VelnoraCpp::BuildingDataUI> data = VLCachedMapData::buildingUi(buildingId);
        if (!data && VLVelnoraLib::sharedInstance()->deserializeBuildingDataSync(buildingId))
            data = VLCachedMapData::buildingUi(buildingId);
        callback(data ? std::optional<std::string>(VLBuildingData(data).getCartoCSSFilerId()) : std::nullopt);
    }
};

}  // namespace

CartoCSSUtility& CartoCSSUtility::shared() {
    static CartoCSSUtility* const instance = new CartoCSSUtility(FilerRepository::sharedInstance());
    return *instance;
}

CartoCSSUtility::CartoCSSUtility(FilerRepository& repository, std::shared_ptr<MapData> mapData)
    : repository_(repository), mapData_(mapData ? std::move(mapData) : std::make_shared<EngineMapData>()) {}

void CartoCSSUtility::downloadCartoCssFiles(const std::vector<std::string>& filerIds, Progress progress,
                                            Callback callback) {
    if (!progress) progress = [](float) {};
    if (!callback) callback = [](bool) {};
    if (filerIds.empty()) {
        progress(1.0f);
        callback(false);
        return;
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kDownload, __LINE__, "DownloadCartoCss for filerIds - %s",
               printed(filerIds).c_str());
    DispatchQueue::global(DispatchQos::UserInitiated)
        .async([this, filerIds, progress = std::move(progress), callback = std::move(callback)] {
            const auto total = static_cast<int>(filerIds.size());
            auto run = std::make_shared<Run>();
            for (const std::string& id : filerIds) {
                VLPrint::p(VLPrint::Level::debug, __FILE__, kDownload, __LINE__,
                           "DownloadCartoCss - called for - %s", id.c_str());
                // Before the request: a stored copy is answered before getFile returns.
                run->left.enter();
                repository_.getFile(
                    id, std::string(FilerRepository::PRESET_PARENT_DIR_MAP_STYLE),
                    [run, id, total, progress](std::optional<std::string> path, std::optional<std::string>) {
                        if (!path) run->allStored.store(false);
                        VLPrint::p(VLPrint::Level::debug, __FILE__, kDownload, __LINE__,
                                   "DownloadCartoCss - completed for - %s", id.c_str());
                        const int count = run->finished.fetch_add(1) + 1;
                        const float value = static_cast<float>(count) / static_cast<float>(total);
                        VLPrint::p(
                            VLPrint::Level::debug, __FILE__, kDownload, __LINE__,
                            "DownloadCartoCss - filesDownloadedCount: %d - filerIds: %d - progressVal: %g",
                            count, total, static_cast<double>(value));
                        progress(value);
                        run->left.leave();
                    });
            }
            run->left.wait();
            VLPrint::p(VLPrint::Level::debug, __FILE__, kDownload, __LINE__,
                       "DownloadCartoCss - All Tasks are completed");
            callback(run->allStored.load());
        });
}

void CartoCSSUtility::fetchByBuildingCartoCssFilerIds(int64_t propertyID,
                                                      std::function<void(StyleIds)> completion) {
    if (!completion) completion = [](StyleIds) {};
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFetch, __LINE__, "FetchFilerId - propertyId - %lld",
               static_cast<long long>(propertyID));
    const std::optional<std::string> own = mapData_->propertyStyleId(propertyID);
    if (!own) {
        completion({});
        return;
    }
    auto ids = std::make_shared<StyleIds>();
    if (!own->empty()) (*ids)[kPropertyKey] = *own;
    DispatchQueue::global(DispatchQos::UserInitiated)
        .async([mapData = mapData_, propertyID, ids, completion = std::move(completion)] {
            // The building callbacks may come on other threads; `mutex` guards `ids` against them.
            auto mutex = std::make_shared<std::mutex>();
            auto group = std::make_shared<DispatchGroup>();
            if (const auto buildings = mapData->buildings(propertyID)) {
                std::string list;
                for (const auto& building : *buildings) {
                    list += (list.empty() ? "" : ", ") + std::to_string(building.buildingId);
                }
                VLPrint::p(VLPrint::Level::debug, __FILE__, kFetch, __LINE__,
                           "FetchFilerId - buildingIds - [%s]", list.c_str());
                for (const auto& building : *buildings) {
                    const int64_t buildingId = building.buildingId;
                    if (building.buildingDataMaxVersion < 1) continue;
                    VLPrint::p(VLPrint::Level::debug, __FILE__, kFetch, __LINE__,
                               "FetchFilerId - called for %lld", static_cast<long long>(buildingId));
                    group->enter();
                    mapData->buildingStyleId(buildingId, [group, mutex, ids,
                                                          buildingId](std::optional<std::string> id) {
                        if (id && !id->empty()) {
                            std::lock_guard<std::mutex> lock(*mutex);
                            (*ids)[buildingId] = *id;
                        }
                        VLPrint::p(VLPrint::Level::debug, __FILE__, kFetch, __LINE__,
                                   "FetchFilerId - Completed for %lld", static_cast<long long>(buildingId));
                        group->leave();
                    });
                }
            }
            group->wait();
            StyleIds result;
            {
                std::lock_guard<std::mutex> lock(*mutex);
                result = *ids;
            }
            VLPrint::p(VLPrint::Level::debug, __FILE__, kFetch, __LINE__,
                       "FetchFilerIds - All Tasks are completed - %s", printed(result).c_str());
            completion(std::move(result));
        });
}

}  // namespace Velnora
