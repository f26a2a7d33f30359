#pragma once

// The bridge's enumerations and their conversions from and to the engine's. The numbers of every bridge
// enumeration are fixed: the SDK layer and the host application rely on them. Each conversion is a table
// lookup that never fails or logs; a value outside a table gives the default that the conversion names,
// or 0 where it names none. Engine values are taken and given as their integers. Stateless; callable
// from any thread.

#include <cstdint>
#include <string>

namespace Velnora {

// Map-data level of an entity, node, zone or searchable item; a search tag reports `searchTag`.
enum class VLDataType : int64_t { none = 0, property = 1, building = 2, searchTag = 3, category = 4 };

// Confidence of the phone heading.
enum class VLConfidence : int64_t { unknown = 0, low = 1, medium = 2, high = 3 };

// Why a route request failed; `noFailure` for a successful response and `unknown` for an engine value
// the table does not know. The numbering differs from the engine's.
enum class VLRouteErrorType : int64_t {
    unknown = 0,
    noFailure = 1,
    invalidStartPoint = 2,
    invalidDestination = 3,
    outsideProperty = 4,
    miscellaneous = 5,
    unknownUserPositionWayfinding = 6,
    unknownUserPositionPositioning = 7,
    alertBlockingRoute = 8,
};

// Motion sensors; `unknown` for every other engine sensor type.
enum class EnumSensorType : int64_t {
    accelerometer = 1,
    gyroscope = 2,
    magnetometer = 3,
    barometer = 4,
    gravity = 5,
    unknown = 6,
};

// Operation modes of the engine; 0 for a value the engine does not define.
enum class EnumSdkMode : int64_t {
    unknown = 0,
    positioning = 1,
    calibration = 2,
    kiosk = 3,
    dataCapture = 4,
    simulator = 5,
};

// Start-up failure codes.
enum class EnumSdkError : int64_t { noError = 0, missingCallback = 1, networkError = 2 };

// Start-up status updates. `dataCapturePackageUnavailable` is the SDK's own: the data-capture package
// asked for could not be fetched or unpacked, so the engine starts in positioning mode instead.
enum class EnumSdkUpdate : int64_t {
    noUpdate = 0,
    fetchingPropertyList = 19,
    dataCapturePackageUnavailable = 90
};

// Whether the blue dot may be shown, and if not, why; `unknown` for an engine value the table does not
// know.
enum class EnumValidBlueDotError : int64_t {
    noError = 0,
    alwaysDisabled = 10,
    missingInertialSensors = 20,
    missingBarometer = 30,
    unreliableData = 40,
    unknown = 400,
};

// Kind of a map package.
enum class VLPackageType : int64_t { unknown = 0, mapTile = 1, mapStyle = 2 };

// Download state of a map package, value for value the tile store's own.
enum class VLPackageStatus : int64_t { unknown = 0, inProgress = 1, failed = 2, downloaded = 3 };

class VLEnumConverter {
  public:
    VLEnumConverter() = delete;

    // Engine map-data type 0, 1, 2 to the same `VLDataType`.
    static VLDataType convertFromMapDataType(int32_t type);
    static VLConfidence convertFromConfidence(int32_t confidence);
    // Engine positioning mode to the bridge's validation mode: 6, 10, 20, 30 and 40 keep their numbers;
    // every other mode gives 40.
    static int64_t convertFromValidationType(int32_t mode);
    // Default `VLRouteErrorType::unknown`.
    static VLRouteErrorType convertFromRouteErrorType(int32_t error);
    // Default `EnumSensorType::unknown`.
    static EnumSensorType convertFromSensorType(int32_t type);
    // "ACCELEROMETER", "GYROSCOPE", "MAGNETOMETER", "BAROMETER" or "GRAVITY"; the empty text otherwise.
    static std::string convertFromSensorTypeToString(int32_t type);
    static EnumSdkMode convertFromSdkMode(int32_t mode);
    // Engine start-up errors 0, 11 and 20 to 0, 1 and 2.
    static EnumSdkError convertFromErrorType(int32_t error);
    static EnumSdkUpdate convertFromUpdateType(int32_t update);
    // Location-trigger type: engine 0, 100, 200, ..., 600 and bridge 0, 1, 2, ..., 6.
    static int64_t convertFromCppLocationCriteriaTriggerType(int32_t type);
    static int32_t convertToCppLocationCriteriaTriggerType(int64_t type);
    // Trigger direction: engine 0, 100, 200 and bridge 0, 1, 2.
    static int64_t convertFromCppLocationCriteriaTriggerDirection(int32_t direction);
    static int32_t convertToCppLocationCriteriaTriggerDirection(int64_t direction);
    // Default `EnumValidBlueDotError::unknown`.
    static EnumValidBlueDotError convertFromValidBlueDotErrorType(int32_t error);
    static VLPackageType convertFromPackageType(int32_t type);
    static VLPackageStatus convertFromPackageStatus(int32_t status);
    static int32_t convertToCppPackageType(VLPackageType type);
    static int32_t convertToCppPackageStatus(VLPackageStatus status);
};

}  // namespace Velnora
