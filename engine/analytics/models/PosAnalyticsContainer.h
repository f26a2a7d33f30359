#pragma once

#include <cstdint>
#include <memory>

#include "engine/proto/AnalyticsProto.pb.h"

namespace VelnoraCpp {

class ByteArray;
class IPosition;
class LocationStatus;

// The positioning-analytics package under construction: one AnalyticsProto::PosAnalyticsPackage made of a
// header (session, time, version, property and building with the versions of their cached map data) and
// one list of records per kind of engine event, each in arrival order. The add operations build one record
// and append it, then log the package's encoded size; a null argument adds nothing and logs nothing.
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

  private:
    void addForegroundBackgroundEvent(double time, bool isForeground);

    AnalyticsProto::PosAnalyticsPackage package_;
};

}  // namespace VelnoraCpp
