/*
 * Subscribes to the platform's motion, altimeter and heading sources and turns what they deliver
 * into engine samples on one shared intake. Motion and altimeter handlers run on opQueue_ and send
 * straight to the intake. Heading takes a longer path: the main queue sets up the manager, the
 * delegate call moves each reading to queue_, and sendHeading filters, announces and forwards it.
 * The sources call back into objects this class owns, so destruction has to detach them first.
 */
#include "bridge/capture/VLMotionCore.h"

#include <any>
#include <cmath>
#include <string>
#include <utility>

#include "bridge/capture/VLLocationHostState.h"
#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/LocationAuthorization.h"

namespace Velnora {

namespace {

using SensorType = VelnoraCpp::Common::SensorType;

// Sends each sample to the bridge singleton's intake, which stamps it and hands it to the engine.
class BridgeSampleIntake final : public VLMotionCore::SampleIntake {
  public:
    void addSensorData(int32_t type, const std::vector<double>& values, int32_t accuracy) override {
        VLVelnoraLib::sharedInstance()->addSensorData_values_accuracy(type, values, accuracy);
    }
};

// The platform's doubles as the single-precision numbers the engine reads, in delivery order. Samples
// come at 300 a second, so each handler thread reuses one list; it is valid until the thread's next call.
const std::vector<double>& singlePrecision(const MotionVector& v) {
    thread_local std::vector<double> values(3);
    // The cast rounds to float and the list then holds that rounded value as a double: 0.1 becomes
    // about 0.1000000015.
    values[0] = static_cast<float>(v.x);
    values[1] = static_cast<float>(v.y);
    values[2] = static_cast<float>(v.z);
    return values;
}

// The text belongs to the error object, so it may be used only while that object lives, as within
// the one log call of warnEmptyUpdate. The literal keeps a null pointer from reaching %s.
const char* describe(const PlatformError* error) {
    return error == nullptr ? "(null)" : error->localizedDescription.c_str();
}

// The warning for an update without data, which is dropped. For the accelerometer, magnetometer and
// altimeter too: forwarded, it would reach the engine as a sample of zeros (zero acceleration reads as
// free fall).
void warnEmptyUpdate(const char* operation, const char* what, const PlatformError* error) {
    VLBridgeServices::objcP(2, operation, "cannot start %s data, error: %s", what, describe(error));
}

void sendHeading(VLMotionCore::SampleIntake& intake, const HeadingReading& heading) {
    // A negative accuracy marks an invalid reading; NaN is treated the same.
    if (!(heading.headingAccuracy >= 0.0)) return;
    const double accuracy = std::fabs(heading.headingAccuracy);
    const int32_t code = VLMotionCore::headingAccuracyCode(accuracy);
    NotificationUserInfo info;
    info[std::string(VLMotionCore::kOriginalHeadingAccuracyKey)] = accuracy;
    // Stored as int64_t, while the intake gets the same code as int32_t; a receiver reading the
    // notification by type must ask for the wider one.
    info[std::string(VLMotionCore::kHeadingAccuracyKey)] = static_cast<int64_t>(code);
    BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::dataCaptureUpdated,
                                                     std::move(info));
    // Goes in under the same sensor type as the raw magnetometer, but with a graded code: an
    // accuracy of 20 degrees is sent as 1, where a raw sample carries 2.
    intake.addSensorData(SensorType::MAGNETOMETER, singlePrecision({heading.x, heading.y, heading.z}), code);
}

}  // namespace

// Leaves intake and enableLocationServices empty, so the constructor and initLocationService fall
// back to their defaults.
VLMotionCore::Platform VLMotionCore::standInPlatform() {
    Platform platform;
    platform.motion = makeStandInMotionSource();
    platform.altimeter = makeStandInAltimeterSource();
    platform.heading = makeStandInHeadingService();
    return platform;
}

// The private constructor is out of reach for std::make_shared, hence the plain new. A shared_ptr
// must own the core before heading is started or stopped, because both call shared_from_this.
std::shared_ptr<VLMotionCore> VLMotionCore::create(Platform platform) {
    return std::shared_ptr<VLMotionCore>(new VLMotionCore(std::move(platform)));
}

// intake_ reads platform_ and not the parameter, which has been moved from by then. This relies on
// platform_ being declared before intake_, since members are initialised in declaration order.
VLMotionCore::VLMotionCore(Platform platform)
    : platform_(std::move(platform)),
      intake_(platform_.intake ? platform_.intake : std::make_shared<BridgeSampleIntake>()),
      opQueue_("VLMotionCore.operations"),
      queue_("VLMotionCore.heading", DispatchQueue::ThreadLimits{0, 4, DispatchQueue::kIdleThreadLifetime}) {}

