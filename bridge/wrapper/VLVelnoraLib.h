#pragma once

// The host bridge: the one object through which the SDK layer drives the engine. A process-wide shared
// instance holds the engine holder (the facade and one adapter per engine callback interface); set-up
// wires the adapters into the facade and starts the engine in one mode. Every operation runs on its
// caller's thread and calls the facade synchronously, except navigation start and stop, which run in
// order on the bridge's one serial queue; the bridge has no lock.
//
// Its operations, in groups: creation, set-up, start and stop, the application's background and
// foreground, the mode and version queries and the sensor availability; the intake of motion samples,
// fixes, Wi-Fi and beacon scans, the connected access point and peer advertisements; then map data,
// routing, assisted positioning with geometry, alerts and geofences, and calibration with analytics.
// The operations the SDK's orchestrator calls are virtual, so that a test can put a subclass in the
// shared instance's place (setSharedInstanceForTesting) to record the calls and script the answers.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bridge/calc/VLLatLng.h"
#include "bridge/calc/VLMercator.h"
#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/EntityZoneDistance.h"
#include "bridge/data/Searchable.h"
#include "bridge/data/VLAnalyticsBundle.h"
#include "bridge/data/VLAnalyticsSessionInfo.h"
#include "bridge/data/VLBleDataBridge.h"
#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLGPSLoc.h"
#include "bridge/data/VLParsedDataResponse.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLPropertyInfo.h"
#include "bridge/data/VLRouteDistanceTime.h"
#include "bridge/data/VLRouteOptions.h"
#include "bridge/data/VLRouteRequest.h"
#include "bridge/data/VLWifiDataBridge.h"
#include "bridge/data/VLZone.h"
#include "bridge/data/VelnoraWaypoint.h"
#include "bridge/support/VLData.h"
#include "bridge/triggers/CppGeofenceTriggerBuilder.h"
#include "bridge/wrapper/VLVelnoraLibCppProperties.h"
#include "engine/calibration/events/GroundTruthEvent.h"
#include "engine/dev-tools/TestingModuleCallback.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/CLLocation.h"
#include "platform/DispatchQueue.h"
#include "platform/PlatformError.h"

namespace Velnora {

class VLVelnoraLib : public std::enable_shared_from_this<VLVelnoraLib> {
  public:
    // The operation modes set-up takes.
    static constexpr int64_t kModePositioning = 1;
    static constexpr int64_t kModeCalibration = 2;
    static constexpr int64_t kModeDataCapture = 4;
    static constexpr int64_t kModeLocationSimulator = 5;
    // The platform whose conventions the intake below speaks, declared to the engine at set-up (its
    // device type, which also selects the engine's settings for that platform's radios and sensors).
    // The host states it under kPlatformInfoKey in its information dictionary: "Android" or "iOS";
    // without the key (or with another text) the platform is iOS.
    enum class Platform : int32_t { android = 1, ios = 2 };
    static constexpr char kPlatformInfoKey[] = "VLPlatform";
    // The platform the information dictionary states now.
    static Platform statedPlatform();

    // The shared instance, made on the first call (once per process, thread-safe): the testing bridge
    // when the settings switch debugTestModuleEnable is on at that moment, else a plain bridge.
    static std::shared_ptr<VLVelnoraLib> sharedInstance();
    // Drops the shared instance (tests only; no other thread may use it meanwhile).
    static void resetSharedInstanceForTesting();
    // Makes `instance` the shared instance (tests only: a test's subclass that records the calls made on
    // the bridge and scripts their answers); null drops it as resetSharedInstanceForTesting does.
    static void setSharedInstanceForTesting(std::shared_ptr<VLVelnoraLib> instance);

    // Makes the engine holder (the facade and every adapter); nothing is registered or started.
    VLVelnoraLib();
    // Leaves the notification centre, then releases the holder and the ground-truth events.
    virtual ~VLVelnoraLib();

    VLVelnoraLib(const VLVelnoraLib&) = delete;
    VLVelnoraLib& operator=(const VLVelnoraLib&) = delete;

