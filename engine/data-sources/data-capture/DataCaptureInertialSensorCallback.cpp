/*
 * Replays recorded sensor samples into the positioning facade at the times they are due.
 * Preparation decides whether values must go back to iPhone units, builds the events, tells the
 * facade which sensors the recording can supply, and publishes the list for the stream task. The
 * task waits for each sample, hands it over and finally notifies the manager. Listening is a gate
 * at delivery only: the pass keeps its pace while it is off, and samples due in that time are
 * dropped.
 */
#include "engine/data-sources/data-capture/DataCaptureInertialSensorCallback.h"

#include <cmath>
#include <utility>

#include "engine/calibration/events/InitCalibrationSensorEvent.h"
#include "engine/core/Current.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/data-capture/DataCaptureManager.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/data-types/CenteredMovingAverage.h"
#include "engine/utils/math/NumericCast.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

const char* trueFalse(bool value) { return value ? "True" : "False"; }
const char* yesNo(bool value) { return value ? "Y" : "N"; }

// Which of the recording's samples are to be turned back into an iPhone's units.
struct UnitConversion {
    bool accelerometer = false;
    bool barometer = false;

    // Gravity has no detection of its own and follows the accelerometer's result. The caller
    // passes the record's CalibrationProto type as a number, so for these three sensors both
    // enumerations have to use the same values.
    bool appliesTo(int32_t sensorType) const {
        switch (sensorType) {
            case Common::ACCELEROMETER:
            case Common::GRAVITY:
                return accelerometer;
            case Common::BAROMETER:
                return barometer;
            default:
                return false;
        }
    }
};

// Looks at the averages of the recording's accelerometer magnitudes and barometer values, on an iPhone
// only: elsewhere the facade converts nothing, so nothing is turned back.
UnitConversion detectUnits(const CalibrationProto::DataCapturePackage& package) {
    UnitConversion conversion;
    if (Current::device_type != Common::DEVICE_IOS) return conversion;
    using Window = DataCaptureInertialSensorCallback;
    CenteredMovingAverage<float> accelerometer(Window::kUnitDetectionWindow);
    CenteredMovingAverage<float> barometer(Window::kUnitDetectionWindow);
    for (const CalibrationProto::SensorEvent& record : package.sensorevents()) {
        // A record without values would make `values(0)` below read past the end, and would add a
        // zero magnitude to the accelerometer average.
        if (record.values_size() < 1) continue;
        if (record.sensortype() == CalibrationProto::SENSOR_TYPE_ACCELEROMETER) {
            // The magnitude does not depend on how the phone was held: values 3, 4 and 12 give a
            // sum of 169 and a magnitude of 13.
            double sumOfSquares = 0.0;
            for (const double value : record.values()) sumOfSquares += value * value;
            accelerometer.add(narrowToFloat(std::sqrt(sumOfSquares)));
        } else if (record.sensortype() == CalibrationProto::SENSOR_TYPE_BAROMETER) {
            barometer.add(narrowToFloat(record.values(0)));
        }
    }
    const float accelerometerAverage = accelerometer.getAverage();
    const float barometerAverage = barometer.getAverage();
    // An average above the limit means the samples are already in engine units; left as they are,
    // the facade would convert them a second time. An average equal to the limit converts nothing.
    conversion.accelerometer = accelerometerAverage > Window::kAccelerometerInEngineUnits;
    conversion.barometer = barometerAverage > Window::kBarometerInEngineUnits;
    debugLog.v("%s convertAccToIOS: (avg: %.1f -> %s), convertBaroToIOS: (avg: %.1f -> %s)", Window::kLogTag,
               static_cast<double>(accelerometerAverage), trueFalse(conversion.accelerometer),
               static_cast<double>(barometerAverage), trueFalse(conversion.barometer));
    return conversion;
}

}  // namespace

DataCaptureInertialSensorCallback::DataCaptureInertialSensorCallback(DataCaptureManager* manager)
    : stream_(kLogTag), manager_(manager) {}

// The stream task captures `this` and reads the facade, the listening flag and the manager, so it
// has to end before they are destroyed.
DataCaptureInertialSensorCallback::~DataCaptureInertialSensorCallback() { stream_.stopAndWait(); }

void DataCaptureInertialSensorCallback::startListening() { listening_.store(true); }
void DataCaptureInertialSensorCallback::stopListening() { listening_.store(false); }
// Ignores what it is given: the samples of a replay come from the recording alone.
void DataCaptureInertialSensorCallback::addSensorData(Common::SensorType /*type*/, double /*timestamp*/,
                                                      std::vector<float> /*values*/, int32_t /*accuracy*/) {}

void DataCaptureInertialSensorCallback::initialize(VelnoraPositioningCpp* facade,
                                                   const CalibrationProto::DataCapturePackage& package) {
    prepare(facade, package);
    startDataTimer();
}

