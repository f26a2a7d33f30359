/*
 * Translates enumeration numbers between the engine and the bridge. Enumerations numbered
 * differently on the two sides use tables of pairs, searched by the left value on the way up and
 * by the right value on the way down. Those that share their numbers use a plain list that works
 * as a filter, letting listed numbers through and replacing the rest with a default. The tables
 * are compile-time constants, so calls share nothing that can change.
 */
#include "bridge/converter/VLEnumConverter.h"

#include <array>
#include <utility>

namespace Velnora {

namespace {

// The engine's number stands on the left and the bridge's on the right. N must equal the number of
// rows written: too small does not compile, and too large silently adds {0, 0} pairs that look
// like real rows.
template <typename From, typename To, size_t N>
using Table = std::array<std::pair<From, To>, N>;

// The right-hand value of the row whose left value is `value`, or `otherwise`.
template <typename From, typename To, size_t N>
To lookUp(const Table<From, To, N>& table, From value, To otherwise) {
    // The first matching row wins, so a left value listed twice would use the earlier row.
    for (const auto& [from, to] : table)
        if (from == value) return to;
    return otherwise;
}

// The left-hand value of the row whose right value is `value`, or `otherwise`.
template <typename From, typename To, size_t N>
From lookUpReverse(const Table<From, To, N>& table, To value, From otherwise) {
    for (const auto& [from, to] : table)
        if (to == value) return from;
    return otherwise;
}

// Values that keep their number: `value` when it is listed, else `otherwise`.
template <typename To, size_t N>
To keepListed(const std::array<int64_t, N>& listed, int64_t value, To otherwise) {
    // The comparison is made on the 64-bit number before the cast, so `To` receives either a
    // listed number or the default.
    for (const int64_t number : listed)
        if (number == value) return static_cast<To>(value);
    return otherwise;
}

// Engine 4 becomes 8 and engine 7 becomes 6. Engine 6 has no row and so ends as 0, `unknown`,
// whereas engine 0 is the successful case and becomes 1.
constexpr Table<int32_t, int64_t, 8> kRouteErrors{
    {{0, 1}, {1, 4}, {2, 2}, {3, 3}, {4, 8}, {5, 5}, {7, 6}, {8, 7}}};
constexpr Table<int32_t, int64_t, 3> kSdkErrors{{{0, 0}, {11, 1}, {20, 2}}};
// Read in both directions, as is the direction table below, so the right-hand values must stay as
// unique as the left-hand ones for a round trip such as 300 to 3 to 300.
constexpr Table<int32_t, int64_t, 7> kTriggerTypes{
    {{0, 0}, {100, 1}, {200, 2}, {300, 3}, {400, 4}, {500, 5}, {600, 6}}};
constexpr Table<int32_t, int64_t, 3> kTriggerDirections{{{0, 0}, {100, 1}, {200, 2}}};

// `searchTag` (3) and `category` (4) are bridge values that are not accepted from the engine: a 3
// coming in gives `none`.
constexpr std::array<int64_t, 3> kMapDataTypes{0, 1, 2};
constexpr std::array<int64_t, 4> kConfidences{0, 1, 2, 3};
constexpr std::array<int64_t, 5> kValidationModes{6, 10, 20, 30, 40};
// The bridge's own `unknown` is 6 and is not listed; an engine 6 still arrives there, through the
// default.
constexpr std::array<int64_t, 5> kSensorTypes{1, 2, 3, 4, 5};
constexpr std::array<int64_t, 5> kSdkModes{1, 2, 3, 4, 5};
// 90 is left out because that update is raised by the SDK itself; an engine 90 would give
// `noUpdate`.
constexpr std::array<int64_t, 2> kSdkUpdates{0, 19};
constexpr std::array<int64_t, 5> kBlueDotErrors{0, 10, 20, 30, 40};
constexpr std::array<int64_t, 3> kPackageTypes{0, 1, 2};
constexpr std::array<int64_t, 4> kPackageStatuses{0, 1, 2, 3};

}  // namespace

VLDataType VLEnumConverter::convertFromMapDataType(int32_t type) {
    return keepListed(kMapDataTypes, type, VLDataType::none);
}

VLConfidence VLEnumConverter::convertFromConfidence(int32_t confidence) {
    return keepListed(kConfidences, confidence, VLConfidence::unknown);
}

int64_t VLEnumConverter::convertFromValidationType(int32_t mode) {
    // The type is spelled out because the plain literal 40 would otherwise make `To` an int.
    return keepListed<int64_t>(kValidationModes, mode, 40);
}

VLRouteErrorType VLEnumConverter::convertFromRouteErrorType(int32_t error) {
    // The lookup works on plain int64_t values, so the default has to be an int64_t as well for
    // `To` to be deduced; the cast then turns 0 into `unknown`.
    return static_cast<VLRouteErrorType>(lookUp(kRouteErrors, error, int64_t{0}));
}

EnumSensorType VLEnumConverter::convertFromSensorType(int32_t type) {
    return keepListed(kSensorTypes, type, EnumSensorType::unknown);
}

std::string VLEnumConverter::convertFromSensorTypeToString(int32_t type) {
    // The number is filtered first, so the switch meets nothing but named enumerators. With no
    // default case, a compiler can warn when a new sensor is not handled here.
    switch (convertFromSensorType(type)) {
        case EnumSensorType::accelerometer:
            return "ACCELEROMETER";
        case EnumSensorType::gyroscope:
            return "GYROSCOPE";
        case EnumSensorType::magnetometer:
            return "MAGNETOMETER";
        case EnumSensorType::barometer:
            return "BAROMETER";
        case EnumSensorType::gravity:
            return "GRAVITY";
        case EnumSensorType::unknown:
            break;
    }
    return "";
}

EnumSdkMode VLEnumConverter::convertFromSdkMode(int32_t mode) {
    return keepListed(kSdkModes, mode, EnumSdkMode::unknown);
}

EnumSdkError VLEnumConverter::convertFromErrorType(int32_t error) {
    return static_cast<EnumSdkError>(lookUp(kSdkErrors, error, int64_t{0}));
}

EnumSdkUpdate VLEnumConverter::convertFromUpdateType(int32_t update) {
    return keepListed(kSdkUpdates, update, EnumSdkUpdate::noUpdate);
}

int64_t VLEnumConverter::convertFromCppLocationCriteriaTriggerType(int32_t type) {
    return lookUp(kTriggerTypes, type, int64_t{0});
}

int32_t VLEnumConverter::convertToCppLocationCriteriaTriggerType(int64_t type) {
    // Bridge 4 gives 400; a number without a row, such as 9, gives 0.
    return lookUpReverse(kTriggerTypes, type, int32_t{0});
}

int64_t VLEnumConverter::convertFromCppLocationCriteriaTriggerDirection(int32_t direction) {
    return lookUp(kTriggerDirections, direction, int64_t{0});
}

int32_t VLEnumConverter::convertToCppLocationCriteriaTriggerDirection(int64_t direction) {
    return lookUpReverse(kTriggerDirections, direction, int32_t{0});
}

EnumValidBlueDotError VLEnumConverter::convertFromValidBlueDotErrorType(int32_t error) {
    return keepListed(kBlueDotErrors, error, EnumValidBlueDotError::unknown);
}

VLPackageType VLEnumConverter::convertFromPackageType(int32_t type) {
    return keepListed(kPackageTypes, type, VLPackageType::unknown);
}

VLPackageStatus VLEnumConverter::convertFromPackageStatus(int32_t status) {
    return keepListed(kPackageStatuses, status, VLPackageStatus::unknown);
}

int32_t VLEnumConverter::convertToCppPackageType(VLPackageType type) {
    // An enum class variable can hold a number that has no enumerator, so the value is filtered on
    // the way down too.
    return keepListed<int32_t>(kPackageTypes, static_cast<int64_t>(type), 0);
}

int32_t VLEnumConverter::convertToCppPackageStatus(VLPackageStatus status) {
    return keepListed<int32_t>(kPackageStatuses, static_cast<int64_t>(status), 0);
}

}  // namespace Velnora
