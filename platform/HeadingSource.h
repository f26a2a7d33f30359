#pragma once

// The compass heading of the platform's location service: a location manager used for heading only
// (`HeadingSource`), its delegate, and the class-level service that tells whether the device has a compass
// and makes new managers (`HeadingService`). Whether location services are on and what the user allowed
// come from LocationAuthorization. Written against by the motion capture (bridge/capture/VLMotionCore); a
// phone build implements it over the platform's location manager, tests over fakes.
//
// Contract for implementations: every operation may be called from any thread. A manager calls its
// delegate on the thread that made it (the main queue for the capture) from `startUpdatingHeading` until
// `stopUpdatingHeading`, and never after its destruction; the delegate must outlive the manager or be
// cleared first.

#include <memory>

namespace Velnora {

// One compass reading: the raw geomagnetic vector along the device's axes (microtesla), the magnetic
// heading (degrees) and the heading's accuracy (degrees; negative when the reading is invalid).
struct HeadingReading {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double magneticHeading = 0.0;
    double headingAccuracy = 0.0;
};

// How precise the manager's fixes should be; a manager used for heading only asks for the best.
enum class LocationAccuracy {
    BestForNavigation,
    Best,
    NearestTenMeters,
};

class HeadingSource;

class HeadingDelegate {
  public:
    virtual ~HeadingDelegate() = default;
    // One new reading of `source`.
    virtual void headingSourceDidUpdateHeading(HeadingSource& source, const HeadingReading& heading) = 0;
    // Whether the platform may show its compass calibration screen now.
    virtual bool headingSourceShouldDisplayHeadingCalibration(HeadingSource& source) = 0;
};

class HeadingSource {
  public:
    // A distance or heading filter that lets every change through.
    static constexpr double kFilterNone = -1.0;

    virtual ~HeadingSource() = default;

    // The delegate (not owned; null clears it).
    virtual void setDelegate(HeadingDelegate* delegate) = 0;
    virtual void setDesiredAccuracy(LocationAccuracy accuracy) = 0;
    // Metres a fix must move before it is reported (kFilterNone: any).
    virtual void setDistanceFilter(double metres) = 0;
    // Degrees the heading must change before it is reported (kFilterNone or 0: any).
    virtual void setHeadingFilter(double degrees) = 0;
    // Asks the user to allow location use also in the background.
    virtual void requestAlwaysAuthorization() = 0;
    virtual void startUpdatingHeading() = 0;
    virtual void stopUpdatingHeading() = 0;
};

class HeadingService {
  public:
    virtual ~HeadingService() = default;
    // Whether the device has a compass.
    virtual bool headingAvailable() const = 0;
    // A new location manager, without a delegate, not updating.
    virtual std::unique_ptr<HeadingSource> makeHeadingSource() = 0;
};

// This machine's heading service: no compass hardware, so its managers never report a reading. A compass
// is available unless the device description (PlatformDevice::missingMotionSensors, read at each query)
// lists type 3.
std::shared_ptr<HeadingService> makeStandInHeadingService();

}  // namespace Velnora
