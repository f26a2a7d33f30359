/*
 * Lets a test drive the sensors under a VLMotionCore by hand. For the motion sensors and the
 * altimeter, a start call stores a queue and a handler, a stop call forgets the queue, and a
 * deliver call in between adds one operation to that queue. Headings take another path: they go
 * synchronously through the main queue to a delegate. FakeMotionDevice holds the log and one of
 * each fake and packs them into the Platform a core is built from. The fakes keep only a reference
 * to the log, so the device has to outlive them.
 */
#pragma once

// Scriptable stand-ins for the motion capture's platform services, and a recording sample intake. Every
// fake writes one line per platform call into a shared CallLog (so a test can check the order across
// services) and delivers the updates a test asks for on the queue the capture gave, as the platform does.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bridge/capture/VLMotionCore.h"
#include "platform/AltimeterSource.h"
#include "platform/DispatchQueue.h"
#include "platform/HeadingSource.h"
#include "platform/MotionSource.h"
#include "tests/support/CallRecording.h"

namespace VelnoraCpp::TestSupport {

// One sample as the capture handed it to the intake.
struct CapturedSample {
    int32_t type = 0;
    std::vector<double> values;
    int32_t accuracy = -1;
    // Compares the doubles exactly, so an expected sample must hold the very values the capture
    // computes, without a tolerance.
    bool operator==(const CapturedSample&) const = default;
    // Gives samples a fixed order, so that a test can sort those whose arrival order varies.
    // Accuracy counts last and a shorter list sorts before a longer one it begins: {1, {0.5}, 3}
    // comes before {1, {0.5, 0.1}, 0}.
    bool operator<(const CapturedSample& other) const {
        return std::tie(type, values, accuracy) < std::tie(other.type, other.values, other.accuracy);
    }
};

class RecordingSampleIntake : public Velnora::VLMotionCore::SampleIntake {
  public:
    void addSensorData(int32_t type, const std::vector<double>& values, int32_t accuracy) override {
        // The values are copied because the reference is only lent for the call.
        samples.add(CapturedSample{type, values, accuracy});
    }
    Recorded<CapturedSample> samples;
};

// Holds three independent streams, so stopping one sensor leaves the others running. The start
// methods do not look at the availability flags: a sensor marked unavailable would still start
// here, and the log shows whether the capture asked first.
class FakeMotionSource : public Velnora::MotionSource {
  public:
    explicit FakeMotionSource(CallLog& log) : log_(log) {}

    // Atomic because a test may flip the flags while the capture reads them on another thread.
    std::atomic<bool> accelerometerAvailable{true};
    std::atomic<bool> deviceMotionAvailable{true};
    std::atomic<bool> magnetometerAvailable{true};

    bool isAccelerometerAvailable() const override { return accelerometerAvailable; }
    bool isDeviceMotionAvailable() const override { return deviceMotionAvailable; }
    bool isMagnetometerAvailable() const override { return magnetometerAvailable; }
    // Activity is not a flag of its own but follows from the stream holding a queue, so it cannot
    // disagree with what deliver does.
    bool isAccelerometerActive() const override { return accelerometer_.active(); }
    bool isDeviceMotionActive() const override { return deviceMotion_.active(); }
    bool isMagnetometerActive() const override { return magnetometer_.active(); }

    // Intervals are only logged. No timer runs here, so updates come when a test delivers them and
    // at no other time.
    void setAccelerometerUpdateInterval(double s) override { log_.add("accelerometerInterval " + text(s)); }
    void setDeviceMotionUpdateInterval(double s) override { log_.add("deviceMotionInterval " + text(s)); }
    void setMagnetometerUpdateInterval(double s) override { log_.add("magnetometerInterval " + text(s)); }
    void setShowsDeviceMovementDisplay(bool shows) override {
        log_.add(std::string("showsDeviceMovementDisplay ") + (shows ? "yes" : "no"));
    }

    void startAccelerometerUpdates(Velnora::OperationQueue& queue, AccelerometerHandler handler) override {
        // Logged before the stream takes its mutex, so the log is never entered with that mutex
        // held.
        log_.add("startAccelerometer");
        accelerometer_.start(queue, std::move(handler));
    }
    void stopAccelerometerUpdates() override {
        log_.add("stopAccelerometer");
        accelerometer_.stop();
    }
    void startDeviceMotionUpdates(Velnora::OperationQueue& queue, DeviceMotionHandler handler) override {
        log_.add("startDeviceMotion");
        deviceMotion_.start(queue, std::move(handler));
    }
    void stopDeviceMotionUpdates() override {
        log_.add("stopDeviceMotion");
        deviceMotion_.stop();
    }
    void startMagnetometerUpdates(Velnora::OperationQueue& queue, MagnetometerHandler handler) override {
        log_.add("startMagnetometer");
        magnetometer_.start(queue, std::move(handler));
    }
    void stopMagnetometerUpdates() override {
        log_.add("stopMagnetometer");
        magnetometer_.stop();
    }

