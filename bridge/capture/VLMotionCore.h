#pragma once

// The live motion capture: accelerometer (type 1), rotation rate (2) and gravity (5) of device motion,
// pressure (4) of the altimeter and the compass heading's geomagnetic vector (3), each handed as one
// sample (type, values as single-precision numbers, accuracy code 2 good / 1 medium / 0 poor) to the
// bridge's intake, which stamps it. Samples are sent as the sources deliver them: no scaling, filtering or
// reordering; accelerometer and device motion run at 0.01 s. The raw magnetometer is offered but not part
// of `startAllSensors`.
//
// The platform services are reached through source interfaces (platform/MotionSource.h,
// AltimeterSource.h, HeadingSource.h); a null source stands for a service the device does not have.
//
// Threads and lifecycle: every operation may be called from any thread. Motion and altimeter handlers
// run on the core's operation queue (several at once); heading start and stop run as one task each on
// the main queue, which owns the heading manager; each heading reading is handed to the core's
// concurrent queue. Handlers share no mutable state and hold no lock. Made only through `create` (queued
// tasks keep the core alive until they have run); destruction stops the motion and altimeter updates
// and releases the heading manager.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Common.h"
#include "platform/AltimeterSource.h"
#include "platform/DispatchQueue.h"
#include "platform/HeadingSource.h"
#include "platform/MotionSource.h"
#include "platform/OperationQueue.h"

namespace Velnora {

class VLMotionCore : public HeadingDelegate, public std::enable_shared_from_this<VLMotionCore> {
  public:
    // Where the samples go. Called from the capture's queues (several threads at once).
    class SampleIntake {
      public:
        virtual ~SampleIntake() = default;
        // One sample: engine sensor type code, values (each already a single-precision number) and
        // accuracy code.
        virtual void addSensorData(int32_t type, const std::vector<double>& values, int32_t accuracy) = 0;
    };

    // The platform services and settings the core uses.
    struct Platform {
        // Null: the device has no such service.
        std::shared_ptr<MotionSource> motion;
        std::shared_ptr<AltimeterSource> altimeter;
        std::shared_ptr<HeadingService> heading;
        // The SDK setting `enableLocationServices` (whether the SDK may ask for location authorisation),
        // read at each heading start; empty reads the switch the SDK installs for the location capture
        // (VLLocationHostState), true until it does.
        std::function<bool()> enableLocationServices;
        // Null: the bridge singleton's intake (VLVelnoraLib::sharedInstance()).
        std::shared_ptr<SampleIntake> intake;
    };

    // The update interval of accelerometer, device motion and magnetometer, seconds.
    static constexpr double kUpdateInterval_s = 0.01;
    // The accuracy code of every motion, altimeter and raw magnetometer sample.
    static constexpr int32_t kAccuracyGood = 2;
    static constexpr int32_t kAccuracyMedium = 1;
    static constexpr int32_t kAccuracyPoor = 0;
    // Heading accuracies (degrees) up to which a reading is good, then medium.
    static constexpr double kGoodHeadingAccuracy_deg = 15.0;
    static constexpr double kMediumHeadingAccuracy_deg = 45.0;
    // The user-info keys of the "dataCapture.updated" notification posted for each heading reading.
    static constexpr char kOriginalHeadingAccuracyKey[] = "DataCapture.OrignalHeadingAccuracy";
    static constexpr char kHeadingAccuracyKey[] = "DataCapture.HeadingAccuracy";

    // This machine's stand-in services (PlatformDevice tells which ones the device has) and the bridge's
    // intake.
    static Platform standInPlatform();
    // Makes the core with its operation queue and concurrent queue; no heading manager yet.
    static std::shared_ptr<VLMotionCore> create(Platform platform);
    ~VLMotionCore() override;

    VLMotionCore(const VLMotionCore&) = delete;
    VLMotionCore& operator=(const VLMotionCore&) = delete;

    // startAccelerometer, startDeviceMotion, startBarometer, startHeadingUpdate, in this order.
    void startAllSensors();
    // stopAccelerometer, stopGyroscope, stopBarometer, stopHeadingUpdate, in this order.
    void stopAllSensors();

    // Each start does nothing when the device lacks the source.
    void startAccelerometer();
    void startDeviceMotion();
    void startBarometer();
    void startMagnetometer();
    // Stop accelerometer, device-motion or magnetometer updates when they are active.
    void stopAccelerometer();
    void stopGyroscope();
    void stopMagnetometer();
    // Stops altimeter updates when the device reports relative altitude.
    void stopBarometer();

    // Replace the heading manager with a new one (a warning when location services are off or denied).
    // Call on the main queue, as the heading start does.
    void initLocationService();
    // Start and stop compass heading, each as one task on the main queue.
    void startHeadingUpdate();
    void stopHeadingUpdate();

    // The sensor types the device lacks: 1 without accelerometer, 2 and 5 without device motion (these
    // two only when there is a motion manager), then 4 without relative altitude and 3 without heading.
    std::vector<VelnoraCpp::Common::SensorType> getMissedAvailability() const;

    // The accuracy code of a heading accuracy in degrees (its absolute value): 2 up to 15, 1 up to 45,
    // 0 above.
    static int32_t headingAccuracyCode(double headingAccuracy_deg);

    // HeadingDelegate: the platform may show its compass calibration (always yes); each reading is
    // handed to the concurrent queue, where an invalid one (negative or NaN accuracy) is dropped and a
    // valid one posted as "dataCapture.updated" and sent as a type-3 sample.
    bool headingSourceShouldDisplayHeadingCalibration(HeadingSource& source) override;
    void headingSourceDidUpdateHeading(HeadingSource& source, const HeadingReading& heading) override;

  private:
    explicit VLMotionCore(Platform platform);

    const Platform platform_;
    const std::shared_ptr<SampleIntake> intake_;
    // The handlers of every motion and altimeter update run here.
    OperationQueue opQueue_;
    // Heading readings are handled here.
    DispatchQueue queue_;
    // Touched only on the main queue.
    std::unique_ptr<HeadingSource> mLocationManager_;
};

}  // namespace Velnora
