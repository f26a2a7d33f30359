/*
 * Keeps two sets of in-memory data, server and store: the setters fill either one, a download
 * copies an entry from server to store, and the reads hand store entries to the engine. Each
 * download first passes through `beginDownload`, which logs, waits, sleeps and settles any
 * injected failure before server or store data is looked at. One non-recursive mutex guards all
 * state, so a method that logs does so before it takes the lock itself. `changed_` wakes both
 * tests waiting for log entries and downloads waiting to be released, which is why its
 * notifications go to all waiters.
 */
#include "tests/support/FakeMapHost.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

#include "engine/map-data/modules/MapDataManager.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

namespace {

// A copy whose byte arrays are new objects, so what the engine parses never aliases the server's bytes.
HashMap<int32_t, ByteArray> deepCopy(const HashMap<int32_t, ByteArray>& items) {
    HashMap<int32_t, ByteArray> copy;
    for (const auto& [code, bytes] : items) {
        // A null array is passed on as null, since copying through it would dereference a null
        // pointer.
        copy.set(code, bytes == nullptr ? nullptr : std::make_shared<ByteArray>(*bytes));
    }
    return copy;
}

// The "propertyId" of a description text, or -1 when the text has none.
int32_t propertyIdOf(const std::string& text) {
    rapidjson::Document document;
    // Each check guards the next step: RapidJSON's lookup by name needs an object that has the
    // member, and `GetInt` needs a value for which `IsInt` holds. So {"propertyId": 7} gives 7,
    // while {"propertyId": "7"} and an array give -1.
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) return -1;
    if (!document.HasMember("propertyId") || !document["propertyId"].IsInt()) return -1;
    return document["propertyId"].GetInt();
}

}  // namespace

void FakeMapHost::setServerPropertyList(std::vector<std::string> jsonTexts) {
    std::lock_guard<std::mutex> lock(mutex_);
    serverList_ = std::move(jsonTexts);
}

void FakeMapHost::setServerPropertyData(int32_t propertyId, const HashMap<int32_t, ByteArray>& items,
                                        int32_t version) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Items and version are replaced together, and the copy keeps later changes to the caller's
    // arrays out of the server.
    serverProperties_[propertyId] = StoredData{deepCopy(items), version};
}

void FakeMapHost::setServerBuildingData(int32_t buildingId, const HashMap<int32_t, ByteArray>& items,
                                        int32_t version) {
    std::lock_guard<std::mutex> lock(mutex_);
    serverBuildings_[buildingId] = StoredData{deepCopy(items), version};
}

void FakeMapHost::setStorePropertyList(std::vector<std::string> jsonTexts) {
    std::lock_guard<std::mutex> lock(mutex_);
    storeList_ = std::move(jsonTexts);
}

void FakeMapHost::setStorePropertyData(int32_t propertyId, const HashMap<int32_t, ByteArray>& items,
                                       int32_t version) {
    std::lock_guard<std::mutex> lock(mutex_);
    storeProperties_[propertyId] = StoredData{deepCopy(items), version};
}

void FakeMapHost::setStoreBuildingData(int32_t buildingId, const HashMap<int32_t, ByteArray>& items,
                                       int32_t version) {
    std::lock_guard<std::mutex> lock(mutex_);
    storeBuildings_[buildingId] = StoredData{deepCopy(items), version};
}

void FakeMapHost::serveVenue(const VenueBuilder& venue, const std::vector<int>& buildingIds,
                             int32_t version) {
    // The list becomes just this venue, while data stored earlier under other property or building
    // ids stays. Each setter locks separately, so serve the venue before the engine starts
    // downloading if it must appear as a whole.
    setServerPropertyList({venue.descriptionJson()});
    setServerPropertyData(venue.propertyId(), venue.propertyItems(), version);
    for (const int buildingId : buildingIds)
        setServerBuildingData(buildingId, venue.buildingItems(buildingId), version);
}

void FakeMapHost::clearStore() {
    std::lock_guard<std::mutex> lock(mutex_);
    storeList_.clear();
    storeProperties_.clear();
    storeBuildings_.clear();
}

void FakeMapHost::failNext(Download kind, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The count replaces what was left instead of adding to it: 2 followed by 1 leaves one
    // failure. Negative counts become 0.
    failNext_[kind] = std::max(count, 0);
}

void FakeMapHost::setAlwaysFail(Download kind, bool failing) {
    std::lock_guard<std::mutex> lock(mutex_);
    alwaysFail_[kind] = failing;
}

void FakeMapHost::setDownloadLatency(std::chrono::milliseconds latency) {
    std::lock_guard<std::mutex> lock(mutex_);
    latency_ = latency;
}

void FakeMapHost::blockDownloads() {
    std::lock_guard<std::mutex> lock(mutex_);
    blocked_ = true;
}

void FakeMapHost::releaseDownloads() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag changes under the mutex so that a download between checking it and going to
        // sleep cannot miss the wake-up.
        blocked_ = false;
    }
    changed_.notify_all();
}

bool FakeMapHost::waitForCalls(const std::string& entry, int count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before the first wait, so calls already logged count and may end the
    // wait at once. On timeout the result is the condition's final value. Entries removed by
    // `clearLog` no longer count.
    return changed_.wait_for(lock, timeout,
                             [&] { return std::count(log_.begin(), log_.end(), entry) >= count; });
}