    // Each delivers one update (nothing: an update without data) on the capture's queue while the source
    // is active; false when it is not.
    bool deliverAccelerometer(std::optional<Velnora::AccelerometerData> data) {
        return accelerometer_.deliver(std::move(data));
    }
    bool deliverDeviceMotion(std::optional<Velnora::DeviceMotion> motion) {
        return deviceMotion_.deliver(std::move(motion));
    }
    bool deliverMagnetometer(std::optional<Velnora::MagnetometerData> data) {
        return magnetometer_.deliver(std::move(data));
    }

  private:
    // Keeps the first four characters of the six-decimal form: 0.02 becomes "0.020000" and is
    // logged as "0.02", while 0.005 is logged as "0.00". Intervals that differ only after the
    // second decimal look alike in the log.
    static std::string text(double value) { return std::to_string(value).substr(0, 4); }

    // The start, stop and deliver logic the three sensors share. A non-null queue_ is what marks a
    // stream as active.
    template <typename Data>
    class Stream {
      public:
        using Handler = std::function<void(const Data*, const Velnora::PlatformError*)>;
        // A second start without a stop replaces the queue and the handler. Only the queue's
        // address is kept, so the queue must stay alive until the stop.
        void start(Velnora::OperationQueue& queue, Handler handler) {
            MutexLock lock(mutex_);
            queue_ = &queue;
            handler_ = std::move(handler);
        }
        void stop() {
            MutexLock lock(mutex_);
            queue_ = nullptr;
            handler_ = nullptr;
        }
        bool active() const {
            MutexLock lock(mutex_);
            return queue_ != nullptr;
        }
        bool deliver(std::optional<Data> data) {
            MutexLock lock(mutex_);
            if (queue_ == nullptr) return false;
            // The operation carries its own copies of the handler and the data, so an update
            // queued before a stop still reaches the handler when it runs after it.
            queue_->addOperation([handler = handler_, data = std::move(data)] {
                const Velnora::PlatformError error{"fake", 1, "no data"};
                // Exactly one of the two pointers is set: with data the handler gets (&data,
                // null), without it (null, &error). Both point into the running operation and are
                // valid only during the call.
                handler(data ? &*data : nullptr, data ? nullptr : &error);
            });
            return true;
        }

      private:
        // Mutable so that the const active() can lock it.
        mutable Mutex mutex_;
        Velnora::OperationQueue* queue_ VL_GUARDED_BY(mutex_) = nullptr;
        Handler handler_ VL_GUARDED_BY(mutex_);
    };

    CallLog& log_;
    Stream<Velnora::AccelerometerData> accelerometer_;
    Stream<Velnora::DeviceMotion> deviceMotion_;
    Stream<Velnora::MagnetometerData> magnetometer_;
};

// Works like one motion stream, except that the handler never receives an error.
class FakeAltimeterSource : public Velnora::AltimeterSource {
  public:
    explicit FakeAltimeterSource(CallLog& log) : log_(log) {}

    std::atomic<bool> available{true};

    bool isRelativeAltitudeAvailable() const override { return available; }
    void startRelativeAltitudeUpdates(Velnora::OperationQueue& queue, Handler handler) override {
        log_.add("startAltimeter");
        MutexLock lock(mutex_);
        queue_ = &queue;
        handler_ = std::move(handler);
    }
    void stopRelativeAltitudeUpdates() override {
        log_.add("stopAltimeter");
        MutexLock lock(mutex_);
        // Clearing the queue is enough to end deliveries. The handler, with whatever it captured,
        // stays until the next start replaces it or the fake is destroyed.
        queue_ = nullptr;
    }
    bool deliver(std::optional<Velnora::AltitudeData> data) {
        MutexLock lock(mutex_);
        if (queue_ == nullptr) return false;
        // An update without data arrives as two null pointers, where the motion streams would add
        // an error.
        queue_->addOperation(
            [handler = handler_, data = std::move(data)] { handler(data ? &*data : nullptr, nullptr); });
        return true;
    }

  private:
    CallLog& log_;
    mutable Mutex mutex_;
    Velnora::OperationQueue* queue_ VL_GUARDED_BY(mutex_) = nullptr;
    Handler handler_ VL_GUARDED_BY(mutex_);
};

// Makes heading managers that log their calls with their serial number ("heading#1 start") and lets a
// test deliver a reading to the newest one's delegate, on the main queue.
class FakeHeadingService : public Velnora::HeadingService {
  public:
    explicit FakeHeadingService(CallLog& log) : log_(log) {}

    std::atomic<bool> available{true};

    bool headingAvailable() const override { return available; }
    std::unique_ptr<Velnora::HeadingSource> makeHeadingSource() override {
        // The increment comes first, so serial numbers begin at 1 and madeCount() equals the
        // newest serial.
        auto source = std::make_unique<Source>(*this, ++made_);
        log_.add(source->name() + " made");
        return source;
    }

    int madeCount() const { return made_; }

