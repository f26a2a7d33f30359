#include "engine/data-sources/signals/wireless-rss/BleRssDataManager.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Current.h"
#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Tag of the task that filters and broadcasts one scan.
constexpr char kScanTaskTag[] = "122";
// The proximity UUID the platform reports for a beacon whose UUID it could not read.
constexpr char kUuidNotFound[] = "ProximityUUIDNotFound";
// RSS printed for the first or last reading of an empty scan or a null reading.
constexpr float kNoReadingRss = -111.0f;
// Current::sdk_mode in calibration mode.
constexpr int32_t kCalibrationMode = 2;

// Whether the two scans hold, position by position, readings of the same major, minor and RSS mean
// (positions where either reading is null are passed over). Scans of different sizes differ.
bool holdSameReadings(const std::vector<std::shared_ptr<BleData>>& a,
                      const std::vector<std::shared_ptr<BleData>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == nullptr || b[i] == nullptr) continue;
        if (a[i]->getMajor() != b[i]->getMajor() || a[i]->getMinor() != b[i]->getMinor() ||
            a[i]->getRssMean() != b[i]->getRssMean()) {
            return false;
        }
    }
    return true;
}

float firstRss(const std::vector<std::shared_ptr<BleData>>& scan) {
    return scan.empty() || scan.front() == nullptr ? kNoReadingRss : scan.front()->getRssMean();
}

float lastRss(const std::vector<std::shared_ptr<BleData>>& scan) {
    return scan.empty() || scan.back() == nullptr ? kNoReadingRss : scan.back()->getRssMean();
}

// Whether a reading's RSS can be a beacon's: from the BLE minimum up to, not including, 0 dBm. NaN fails
// every comparison, so it is checked on its own. The minimum is the BLE constants' (-110 dBm) and is kept.
bool isRssInRange(float rss) { return !std::isnan(rss) && rss >= RssConstants::BLE.min_rss_th && rss < 0.0f; }

}  // namespace

BleRssDataManager::BleRssDataManager() : SerialExecutionQueueProvider(kLogTag) {}

BleRssDataManager::~BleRssDataManager() {
    // First, so that no task runs while the members it uses are released.
    getExecutor()->stopAndEmptyQueue(false);
}

void BleRssDataManager::onBleDataEvent(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan,
                                       double time) {
    if (scan == nullptr) return;
    getExecutor()->enqueueWork(
        kScanTaskTag, [this, scan = std::move(scan), time]() { processScan(scan, time); },
        SerialExecutionQueue::CRITICAL);
}

void BleRssDataManager::processScan(const std::shared_ptr<const Scan>& scan, double time) {
    if (Current::sdk_mode == kCalibrationMode) {
        if (!scan->empty()) notifyObservers_BleRaw(scan, time);
        return;
    }
    if (lastScan_ != nullptr && holdSameReadings(*lastScan_, *scan)) {
        debugLog.v(
            "%s onBleDataEvent -> Skipped due to identical data. Size (%d -> %d), Rss(1st): (%.1f -> %.1f),  "
            "Rss(last): (%.1f -> %.1f)",
            kLogTag, static_cast<int>(lastScan_->size()), static_cast<int>(scan->size()),
            firstRss(*lastScan_), firstRss(*scan), lastRss(*lastScan_), lastRss(*scan));
        return;
    }
    lastScan_ = scan;
    updateLocalBeaconInfoList();
    const std::shared_ptr<const Scan> filtered = populateBSSIDsIfNecessary(scan);
    if (filtered != nullptr && !filtered->empty()) notifyObservers_BleRaw(filtered, time);
}

