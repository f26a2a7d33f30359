// Motion and pressure samples arrive from the phone's sensors at whatever values and times the platform
// delivers. Arbitrary bytes become a stream of samples (any sensor type the dead-reckoning stages read,
// values that may be NaN, infinite or zero, times that may jump backwards, repeat, leap ahead or be NaN)
// handed straight to the attitude filter, the step detector, the pose tracker and both height trackers,
// bypassing the intake's own checks. Nothing may crash, no published event may carry a value that is not
// a number, and the attitude quaternion stays finite and of unit norm.
//
// Input: 16 bytes of geomagnetic reference (latitude, inclination, declination, intensity as floats),
// then records of 16 bytes: a sensor selector, a time mode, a 16-bit time step, three float values
// (sliced from the next 12 bytes) and nothing else.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "engine/data-processing/dead-reckoning/IsMovingListener.h"
#include "engine/data-processing/dead-reckoning/OnRawStepDetectedListener.h"
#include "engine/data-processing/dead-reckoning/StepDetectorAdaptiveJerkPace.h"
#include "engine/data-processing/dead-reckoning/StepRaw.h"
#include "engine/data-processing/dead-reckoning/attitude/AttitudeErrorStateKalmanFilter.h"
#include "engine/data-processing/dead-reckoning/delta_height/AccelerometerDeltaHeightTracker.h"
#include "engine/data-processing/dead-reckoning/delta_height/BarometerDeltaHeightTracker.h"
#include "engine/data-processing/dead-reckoning/delta_height/IHeightChangeEventListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IRelativeHeightChangeListener.h"
#include "engine/data-processing/dead-reckoning/phone-placement/OnPoseChangeListener.h"
#include "engine/data-processing/dead-reckoning/phone-placement/PoseTrackerPerAxisPercentChange.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PoseChange.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
#include "engine/utils/tools/EngineClock.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/HubFakeDataSources.h"

namespace {

using namespace VelnoraCpp;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "sensor_streams: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

bool isNumber(double value) { return std::isfinite(value); }

// Receives every event the stages publish and checks that it carries numbers.
class EventChecker : public OnRawStepDetectedListener,
                     public IsMovingListener,
                     public OnPoseChangeListener,
                     public IRelativeHeightChangeListener,
                     public IHeightChangeEventListener {
  public:
    bool isBeingDestroyed() const override { return false; }

    void onRawStepDetected(std::shared_ptr<const StepRaw> step) override {
        check(step != nullptr);
        check(isNumber(step->getPeak()) && isNumber(step->getValley()) && isNumber(step->getTime()));
    }
    void onIsUserMovingUpdate(bool) override {}
    void onPoseChange(std::shared_ptr<const PoseChange> change) override {
        check(change != nullptr);
        check(isNumber(change->getTimestamp_ms()));
        if (const auto delta = change->getDeltaGyroChange()) check(isNumber(*delta));
    }
    void onRelativeHeightChange(RelativeHeightChangeSource, float deltaHeight, double timestamp) override {
        check(isNumber(deltaHeight) && isNumber(timestamp));
    }
    bool onStableHeightChange(const StableHeightChangeEvent& event) override {
        checkEvent(event);
        return true;
    }
    bool onVerticalStateChange(Direction, const StableHeightChangeEvent& event) override {
        checkEvent(event);
        return true;
    }

  private:
    static void checkEvent(const StableHeightChangeEvent& event) {
        check(isNumber(event.deltaHeight) && isNumber(event.heightStd));
        check(isNumber(event.startTime) && isNumber(event.endTime));
    }
};

constexpr Common::SensorType kTypes[] = {
    Common::ACCELEROMETER,  Common::GYROSCOPE, Common::MAGNETOMETER,
    Common::BAROMETER,      Common::GRAVITY,   Common::SMOOTH_ACCELEROMETER,
    Common::SMOOTH_GRAVITY,
};

// The next sample time: mostly small forward steps, sometimes repeats, jumps back, long gaps or
// values that are not numbers.
double nextTime(double previous, uint8_t mode, int16_t step) {
    switch (mode % 8) {
        case 0:
            return previous;
        case 1:
            return previous + step;  // may go backwards
        case 2:
            return previous + 3600000.0 * (step & 0xff);  // a long gap
        case 3:
            return step == 0 ? std::nan("") : std::numeric_limits<double>::infinity() * step;
        default:
            return previous + std::abs(static_cast<int>(step)) % 40;
    }
}

void checkAttitude(const AttitudeErrorStateKalmanFilter& filter) {
    const auto q = filter.getPhoneQuaternion();
    check(q != nullptr);
    const double norm = std::sqrt(double(q->getW()) * q->getW() + double(q->getX()) * q->getX() +
                                  double(q->getY()) * q->getY() + double(q->getZ()) * q->getZ());
    check(isNumber(norm) && std::abs(norm - 1.0) < 1e-3);
    check(isNumber(filter.getPhoneHeading()) && isNumber(filter.getPhoneHeadingStd()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    const GeoMagneticInfo reference(in.next<float>(), in.next<float>(), in.next<float>(), in.next<float>());

    TestSupport::HubFakeDataSources bundle;
    EventChecker checker;
    {
        AttitudeErrorStateKalmanFilter attitude(&bundle, reference);
        StepDetectorAdaptiveJerkPace steps(&bundle);
        steps.setOnRawStepDetectedListener(&checker);
        steps.setIsMovingListener(&checker);
        PoseTrackerPerAxisPercentChange pose(&bundle);
        pose.setOnPoseChangeListener(&checker);
        BarometerDeltaHeightTracker barometer(&bundle, &checker, nullptr, &checker);
        AccelerometerDeltaHeightTracker accelerometer(&bundle, &checker, &checker);

        double time_ms = 1796083200000.0;
        for (int count = 0; !in.done() && count < 4096; ++count) {
            const Common::SensorType type = kTypes[in.selector(std::size(kTypes))];
            const uint8_t mode = in.next<uint8_t>();
            const int16_t step = in.next<int16_t>();
            std::vector<float> values = {in.next<float>(), in.next<float>(), in.next<float>()};
            if (type == Common::BAROMETER) values.resize(1);
            const double next = nextTime(time_ms, mode, step);
            const SensorData sample(Common::DEVICE_ANDROID, type, next * 1e6, next, std::move(values),
                                    static_cast<int32_t>(mode >> 4) - 1);
            bundle.feed(sample);
            if (isNumber(next)) time_ms = next;
        }
        EngineClock::waitUntilIdle();
        checkAttitude(attitude);
    }
    return 0;
}
