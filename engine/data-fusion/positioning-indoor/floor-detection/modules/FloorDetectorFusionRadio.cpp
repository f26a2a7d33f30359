// FloorDetectorFusion's floor evidence from the radio stages: smoothed Wi-Fi and BLE scans, fingerprint
// positions per floor, the connected access point, beacon cluster hits and peer positions.
//
// Each listener entry point checks its input, copies or shares it into a named task on `queue` and
// returns; the task builds one floor update event, inserts it into the floor buffers (the evidence step
// of FloorEvidenceStep.h) and, except for smoothed scans, offers the decided floor with a position on it
// to the initialisation gate (`initializeIfNecessary`), which alone decides whether the filter starts.
// Only floors of the building and positive probabilities become estimates, and only finite positions are
// offered, so a bad input never decides a floor the map does not hold.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/FloorDetectParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferState.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorBufferStateUnlocked.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorUpdateEvent.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorEvidenceStep.h"
#include "engine/data-processing/beacon-proximity/models/BeaconPosition.h"
#include "engine/data-processing/wifi-connectivity/models/ConnectedAccessPointInfo.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kRssSmoothWifiTaskTag[] = "4";
constexpr char kRssSmoothBleTaskTag[] = "8";
constexpr char kRssWifiPositionsTaskTag[] = "655";
constexpr char kRssBlePositionsTaskTag[] = "5441";
constexpr char kWifiConnectivityTaskTag[] = "544";
constexpr char kBeaconProximityTaskTag[] = "7";
constexpr char kBleAdHocLocationTaskTag[] = "232";

}  // namespace

// ---- Smoothed scans.

void FloorDetectorFusion::onRssSmoothWifi(const std::vector<std::shared_ptr<RssData>>& rss,
                                          double timestamp) {
    // The capture copies the vector but shares the RssData objects behind its pointers, so the
    // caller may change its list once this returns, though not the scans in it.
    if (rss.empty()) return;
    queue.enqueueWork(
        kRssSmoothWifiTaskTag, [this, rss, timestamp] { processRssSmooth(rss, timestamp, true); },
        SerialExecutionQueue::CRITICAL);
}

void FloorDetectorFusion::onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) {
    if (rss.empty()) return;
    queue.enqueueWork(
        kRssSmoothBleTaskTag, [this, rss, timestamp] { processRssSmooth(rss, timestamp, false); },
        SerialExecutionQueue::CRITICAL);
}

// Wi-Fi and BLE scans share this path: `isWifi` picks the parameter switch, the RSS threshold, the
// penalty flag and the source the event is filed under.
void FloorDetectorFusion::processRssSmooth(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp,
                                           bool isWifi) {
    const FloorDetectParams* params = FloorEvidence::paramsOf(buildingDataPos);
    // A null here means no building data or no building parameters, in which case the scan is
    // dropped before any buffer or `prevFloorProbs` changes.
    if (params == nullptr || !(isWifi ? params->wifiSmooth() : params->bleSmooth())) return;
    const FloorProbMap density = calcDensityFromRssDataByMaximumLikelihood(
        rss, isWifi ? params->getSmoothWifiMinRssTh() : params->getSmoothBleMinRssTh(),
        isWifi ? params->ignoreSmoothWifiAggregateFloorProbsPenalty()
               : params->ignoreSmoothBleAggregateFloorProbsPenalty());

    FloorUpdateEvent event(isWifi ? WIFI_RSS_DATA : BLE_RSS_DATA, timestamp);
    // minFloorProb limits which floors the log text lists, not which is best: with a threshold of
    // 0.1 and a single floor at 0.05, bestFloorId() names that floor while text() is empty.
    FloorEvidence::InputFloors input(minFloorProb);
    // A floor refused by addEstimate() is left out of `input` too, so the log names floors that
    // became estimates. insert() may still clear those estimates when the timestamp is not finite,
    // and `input` keeps listing them.
    for (const auto& [floorId, prob] : density) {
        if (FloorEvidence::addEstimate(event, floorIdToFloorNumber, floorId, prob.get()))
            input.add(floorId, prob.get());
    }
    // The decided floor is ignored because a smoothed scan carries no position to place the filter
    // with. The event goes in even without estimates, and `prevFloorProbs` is overwritten either
    // way.
    FloorEvidence::insert(floorBufferManager, prevFloorProbs, event);

    const char* const handler = isWifi ? "onRssSmoothWifi" : "onRssSmoothBle";
    // bestFloorId() is -1 when no floor was accepted; a BLE scan then logs its size, a Wi-Fi scan
    // logs nothing.
    if (input.bestFloorId() > 0) {
        debugLog.v("%s %s: (APCount = %d) floorId: %s => %s", kLogTag.c_str(), handler,
                   static_cast<int>(rss.size()), getFloorShortName(input.bestFloorId()).c_str(),
                   input.text().c_str());
    } else if (!isWifi) {
        debugLog.v("%s onRssSmoothBle: floorId: %d => ble_data_vector size: %d", kLogTag.c_str(),
                   input.bestFloorId(), static_cast<int>(rss.size()));
    }
    floorBufferManager.debugLogBufferStatus();
}

