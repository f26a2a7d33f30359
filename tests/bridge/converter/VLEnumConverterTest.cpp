/*
 * Pins the number tables between engine integers and bridge enums, first upwards and then back
 * down, plus the sensor names. The tests are table-driven: converters with different return types
 * are wrapped into one function signature, and a shared loop runs their rows. The numbers on the
 * two sides often differ, and the fallback for an unknown value depends on the converter, so each
 * table carries rows that fall outside the known values.
 */
#include "bridge/converter/VLEnumConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace Velnora {
namespace {

// The extremes of the 32-bit range serve as far-out unknown inputs: the validation table uses the
// minimum and the start-up status table the maximum.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// One conversion from engine integers, read as the bridge integer it gives.
struct Conversion {
    // Goes into the trace together with the engine value, since the rows of the tables share one
    // expectation line.
    const char* name;
    // Widened to 64 bits so that converters returning an enum and those returning a plain integer
    // fit the same field.
    std::function<int64_t(int32_t)> convert;
    // Engine value and bridge value, in table order; the last rows are values outside the table.
    std::vector<std::pair<int32_t, int64_t>> rows;
};

// Deduces the enum type from the function pointer and casts the result to its number. Converters
// that already return an integer, such as the validation and trigger ones, are stored without it.
template <typename E>
std::function<int64_t(int32_t)> asInt(E (*convert)(int32_t)) {
    return [convert](int32_t value) { return static_cast<int64_t>(convert(value)); };
}

TEST(VLEnumConverterTest, EveryEngineValueGivesItsTableValueAndOthersTheDefault) {
    // The fallback isn't zero everywhere: validation gives 40, sensor type gives 6 and blue-dot
    // validity gives 400, the last even for 15, which lies between two known values. Route errors
    // are renumbered rather than copied: engine 1 becomes 4, 4 becomes 8, 7 becomes 6 and 8
    // becomes 7, while 6 sits in a gap and gives 0. Changing a row means changing what bridge
    // callers receive.
    const Conversion conversions[] = {
        {"map data type",
         asInt(&VLEnumConverter::convertFromMapDataType),
         {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}}},
        {"confidence",
         asInt(&VLEnumConverter::convertFromConfidence),
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}}},
        {"validation",
         &VLEnumConverter::convertFromValidationType,
         {{6, 6}, {10, 10}, {20, 20}, {30, 30}, {40, 40}, {0, 40}, {4, 40}, {kMin, 40}}},
        {"route error",
         asInt(&VLEnumConverter::convertFromRouteErrorType),
         {{0, 1}, {1, 4}, {2, 2}, {3, 3}, {4, 8}, {5, 5}, {7, 6}, {8, 7}, {6, 0}, {9, 0}, {-1, 0}}},
        {"sensor type",
         asInt(&VLEnumConverter::convertFromSensorType),
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {1001, 6}, {1005, 6}, {0, 6}}},
        {"sdk mode",
         asInt(&VLEnumConverter::convertFromSdkMode),
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {0, 0}, {6, 0}}},
        {"start-up error",
         asInt(&VLEnumConverter::convertFromErrorType),
         {{0, 0}, {11, 1}, {20, 2}, {1, 0}, {99, 0}}},
        {"start-up status",
         asInt(&VLEnumConverter::convertFromUpdateType),
         {{0, 0}, {19, 19}, {1, 0}, {kMax, 0}}},
        {"trigger type",
         &VLEnumConverter::convertFromCppLocationCriteriaTriggerType,
         {{0, 0}, {100, 1}, {200, 2}, {300, 3}, {400, 4}, {500, 5}, {600, 6}, {1, 0}, {700, 0}}},
        {"trigger direction",
         &VLEnumConverter::convertFromCppLocationCriteriaTriggerDirection,
         {{0, 0}, {100, 1}, {200, 2}, {1, 0}, {300, 0}}},
        {"blue-dot validity",
         asInt(&VLEnumConverter::convertFromValidBlueDotErrorType),
         {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}, {15, 400}, {400, 400}, {-10, 400}}},
        {"package type", asInt(&VLEnumConverter::convertFromPackageType), {{0, 0}, {1, 1}, {2, 2}, {3, 0}}},
        {"package status",
         asInt(&VLEnumConverter::convertFromPackageStatus),
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}}},
    };
    // A failed row doesn't stop the loop, because EXPECT_EQ carries on, so one run reports the
    // mismatches of the tables together.
    for (const Conversion& conversion : conversions) {
        for (const auto& [engine, bridge] : conversion.rows) {
            SCOPED_TRACE(std::string(conversion.name) + " " + std::to_string(engine));
            EXPECT_EQ(conversion.convert(engine), bridge);
        }
    }
}

TEST(VLEnumConverterTest, BridgeValuesConvertBackToTheEngineAndOthersToZero) {
    // Engine trigger codes step by hundreds, bridge codes by one, so bridge 3 goes down as 300. An
    // engine code passed by mistake is not recognised: 100 as a trigger type and 200 as a
    // direction both give 0.
    const struct {
        const char* name;
        std::function<int32_t(int64_t)> convert;
        std::vector<std::pair<int64_t, int32_t>> rows;
    } conversions[] = {
        {"trigger type",
         &VLEnumConverter::convertToCppLocationCriteriaTriggerType,
         {{0, 0}, {1, 100}, {2, 200}, {3, 300}, {4, 400}, {5, 500}, {6, 600}, {7, 0}, {100, 0}}},
        {"trigger direction",
         &VLEnumConverter::convertToCppLocationCriteriaTriggerDirection,
         {{0, 0}, {1, 100}, {2, 200}, {3, 0}, {200, 0}}},
        {"package type",
         [](int64_t v) { return VLEnumConverter::convertToCppPackageType(static_cast<VLPackageType>(v)); },
         {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}}},
        {"package status",
         [](int64_t v) {
             // The package converters take the enum itself, so the lambda casts the raw number
             // first. That lets the table feed numbers that name no enumerator, such as 3 for the
             // package type or 1 shifted left by 40 for the status.
             return VLEnumConverter::convertToCppPackageStatus(static_cast<VLPackageStatus>(v));
         },
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {int64_t{1} << 40, 0}}},
    };
    for (const auto& conversion : conversions) {
        for (const auto& [bridge, engine] : conversion.rows) {
            SCOPED_TRACE(std::string(conversion.name) + " " + std::to_string(bridge));
            EXPECT_EQ(conversion.convert(bridge), engine);
        }
    }
}

TEST(VLEnumConverterTest, SensorNamesCoverTheFiveMotionSensorsOnly) {
    // Types 1001 and 1005 share the numeric fallback 6 in the sensor type table, yet here they
    // give an empty name, as 0 and 6 do.
    const std::pair<int32_t, const char*> rows[] = {{1, "ACCELEROMETER"},
                                                    {2, "GYROSCOPE"},
                                                    {3, "MAGNETOMETER"},
                                                    {4, "BAROMETER"},
                                                    {5, "GRAVITY"},
                                                    {0, ""},
                                                    {6, ""},
                                                    {1001, ""},
                                                    {1005, ""}};
    for (const auto& [type, name] : rows) {
        SCOPED_TRACE(type);
        EXPECT_EQ(VLEnumConverter::convertFromSensorTypeToString(type), name);
    }
}

}  // namespace
}  // namespace Velnora