void DataCaptureInertialSensorCallback::prepare(VelnoraPositioningCpp* facade,
                                                const CalibrationProto::DataCapturePackage& package) {
    facade_.store(facade);
    // Needs the whole recording before the first event is built, because the one result applies to
    // all events created below.
    const UnitConversion conversion = detectUnits(package);

    auto events = std::make_shared<Events>();
    events->reserve(static_cast<size_t>(package.sensorevents_size()));
    // Indexed by the sensor type's number, so GRAVITY is the highest type it has room for; an
    // event type with a larger number needs a larger array.
    bool present[Common::GRAVITY + 1] = {};
    bool anyAccuracy = false;
    for (const CalibrationProto::SensorEvent& record : package.sensorevents()) {
        std::shared_ptr<CalibrationSensorEvent> event =
            InitCalibrationSensorEvent::create(record, conversion.appliesTo(record.sensortype()));
        // A record that yields no event is left out of the replay and does not make its sensor
        // count as present.
        if (event == nullptr) continue;
        present[event->getSensorType()] = true;
        const SensorData::Accuracy accuracy = event->getAccuracy();
        // One event with a real accuracy is enough to keep all accuracies as recorded, including
        // unknown ones beside it.
        if (accuracy != SensorData::UNKNOWN_ACCURACY && accuracy != SensorData::UNRELIABLE)
            anyAccuracy = true;
        events->push_back(std::move(event));
    }

    const bool accelerometer = present[Common::ACCELEROMETER];
    // Being recorded is not enough for the gyroscope and the barometer: each also depends on an
    // algorithm parameter. With the parameter off the sensor is reported as unavailable, yet its
    // samples stay in the list.
    const bool gyroscope = present[Common::GYROSCOPE] && AlgorithmParams::runInertials();
    const bool magnetometer = present[Common::MAGNETOMETER];
    const bool gravity = present[Common::GRAVITY];
    const bool barometer = present[Common::BAROMETER] && AlgorithmParams::runBarometer();
    debugLog.v(
        "%s VelnoraStatus: setSensorAvailability: Acc: %s, Gyro: %s, Mag: %s, Gravity: %s, Barometer: %s",
        kLogTag, yesNo(accelerometer), yesNo(gyroscope), yesNo(magnetometer), yesNo(gravity),
        yesNo(barometer));
    // Absent sensors are reported too, as false, so that the facade is told about all five
    // whatever an earlier recording contained.
    if (facade != nullptr) {
        facade->setSensorAvailability(Common::ACCELEROMETER, accelerometer);
        facade->setSensorAvailability(Common::GYROSCOPE, gyroscope);
        facade->setSensorAvailability(Common::MAGNETOMETER, magnetometer);
        facade->setSensorAvailability(Common::GRAVITY, gravity);
        facade->setSensorAvailability(Common::BAROMETER, barometer);
    }

    // A recording without real accuracies (older recorders wrote none) replays as medium accuracy.
    if (!anyAccuracy) {
        for (const std::shared_ptr<CalibrationSensorEvent>& event : *events)
            event->setAccuracy(SensorData::MEDIUM);
    }
    // Published last, since the accuracy loop changes the events in place and a stream task may
    // read them as soon as the list is set.
    events_.set(std::move(events));
}

void DataCaptureInertialSensorCallback::startDataTimer() {
    std::shared_ptr<const Events> events = getEvents();
    stream_.post(kTaskStream, [this, events = std::move(events)] { runStream(events); });
}

void DataCaptureInertialSensorCallback::restart() { startDataTimer(); }

void DataCaptureInertialSensorCallback::runStream(const std::shared_ptr<const Events>& events) {
    for (const std::shared_ptr<CalibrationSensorEvent>& event : *events) {
        if (!stream_.isRunning()) break;
        // The first sample of a pass sets the replay clock unless another stream has.
        DataCaptureStream::setReplayClockFrom(event->getSystemTime_ms());
        stream_.waitUntilDue(event->getSystemTime_ms());
        // Checked again because the stream may have been stopped during the wait, and the sample
        // must then not be delivered.
        if (!stream_.isRunning()) break;
        // Facade and listening flag are read anew for each sample, so a change takes effect from
        // the next one. Skipping with `continue` keeps the remaining samples on their schedule.
        VelnoraPositioningCpp* const facade = facade_.load();
        if (facade == nullptr || !listening_.load()) continue;
        // Two times are in play: the system time in milliseconds decided when to deliver, while
        // the sensor's own time in nanoseconds travels with the values.
        facade->addSensorData(event->getSensorType(), event->getSensorTime_ns(), event->getValues(),
                              SensorData::convertToAccuracyIntByDeviceType(event->getAccuracy()));
    }
    // Reached after a full pass, after a stop and with an empty list alike, so the manager is
    // notified in each case.
    if (manager_ != nullptr) manager_->notifyEndOfDataCapture_sensors(true);
}

}  // namespace VelnoraCpp