void BleRssDataManager::updateLocalBeaconInfoList() {
    MapDataManager* mapData = MapDataManager::getInstance();
    const int32_t propertyId = Current::property_id.load();
    if (propertyId != cachedPropertyId_) {
        cachedPropertyId_ = propertyId;
        beaconLists_.clear();
        const std::shared_ptr<PropertyInfo> info = mapData->getCachedPropertyInfo(propertyId);
        if (info == nullptr) {
            cachedPropertyId_ = -1;
            return;
        }
        for (const auto& [buildingId, building] : info->getBuildingInfoMap()) {
            const std::shared_ptr<BuildingDataDetect> detect =
                mapData->getCachedBuildingDataDetect(buildingId);
            if (detect != nullptr) beaconLists_.set(buildingId, detect->getBeaconInfos());
        }
    }
    cachedBuildingId_ = Current::building_id.load();
    // Building data usually arrives after the first scans in a property; without this look-up the
    // building's scans would pass unfiltered until the property changes. Cache only, never a download.
    if (cachedBuildingId_ > 0 && beaconLists_.get(cachedBuildingId_) == nullptr) {
        const std::shared_ptr<BuildingDataDetect> detect =
            mapData->getCachedBuildingDataDetect(cachedBuildingId_);
        if (detect != nullptr && detect->getBeaconInfos() != nullptr &&
            detect->getPropertyId() == cachedPropertyId_) {
            beaconLists_.set(cachedBuildingId_, detect->getBeaconInfos());
        }
    }
}

std::shared_ptr<const BleRssDataManager::Scan> BleRssDataManager::populateBSSIDsIfNecessary(
    const std::shared_ptr<const Scan>& scan) {
    const std::shared_ptr<BuildingBeaconInfos> beacons = beaconLists_.get(cachedBuildingId_);
    if (beacons == nullptr) {
        debugLog.v("%s populateBSSIDsIfNecessary -> Skipped due to null building_beacons (bId: %d)", kLogTag,
                   cachedBuildingId_);
        return scan;
    }
    return filterByBeacons(*beacons, *scan);
}

std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> BleRssDataManager::filterByBeacons(
    const BuildingBeaconInfos& beacons, const std::vector<std::shared_ptr<BleData>>& scan) {
    auto kept = std::make_shared<Scan>();
    kept->reserve(scan.size());
    const HashMap<std::string, BeaconInfo>& byBssid = beacons.getBeaconMapByBssid();
    for (const std::shared_ptr<BleData>& reading : scan) {
        if (reading == nullptr) continue;
        const std::string& uuid = reading->getProximityUUID();
        if (uuid.empty() || uuid == kUuidNotFound) continue;
        if (!isRssInRange(reading->getRssMean())) continue;
        // The map data never stores a null beacon, so a present key is a known beacon.
        const std::string& bssid = reading->getBssid();
        if (!bssid.empty() && byBssid.containsKey(bssid)) {
            kept->push_back(reading);
            continue;
        }
        // One look-up of the UUID: an unknown one drops the reading; a known one without a beacon of this
        // major and minor, or with several, keeps it unchanged.
        const BuildingBeaconInfos::MajorMap* majors = beacons.findMajors(uuid);
        if (majors == nullptr) continue;
        const std::vector<std::shared_ptr<BeaconInfo>>* matches =
            BuildingBeaconInfos::findBeacons(*majors, reading->getMajor(), reading->getMinor());
        if (matches == nullptr || matches->size() != 1) {
            kept->push_back(reading);
            continue;
        }
        const std::shared_ptr<BeaconInfo>& beacon = matches->front();
        if (beacon == nullptr) continue;
        kept->push_back(std::make_shared<BleData>(
            beacon->getBssid(), beacon->getSsid(), reading->getRssMean(), reading->getRssVariance(),
            reading->getNumPts(), uuid, reading->getMajor(), reading->getMinor()));
    }
    return kept;
}

void BleRssDataManager::notifyObservers_BleRaw(const std::shared_ptr<const Scan>& scan, double time) {
    debugLog.d("%s notifyObservers_BleRaw -> NumBle: %d", kLogTag, static_cast<int>(scan->size()));
    broadcast([&scan, time](IRawBleRssListener& listener) { listener.onRssRawBle(scan, time); });
}

}  // namespace VelnoraCpp
