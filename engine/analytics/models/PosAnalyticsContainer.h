#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/RelativeHeightChangeSource.h"
#include "engine/proto/AnalyticsProto.pb.h"

namespace VelnoraCpp {

class AlgorithmInitializationEvent;
class BeaconPosition;
class BleData;
class ByteArray;
class CurrentLocationEvent;
class EntityZone;
class GpsPosition;
class IPosition;
class LocationStatus;
class SelectNearbyEntityList;
class Step;
class WifiConnectivityState;
class WifiData;
class ZoneChangeConfirmationRequest;
class ZoneChangeConfirmationResponse;

// The positioning-analytics package under construction: one AnalyticsProto::PosAnalyticsPackage made of a
// header (session, time, version, property and building with the versions of their cached map data) and
// one list of records per kind of engine event, each in arrival order. The add operations build one record
// and append it, then log "... Size now %d." with the package's encoded size; the size is computed only
// when that log level is printed, so that an add costs the same however large the package has grown. A
// null argument adds nothing and logs nothing; a null entry inside a scan or a map is skipped.
//
// No lock: its owner, the positioning-analytics manager, calls it from one thread at a time.
class PosAnalyticsContainer {
  public:
    static constexpr char kLogTag[] = "PosAnalyticsContainer:";

    // An empty package.
    PosAnalyticsContainer() = default;
    virtual ~PosAnalyticsContainer() = default;

    // Header identifiers. An id above 0 also writes the version of its cached data (the property's data,
    // the building's positioning data), -1 when the cache has none; for 0 or less the version keeps its
    // value. Each logs "AnalyticsContainer: property_id updated to %d" (or building_id).
    void setPropertyId(int32_t propertyId);
    void setBuildingId(int32_t buildingId);
    int32_t getPropertyId() const;
    int32_t getBuildingId() const;

    // The package's encoded size in bytes.
    int32_t getSize() const;

    // Writes the session id, the time (Unix ms) and the engine version into the header, encodes the whole
    // package into a new byte array, empties it and seeds the next package with the engine's current
    // property and building. Logs the size before and after.
    std::shared_ptr<ByteArray> serializeAndClear();

    // A location-status record at `time` (Unix ms): property, building, state (-1 for a value outside
    // -1..2) and building probability.
    void onLocationStatusChange(double time, std::shared_ptr<const LocationStatus> status);
    // A foreground (true) or background (false) record at `time`.
    void onForegroundEvent(double time);
    void onBackgroundEvent(double time);
    // A fused-position record: zone, point, variances and covariance, timestamp.
    void onPositionChange(std::shared_ptr<const IPosition> position);
    // The same position record for a BLE peer position (the int is not recorded) and for the platform's
    // indoor estimate.
    void onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t value);
    void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position);

    // A filter (re)initialisation: the zone and the time of the event.
    void onAlgorithmInitialization(const AlgorithmInitializationEvent& event);
    void onAlgorithmReset(const AlgorithmInitializationEvent& event);

    // The connected access point, with the state's own time.
    void onRawWifiConnectivity(std::shared_ptr<const WifiConnectivityState> state);
    // One scan record at `time` (Unix ms), one entry per access point or beacon, in list order.
    void onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scans, double time);
    void onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scans, double time);
    // A platform fix: time, accuracy and point in `raw`, the floor only when the fix has one.
    void onProcessedGpsCellularEvent(const GpsPosition& position);
    // A step: its plain fields, and its magnetic data, headings and attitude when it has them.
    void onRealTimeStep(std::shared_ptr<const Step> step);

    // A floor change with one detail per candidate floor; its start; its end.
    void onPossibleFloorChangeOccurred(const FloorChange& change);
    void onPossibleFloorChangeStarted(double time, FloorChange::Direction direction);
    void onPossibleFloorChangeEnded(double time);
    // Beacon cluster hits and positions by floor.
    void onBeaconProximity(std::shared_ptr<const BeaconPosition> beacon);
    // A relative height change: barometer (100) and accelerometer (200) lists; any other source adds
    // nothing (the size line is still logged).
    void onRelativeHeightChange(RelativeHeightChangeSource source, float relativeHeight, double time);

    // The assisted-positioning dialogue, each at `time`: one record holding one sub-message.
    void onZoneChangeConfirmation(double time,
                                  std::shared_ptr<const ZoneChangeConfirmationResponse> response);
    void onAssistedFloorSelectionEvent(double time, int32_t floorId);
    void onSelectedNearbyEntity(double time, std::shared_ptr<const EntityZone> entityZone);
    void onSelectedCurrentLocation(double time, std::shared_ptr<const CurrentLocationEvent> event);
    void onRequestZoneChangeConfirmation(double time,
                                         std::shared_ptr<const ZoneChangeConfirmationRequest> request);
    void onRequestSelectNearbyEntityList(double time, std::shared_ptr<const SelectNearbyEntityList> list);

    // The record conversions: a location state outside -1..2 becomes -1, a floor-change direction other
    // than -1 and 1 becomes 0, a floor-change type outside 1..4 becomes 0.
    static AnalyticsProto::LocationState locationStateType(int32_t state);
    static AnalyticsProto::DirectionEnum floor_changeDirection(int32_t direction);
    static AnalyticsProto::TypeEnum floor_changeType(int32_t type);

  private:
    void addForegroundBackgroundEvent(double time, bool isForeground);
    static void updateAlgorithmInitializationEvent(const AlgorithmInitializationEvent& event,
                                                   AnalyticsProto::AlgorithmInitializationEvent* record);
    // Logs `format` (one %s for the tag, one %d for the size) at debug or verbose level, computing the
    // size only when the line is printed.
    void logSize(bool verbose, const char* format) const;

    AnalyticsProto::PosAnalyticsPackage package_;
};

}  // namespace VelnoraCpp