    // Sets the engine up and starts it in `operationMode`: 2 calibration, 4 data capture (with
    // `dataCaptureID` and `dataCaptureByteArray`), 5 location simulator (with `mercatorZoneUserPath`
    // and `simulatorspeedModifier`), anything else positioning. `languageType` is accepted and not
    // used. The outcome arrives later through the initialisation adapter. A repeated set-up repeats the
    // engine's set-up but registers for the application's lifecycle only once.
    virtual void
    setup_operationMode_dataCaptureID_DataCaptureByteArray_mercatorZoneUserPath_SimulatorspeedModifier(
        int64_t languageType, int64_t operationMode, int32_t dataCaptureID,
        const VLData& dataCaptureByteArray,
        const std::optional<std::vector<std::shared_ptr<VLMercatorZone>>>& mercatorZoneUserPath,
        float simulatorspeedModifier);
    // The engine's private folder "<Library>/cppFiles/", created when missing; "" when it cannot be.
    std::string createTheCppFolder();
    virtual void startLocationServices();
    void stopLocationServices();
    // The application went to the background, or came back.
    void pause();
    void resume();
    // The engine's current mode, as the bridge numbers it.
    virtual int64_t getSdkMode();
    // The information-dictionary key under which the host application configures its client key.
    static constexpr char kLicenceIdInfoKey[] = "VLLicenceId";
    // The client key the host application configured for the SDK, which every request body carries:
    // the text under kLicenceIdInfoKey in the main bundle's information dictionary; nothing when none
    // (or an empty one) is configured. It is read at each call, never built in, and never written to a
    // log line.
    virtual std::optional<std::string> getLicenceId();
    // The engine's version text.
    std::string getClibVersion();
    // Tells the engine which motion sensors the device lacks.
    void setSensorsAvailability();
    // The names of the motion sensors the device lacks, in the capture's order.
    std::vector<std::string> getMissingSensors();

    // One motion sample of engine sensor type `type`, stamped with the current time, in the conventions
    // of the stated platform (statedPlatform):
    // - iOS: acceleration and gravity in g with the platform's sign (the engine turns them into m/s²
    //   with the opposite sign), pressure in kPa, the accuracy -1 (unreliable), 0 (low), 1 (medium) or
    //   2 (high);
    // - Android: acceleration and gravity in m/s², pressure in hPa, the accuracy 0 (unreliable), 1 (low),
    //   2 (medium) or 3 (high).
    // Both: angular rate in rad/s, magnetic field in µT, the axes of the device. An empty sample is
    // dropped.
    void addSensorData_values_accuracy(int32_t type, const std::vector<double>& values, int32_t accuracy);
    // One Wi-Fi scan; an empty scan is dropped.
    void addWifiData(const std::vector<VLWifiDataBridge>& scan);
    // One satellite fix, with its floor level when it has one.
    void addGpsCellularData(const VLGPSLoc& fix);
    // One beacon scan (UUIDs in lower case); an empty scan is dropped.
    void addBleData(const std::vector<VLBleDataBridge>& scan);
    // The connected access point changed (its BSSID normalised to two-digit groups).
    void onWifiConnectivityStateChange_bssid_ssid(bool connected, const std::optional<std::string>& bssid,
                                                  const std::optional<std::string>& ssid);
    // One peer advertisement; nothing is forwarded without a payload.
    void onBleAdHocDataReady_txPower_rxPower_data(const std::string& sender, int64_t txPower, int64_t rxPower,
                                                  const VLData& data);
    virtual void enableBackgroundIndicator(bool flag);
    void resumeBleIfNeeded();
    // The latest platform fix, or nothing before the first.
    virtual std::shared_ptr<VLGPSLoc> getGpsLocation();
    // The positioning adapter's transformed copy of the latest position handed up
    // (VLPositionCopyTransform); null before the first.
    virtual std::shared_ptr<VLPosition> getEncryptedPosition();

    // Map data: loading, parsing, listing and unloading.
    //
    // Identifiers handed to the engine are narrowed to 32 bits. After a load the content layer
    // (BridgeCMSManagerMapData) refreshes the matching content and a core notification is posted
    // (BridgeVLCoreNotificationManager); either is skipped while not installed.

