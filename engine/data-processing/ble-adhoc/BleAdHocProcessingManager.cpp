/*
 * Estimates the user's position from the packets of nearby BLE peers. The intake stamps each
 * packet with its arrival time and queues it; the task then checks it against the map data and the
 * user's last known position, stores it as that sender's latest packet and recomputes the centroid
 * of the table. Listeners hear of the new estimate only when enough time has passed since the last
 * broadcast. Registration with the data sources happens in a start task, and stopping or a rescan
 * forgets the peers.
 */
#include "engine/data-processing/ble-adhoc/BleAdHocProcessingManager.h"

#include <string>
#include <utility>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/JSONBase.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design
//
// The peer table, the estimate and the last broadcast are changed only by tasks on the main queue, under
// `mutex_`. `stop` stops the main queue, which waits for a running task, and then empties the table under
// the same lock, so the table is never emptied beneath a packet task. The broadcast, the developer
// output and the internal-state record are made after the lock is released, from the copies the task
// took under it.
//
// Time: every age and the rate limit compare engine-clock Unix milliseconds as double differences: the
// arrival time stamped on the intake's thread, and the current time in the task.

namespace VelnoraCpp {

namespace {

constexpr char kStartTaskTag[] = "32";
constexpr char kRescanTaskTag[] = "764";
constexpr char kPacketTaskTag[] = "2";
constexpr char kPlotChannel[] = "ble_ad_hoc_ellipse";

}  // namespace

BleAdHocProcessingManager::BleAdHocProcessingManager(IDataSourceListeners* dataSources)
    : SerialExecutionQueueProvider(kLogTag),
      Observable<BleAdHocLocationListener>(std::string()),
      dataSources_(dataSources),
      plotQueue_(std::string(kLogTag) + "Test") {
    // Keeps plots from running until `start` starts this queue.
    plotQueue_.stopAndEmptyQueue(false);
}

BleAdHocProcessingManager::~BleAdHocProcessingManager() {
    debugLog.v("%s destructor", kLogTag);
    // Raised before `stop`, so the flag already reads true while the listener is being
    // unregistered. Stopping is needed here because queued tasks hold a plain pointer to this
    // object.
    beingDestroyed_.store(true);
    stop();
}

bool BleAdHocProcessingManager::applyConfig(const DataProcessingConfig* config) {
    // A null configuration counts as one that does not ask for this stage, so it stops it.
    if (config != nullptr && config->isProcessBleAdHoc()) return start();
    return stop();
}

bool BleAdHocProcessingManager::start() {
    // Must come before the wait below, whose task needs a running queue.
    getExecutor()->start();
    const std::optional<bool> started = getExecutor()->enqueueAndWait(kStartTaskTag, [this]() {
        if (dataSources_ == nullptr || dataSources_->isBeingDestroyed()) {
            debugLog.d("%s VelnoraStatus start FAILED due to null data_sources_", kLogTag);
            return false;
        }
        dataSources_->registerBleAdHocDataListener(this);
        return true;
    });
    plotQueue_.start();
    // An empty result means the start task gave no answer, which counts as a failed start.
    return started.value_or(false);
}

bool BleAdHocProcessingManager::stop() {
    getExecutor()->stopAndEmptyQueue(false);
    // The data sources are borrowed and may be going away first, so they are called only while
    // they do not report being destroyed.
    if (dataSources_ != nullptr && !dataSources_->isBeingDestroyed()) {
        dataSources_->unRegisterBleAdHocDataListener(this);
    }
    plotQueue_.stopAndEmptyQueue(false);
    MutexLock lock(mutex_);
    // Only the peers are dropped. `estimate_` and `lastBroadcast_` stay, so after a restart the
    // rate limit still counts from the last broadcast.
    peers_.clear();
    return true;
}

void BleAdHocProcessingManager::onBleAdHocReScan() {
    // Clearing as a task on the packets' own serial queue means it cannot fall in the middle of a
    // packet's processing.
    getExecutor()->enqueueWork(
        kRescanTaskTag,
        [this]() {
            MutexLock lock(mutex_);
            peers_.clear();
        },
        SerialExecutionQueue::CRITICAL);
}

void BleAdHocProcessingManager::onRawBleAdHocEvent(std::shared_ptr<const BleAdHoc> packet,
                                                   std::shared_ptr<const ByteArray> /*raw*/) {
    if (packet == nullptr) return;
    // Taken before queuing, so waiting time counts towards the peer's age: a packet that waits 300
    // ms is already 300 ms old when stored.
    const double received_ms = TimeHelper::unixTime_ms();
    getExecutor()->enqueueWork(
        kPacketTaskTag,
        [this, packet = std::move(packet), received_ms]() { processPacket(packet, received_ms); },
        SerialExecutionQueue::CRITICAL);
}

// The sender supplies the floor, building and property ids as well as the point. The floor id
// selects the zone, the other two ids must agree with that zone, and the point must then lie
// within the zone's property. An empty result means the packet is dropped.
std::optional<Zone> BleAdHocProcessingManager::trustedZone(const BleAdHoc& packet) const {
    const LocationInteger& location = packet.getLocationInteger();
    MapDataManager* mapData = MapDataManager::getInstance();
    const std::shared_ptr<Zone> zone = mapData->getZoneByFloorId(location.getFloorId());
    // Negative ids mark a floor for which the map data has no zone.
    if (zone->getBuildingId() < 0 || zone->getPropertyId() < 0) {
        debugLog.d("%s Dropped peer packet of %s: floor %d is not held in the map data", kLogTag,
                   packet.getBssid().c_str(), location.getFloorId());
        return std::nullopt;
    }
    const int32_t currentProperty = Current::property_id.load();
    // A negative current property skips only the first comparison. For a floor in property 7, a
    // packet naming property 8 is dropped in any case, while one naming 7 passes this comparison
    // when the current property is 7 or negative.
    if ((currentProperty >= 0 && zone->getPropertyId() != currentProperty) ||
        location.getPropertyId() != zone->getPropertyId() ||
        location.getBuildingId() != zone->getBuildingId()) {
        debugLog.d(
            "%s Dropped peer packet of %s: property %d, building %d, floor %d do not match the map data's "
            "property %d, building %d of the floor, or the current property %d",
            kLogTag, packet.getBssid().c_str(), location.getPropertyId(), location.getBuildingId(),
            location.getFloorId(), zone->getPropertyId(), zone->getBuildingId(), currentProperty);
        return std::nullopt;
    }
    // The cache only: the sender must not choose what is loaded.
    const std::shared_ptr<PropertyInfo> property = mapData->getCachedPropertyInfo(zone->getPropertyId());
    const Mercator point(location.getX(), location.getY());
    // A property that is not in the cache rejects the packet just as a point outside the boundary
    // does.
    if (property == nullptr || !property->isPointWithinLooseBoundary(point)) {
        debugLog.d("%s Dropped peer packet of %s: x: %d, y: %d lies outside property %d", kLogTag,
                   packet.getBssid().c_str(), location.getX(), location.getY(), zone->getPropertyId());
        return std::nullopt;
    }
    return *zone;
}

bool BleAdHocProcessingManager::isPlausible(const BleAdHoc& packet) const {
    const std::optional<Position> user = Current::user_position.get();
    // Without a user position there is nothing to compare with, so the packet passes; otherwise no
    // peer could ever provide a first estimate.
    if (!user) return true;
    const LocationInteger& location = packet.getLocationInteger();
    const float distance = MathCalc::distance(Mercator(location.getX(), location.getY()), *user);
    // The limit is scaled to map units before the comparison. With a limit of 50 and a factor of
    // 1.5, a peer 75 map units away is kept and one 80 away is rejected.
    if (distance > maxPeerDistance_ * Current::real_to_map_scf.load()) {
        debugLog.e("%s inOnBleAdHocDataReady, error in decrypting bleAdHoc packet, X: %i, Y: %i, floorId: %i",
                   kLogTag, location.getX(), location.getY(), location.getFloorId());
        return false;
    }
    return true;
}

// Requires the caller to hold `mutex_`. Expired peers go first, so that a stale entry does not
// cost a live peer its place when the table is full.
void BleAdHocProcessingManager::storePeer(const BleAdHoc& packet, double received_ms, double now_ms) {
    for (auto it = peers_.begin(); it != peers_.end();) {
        // An entry exactly `kPeerMaxAge_ms` old stays. Erasing returns the next iterator, which
        // keeps the loop valid.
        it = now_ms - it->second.getTimestamp_ms() > kPeerMaxAge_ms ? peers_.erase(it) : std::next(it);
    }
    // A sender already in the table replaces its own entry and evicts nobody; only a new sender
    // needs room. This relies on `kMaxPeers` being at least 1, as an empty table has no oldest
    // entry.
    if (peers_.find(packet.getBssid()) == peers_.end() && peers_.size() >= kMaxPeers) {
        auto oldest = peers_.begin();
        for (auto it = peers_.begin(); it != peers_.end(); ++it) {
            if (it->second.getTimestamp_ms() < oldest->second.getTimestamp_ms()) oldest = it;
        }
        debugLog.d("%s Peer table full: evicted %s", kLogTag, oldest->first.c_str());
        peers_.erase(oldest);
    }
    BleAdHoc stored(packet);
    // The local arrival time replaces the packet's own timestamp, so expiry and eviction compare
    // times from one clock.
    stored.setTimestamp_ms(received_ms);
    peers_.insert_or_assign(packet.getBssid(), std::move(stored));
}

void BleAdHocProcessingManager::processPacket(const std::shared_ptr<const BleAdHoc>& packet,
                                              double received_ms) {
    // Both checks run before the packet touches the table, because a stored peer affects every
    // centroid until it expires, is replaced or is evicted.
    if (!trustedZone(*packet) || !isPlausible(*packet)) return;
    const LocationInteger& location = packet->getLocationInteger();
    const double now_ms = TimeHelper::unixTime_ms();

    std::shared_ptr<Position> copy;
    int32_t attenuation = 0;
    {
        MutexLock lock(mutex_);
        storePeer(*packet, received_ms, now_ms);
        // Never empty: the packet was stored just now.
        const std::optional<std::pair<Position, int32_t>> centroid =
            BleAdHocLocalizationAlgorithms::localizationCentroid(peers_);
        if (!centroid) return;
        attenuation = centroid->second;
        estimate_ = centroid->first;
        // Set before the rate-limit test below, which reads the estimate's timestamp.
        estimate_.setTimestamp(now_ms);
        estimate_.setAccuracy(peerAccuracy_);
        // The closest peer's floor passed the map-data check when its packet arrived.
        const std::shared_ptr<Zone> zone =
            MapDataManager::getInstance()->getZoneByFloorId(estimate_.getFloorId());
        // The centroid sets only the floor, so building and property are filled in from that
        // floor's zone.
        estimate_.setBuildingId(zone->getBuildingId());
        estimate_.setPropertyId(zone->getPropertyId());
        // A packet that arrives too early has still updated the table and `estimate_`; only the
        // output is skipped. If the interval were 1000 ms, an estimate 400 ms after a broadcast
        // would be held back and one 1000 ms after it would go out.
        if (estimate_.getTimestamp() - lastBroadcast_.getTimestamp() < kBroadcastInterval_ms) return;

        debugLog.d(
            "%s -> inOnBleAdHocDataReady, bssid: %s, txP: %i, rxP: %i, attenuation: %i, x: %i, y: %i, floor: "
            "%i",
            kLogTag, packet->getBssid().c_str(), packet->getTxPower(), packet->getRxPower(), attenuation,
            location.getX(), location.getY(), location.getFloorId());
        debugLog.d("%s inOnBleAdHocDataReady, prevX: %.2f, prevY: %.2f, prevFloorId: %i", kLogTag,
                   lastBroadcast_.getX(), lastBroadcast_.getY(), lastBroadcast_.getFloorId());
        debugLog.d("%s inOnBleAdHocDataReady, estX: %.2f, estY: %.2f, buildingId: %i, floorId: %i", kLogTag,
                   estimate_.getX(), estimate_.getY(), estimate_.getBuildingId(), estimate_.getFloorId());
        // Listeners and plots share this separate object, so later packets that change `estimate_`
        // do not alter what they hold.
        copy = std::make_shared<Position>(estimate_);
        lastBroadcast_ = estimate_;
    }

    // Reached only when a broadcast is due, so the toast, the plot and the state record follow the
    // same rate limit as the listeners.
    if (DeveloperParams::plot_ble_adhocPower) {
        DeveloperManager::getInstance()->onToastMessage(
            "Velnora BLE Adhoc:" + std::string("\nbssid: ") + packet->getBssid() + "\ntxP: " +
            std::to_string(packet->getTxPower()) + "\nrxP: " + std::to_string(packet->getRxPower()) +
            "\nfId: " + std::to_string(location.getFloorId()) + "\nx: " + std::to_string(location.getX()) +
            ", y: " + std::to_string(location.getY()));
    }
    if (DeveloperParams::plot_ble_adhoc) plotBleAdHoc(copy);
    notifyObservers_Position(copy, attenuation);
    if (AlgorithmParams::record_cpp_internal_state) {
        // The last argument tells whether the closest peer is within the close-range attenuation,
        // limit included. That peer need not be the sender of the packet recorded here.
        CppInternalStateManager::getInstance()->addPositionBleAdHoc(
            copy->getTimestamp(), packet, static_cast<float>(attenuation) <= closeRangeAttenuation_);
    }
}

void BleAdHocProcessingManager::notifyObservers_Position(const std::shared_ptr<const Position>& position,
                                                         int32_t attenuation) {
    // The lambda captures the parameters by reference, so it must not outlive this call.
    broadcast([&](BleAdHocLocationListener& listener) {
        listener.onBleAdHocLocationUpdate(position, attenuation);
    });
}

void BleAdHocProcessingManager::plotBleAdHoc(const std::shared_ptr<Position>& position) {
    if (position == nullptr) return;
    // The task holds the position itself and not this manager, so the data lives until the plot
    // has run.
    plotQueue_.enqueueWork(
        [position]() {
            // Serialization stops at the first step that fails, and an empty result sends nothing
            // to the plot channel.
            const std::string json = JSONBase::serializeObj([&position](JSONBase::Writer* writer) {
                return writer->StartObject() && IPointAccuracy::appendSerialize(*position, writer) &&
                       writer->EndObject();
            });
            if (!json.empty()) DeveloperManager::getInstance()->update(kPlotChannel, json);
        },
        SerialExecutionQueue::CRITICAL);
}

}  // namespace VelnoraCpp
