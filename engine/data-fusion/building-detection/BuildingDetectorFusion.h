#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ThrottleMode.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-fusion/building-detection/BuildingBufferManager.h"
#include "engine/data-fusion/building-detection/BuildingDetector.h"
#include "engine/data-fusion/building-detection/PropertyBuildingWeights.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-processing/beacon-proximity/OnBeaconProximityListener.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/data-processing/wireless-rss/IRssSmoothBleListener.h"
#include "engine/data-processing/wireless-rss/IRssSmoothWifiListener.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocLocationListener.h"
#include "engine/data-sources/signals/gps-cellular/ICoreLocationEstimateIOSListener.h"
#include "engine/data-sources/signals/wifi-connectivity/IRawWifiConnectivity.h"
#include "engine/data-sources/signals/wireless-rss/IThrottleStatusListener.h"
#include "engine/map-data/models/building/BuildingDataUtils.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Prob.h"
#include "engine/utils/math/SigmoidParams.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class BuildingParams;
class IMercator;
class IMercatorTime;
class MapPolygon;
class PropertyInfo;

// The engine's building detector: it decides whether the user is outside every property, on a property
// outside its buildings, or inside one building, and which. It listens to processed platform fixes, the
// connected access point, smoothed Wi-Fi and BLE lists, peer positions, the platform's indoor estimate and
// the engine's fused position; each signal becomes weights per nearby property and building, the weights
// become one evidence event for the building buffers, and the buffers' decision is reported as a location
// status (with an initialisation location when the building changes within a property). The first report
// always comes from a satellite fix.
//
// Threads: construction and destruction run on the owner's thread; the handlers are called on the
// producers' threads, copy their input into a task on the detector's queue and return. Every decision,
// buffer update and report (status and nearby changes) runs on that queue. The destructor must not run
// on that queue.
class BuildingDetectorFusion : public BuildingDetector,
                               public OnGpsCellularEventListener,
                               public IRawWifiConnectivity,
                               public IRssSmoothWifiListener,
                               public IThrottleStatusListener,
                               public IRssSmoothBleListener,
                               public OnBeaconProximityListener,
                               public BleAdHocLocationListener,
                               public PositioningListener,
                               public ICoreLocationEstimateIOSListener,
                               public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "BuildingDetectorFusion:";

    // Registers with each bundle that is set and not being destroyed: with the intake for the connected
    // access point, throttle status and the platform's indoor estimate; with the processing bundle for
    // processed fixes, smoothed Wi-Fi and BLE lists, beacon positions and peer positions; with the fusion
    // bundle for the fused position. Then, when Current::property_id and Current::building_id are both
    // negative and a status listener is set, reports to it, on this thread, a status with those ids,
    // state UNDETERMINED and probability 0.
    BuildingDetectorFusion(IDataSourceListeners* dataSourceListeners,
                           IDataProcessingListeners* dataProcessingListeners,
                           IDataFusionListeners* dataFusionListeners,
                           ILocationStatusChangeListener* locationStatusListener,
                           INearbyPropertiesBuildingsListener* nearbyPropertiesBuildingsListener);
    // Stops the queue, dropping its waiting tasks (and waiting for a running one), then unregisters from
    // the same bundles under the same tests. Must not run on the detector's own queue.
    ~BuildingDetectorFusion() override;

    // A new detector built with the five pointers: the building-detector loader that the engine wiring
    // installs for the indoor/outdoor processing manager.
    static std::unique_ptr<BuildingDetector> create(IDataSourceListeners* dataSourceListeners,
                                                    IDataProcessingListeners* dataProcessingListeners,
                                                    IDataFusionListeners* dataFusionListeners,
                                                    ILocationStatusChangeListener* locationStatusListener,
                                                    INearbyPropertiesBuildingsListener* nearbyListener);

    SerialExecutionQueue* getExecutor() override { return &executor_; }
    std::string getLogTag() const override { return kLogTag; }
    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

    // The signal handlers. Each copies its input into a task on the queue and returns at once; beacon
    // proximity and throttle status change nothing. A fused position counts only once a first status has
    // been reported and `ownPositionDelay_` has passed since construction. A satellite fix or fused
    // position without a finite point, accuracy and time is ignored.
    void onProcessedGpsCellularEvent(const GpsPosition& position) override;
    void onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state) override;
    void onRssSmoothWifi(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    void onThrottleStatusUpdate(ThrottleMode mode) override;
    void onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) override;
    void onBeaconProximity(std::shared_ptr<const BeaconPosition> position) override;
    void onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t attenuation) override;
    void onPositionChange(std::shared_ptr<const IPosition> position) override;
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) override;

    // Feeds one source's weights (one entry per property) to the building buffers as one event of
    // normalised probabilities and reports the outcome. Empty weights count only from GPS, as "no
    // property near" at probability 1; weights that sum to 0 (or are not finite), and a time that is not
    // finite, change nothing. On the queue.
    void update(DataSources source, const std::vector<PropertyBuildingWeights>& weights, double timestamp,
                std::shared_ptr<const LocationStatus::InitLoc> initLoc);
    // Reports (`propertyId`, `buildingId`) with `prob` to the status listener, with the computed
    // initialisation location or else `initLoc`, and makes it the current zone. Nothing before the first
    // report unless `source` is GPS. On the queue.
    void initializeIfNecessary(int32_t propertyId, int32_t buildingId, Prob prob, DataSources source,
                               double timestamp, std::shared_ptr<const LocationStatus::InitLoc> initLoc);
    // Whether the source may make the first report: only GPS.
    static bool isDataSourceValidInit(DataSources source);

    // The building buffers, for reading on the queue (tests drain it first).
    const BuildingBufferManager& getBuildingBufferManager() const { return buildingBufferManager_; }

    // ==== building-weights: weights from satellite fixes (BuildingDetectorFusionGps.cpp)

    // The map's zones around the user, as a map from building id (-1 for outside) to the floors reached.
    using TransitionZoneMap = std::unordered_map<int32_t, std::vector<int32_t>>;

    // Rebuilds `nearbyTransitionZones_` from the entrances around Current::user_position (within 20 m
    // inside a building, within the fix's accuracy clipped to [20, 25] m outside), unlocking the building
    // buffers when entrances are near. Keeps the previous zones when there is no user position or the
    // fix is not finite. Runs on the queue.
    void checkAndProcessNearbyBuildingEntrances(const IMercatorTime& fix);
    // Adds `zones` to `nearbyTransitionZones_` (an outside key starts with floor -1), then makes sure the
    // current building is a key. Runs on the queue.
    void getEntrancesConnectedZones(const BuildingDataUtils::ZoneSet& zones);
    // One entry per nearby property that the fix may be on (or that an aggressive lock holds), in the
    // order of `nearbyPropertyBuildings_`; only the fix's property when the fix lies inside a building.
    // Empty when nothing is near or the fix or its accuracy is not finite. Runs on the queue.
    std::vector<PropertyBuildingWeights> getWeightsByGps(const IMercatorTime& fix);
    // 1 inside the property, e^(-d / accuracy) within the accuracy of its boundary (d in metres), else 0;
    // 0 without property data in memory.
    float getPropertyWeightByGps_wrtPropertyBoundary(int32_t propertyId, const IMercatorTime& fix) const;
    // The building's floor outlines of the floors that the nearby entrances reach, or its whole outline
    // when no nearby zone names it; outlines without an area or with non-finite corners are left
    // out.
    std::vector<std::shared_ptr<MapPolygon>> getFloorBoundaries(int32_t buildingId) const;
    // The outside weight of a fix that overlaps no building outline, from the far weight, the current
    // building's weight and the largest building weight, by where the user comes from.
    float getPropertyWeightByGps_NoBuildingOverlap(int32_t curBuildingId, float farWeight,
                                                   float curBuildingWeight, float maxWeight,
                                                   const std::vector<BuildingWeight>& weights) const;
    float getPropertyWeightByGps_NoBuildingOverlap_ComingFromOutside(float farWeight, float maxWeight) const;
    float getPropertyWeightByGps_NoBuildingOverlap_ComingFromBuilding(
        int32_t curBuildingId, float curBuildingWeight, float farWeight, float maxWeight,
        const std::vector<BuildingWeight>& weights) const;
    // The outside weight of a fix that overlaps a building outline (within its accuracy).
    float getPropertyWeightByGps_BuildingOverlap(int32_t curBuildingId, float curBuildingWeight,
                                                 float insideWeight, float farWeight, float maxWeight,
                                                 const std::vector<BuildingWeight>& weights) const;
    float getPropertyWeightByGps_BuildingOverlap_ComingFromOutside(float insideWeight, float farWeight,
                                                                   float maxWeight) const;
    float getPropertyWeightByGps_BuildingOverlap_ComingFromBuilding(
        int32_t curBuildingId, float insideWeight, float curBuildingWeight, float farWeight, float maxWeight,
        const std::vector<BuildingWeight>& weights) const;
    // Forces `weights` onto one building when one of `lockBuildings` locks aggressively: for a property
    // of at most one building when `point` is within the lock distance (or its loose boundary); for
    // several buildings when the user's building locks, keeping only the buildings the nearby entrances
    // (`transitionZones`) reach. `sourceName` labels the log lines.
    void checkAndApplyAggressivelyLockToBuilding(PropertyBuildingWeights& weights,
                                                 const PropertyInfo& property,
                                                 const std::vector<int32_t>& lockBuildings,
                                                 const IMercator& point, const std::string& sourceName,
                                                 const TransitionZoneMap& transitionZones) const;

    // ==== end building-weights: gps

    // ==== building-weights: weights from radio, peers and platform fixes (BuildingDetectorFusionSignals.cpp)

    // Each returns one entry per nearby property, in the order of `nearbyPropertyBuildings_`, and runs
    // on the queue. Null scan entries and readings whose mean RSS is not finite are skipped.

    // Smoothed Wi-Fi scan: per building Q / (S + 1/n) over the sigmoid weights of its known access
    // points, measured against how strong the building's scans were while the user was in it
    // (`wifiWeightInBuilding`); outside weight 1 - the best building's, but no more than the best
    // building's when the scan hears at least kMinKnownWifiToStay of its access points. One aggressively
    // locking building with evidence takes the property alone.
    std::vector<PropertyBuildingWeights> getWeightsByWifi(const std::vector<std::shared_ptr<RssData>>& scan);
    // The Wi-Fi weight of `buildingId` for a scan of strength `strength` (Q / (S + 1/n)) that heard
    // `knownHeard` of its access points. Of scans that hear at least kMinKnownWifiToStay of them, those
    // made while the building is the reported one are remembered (the last kInsideStrengthScans); once
    // kMinInsideStrengthScans are, a scan's weight is its strength over their median (at least
    // kMinInsideStrength), at most 1: a scan as strong as the building's usual ones says "in it", however
    // weakly the building's access points send. Other scans weigh their strength.
    float wifiWeightInBuilding(int32_t buildingId, float strength, int32_t knownHeard);
    // Smoothed BLE scan: as the Wi-Fi rule over the buildings' beacons, with the fixed BLE sigmoid and no
    // lock.
    std::vector<PropertyBuildingWeights> getWeightsByBle(const std::vector<std::shared_ptr<RssData>>& scan);
    // The connected access point: 0.6 (or its sigmoid weight on device type 1) for each building that
    // knows it; empty when not connected or when no nearby building knows the access point.
    std::vector<PropertyBuildingWeights> getWeightsByWifiConnect(const WifiConnectivityState& state);
    // Sets the Wi-Fi sigmoid to the building's custom-fusion bounds, or to the fixed defaults (-90 to -50
    // dBm) when the building has no custom-fusion block; nothing without building parameters.
    void recalculateSigmoidParamsWifi(int32_t buildingId);
    // A peer's position: 1.0 (close range) or 0.8 (far range) for the peer's building, 0 for the others.
    std::vector<PropertyBuildingWeights> getWeightsByBleAdHoc(const IPosition& peerPosition, bool closeRange);
    // Beacon proximity gives no building evidence: always empty.
    std::vector<PropertyBuildingWeights> getWeightsByBeaconProximity(const BeaconPosition& position);
    // The platform's indoor fix: its building at 1.0, or its property's outside at 1.0 (subject to the
    // aggressive lock of a one-building property). Empty when no nearby building runs the platform
    // source, or the fix is not finite.
    std::vector<PropertyBuildingWeights> getWeightByImdfPosition(const IPosition& fix);

    // ==== end building-weights: signals

    // ==== building-weights: initialisation location on a building change (BuildingDetectorFusionInitLoc.cpp)

    // Where positioning restarts when the reported zone changes from (curPropertyId_, curBuildingId_) to
    // (`propertyId`, `buildingId`) within one property: Current::user_position when it already lies in
    // the building entered (or outside the building left), else the nearest suitable entrance (accuracy
    // 10 m). Null for a change of property, no change of building, no user position or missing map
    // data. Read only the map data in memory, except the next building's display data, which the
    // building-to-building rule downloads when absent (blocking the queue). Run on the queue.
    std::shared_ptr<const LocationStatus::InitLoc> checkForInitLoc(int32_t propertyId, int32_t buildingId,
                                                                   DataSources source) const;
    std::shared_ptr<const LocationStatus::InitLoc> checkForBuildingToBuildingInitLoc(
        int32_t propertyId, int32_t buildingId, DataSources source,
        const std::optional<Position>& userPosition) const;
    std::shared_ptr<const LocationStatus::InitLoc> checkForBuildingOutsideInitLoc(
        int32_t propertyId, int32_t buildingId, DataSources source,
        const std::optional<Position>& userPosition) const;

    // ==== end building-weights: initloc

  private:
    // ==== building-weights: private members and fields

    // The building parameters of a nearby building's detection data; null when either is missing.
    std::shared_ptr<BuildingParams> getBuildingParams(int32_t buildingId) const;
    // Whether the outline can be weighed: at least three corners, all finite, enclosing an area.
    static bool isUsableOutline(const std::shared_ptr<MapPolygon>& polygon);

    // ==== end building-weights: private

    // Whether the bundle is set and not being destroyed.
    static bool isLive(const IBeingDestroyed* bundle);
    void registerWithBundles();
    void unRegisterFromBundles();

    // Queues `task` on `executor_` as `name`, at the priority the queue never drops for length.
    void post(const char* name, std::function<void()> task);
    // The own-position rule (task "043"): a position in the current zone moves only `curFloorId_`; one
    // in another zone becomes evidence from INDOOR_TO_OUTDOOR, OUTDOOR_TO_INDOOR or BUILDING_TO_BUILDING,
    // unless it is no later than the decision that made the current zone (see `zoneChangeTime_`).
    void processOwnPosition(const IPosition& position);

    // Fields. The atomics (`beingDestroyed_`, `creationTime_`, `initialized_`) are also read by the
    // handlers on the producers' threads; every other field is used only on `executor_`.
    SerialExecutionQueue executor_{kLogTag};
    std::atomic<bool> beingDestroyed_{false};
    // Unix milliseconds at the end of construction.
    std::atomic<double> creationTime_{0.0};
    // Own positions are ignored until this long (ms) after `creationTime_`.
    const float ownPositionDelay_ = 15000.0F;
    // Set once a first status has been reported; written on `executor_`.
    std::atomic<bool> initialized_{false};
    // An unchanged zone is reported again only when an update's time exceeds `lastReportTime_` by more
    // than `reportInterval_` ms. Nothing stores the report time, so every update reports: the status
    // listener hears the current probability with every piece of evidence.
    double lastReportTime_ = 0.0;
    const float reportInterval_ = 1000.0F;
    const bool bufferDetailedDebug_ = false;
    BuildingBufferManager buildingBufferManager_;
    // RSS bounds (dBm) of the BLE and Wi-Fi sigmoid weights; the Wi-Fi pair follows the building weighed.
    float bleMaxRss_ = -80.0F;
    float bleMinRss_ = -110.0F;
    float wifiMaxRss_ = -50.0F;
    float wifiMinRss_ = -90.0F;
    // Accuracy (m) from which a satellite fix counts as coarse.
    float gpsLargeSigma_ = 20.0F;
    SigmoidParams wifiSigmoidParams_;
    SigmoidParams bleSigmoidParams_;
    // The last reported property and building, and the floor of the last own position in that zone.
    int32_t curPropertyId_ = -1;
    int32_t curBuildingId_ = -1;
    int32_t curFloorId_ = -1;
    // The time of the evidence that last changed the reported zone. A position of the previous zone
    // stamped no later than that was made before the change, by the controller the change replaces (the
    // outdoor dot of the very fix that decided a building, say): it tells nothing of the user's leaving
    // the new zone, and counted so it would hold the decision against itself for a whole window.
    double zoneChangeTime_ = -std::numeric_limits<double>::infinity();
    // Satellite fixes in a row that found no property near enough to weigh. A fix with no property near
    // decides "outside every property" at once, bypassing the buffers; for a user on a property that
    // takes this many fixes in a row, so that one stray fix (an indoor fix tens of metres off, well past
    // its stated accuracy) does not end positioning inside.
    static constexpr int kFixesToLeaveProperty = 3;
    int fixesWithoutProperty_ = 0;
    // A scan hearing this many of a building's own access points (as many as fingerprint positioning
    // needs) keeps the user in it as far as Wi-Fi goes, and is measured against the building's usual scans.
    static constexpr int32_t kMinKnownWifiToStay = 3;
    // How many of a building's scans made inside it are remembered, and how many are needed before scans
    // are measured against them.
    static constexpr size_t kInsideStrengthScans = 21;
    static constexpr size_t kMinInsideStrengthScans = 5;
    // The least typical strength a building's scans are measured against.
    static constexpr float kMinInsideStrength = 0.05F;
    // Per building, the strengths (Q / (S + 1/n)) of the last scans made while it was the reported one.
    std::unordered_map<int32_t, std::deque<float>> wifiStrengthInside_;
    // Building id (outside as -1) to the floors that the entrances near the user reach; rebuilt with every
    // satellite fix.
    std::unordered_map<int32_t, std::vector<int32_t>> nearbyTransitionZones_;
};

}  // namespace VelnoraCpp