VLMotionCore::~VLMotionCore() {
    // The sources keep a reference to the operation queue until their updates stop.
    stopAccelerometer();
    stopGyroscope();
    stopMagnetometer();
    stopBarometer();
    // stopHeadingUpdate cannot be used here, as shared_from_this throws once the last owner is
    // gone. Clearing the delegate removes the source's plain pointer to this object.
    if (mLocationManager_) mLocationManager_->setDelegate(nullptr);
}

// The motion and altimeter sources are started on the calling thread, but the heading start is
// only queued when this returns.
void VLMotionCore::startAllSensors() {
    startAccelerometer();
    startDeviceMotion();
    startBarometer();
    startHeadingUpdate();
}

// A raw magnetometer started on its own keeps running until stopMagnetometer or destruction.
void VLMotionCore::stopAllSensors() {
    stopAccelerometer();
    stopGyroscope();
    stopBarometer();
    stopHeadingUpdate();
}

void VLMotionCore::startAccelerometer() {
    MotionSource* const motion = platform_.motion.get();
    if (motion == nullptr || !motion->isAccelerometerAvailable()) return;
    // 0.01 s asks for 100 updates a second. Each device motion update makes two samples, so both
    // sources together give 100 + 2 * 100 = 300 samples a second.
    motion->setAccelerometerUpdateInterval(kUpdateInterval_s);
    // The handler captures a shared pointer to the intake instead of the core, so it neither
    // extends the core's life nor touches its members.
    motion->startAccelerometerUpdates(opQueue_, [intake = intake_](const AccelerometerData* data,
                                                                   const PlatformError* error) {
        if (data == nullptr)
            return warnEmptyUpdate("-[VLMotionCore startAccelerometer]", "accelerometer", error);
        intake->addSensorData(SensorType::ACCELEROMETER, singlePrecision(data->acceleration), kAccuracyGood);
    });
}

void VLMotionCore::startDeviceMotion() {
    MotionSource* const motion = platform_.motion.get();
    if (motion == nullptr || !motion->isDeviceMotionAvailable()) return;
    motion->setDeviceMotionUpdateInterval(kUpdateInterval_s);
    motion->setShowsDeviceMovementDisplay(true);
    motion->startDeviceMotionUpdates(opQueue_, [intake = intake_](const DeviceMotion* update,
                                                                  const PlatformError* error) {
        if (update == nullptr)
            return warnEmptyUpdate("-[VLMotionCore startDeviceMotion]", "device motion", error);
        intake->addSensorData(SensorType::GYROSCOPE, singlePrecision(update->rotationRate), kAccuracyGood);
        // Refills the list that just carried the rotation rate, as both calls run on one thread.
        // This works only if the intake has finished with the first list when it returns.
        intake->addSensorData(SensorType::GRAVITY, singlePrecision(update->gravity), kAccuracyGood);
    });
}

void VLMotionCore::startBarometer() {
    AltimeterSource* const altimeter = platform_.altimeter.get();
    if (altimeter == nullptr || !altimeter->isRelativeAltitudeAvailable()) return;
    altimeter->startRelativeAltitudeUpdates(
        opQueue_, [intake = intake_](const AltitudeData* data, const PlatformError* error) {
            if (data == nullptr) return warnEmptyUpdate("-[VLMotionCore startBarometer]", "barometer", error);
            // A pressure sample has one value, so it gets its own list rather than the shared one
            // of three.
            intake->addSensorData(SensorType::BAROMETER, {static_cast<float>(data->pressure)}, kAccuracyGood);
        });
}

void VLMotionCore::startMagnetometer() {
    MotionSource* const motion = platform_.motion.get();
    if (motion == nullptr || !motion->isMagnetometerAvailable()) return;
    motion->setMagnetometerUpdateInterval(kUpdateInterval_s);
    motion->startMagnetometerUpdates(opQueue_, [intake = intake_](const MagnetometerData* data,
                                                                  const PlatformError* error) {
        if (data == nullptr)
            return warnEmptyUpdate("-[VLMotionCore startMagnetometer]", "magnetometer", error);
        intake->addSensorData(SensorType::MAGNETOMETER, singlePrecision(data->magneticField), kAccuracyGood);
    });
}

void VLMotionCore::stopAccelerometer() {
    MotionSource* const motion = platform_.motion.get();
    if (motion != nullptr && motion->isAccelerometerActive()) motion->stopAccelerometerUpdates();
}

// The counterpart of startDeviceMotion: rotation rate and gravity come from the same updates, so
// both end here.
void VLMotionCore::stopGyroscope() {
    MotionSource* const motion = platform_.motion.get();
    if (motion != nullptr && motion->isDeviceMotionActive()) motion->stopDeviceMotionUpdates();
}

void VLMotionCore::stopMagnetometer() {
    MotionSource* const motion = platform_.motion.get();
    if (motion != nullptr && motion->isMagnetometerActive()) motion->stopMagnetometerUpdates();
}