    // A new, empty map whatever `data` holds: property descriptions are not parsed from bytes here.
    std::unordered_map<int32_t, VLData> deserializePropertyInfosResponseSync(const VLData& data);
    // Takes the engine's property descriptions (loading the list when none is held). For each property
    // with a logo image identifier the stored logo is dropped and fetched again; a property without one
    // is logged at level 2. Then posts "image.fetched" once. False, posting nothing, when the engine has
    // no description.
    bool deserializePropertyInfosSync();
    // One view per property description of the engine (loading the list when none is held), in the
    // list's unspecified order; empty when there is none.
    std::vector<std::shared_ptr<VLPropertyInfo>> getPropertyInfos();
    // The serialised property-data response message parsed; null when the bytes do not parse.
    std::shared_ptr<VLParsedPropertyDataResponse> deserializePropertyDataResponseSync(const VLData& data);
    // Whether the property's data is in memory now: held, read from the store or downloaded (this may
    // block for the download). When it is, the property's content is refreshed and
    // "property.data.deserialized" posted.
    bool deserializePropertyDataSync(int64_t propertyId);
    // The serialised building-data response message parsed; null when the bytes do not parse.
    std::shared_ptr<VLParsedBuildingDataResponse> deserializeBuildingDataResponseSync(const VLData& data);
    // As deserializePropertyDataSync, for the building's display data: its content is refreshed (with
    // the property the data names) and "building.data.deserialized" posted.
    bool deserializeBuildingDataSync(int64_t buildingId);
    // The file-storage identifier in a stored map-style file message (property or building); "" when the
    // bytes are neither. Bytes that are not UTF-8 are replaced as VLBasicTypeConverter does.
    std::string getCartoCSSFilerId(const VLData& data);
    // Drop the property's, or the building's, data from the engine's memory.
    void unloadPropertyData(int64_t propertyId);
    void unloadBuildingData(int64_t buildingId);
    // The properties whose data the engine holds in memory.
    std::unordered_set<int32_t> getCachedPropertyIds();
    // The property, building and floor (-1 when not found) of the first held property that contains the
    // point; null when none does.
    virtual std::shared_ptr<VLZone> findPropertyAndBuilding(const VLMercator& point);

    // Routing, navigation and distance-and-time estimates.
    //
    // Route answers and navigation events come back later through the holder's two routing adapters,
    // which are handed to the facade's routing manager per call. Estimates are computed at once on the
    // caller's thread, each on a routing manager of its own that lives only for that call, so they never
    // touch the facade's manager (its caches, stored route or navigation). An estimate gives nothing when
    // the engine cannot make one: no user position for the one-target forms, places in different
    // properties, no path, or a target without a location.

    // Asks the facade's routing manager for a route; the answer arrives through the route-request adapter.
    virtual void requestRoute(const VLRouteRequest& request);
    // Switches navigation on along the delivered route, through the route-status adapter. Returns at once;
    // the engine is asked on the navigation queue.
    virtual void startNavigation();
    // Switches navigation off. Returns at once; the engine is asked on the navigation queue.
    virtual void stopNavigation();
    // The serial queue navigation starts and stops run on: one at a time, in the order they were asked
    // for, so a quick start and stop never reach the engine the other way round. (The routing manager
    // itself still ignores a stop that comes before its own queue has switched navigation on.)
    static DispatchQueue& navigationQueue();
    // From the user's position to the nearest location of a searchable item (a search entity's entity
    // zones, another item's locations).
    virtual std::shared_ptr<VLRouteDistanceTime> requestDistanceTimeEstimate_routeOptions(
        const Searchable& waypoint, const VLRouteOptions& routeOptions);
    // From the user's position to the nearest of the waypoint's locations.
    std::shared_ptr<VLRouteDistanceTime> requestDistanceTimeEstimate_routeOptions(
        const VelnoraWaypoint& waypoint, const VLRouteOptions& routeOptions);
    // From the user's position to the entity.
    virtual std::shared_ptr<VLRouteDistanceTime> requestDistanceTimeEstimateToEntityZone_routeOptions(
        const VLEntityZone& entityZone, const VLRouteOptions& routeOptions);
    // From the user's position to the point (its z included).
    virtual std::shared_ptr<VLRouteDistanceTime> requestDistanceTimeEstimateToMercatorZone_routeOptions(
        const VLMercatorZone& mercatorZone, const VLRouteOptions& routeOptions);
    // Between the locations of two entities (each its map-data location with z 0); nothing when either
    // entity's location is not in the held map data.
    virtual std::shared_ptr<VLRouteDistanceTime> requestDistanceTimeEstimate_destination_routeOptions(
        const VLEntityZone& start, const VLEntityZone& destination, const VLRouteOptions& routeOptions);
    // Between two points; their z is not used.
    virtual std::shared_ptr<VLRouteDistanceTime>
    requestDistanceTimeEstimateBetweenMercatorZones_destination_routeOptions(
        const VLMercatorZone& start, const VLMercatorZone& destination, const VLRouteOptions& routeOptions);
    // Whether the engine draws the blue dot on the active route; without a facade nothing happens and the
    // query answers false.
    virtual void enableSnapBlueDotToRoute(bool flag);
    virtual bool isSnapBlueDotToRouteEnabled();
    // The engine's blue-dot validity as the bridge numbers it (EnumValidBlueDotError); 0 without a facade.
    int64_t getValidBlueDotErrorType();

