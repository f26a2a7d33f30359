/*
 * Turns a platform's sensor sample into engine units and engine accuracy levels, and maps both
 * back again. Construction does the inbound work once, so the getters only read finished values.
 * The static helpers keep no state, but the mapping back to a platform code reads the global
 * current device, while the inbound one uses the device it is given.
 */
#include "engine/data-sources/sensors/SensorData.h"

#include <utility>

#include "engine/core/Current.h"

namespace VelnoraCpp {

namespace {

// The platform code of an accuracy when no accuracy maps to one.
constexpr int32_t kNoPlatformCode = -10;

}  // namespace

SensorData::SensorData(Common::Device device, Common::SensorType type, double sensorTime_ns,
                       double systemTime_ms, std::vector<float> values, int32_t platformAccuracy)
    : type_(type),
      sensorTime_ns_(sensorTime_ns),
      systemTime_ms_(systemTime_ms),
      values_(std::move(values)),
      accuracy_(setAccuracy(device, platformAccuracy)) {
    // Runs after values_ has taken over the vector, so the conversion changes the sample's own
    // storage. Smoothed types pass through convert unchanged, so means computed from samples
    // already in engine units are not scaled a second time.
    if (device == Common::DEVICE_IOS) convert(TO_ENGINE_UNITS, type_, values_);
}

Eigen::Vector3f SensorData::getVector() const {
    // Reads past the end give 0, so an empty or short sample is valid input here.
    const auto valueAt = [this](size_t index) { return index < values_.size() ? values_[index] : 0.0f; };
    if (type_ == Common::BAROMETER) return {valueAt(0), 0.0f, 0.0f};
    return {valueAt(0), valueAt(1), valueAt(2)};
}

// Scales every value in place, so calling it twice in the same direction scales twice. An iOS
// accelerometer value of -1 g becomes 9.81 m/s², and 101.3 kPa becomes 1013 hPa.
void SensorData::convert(ConvertType direction, Common::SensorType type, std::vector<float>& values) {
    float factor = 1.0f;
    switch (type) {
        case Common::ACCELEROMETER:
        case Common::GRAVITY:
            factor = -9.81f;
            break;
        case Common::BAROMETER:
            factor = 10.0f;
            break;
        default:
            return;
    }
    const float multiplier = direction == TO_PLATFORM_UNITS ? 1.0f / factor : factor;
    for (float& value : values) value *= multiplier;
}

// Codes cannot be cast to Accuracy, because the numbers mean different things: 0 is UNRELIABLE on
// Android and LOW on iOS, but UNKNOWN_ACCURACY in the enum.
SensorData::Accuracy SensorData::setAccuracy(Common::Device device, int32_t platformAccuracy) {
    switch (device) {
        case Common::DEVICE_ANDROID:
            switch (platformAccuracy) {
                case 0:
                    return UNRELIABLE;
                case 1:
                    return LOW;
                case 2:
                    return MEDIUM;
                case 3:
                    return HIGH;
                default:
                    return UNKNOWN_ACCURACY;
            }
        case Common::DEVICE_IOS:
            switch (platformAccuracy) {
                case -1:
                    return UNRELIABLE;
                case 0:
                    return LOW;
                case 1:
                    return MEDIUM;
                case 2:
                    return HIGH;
                default:
                    return UNKNOWN_ACCURACY;
            }
        default:
            return UNKNOWN_ACCURACY;
    }
}

int32_t SensorData::convertToAccuracyIntByDeviceType(Accuracy accuracy) {
    switch (Current::device_type) {
        case Common::DEVICE_ANDROID:
            switch (accuracy) {
                case UNRELIABLE:
                    return 0;
                case LOW:
                    return 1;
                case MEDIUM:
                    return 2;
                case HIGH:
                    return 3;
                default:
                    // setAccuracy has no case for this code, so an unknown accuracy stays unknown
                    // after a round trip. Returning 0 here would read back as UNRELIABLE.
                    return kNoPlatformCode;
            }
        case Common::DEVICE_IOS:
            switch (accuracy) {
                case UNRELIABLE:
                    return -1;
                case LOW:
                    return 0;
                case MEDIUM:
                    return 1;
                case HIGH:
                    return 2;
                default:
                    return kNoPlatformCode;
            }
        default:
            return 0;
    }
}

std::string SensorData::convertAccuracyToString(Accuracy accuracy) {
    switch (accuracy) {
        case UNRELIABLE:
            return "UNRELIABLE";
        case LOW:
            return "LOW";
        case MEDIUM:
            return "MEDIUM";
        case HIGH:
            return "HIGH";
        default:
            return "UNKNOWN_ACCURACY";
    }
}

}  // namespace VelnoraCpp
