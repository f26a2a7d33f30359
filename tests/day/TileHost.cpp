#include "tests/day/TileHost.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/utils/tools/EngineClock.h"
#include "sdk/maptiles/FilerRepository.h"
#include "sdk/maptiles/MapPackageManagerWrapper.h"
#include "sdk/objects/PropertyInfo.h"
#include "tests/day/SdkChild.h"

namespace Velnora::Day {

namespace {

using namespace std::chrono_literals;

// The real time the host waits for the repository's answer: past the client's time-outs and a stall.
constexpr auto kLongestTileWait = 60s;

// The repository's one answer to a request, which may come after the host has stopped waiting.
struct TileAnswer {
    std::mutex mutex;
    bool answered = false;
    std::optional<std::string> path;
    std::optional<std::string> error;
};

// `text` with its white space made plain, for a report line.
std::string oneWord(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t'; }, '_');
    return text.empty() ? std::string("-") : text;
}

bool record(int32_t propertyId, const std::string& filerId, VLPackageStatus status) {
    return MapPackageManagerWrapper::shared().updatePackage(
        DataPackage(propertyId, VLPackageType::mapTile, filerId, status));
}

}  // namespace

bool syncTilePackage(VelnoraCpp::ManualClock& clock, int32_t propertyId, int fd) {
    const std::shared_ptr<PropertyInfo> property = PropertyInfo::make(propertyId);
    const std::shared_ptr<MapStyle> tiles = property ? property->getMapTiles() : nullptr;
    const std::string filerId = tiles ? tiles->filerId() : std::string();
    if (filerId.empty()) {
        report(fd, "tiles no-reference");
        return false;
    }
    MapPackageManagerWrapper& store = MapPackageManagerWrapper::shared();
    const std::shared_ptr<DataPackage> held = store.getPackage(propertyId, VLPackageType::mapTile);
    if (held->getStatus() == VLPackageStatus::downloaded && held->getFilerId() == filerId) {
        report(fd, "tiles held");
        return true;
    }
    record(propertyId, filerId, VLPackageStatus::inProgress);
    auto answer = std::make_shared<TileAnswer>();
    FilerRepository::sharedInstance().getFile(
        filerId, std::string(FilerRepository::PRESET_PARENT_DIR_MAP_TILES),
        [answer](std::optional<std::string> path, std::optional<std::string> error) {
            const std::lock_guard<std::mutex> lock(answer->mutex);
            answer->answered = true;
            answer->path = std::move(path);
            answer->error = std::move(error);
        });
    // The repository's checks of the written file run on the engine clock; the download in real time.
    const auto limit = std::chrono::steady_clock::now() + kLongestTileWait;
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(answer->mutex);
            if (answer->answered) break;
        }
        if (std::chrono::steady_clock::now() >= limit) {
            report(fd, "tiles unanswered");
            return false;
        }
        clock.advance(100ms);
        std::this_thread::sleep_for(10ms);
    }
    const std::lock_guard<std::mutex> lock(answer->mutex);
    if (!answer->path) {
        record(propertyId, filerId, VLPackageStatus::failed);
        report(fd, "tiles failed " + oneWord(answer->error.value_or("")));
        return false;
    }
    report(fd, "tiles merging");
    if (!store.updateMapTiles(*answer->path)) {
        record(propertyId, filerId, VLPackageStatus::failed);
        report(fd, "tiles merge-failed");
        return false;
    }
    if (!record(propertyId, filerId, VLPackageStatus::downloaded)) {
        report(fd, "tiles record-failed");
        return false;
    }
    // The package of the map's earlier version is replaced in the store: its file goes.
    const std::string earlier = held->getFilerId();
    if (!earlier.empty() && earlier != filerId) FilerRepository::sharedInstance().removeFile(earlier);
    report(fd, "tiles merged");
    return true;
}

}  // namespace Velnora::Day