// ---- Fingerprint positions.

void FloorDetectorFusion::onRssWifiPositions(std::shared_ptr<const RssPositions> positions) {
    // The empty-map test is a precondition of the task as well: processRssPositions() dereferences
    // the map's first entry without checking.
    if (positions == nullptr || positions->getRssPositionMap().empty()) return;
    queue.enqueueWork(
        kRssWifiPositionsTaskTag, [this, positions] { processRssPositions(*positions, true); },
        SerialExecutionQueue::CRITICAL);
}

void FloorDetectorFusion::onRssBlePositions(std::shared_ptr<const RssPositions> positions) {
    if (positions == nullptr || positions->getRssPositionMap().empty()) return;
    queue.enqueueWork(
        kRssBlePositionsTaskTag, [this, positions] { processRssPositions(*positions, false); },
        SerialExecutionQueue::CRITICAL);
}

// Uses a fingerprint scan twice: first as floor evidence from the per-floor probabilities, then as
// a source of a position on whichever floor the buffers decide. The steps must keep this order,
// since the position is looked up by the decided floor.
void FloorDetectorFusion::processRssPositions(const RssPositions& positions, bool isWifi) {
    const FloorDetectParams* params = FloorEvidence::paramsOf(buildingDataPos);
    if (params == nullptr) return;
    // With cluster probabilities switched off the scan is no evidence: nothing is inserted and no
    // contradiction is counted. Its position on the floor that earlier evidence already decided
    // can still start the filter.
    if (!(isWifi ? params->wifiClusterProbs() : params->bleClusterProbs())) {
        const int32_t decided = floorBufferManager.getMostLikelyLocStateId();
        if (decided >= 1) initializeFromRssPositions(positions, decided, isWifi);
        return;
    }

    const HashMap<int32_t, RssFloorPosition>& floors = positions.getRssPositionMap();
    const auto first = floors.begin();
    // One time stands for the whole scan, that of the map's first entry, or 0.0 when that entry
    // has no position. The placement further down uses the chosen floor's own timestamp instead.
    const double timestamp = first->second != nullptr && first->second->rssPosition != nullptr
                                 ? first->second->rssPosition->getTimestamp()
                                 : 0.0;
    FloorUpdateEvent event(isWifi ? WIFI_RSS_POSITIONS : BLE_RSS_POSITIONS, timestamp);
    FloorEvidence::InputFloors input(minFloorProb);
    for (const auto& [floorId, floor] : floors) {
        if (floor == nullptr) continue;
        // A floor needs a probability here but not a position: an entry whose rssPosition is null
        // still counts as evidence and is turned away later, in initializeFromRssPositions().
        const double prob = floor->floorProb.get();
        if (FloorEvidence::addEstimate(event, floorIdToFloorNumber, floorId, prob)) input.add(floorId, prob);
    }

    const char* const handler = isWifi ? "onRssWifiPositions" : "onRssBlePositions";
    if (input.bestFloorId() < 1) {
        debugLog.v("%s %s: floorId: %d", kLogTag.c_str(), handler, input.bestFloorId());
    } else {
        debugLog.v("%s %s: floorId: %s => %s", kLogTag.c_str(), handler,
                   getFloorShortName(input.bestFloorId()).c_str(), input.text().c_str());
    }
    // Logged before the insert, so this status shows the buffers without the present scan; the
    // other handlers log it afterwards.
    floorBufferManager.debugLogBufferStatus();
    const int32_t inserted = FloorEvidence::insert(floorBufferManager, prevFloorProbs, event);
    // giveUpContradictedFloor() may swap the inserted result for another floor, so everything
    // below must use `decided` and not `inserted`. It also has to run before `replacement` is
    // worked out, because it can set replacementPending_ during this very scan.
    const int32_t decided = giveUpContradictedFloor(inserted, event);
    // A pending re-placement waits for a scan that favours the filter's floor, so that the cloud goes
    // where that floor's fingerprints match rather than to the best of a poor match.
    const bool replacement =
        replacementPending_ && isWifi && decided == curFloorId && input.bestFloorId() == decided;
    // The position offered is the one on the decided floor, not on the scan's best floor. If the
    // scan gives floor 3 a probability of 0.6 and floor 2 one of 0.3 while the buffers decide 2,
    // the fingerprint on floor 2 is offered.
    initializeFromRssPositions(positions, decided, isWifi, replacement);
}