    // Hands `reading` to the delegate of the newest manager that is updating; false when none is.
    bool deliver(const Velnora::HeadingReading& reading) {
        bool delivered = false;
        // The call waits for the block to finish, which is why it may capture locals by reference
        // and why `delivered` is settled on return.
        Velnora::DispatchQueue::main().sync([&] {
            MutexLock lock(mutex_);
            if (updating_ == nullptr || updating_->delegate == nullptr) return;
            // The mutex stays held during the callback, so the source cannot be destroyed or lose
            // its delegate halfway. The delegate must not start, stop or release a heading source
            // from here, since those take the same mutex.
            updating_->delegate->headingSourceDidUpdateHeading(*updating_, reading);
            delivered = true;
        });
        return delivered;
    }

    // The answer of the newest manager's delegate to the calibration question.
    bool askCalibration() {
        // Asks on the calling thread, not on the main queue. The answer is also false when there
        // is no manager or it has no delegate.
        MutexLock lock(mutex_);
        return newest_ != nullptr && newest_->delegate != nullptr &&
               newest_->delegate->headingSourceShouldDisplayHeadingCalibration(*newest_);
    }

  private:
    // Reports its life and calls to the service that made it, and uses that service even in its
    // destructor, so the service must outlive each source.
    class Source : public Velnora::HeadingSource {
      public:
        Source(FakeHeadingService& service, int serial) : service_(service), serial_(serial) {
            MutexLock lock(service_.mutex_);
            service_.newest_ = this;
        }
        ~Source() override {
            service_.log_.add(name() + " released");
            MutexLock lock(service_.mutex_);
            if (service_.updating_ == this) service_.updating_ = nullptr;
            // Compared before clearing, so that releasing heading#1 after heading#2 was made
            // leaves heading#2 as the newest.
            if (service_.newest_ == this) service_.newest_ = nullptr;
        }
        std::string name() const { return "heading#" + std::to_string(serial_); }

        void setDelegate(Velnora::HeadingDelegate* d) override {
            MutexLock lock(service_.mutex_);
            delegate = d;
        }
        void setDesiredAccuracy(Velnora::LocationAccuracy accuracy) override {
            service_.log_.add(
                name() + " accuracy " +
                (accuracy == Velnora::LocationAccuracy::BestForNavigation ? "navigation" : "other"));
        }
        void setDistanceFilter(double metres) override {
            // The cast drops the fraction, so a filter of 0.5 is logged as 0.
            service_.log_.add(name() + " distanceFilter " + std::to_string(static_cast<int>(metres)));
        }
        void setHeadingFilter(double degrees) override {
            service_.log_.add(name() + " headingFilter " + std::to_string(static_cast<int>(degrees)));
        }
        void requestAlwaysAuthorization() override { service_.log_.add(name() + " requestAlways"); }
        void startUpdatingHeading() override {
            service_.log_.add(name() + " start");
            MutexLock lock(service_.mutex_);
            service_.updating_ = this;
        }
        void stopUpdatingHeading() override {
            service_.log_.add(name() + " stop");
            MutexLock lock(service_.mutex_);
            // A stop from a source that is not the current one changes nothing: after heading#1
            // and then heading#2 start, stopping heading#1 leaves heading#2 receiving the
            // readings.
            if (service_.updating_ == this) service_.updating_ = nullptr;
        }

        // Public because the service calls through it. It is read and written under the service's
        // mutex_.
        Velnora::HeadingDelegate* delegate = nullptr;

      private:
        FakeHeadingService& service_;
        const int serial_;
    };

    CallLog& log_;
    std::atomic<int> made_{0};
    Mutex mutex_;
    // The source that started last. Another start takes its place.
    Source* updating_ VL_GUARDED_BY(mutex_) = nullptr;
    Source* newest_ VL_GUARDED_BY(mutex_) = nullptr;
};

// The fakes of one device and a core over them that sends to a recording intake.
struct FakeMotionDevice {
    // Declared first, so it exists before the fakes that refer to it and is destroyed after these
    // members.
    CallLog log;
    std::shared_ptr<FakeMotionSource> motion = std::make_shared<FakeMotionSource>(log);
    std::shared_ptr<FakeAltimeterSource> altimeter = std::make_shared<FakeAltimeterSource>(log);
    std::shared_ptr<FakeHeadingService> heading = std::make_shared<FakeHeadingService>(log);
    std::shared_ptr<RecordingSampleIntake> intake = std::make_shared<RecordingSampleIntake>();
    std::atomic<bool> enableLocationServices{true};

    // Each call returns a Platform sharing these same fakes, so two cores built from one device
    // write to one log and one intake.
    Velnora::VLMotionCore::Platform platform() {
        Velnora::VLMotionCore::Platform p;
        p.motion = motion;
        p.altimeter = altimeter;
        p.heading = heading;
        // Captures `this` and reads the flag at each call, so a test can change the setting under
        // a live core. The device must stay in place as long as the Platform is used.
        p.enableLocationServices = [this] { return enableLocationServices.load(); };
        p.intake = intake;
        return p;
    }
};

}  // namespace VelnoraCpp::TestSupport