std::vector<std::string> FakeMapHost::callLog() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

int FakeMapHost::countCalls(const std::string& entry) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count(log_.begin(), log_.end(), entry));
}

void FakeMapHost::clearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

int32_t FakeMapHost::lastPropertyIdOfDownloadedBuilding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastPropertyIdOfDownloadedBuilding_;
}

// Call this without holding `mutex_`: it locks the mutex itself, and a second lock by the same
// thread would deadlock.
void FakeMapHost::log(const std::string& entry) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.push_back(entry);
    }
    changed_.notify_all();
}

void FakeMapHost::populatePropertyInfoJsonList(std::vector<std::string>& out) {
    log("readList()");
    std::lock_guard<std::mutex> lock(mutex_);
    out = storeList_;
}

std::string FakeMapHost::getPropertyInfoJson(int32_t propertyId) {
    log("readInfo(" + std::to_string(propertyId) + ")");
    std::lock_guard<std::mutex> lock(mutex_);
    // Texts are parsed anew on each call, and the first match wins when two share an id.
    for (const std::string& text : storeList_) {
        if (propertyIdOf(text) == propertyId) return text;
    }
    return "";
}

int32_t FakeMapHost::getPropertyData(int32_t propertyId, HashMap<int32_t, ByteArray>* out) {
    log("readProperty(" + std::to_string(propertyId) + ")");
    std::lock_guard<std::mutex> lock(mutex_);
    const auto stored = storeProperties_.find(propertyId);
    // `out` is written only when the property is found.
    if (stored == storeProperties_.end()) return -1;
    *out = deepCopy(stored->second.items);
    return stored->second.version;
}

int32_t FakeMapHost::getBuildingData(int32_t buildingId, BuildingDataType part,
                                     HashMap<int32_t, ByteArray>* out) {
    // `part` shows up only in the log entry; the lookup below goes by building id alone.
    log("read(" + std::to_string(buildingId) + ", " + getBuildingDataTypeName(part) + ")");
    std::lock_guard<std::mutex> lock(mutex_);
    const auto stored = storeBuildings_.find(buildingId);
    if (stored == storeBuildings_.end()) return -1;
    *out = deepCopy(stored->second.items);
    return stored->second.version;
}

// True means the download must fail, so callers return false on it. Logging comes before the wait,
// which lets a test block downloads, wait for the call to appear in the log, and then release it.
bool FakeMapHost::beginDownload(Download kind, const std::string& entry) {
    log(entry);
    std::chrono::milliseconds latency{0};
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waiting gives up the mutex, so tests can still read the log and change settings
        // meanwhile.
        changed_.wait(lock, [this] { return !blocked_; });
        latency = latency_;
    }
    // The sleep runs on a copy of the latency with no lock held, so it delays this download
    // without stalling other calls.
    if (latency.count() > 0) std::this_thread::sleep_for(latency);
    std::lock_guard<std::mutex> lock(mutex_);
    // Failures are decided after the wait and the sleep, so one injected while the download was
    // blocked still applies. A permanent failure returns before the counter is touched, leaving
    // counted failures for later.
    if (alwaysFail_[kind]) return true;
    // A reference into the map, so the decrement is kept. With a count of 2, two downloads of this
    // kind fail and the third goes on.
    int& remaining = failNext_[kind];
    if (remaining > 0) {
        --remaining;
        return true;
    }
    return false;
}

bool FakeMapHost::downloadPropertyList() {
    if (beginDownload(Download::LIST, "downloadList()")) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty server list counts as a failed download and leaves the store's list as it was.
    if (serverList_.empty()) return false;
    storeList_ = serverList_;
    return true;
}

bool FakeMapHost::downloadPropertyData(int32_t propertyId) {
    if (beginDownload(Download::PROPERTY, "downloadProperty(" + std::to_string(propertyId) + ")"))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto served = serverProperties_.find(propertyId);
    if (served == serverProperties_.end()) return false;
    storeProperties_[propertyId] = StoredData{deepCopy(served->second.items), served->second.version};
    return true;
}

bool FakeMapHost::downloadBuildingData(int32_t buildingId) {
    if (beginDownload(Download::BUILDING, "download(" + std::to_string(buildingId) + ")")) return false;
    // The real host asks the engine for the building's property while the engine's load waits for it.
    const int32_t propertyId = MapDataManager::getInstance()->getPropertyIdByBuildingId(buildingId);
    // The manager is asked before this lock is taken, so a call from it back into this host would
    // not deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the server lookup, so it changes even for a building the server lacks, but
    // not when an injected failure ended the call above.
    lastPropertyIdOfDownloadedBuilding_ = propertyId;
    const auto served = serverBuildings_.find(buildingId);
    if (served == serverBuildings_.end()) return false;
    storeBuildings_[buildingId] = StoredData{deepCopy(served->second.items), served->second.version};
    return true;
}

bool FakeMapHost::downloadBuildingCalibrationHexs(int32_t buildingId) {
    return !beginDownload(Download::CALIBRATION_HEXES,
                          "downloadCalHexes(" + std::to_string(buildingId) + ")");
}

}  // namespace VelnoraCpp::TestSupport