// Returns the floor to place the filter on after a scan has been inserted: the decided one while
// the buffers are locked, while no run of contradictions is complete, or without a valid
// barometer; otherwise the floor that the contradicting scans name, after moving the buffers to
// it.
int32_t FloorDetectorFusion::giveUpContradictedFloor(int32_t decided, const FloorUpdateEvent& event) {
    // A locked floor has been stable long enough to outlast a run of contradicting scans: the lock's own
    // ratio decides whether it goes.
    if (floorBufferManager.getBufferState() == DetectorBufferState::LOCKED) {
        // Clearing here keeps contradictions gathered before the lock from being added to those
        // that come after it ends.
        contradictingScans.clear();
        return decided;
    }
    // Wi-Fi and BLE scans feed the same run, as both come through processRssPositions(). `event`
    // is the object insert() worked on, so a scan without a finite time arrives here with no
    // estimates. A result below 1 means there is no floor to switch to.
    const int32_t named = contradictingScans.observe(decided, event.estimates);
    if (named < 1) return decided;
    // Without a valid barometer the buffers are left alone and just the flag is raised.
    // processRssPositions() turns it into a `replacement` request once a Wi-Fi scan's best floor,
    // the decided floor and curFloorId agree.
    if (!FloorBufferStateUnlocked::isBarometerValid()) {
        replacementPending_ = true;
        debugLog.v("%s floor %s kept without a barometer: %d fingerprint scans in a row contradict it and name "
                   "%s; the filter is to be re-placed on it",
                   kLogTag.c_str(), getFloorShortName(decided).c_str(), ContradictingScans::kScansToGiveUp,
                   getFloorShortName(named).c_str());
        return decided;
    }
    // The named floor enters the new state with the fused probability it has now, or 0 if the
    // buffers hold none for it. With {2: 0.7, 3: 0.3} and floor 3 named, updateLocState() receives
    // floor 3 and 0.3.
    const LocStateProbMap probs = floorBufferManager.getProbMap();
    const auto found = probs.find(named);
    floorBufferManager.updateLocState(named, found == probs.end() ? Prob(0.0) : found->second,
                                      event.timestamp);
    debugLog.v("%s floor %s given up: %d fingerprint scans in a row contradict it and name %s",
               kLogTag.c_str(), getFloorShortName(decided).c_str(), ContradictingScans::kScansToGiveUp,
               getFloorShortName(named).c_str());
    // Returning the named floor lets the caller offer this same scan's position on it, without
    // waiting for the next scan.
    return named;
}

void FloorDetectorFusion::initializeFromRssPositions(const RssPositions& positions, int32_t floorId,
                                                     bool isWifi, bool replacement) {
    // These switches gate the placement alone; by now the scan may already have served as floor
    // evidence.
    if (!(isWifi ? AlgorithmParams::runWifiRss() : AlgorithmParams::runBleRss())) return;
    // `floorId` comes from the buffers, so it can be -1 or a floor this scan does not list.
    // Without an entry, or with one that has no finite position, nothing is offered.
    const std::shared_ptr<RssFloorPosition> floor = positions.getRssPositionMap().get(floorId);
    if (floor == nullptr || floor->rssPosition == nullptr ||
        !FloorEvidence::isFinitePosition(*floor->rssPosition)) {
        return;
    }
    initializeIfNecessary(floorId, isWifi ? WIFI_RSS_POSITIONS : BLE_RSS_POSITIONS, floor->rssPosition,
                          floor->rssPosition->getTimestamp(), std::nullopt, replacement);
}

