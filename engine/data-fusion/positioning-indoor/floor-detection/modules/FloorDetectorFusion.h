#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/models/Zone.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/ContradictingScans.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorBufferManager.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorChangeHistory.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/PossibleFloorTransition.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"
#include "engine/data-processing/beacon-proximity/OnBeaconProximityListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IPossibleFloorChangeListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/data-processing/wireless-rss/IRssBlePositionListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothBleListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothWifiListener.h"
#include "engine/data-processing/wireless-rss/IRssWifiPositionListener.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocLocationListener.h"
#include "engine/data-sources/sensors/ISensorSamplingFreqListener.h"
#include "engine/data-sources/signals/gps-cellular/ICoreLocationEstimateIOSListener.h"
#include "engine/data-sources/signals/wifi-connectivity/OnWifiConnectivityUpdateListener.h"
#include "engine/utils/math/Prob.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class AlgorithmInitializationEvent;
class BuildingDataPos;
class FloorUpdateEvent;
class Position;
class Transition;

// The floor detector of one building: it decides on which floor the user is from the evidence of every
// source, kept in its floor buffers, and is the single gate (`initializeIfNecessary`) through which the
// particle filter is started or reset on a floor.
//
// Threads: every state change runs as a task on the detector's serial queue; the listener entry points
// copy their input into a task and return.
class FloorDetectorFusion : public FloorDetector,
                            public IRssSmoothWifiListener,
                            public IRssSmoothBleListener,
                            public IRssWifiPositionListener,
                            public IRssBlePositionListener,
                            public IPossibleFloorChangeListener,
                            public OnWifiConnectivityUpdateListener,
                            public OnBeaconProximityListener,
                            public BleAdHocLocationListener,
                            public OnGpsCellularEventListener,
                            public ICoreLocationEstimateIOSListener,
                            public ISensorSamplingFreqListener {
  public:
    static const std::string kLogTag;

    FloorDetectorFusion(int32_t pId, int32_t bId, OnAlgorithmInitializationListener* initListener,
                        OnAlgorithmZoneChecker* zoneChecker, IDataSourceListeners* dataSourceListeners,
                        IDataProcessingListeners* dataProcessingListeners,
                        IAssistedPositioningRequests* assistedRequests);
    ~FloorDetectorFusion() override;

    // ==== floor-gate: construction, the gate, user input, building entrance, barometer mode
    // ==== (FloorDetectorFusion.cpp)

    // The buffers' decision and the floor the filter runs on (`curFloorId`) are separate: `curFloorId`
    // moves only when an initialisation passes the gate. A decided floor is always a floor of the
    // building, or none. Tasks run at priority 0 and are never dropped; the initialisation listener, the
    // assisted-positioning requests and the internal-state recorder are called synchronously on the queue.
    //
    // Construction loads the building's positioning data (it may block while the data is downloaded),
    // builds the floor tables, reads the barometer's sampling frequency, and only then registers with
    // the two bundles that are set and not being destroyed (the intake for the platform's location
    // estimates; the processing bundle for smoothed Wi-Fi and BLE, Wi-Fi and BLE positions, floor
    // changes, connectivity, beacons, peers and processed fixes, in that order). The destructor marks the
    // detector as being destroyed, stops its queue (waiting for a running task and dropping the queued
    // ones), then unregisters in the same order. Must not be destroyed on its own queue.

    bool isBeingDestroyed() const override { return beingDestroyed.load(); }
    std::string getLogTag() const override { return kLogTag; }

    // The controller's inputs: each copies its arguments into a task on the queue ("437", "438").
    void processUserInput(int32_t floorId, bool reliable,
                          std::shared_ptr<const IPointAccuracy> position) override;
    void processBuildingEntrance(int32_t floorId, std::shared_ptr<const IPointAccuracy> position) override;

    // A barometer rate (sensor type 4) is applied on the queue (processZeroBarometerSamplingFrequency);
    // other sensor types are ignored. Any thread; returns at once.
    void onSensorSamplingFreqChange(Common::SensorType type, float hz) override;

    // ==== end floor-gate: gate

    // ==== floor-gate: floor tables and barometric checks (FloorDetectorFusionHeights.cpp)

    // ==== end floor-gate: heights

    // ==== floor-gate: floor changes and transition validation (FloorDetectorFusionChanges.cpp)

    // Dead reckoning's floor-change broadcasts, on its thread. Started and ended only log; occurred copies
    // the change into task "3" and returns.
    void onPossibleFloorChangeStarted(FloorChange::Direction direction) override;
    void onPossibleFloorChangeOccurred(const FloorChange& change) override;
    void onPossibleFloorChangeEnded(FloorChangeValidity validity) override;

    // ==== end floor-gate: changes

    // ==== floor-evidence: smoothed scans, fingerprint positions, connectivity, beacons, peers
    // ==== (FloorDetectorFusionRadio.cpp)

    // A smoothed Wi-Fi (task "4") or BLE (task "8") scan: its maximum-likelihood floor density becomes
    // WIFI_RSS_DATA or BLE_RSS_DATA evidence. An empty scan is ignored; never starts the filter.
    void onRssSmoothWifi(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    void onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    // Fingerprint positions per floor (tasks "655" Wi-Fi, "5441" BLE): evidence with each floor's
    // probability, the unlocked floor given up when scans in a row contradict it and name one other floor
    // (ContradictingScans), then an offer to initialise at the decided floor's position. Ignored without
    // floors.
    void onRssWifiPositions(std::shared_ptr<const RssPositions> positions) override;
    void onRssBlePositions(std::shared_ptr<const RssPositions> positions) override;
    // The connected access point (task "544"): its floor probabilities, and its placement on the decided
    // floor as the initialisation offer. Ignored unless connected.
    void onWifiConnectivityUpdate(std::shared_ptr<const ConnectedAccessPointInfo> info) override;
    // Beacon cluster hits per floor (task "7"): each floor's share of the first hit counts.
    void onBeaconProximity(std::shared_ptr<const BeaconPosition> position) override;
    // A peer device's position (task "232", only while the peer listener runs): its floor with
    // probability 1, close range when `value` is at most `bleAdHocCloseRange`. A position that is not
    // finite or names a floor the building does not have is refused.
    void onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t value) override;

    // ==== end floor-evidence: radio

    // ==== floor-evidence: satellite fixes and platform location (FloorDetectorFusionFixes.cpp)

    // A processed satellite or cellular fix (task "278"): the entrance, boundary, default-floor or
    // nearby-entity path, chosen by the age of the session, the location services and this detector.
    void onProcessedGpsCellularEvent(const GpsPosition& position) override;
    // The platform's indoor estimate with a floor above 0 (an unnamed task): IMDF_WIFI_POSITION evidence;
    // a new floor that the height change in progress confirms is decided at once.
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) override;
    // The three paths of a fix; run inside task "278".
    void processGpsCellularByBuildingEntrances(const IMercatorTime& fix);
    void processGpsCellularByFloorBoundary(const IMercatorTime& fix);
    void processGpsCellularInitDefaultFloor(const IMercatorTime& fix);

    // ==== end floor-evidence: fixes

  private:
    // ==== floor-gate: private members and fields of the gate, heights and changes

    // Everything below runs on `queue` (the constructor's calls before registration excepted), so the
    // fields need no lock; `beingDestroyed` is read from any thread.

    // -- The gate (FloorDetectorFusion.cpp).
    // Starts (or, when the filter service no longer counts as initialised, resets) the particle filter
    // on `floorId` from `position` when that is due; records a floor change that passes the new-floor
    // validation in the history. `time` is the evidence time (Unix ms).
    // With `replacement` (a fingerprint position on the filter's own floor, asked for by
    // giveUpContradictedFloor) a running filter on that floor is reset there too, spaced as other resets.
    void initializeIfNecessary(int32_t floorId, DataSources source,
                               std::shared_ptr<const IPointAccuracy> position, double time,
                               std::optional<HeadingData> heading, bool replacement = false);
    // Whether an initialisation of `source` on `floorId` may go ahead given the height change in progress.
    bool validateNewFloorInitialization(int32_t floorId, DataSources source);
    // Takes the event's floor, source, accuracy and time as the last initialisation, drops a pending
    // re-placement and hands the event to the initialisation listener.
    void notifyFloorChange(const AlgorithmInitializationEvent& event);
    // Zero-barometer mode on for a negative rate (and the floor buffers back to a fresh unlocked state),
    // off otherwise.
    void processZeroBarometerSamplingFrequency(float hz);
    void debugLogFloorChangeOccured() const;
    // Whether `floorId` may be decided: a floor of this building, or any floor while the building's
    // floors are not known.
    bool isFloorOfBuilding(int32_t floorId) const;
    // Whether `bundle` is set and not being destroyed.
    static bool isLive(const IBeingDestroyed* bundle);
    void registerWithBundles();
    void unRegisterFromBundles();

    // -- Floor tables and barometric checks (FloorDetectorFusionHeights.cpp).
    void populateFloorIdToFloorNumberMap();
    void populateFloorHeight();
    // Whether `transition` leads from `fromFloorId` to `toFloorId` (either way when reversible).
    bool doesTransitionMatch(int32_t fromFloorId, int32_t toFloorId, const Transition& transition) const;
    // The height (metres, never negative) walked from `curFloorId` (number `fromFloorNumber`) storey by
    // storey to floor number `toFloorNumber`.
    float GetTransitionHeight(int32_t fromFloorNumber, int32_t toFloorNumber) const;
    // The height change in progress, from the processing bundle; empty without one.
    std::optional<StableHeightChangeEvent> GetCurrentBarometerTransitionStatus() const;
    // Whether the height change in progress is a change from `curFloorId` to `floorId`; when it is,
    // `status` is rewritten to the full floor-to-floor height and its extrapolated end time.
    bool IsValidCurrentBarometerTransition(int32_t floorId, std::optional<StableHeightChangeEvent>& status);

    // -- Floor changes and transition validation (FloorDetectorFusionChanges.cpp).
    // Task "3": replaces the floor evidence by the barometric change and initialises at the transition.
    void processPossibleFloorChangeOccurred(const FloorChange& change);
    // The floor on which `change` started; sets `transitionStartFloorProbs`.
    int32_t getFloorIdAtTransitionStartTime(const FloorChange& change);
    std::optional<PossibleFloorTransition> populatePossibleFloorTransition(
        const FloorChangeDetail& detail, const std::optional<Position>& user, float distance) const;
    void validEndTransition(std::shared_ptr<Transition> t, const FloorChange& change, int32_t startFloorId,
                            int32_t candidateFloorId);
    void getTransitionConfirmation(std::shared_ptr<Zone> prevZone, std::shared_ptr<Zone> curZone) const;
    // A start position at the transition that matches the height change `status` towards `floorId`; null
    // when there is none. Called by the platform-location handler.
    std::shared_ptr<Position> GetInitPosNearTransition(const std::optional<StableHeightChangeEvent>& status,
                                                       int32_t floorId, double time);
    void debugLogFloorChange(const FloorChange& change, int32_t fromFloorId, int32_t toFloorId) const;
    // Shows `text` as a toast when barometer toasts are on, then writes it at verbose level.
    static void toastBarometerText(const std::string& text);

    // Tests reach the queue-only members through this peer, on the queue.
    friend class FloorDetectorFusionTestPeer;

    // Declared first so that it is destroyed last; stopped at the start of the destructor.
    SerialExecutionQueue queue;
    std::atomic<bool> beingDestroyed{false};
    double buildingInitTime = 0.0;
    DataSources lastInitSource = NONE;
    std::shared_ptr<const IPointAccuracy> lastInitAccuracy;
    double lastInitTime = 0.0;
    float initWindowMillis = 5000.0f;
    std::shared_ptr<BuildingDataPos> buildingDataPos;
    bool bufferDetailedDebug = false;
    float locStateChangeRatio = 1.5f;
    FloorBufferManager floorBufferManager;
    int32_t curFloorId = -1;
    // Set when, without a barometer, fingerprint scans in a row contradicted the decided floor and it was
    // kept: the next Wi-Fi scan that favours the filter's floor re-places the filter there.
    bool replacementPending_ = false;
    bool nearbyEntityListRequested = false;
    std::unordered_map<int32_t, int32_t> floorIdToFloorNumber;
    std::unordered_map<int32_t, int32_t> floorNumberToFloorId;
    std::unordered_map<int32_t, float> floorHeightUp;
    std::unordered_map<int32_t, float> floorHeightDown;
    float defaultFloorHeight = 0.0f;
    float bleAdHocCloseRange = 50.0f;
    float minSessionTimeMillis = 15000.0f;
    float minLocationServicesTimeMillis = 20000.0f;
    float floorBoundaryWindowMillis = 15000.0f;
    float defaultFloorDelayMillis = 35000.0f;
    float entranceDistanceTh = 20.0f;
    float defaultFloorMinAccuracy = 20.0f;
    float minFloorProb = 0.03f;
    // The fingerprint scans in a row that contradict the decided floor; a floor is contradicted below
    // `minFloorProb`, the share below which an input's floor is not worth naming.
    ContradictingScans contradictingScans{minFloorProb};
    uint64_t historySize = 5;
    FloorChangeHistory floorChangeHistory;
    std::unordered_map<int32_t, Prob> prevFloorProbs;
    int32_t transitionStartFloorId = -1;
    std::unordered_map<int32_t, Prob> transitionStartFloorProbs;
    float transitionPosAccuracy = 7.5f;
    bool barometerDirectionMatches = false;
    float barometerHeightRatio = 0.0f;
    // Whether the last barometric check measured the height change (reached the comparison of heights),
    // so that the direction and ratio above describe the change in progress rather than an earlier one.
    bool barometerMeasured_ = false;

    // ==== end floor-gate: private

    // ==== floor-evidence: private members and fields of radio and fixes

    // The smoothed-scan task of either radio type.
    void processRssSmooth(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp, bool isWifi);
    // The fingerprint-position task of either radio type, and its initialiser.
    void processRssPositions(const RssPositions& positions, bool isWifi);
    void initializeFromRssPositions(const RssPositions& positions, int32_t floorId, bool isWifi,
                                    bool replacement = false);
    // After a fingerprint scan's evidence (`event`) went into the buffers, which decided `decided`: while
    // the buffers are unlocked, a floor that several fingerprint scans in a row contradict, all naming the
    // same other floor, is given up for that floor. Without a valid barometer nothing would confirm that
    // change, and the buffers decide the floor by a lasting lead (FloorBufferStateUnlocked): the floor is
    // kept and the filter is re-placed on it instead (`replacementPending_`). Returns the decided floor
    // afterwards.
    int32_t giveUpContradictedFloor(int32_t decided, const FloorUpdateEvent& event);
    void processWifiConnectivity(const ConnectedAccessPointInfo& info);
    void processBeaconProximity(const BeaconPosition& position);
    void processBleAdHocLocation(const std::shared_ptr<const IPosition>& position, int32_t value);
    void processGpsCellular(const GpsPosition& position);
    void processCoreLocationEstimate(const std::shared_ptr<const IPosition>& position);

    // The handlers' thresholds and `nearbyEntityListRequested` are among the detector's fields above.

    // ==== end floor-evidence: private
};

}  // namespace VelnoraCpp