// Checks availability rather than activity, so the source can be told to stop when no updates are
// running, as happens when destruction follows stopAllSensors.
void VLMotionCore::stopBarometer() {
    AltimeterSource* const altimeter = platform_.altimeter.get();
    if (altimeter != nullptr && altimeter->isRelativeAltitudeAvailable())
        altimeter->stopRelativeAltitudeUpdates();
}

void VLMotionCore::initLocationService() {
    if (!platform_.heading) return;
    // Runs on each heading start, so a manager left from an earlier start is destroyed here and
    // the new one needs its delegate and settings again.
    mLocationManager_ = platform_.heading->makeHeadingSource();
    if (!mLocationManager_) return;
    // Only warns: setup goes on, and the authorisation request below may still be made.
    if (!LocationAuthorization::locationServicesEnabled() ||
        LocationAuthorization::authorizationStatus() == LocationAuthorizationStatus::Denied) {
        VLBridgeServices::objcP(2, "-[VLMotionCore initLocationService]", "%s",
                                "Location Service Not Enabled!");
    }
    mLocationManager_->setDelegate(this);
    mLocationManager_->setDesiredAccuracy(LocationAccuracy::BestForNavigation);
    mLocationManager_->setDistanceFilter(HeadingSource::kFilterNone);
    mLocationManager_->setHeadingFilter(HeadingSource::kFilterNone);
    const bool mayAsk = platform_.enableLocationServices ? platform_.enableLocationServices()
                                                         : VLLocationHostState::enableLocationServices();
    if (mayAsk) mLocationManager_->requestAlwaysAuthorization();
}

void VLMotionCore::startHeadingUpdate() {
    // The task owns a reference, so the core outlives the wait in the queue. Creating the manager
    // and starting it are one task, so a queued stop cannot fall between them.
    DispatchQueue::main().async([self = shared_from_this()] {
        self->initLocationService();
        // A manager exists only if platform_.heading does, and platform_ is const, so testing the
        // manager first also guards the dereference that follows.
        if (!self->mLocationManager_ || !self->platform_.heading->headingAvailable()) return;
        self->mLocationManager_->setHeadingFilter(0.0);
        self->mLocationManager_->startUpdatingHeading();
    });
}

// Being queued like the start, a stop called after a start on the same thread finds the manager
// that start made. The manager itself is kept; only its updates end.
void VLMotionCore::stopHeadingUpdate() {
    DispatchQueue::main().async([self = shared_from_this()] {
        if (!self->mLocationManager_ || !self->platform_.heading->headingAvailable()) return;
        self->mLocationManager_->stopUpdatingHeading();
    });
}

// Without a motion source the motion types are not judged at all, while a null altimeter or
// heading service counts as lacking. With all three null the result is BAROMETER, then
// MAGNETOMETER.
std::vector<SensorType> VLMotionCore::getMissedAvailability() const {
    std::vector<SensorType> missing;
    if (const MotionSource* const motion = platform_.motion.get()) {
        if (!motion->isAccelerometerAvailable()) missing.push_back(SensorType::ACCELEROMETER);
        if (!motion->isDeviceMotionAvailable()) {
            missing.push_back(SensorType::GYROSCOPE);
            missing.push_back(SensorType::GRAVITY);
        }
    }
    if (!platform_.altimeter || !platform_.altimeter->isRelativeAltitudeAvailable())
        missing.push_back(SensorType::BAROMETER);
    // MAGNETOMETER is judged by the heading service, which supplies that type under
    // startAllSensors, and not by the raw magnetometer.
    if (!platform_.heading || !platform_.heading->headingAvailable())
        missing.push_back(SensorType::MAGNETOMETER);
    return missing;
}

// Both limits are inclusive: 15.0 gives 2, 15.1 and 45.0 give 1, and 45.1 gives 0. A value of -20
// counts as 20 and gives 1; NaN fails both comparisons and gives 0.
int32_t VLMotionCore::headingAccuracyCode(double headingAccuracy_deg) {
    const double a = std::fabs(headingAccuracy_deg);
    if (a <= kGoodHeadingAccuracy_deg) return kAccuracyGood;
    if (a <= kMediumHeadingAccuracy_deg) return kAccuracyMedium;
    return kAccuracyPoor;
}

bool VLMotionCore::headingSourceShouldDisplayHeadingCalibration(HeadingSource& /*source*/) { return true; }

// Copies the reading and the intake pointer into the task, since the reference need not outlive
// this call and the core may be gone when the task runs.
void VLMotionCore::headingSourceDidUpdateHeading(HeadingSource& /*source*/, const HeadingReading& heading) {
    queue_.async([intake = intake_, heading] { sendHeading(*intake, heading); });
}

}  // namespace Velnora
