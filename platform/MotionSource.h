#pragma once

// The device's motion manager: accelerometer, device motion (the platform's fused rotation rate and
// gravity) and raw magnetometer updates, each started at an interval with a handler that the source calls
// on a given operation queue. The motion capture (bridge/capture/VLMotionCore) is written against this
// interface; a phone build implements it over the platform's own service, and tests over fakes.
//
// Contract for implementations:
// - Every operation may be called from any thread.
// - After a start, the handler is called on `queue` once per update until the matching stop; `data` is
//   null for an update that carries none (then `error` may tell why), and both pointers live only for the
//   call. A stop may race with an update already handed to the queue.
// - An "active" query is true from a start until the matching stop.
// - Units as the platform delivers them: acceleration and gravity in g, rotation rate in radians per
//   second, magnetic field in microtesla; intervals in seconds.

#include <functional>
#include <memory>

#include "platform/OperationQueue.h"
#include "platform/PlatformError.h"

namespace Velnora {

// A reading along the device's three axes.
struct MotionVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// One accelerometer update (g).
struct AccelerometerData {
    MotionVector acceleration;
};

// One device-motion update: rotation rate (rad/s) and the gravity vector (g) of the same moment.
struct DeviceMotion {
    MotionVector rotationRate;
    MotionVector gravity;
};

// One raw magnetometer update (microtesla).
struct MagnetometerData {
    MotionVector magneticField;
};

class MotionSource {
  public:
    using AccelerometerHandler =
        std::function<void(const AccelerometerData* data, const PlatformError* error)>;
    using DeviceMotionHandler = std::function<void(const DeviceMotion* motion, const PlatformError* error)>;
    using MagnetometerHandler = std::function<void(const MagnetometerData* data, const PlatformError* error)>;

    virtual ~MotionSource() = default;

    // Whether the device has each source at all.
    virtual bool isAccelerometerAvailable() const = 0;
    virtual bool isDeviceMotionAvailable() const = 0;
    virtual bool isMagnetometerAvailable() const = 0;
    // Whether each source's updates run (started and not stopped since).
    virtual bool isAccelerometerActive() const = 0;
    virtual bool isDeviceMotionActive() const = 0;
    virtual bool isMagnetometerActive() const = 0;

    // Intervals between updates, seconds; they apply to the next start.
    virtual void setAccelerometerUpdateInterval(double seconds) = 0;
    virtual void setDeviceMotionUpdateInterval(double seconds) = 0;
    virtual void setMagnetometerUpdateInterval(double seconds) = 0;
    // Whether the platform may show its own prompt to move the device for calibration.
    virtual void setShowsDeviceMovementDisplay(bool shows) = 0;

    // Starts and stops each source; `queue` must outlive the updates (until the stop has returned).
    virtual void startAccelerometerUpdates(OperationQueue& queue, AccelerometerHandler handler) = 0;
    virtual void stopAccelerometerUpdates() = 0;
    virtual void startDeviceMotionUpdates(OperationQueue& queue, DeviceMotionHandler handler) = 0;
    virtual void stopDeviceMotionUpdates() = 0;
    virtual void startMagnetometerUpdates(OperationQueue& queue, MagnetometerHandler handler) = 0;
    virtual void stopMagnetometerUpdates() = 0;
};

// This machine's motion manager: it has no motion hardware of its own, so it never delivers an update
// (samples come from recordings through the bridge's intake). Its availability follows the device
// description (PlatformDevice::missingMotionSensors, read at each query): the accelerometer is there
// unless type 1 is listed, device motion unless 2 or 5 is, the magnetometer unless 3 is. Starts and stops
// only change the active flags.
std::shared_ptr<MotionSource> makeStandInMotionSource();

}  // namespace Velnora