// ---- The connected access point.

void FloorDetectorFusion::onWifiConnectivityUpdate(std::shared_ptr<const ConnectedAccessPointInfo> info) {
    // A disconnected state is not evidence against a floor; it is dropped and earlier evidence
    // stays as it is.
    if (info == nullptr || !info->isConnected()) return;
    queue.enqueueWork(
        kWifiConnectivityTaskTag, [this, info] { processWifiConnectivity(*info); },
        SerialExecutionQueue::CRITICAL);
}

void FloorDetectorFusion::processWifiConnectivity(const ConnectedAccessPointInfo& info) {
    const FloorDetectParams* params = FloorEvidence::paramsOf(buildingDataPos);
    // An access point of another building says nothing about the floors of this one. The
    // comparison is made in the task, so it uses the building that is current when the task runs,
    // not when the update arrived.
    if (params == nullptr || info.AccessPointInfo::getBuildingId() != bId || !params->wifiConnectivity())
        return;

    const double timestamp = info.WifiConnectivityState::getTimestamp();
    FloorUpdateEvent event(WIFI_CONNECTIVITY, timestamp);
    FloorEvidence::InputFloors input(minFloorProb);
    for (const auto& [floorId, covar] : info.getFloorCovarMap()) {
        if (covar == nullptr) continue;
        const double prob = covar->getFloorProbability();
        if (FloorEvidence::addEstimate(event, floorIdToFloorNumber, floorId, prob)) input.add(floorId, prob);
    }
    const int32_t decided = FloorEvidence::insert(floorBufferManager, prevFloorProbs, event);
    // The decision fuses earlier evidence as well, so it may fall on a floor this access point has
    // no entry for. The lookup therefore follows the insert and its result may be null.
    std::shared_ptr<AccessPointCovar> placement = info.getFloorAccessPointCovar(decided);
    floorBufferManager.debugLogBufferStatus();
    if (input.bestFloorId() < 1) {
        debugLog.v("%s onWifiConnectivityUpdate: floorId: %d", kLogTag.c_str(), input.bestFloorId());
    } else {
        debugLog.v("%s onWifiConnectivityUpdate: floorId: %s => %s", kLogTag.c_str(),
                   getFloorShortName(input.bestFloorId()).c_str(), input.text().c_str());
    }
    // A position that is not finite becomes null, yet the gate is still called with the decided
    // floor. This differs from the fingerprint and beacon handlers, which return when they have no
    // usable position.
    if (placement != nullptr && !FloorEvidence::isFinitePosition(*placement)) placement = nullptr;
    initializeIfNecessary(decided, WIFI_CONNECTIVITY, placement, timestamp, std::nullopt);
}

// ---- Beacon proximity.

void FloorDetectorFusion::onBeaconProximity(std::shared_ptr<const BeaconPosition> position) {
    if (position == nullptr || position->getClusterHits().empty()) return;
    queue.enqueueWork(
        kBeaconProximityTaskTag, [this, position] { processBeaconProximity(*position); },
        SerialExecutionQueue::CRITICAL);
}