    // Assisted positioning, geometry, alerts and geofence triggers.

    // The user's own pick of their current location (engine input type 10, "User"), or a pick made with
    // the camera (20, "AR"): the zone's ids and its x and y reach the engine with z 0 (the zone's z is
    // not used). Ids are narrowed to 32 bits. The engine drops answers while it has no intake to feed.
    virtual void onSelectedCurrentLocation(const VLMercatorZone& zone);
    virtual void onSelectedCurrentLocationByAR(const VLMercatorZone& zone);
    // The floor the user picked.
    virtual void setSelectedFloorEvent(int64_t floorId);
    // The nearby entity the user picked.
    virtual void setSelectedNearbyEntity_buildingId_floorId_entity(int64_t propertyId, int64_t buildingId,
                                                                   int64_t floorId, int64_t entityId);
    // The answer to a zone-change question: the zone (ids only) is the confirmed zone, or, when
    // `expired`, the zone of a question that timed out unanswered; the other stays empty.
    virtual void setZoneChangeConfirmation_expired(const VLZone& zone, bool expired);
    // Entity ids of the engine's nearby-entity list for the building, in the list's order; empty when
    // the engine has no user position or no list.
    virtual std::vector<int32_t> getSelectNearbyEntityList(int32_t buildingId);
    // The same list as entity zones with their distances (real metres).
    virtual std::vector<std::shared_ptr<EntityZoneDistance>> getSelectNearbyEntityZoneDistances(
        int32_t buildingId);

    // The map distance between the x and y of two points (z not used); never negative.
    virtual double getDistance_pos2(const VLMercator& pos1, const VLMercator& pos2);
    // The engine's distance between two geographic points.
    virtual double getDistance_loc2(const VLLatLng& loc1, const VLLatLng& loc2);
    // Whether the point's x and y lie inside the polygon whose corners are given in order (null
    // corners are skipped).
    bool isPoint_inPolygon(const VLMercator& point, const std::vector<std::shared_ptr<VLMercator>>& polygon);
    // The engine's distance from the point's x and y to that polygon.
    double getDistanceFromPoint_toPolygon(const VLMercator& point,
                                          const std::vector<std::shared_ptr<VLMercator>>& polygon);
    // The engine's current Unix time, milliseconds.
    double getTimestampMs();

    // Alerts as the engine's alert manager reads them; nothing happens while the engine has none.
    virtual void addAlert(const std::string& alertJson);
    virtual void deleteAlert_alertId(int32_t propertyId, const std::string& alertId);
    virtual void deleteAlerts(int32_t propertyId);
    // Converts the description, builds the trigger and answers whether the engine took it. A
    // description whose property id does not fit 32 bits, or whose criterion converts to no engine
    // criterion, is refused (false, logged) without calling the engine; one without a criterion is
    // handed on as it is.
    virtual bool addGeofenceTrigger_geofenceTriggerBuilder(int32_t propertyId,
                                                           const CppGeofenceTriggerBuilder& builder);
    // All descriptions in one engine call, in order (an empty list is handed on too); refused as a whole
    // when any of them would be refused on its own, or is null.
    virtual bool addGeofenceTriggers_geofenceTriggerBuilders(
        int32_t propertyId, const std::vector<std::shared_ptr<CppGeofenceTriggerBuilder>>& builders);
    // Whether the engine removed that geofence, or the property's geofences.
    virtual bool removeGeofenceTrigger_geofenceId(int32_t propertyId, const std::string& geofenceId);
    virtual bool removeAllGeofenceTriggers(int32_t propertyId);

    // Calibration sessions, analytics and screen events.