// Turns beacon hit counts into floor probabilities by dividing a floor's hits by the sum over all
// floors. Hits of 6 on floor 1 and 2 on floor 2 give a total of 8 and the estimates 0.75 and 0.25.
void FloorDetectorFusion::processBeaconProximity(const BeaconPosition& position) {
    const FloorDetectParams* params = FloorEvidence::paramsOf(buildingDataPos);
    if (params == nullptr || !params->beaconProximity()) return;

    // A floor's hits are the count of its first (strongest) cluster; a count that is not positive is no
    // hit, so that the shares stay probabilities.
    const auto firstHits = [](const BeaconPosition::ClusterHits& hits) {
        return hits.empty() ? 0 : std::max(hits.front().second, 0);
    };
    float total = 0.0f;
    // Floors without a position count towards the total although they get no estimate below. With
    // 6, 2 and 2 hits and no position for the third floor, the estimates are 0.6 and 0.2, and the
    // remaining 0.2 goes to no floor.
    for (const auto& [floorId, hits] : position.getClusterHits())
        total += static_cast<float>(firstHits(hits));
    // Without a positive total the shares would be 0/0, so the input ends here and no event is
    // inserted.
    if (!(total > 0.0f)) return;

    FloorUpdateEvent event(BEACON_PROXIMITY, position.getTimestamp_ms());
    FloorEvidence::InputFloors input(minFloorProb);
    for (const auto& [floorId, hits] : position.getClusterHits()) {
        // A floor with an empty hit list or no position is skipped. One whose count was clamped to
        // 0 gets past this line, but its share of 0 is refused by addEstimate().
        if (hits.empty() || position.getPositionByFloor(floorId) == nullptr) continue;
        const float prob = static_cast<float>(firstHits(hits)) / total;
        if (FloorEvidence::addEstimate(event, floorIdToFloorNumber, floorId, prob)) input.add(floorId, prob);
    }
    const int32_t decided = FloorEvidence::insert(floorBufferManager, prevFloorProbs, event);
    // Earlier evidence can make the decided floor one that these beacons have no position for,
    // hence the null test before the gate.
    const std::shared_ptr<IMercatorTime> floorPosition = position.getPositionByFloor(decided);
    if (input.bestFloorId() < 1) {
        debugLog.v("%s onBeaconProximity: floorId: %d", kLogTag.c_str(), input.bestFloorId());
    } else {
        debugLog.v("%s onBeaconProximity: floorId: %s => %s", kLogTag.c_str(),
                   getFloorShortName(input.bestFloorId()).c_str(), input.text().c_str());
    }
    floorBufferManager.debugLogBufferStatus();
    if (floorPosition == nullptr || !FloorEvidence::isFinitePosition(*floorPosition)) return;
    initializeIfNecessary(decided, BEACON_PROXIMITY, floorPosition, floorPosition->getTimestamp(),
                          std::nullopt);
}

// ---- Peer positions.

void FloorDetectorFusion::onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t value) {
    // Only the switch is tested on the caller's side; a null position is queued too and turned
    // away in the task.
    if (!AlgorithmParams::runBleAdHocListener()) return;
    queue.enqueueWork(
        kBleAdHocLocationTaskTag, [this, position, value] { processBleAdHocLocation(position, value); },
        SerialExecutionQueue::CRITICAL);
}

void FloorDetectorFusion::processBleAdHocLocation(const std::shared_ptr<const IPosition>& position,
                                                  int32_t value) {
    if (buildingDataPos == nullptr || position == nullptr || position->getBuildingId() != bId ||
        position->getFloorId() < 0) {
        return;
    }
    // A peer's position comes over the air from another device: one that is not finite or names a floor
    // this building does not have is refused before it can reach the buffers or the filter.
    const int32_t floorId = position->getFloorId();
    // The time is tested here because insert() would merely drop the estimates of such an event,
    // and the peer's position would still go on to the gate with that timestamp.
    if (floorIdToFloorNumber.find(floorId) == floorIdToFloorNumber.end() ||
        !FloorEvidence::isFinitePosition(*position) || !std::isfinite(position->getTimestamp())) {
        debugLog.d("%s onBleAdHocLocationUpdate: implausible peer position refused (floorId: %d)",
                   kLogTag.c_str(), floorId);
        return;
    }
    // The limit itself counts as close: with a close range of 3, a value of 3 is close and 4 is
    // far. The range changes the event's source, not the probability, which is 1.0 for both.
    const DataSources source =
        static_cast<float>(value) <= bleAdHocCloseRange ? BLE_AD_HOC_CLOSE_RANGE : BLE_AD_HOC_FAR_RANGE;
    const double timestamp = position->getTimestamp();
    FloorUpdateEvent event(source, timestamp);
    // The result can be ignored: the floor was looked up above and 1.0 is the upper end of the
    // accepted range, so the estimate is added.
    FloorEvidence::addEstimate(event, floorIdToFloorNumber, floorId, 1.0);
    const int32_t decided = FloorEvidence::insert(floorBufferManager, prevFloorProbs, event);
    debugLog.v("%s onBleAdHocLocationUpdate: floorId: %s", kLogTag.c_str(),
               getFloorShortName(floorId).c_str());
    floorBufferManager.debugLogBufferStatus();
    initializeIfNecessary(decided, source, position, timestamp, std::nullopt);
}

}  // namespace VelnoraCpp