    // The calibration operations below do nothing (startCalibration answers false) when the engine was
    // not started in calibration mode.
    //
    // Starts motion capture, Wi-Fi connectivity listening and, for each building of the zone's property
    // whose cached positioning data has beacon information, beacon ranging of its best UUIDs (each such
    // building replaces the list); then starts the engine's data-capture session for the property (its
    // id narrowed to 32 bits) and answers whether it started.
    bool startCalibration(const VLZone& zone);
    // Stops motion capture, Wi-Fi connectivity listening and beacon ranging, then the engine's recording.
    void stopCalibration();
    // The engine hands the recording to the calibration adapter for upload (it waits for the engine).
    void processData();
    // The surveyor's marks: kept as engine ground-truth events in `groundTruthEvents` (replacing the
    // earlier ones) and passed to the engine's recording as ground-truth JSON.
    void setGroundTruth(const std::vector<std::shared_ptr<VLPosition>>& positions);
    // A free-text note of the recording.
    void addDescription(const std::string& description);
    // Drops the engine's running calibration recording (the engine queues it); nothing happens when the
    // engine was not started in calibration mode.
    void clearCalibrationMode();
    // Hands a copy of the bytes, when given, to the positioning-analytics adapter, which ignores them:
    // no lasting effect.
    void setAnalyticsConfiguration(const VLData& configuration);
    // Tells the engine the session's facts: the device's maker (PlatformDevice) and model, the host
    // application's name and version (an absent text as the empty one), the main screen's size in whole
    // points with density 0, then the cellular providers (setServiceProviders).
    virtual void setAnalyticsSessionInfo(const VLAnalyticsSessionInfo& info);
    // Tells the engine the carrier names of the device's cellular providers that name one, in the
    // platform's order; an empty list on a device without cellular service.
    void setServiceProviders();
    // Tells the engine the user's login e-mail.
    void setAnalyticsLoginEmail(const std::string& email);
    // Pass the platform location service's reports on, unchanged, to the SDK layer
    // (BridgeVelnoraCoreSyncApiLocationReports); nobody hears them while it has installed nothing.
    void reportLocations(const std::vector<CLLocation>& locations);
    void reportError(const PlatformError& error);
    // The screen `screenName` is now shown; the engine's mobile analytics records it without content.
    void updateScreen(const std::string& screenName);
    // The screen `screenName` is now shown with the bundle's content (an absent bundle: no content).
    void updateScreen_bundleContent(const std::string& screenName,
                                    const std::shared_ptr<VLAnalyticsBundle>& bundle);
    // The user searched `searchString` in the search bar `searchBarId` and picked `selectedString`; the
    // bundle holds the content involved.
    void addSearchEvent_searchString_selectedString_bundle(const std::string& searchBarId,
                                                           const std::string& searchString,
                                                           const std::string& selectedString,
                                                           const std::shared_ptr<VLAnalyticsBundle>& bundle);
    // The user interacted with the campaign `feedUID`; both kinds reach the engine unchanged (values
    // beyond 32 bits as the range's end, which the engine records as an unknown kind).
    void addMarketingAnalyticsEvent_feedUID_interactionType(int64_t eventType, const std::string& feedUID,
                                                            int64_t interactionType);
    // The user acted on the map item `waypoint` (absent: no item); the action kind as above.
    void addMapAnalyticsEvent_waypoint(int64_t actionType, const std::shared_ptr<Searchable>& waypoint);

    // "a:b:cc:1:22:333" -> "0a:0b:cc:01:22": groups of one character get a leading "0", groups of two
    // stay, groups of any other length are dropped.
    static std::string normaliseBssid(const std::string& bssid);

    // The engine holder, read and replaced atomically.
    std::shared_ptr<VLVelnoraLibCppProperties> shared() const { return shared_.load(); }

    // A testing-module callback for the engine; nothing fills it.
    VelnoraCpp::TestingModuleCallback* testing = nullptr;
    // The ground truth of a calibration session.
    std::vector<std::shared_ptr<VelnoraCpp::GroundTruthEvent>> groundTruthEvents;

  private:
    AtomicSharedPtr<VLVelnoraLibCppProperties> shared_;
    // What `shared_` holds, for the motion intake's per-sample calls (no lock, no reference count): set
    // with it in the constructor and cleared first in the destructor, so it is valid while this object
    // lives.
    std::atomic<VLVelnoraLibCppProperties*> properties_{nullptr};
    std::atomic<bool> observingLifecycle_{false};
};

}  // namespace Velnora
