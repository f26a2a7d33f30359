#include "engine/data-processing/dead-reckoning/heading-tracking/DeltaGyroHeadingTracker.h"

#include <cmath>
#include <vector>

#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kStartTaskTag[] = "20";
constexpr char kStopTaskTag[] = "30";
constexpr char kSampleTaskTag[] = "10";
constexpr char kHeadingQueryTaskTag[] = "32423";

// A gap between two gyroscope samples longer than this is a pause in the stream (the application in the
// background, a sensor restart), not a sampling period: the rate of one sample says nothing about the
// rotation over it, so it is not integrated.
constexpr double kMaxIntegrationGap_ns = 5e8;
// Gravity shorter than this has no direction to project the rotation on.
constexpr float kMinGravityNorm = 1e-3F;

bool hasFiniteVector(const SensorData& sample) {
    const std::vector<float>& values = sample.getValues();
    if (values.size() < 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

}  // namespace

DeltaGyroHeadingTracker::DeltaGyroHeadingTracker(IDataSourceListeners* listeners) : listeners_(listeners) {}

DeltaGyroHeadingTracker::~DeltaGyroHeadingTracker() {
    debugLog.v("%s destructor", kLogTag);
    beingDestroyed_.store(true);
    // The queue first: the registration is made by a start task on it, so a start task running now would
    // register this tracker again after an earlier unregistration, and the intake would then call a
    // destroyed listener. Once the queue has stopped, no task registers it any more.
    executor_.stopAndEmptyQueue(false);
    if (listeners_ != nullptr && !listeners_->isBeingDestroyed()) {
        listeners_->unRegisterSensorDataListener(this);
    }
}

void DeltaGyroHeadingTracker::startProcessing() {
    executor_.enqueueWork(
        kStartTaskTag,
        [this] {
            if (listeners_ == nullptr || listeners_->isBeingDestroyed()) return;
            listeners_->registerSensorDataListener(
                SensorDataListeningState::Builder().setListener(this).setGyroscope().setGravity().build());
        },
        SerialExecutionQueue::CRITICAL);
}

void DeltaGyroHeadingTracker::stopProcessing() {
    executor_.enqueueWork(
        kStopTaskTag,
        [this] {
            if (listeners_ != nullptr && !listeners_->isBeingDestroyed()) {
                listeners_->unRegisterSensorDataListener(this);
            }
            lastGravitySample_.reset();
            lastGyroSensorTime_ns_ = 0.0;
            curGyroHeading_.store(0.0F);
            gyroHeadingAtLastStep_.store(0.0F);
            smoothedGyroHeading_.store(0.0F);
            hasGravity_.store(false);
            latestSampleTime_ms_.store(0.0);
            headingHistory_.reset(RecordedHeading{});
            MutexLock lock(smoothingMutex_);
            sinBuffer_.clear();
            cosBuffer_.clear();
            sinMeanVar_ = TimeMeanVar();
            cosMeanVar_ = TimeMeanVar();
        },
        SerialExecutionQueue::CRITICAL);
}

void DeltaGyroHeadingTracker::onRawSensorData(const SensorData& sample) {
    if (beingDestroyed_.load()) return;
    samplesPosted_.fetch_add(1, std::memory_order_relaxed);
    executor_.enqueueBatched(kSampleTaskTag, [this, sample] {
        processSample(sample);
        samplesProcessed_.fetch_add(1, std::memory_order_release);
    });
}

void DeltaGyroHeadingTracker::processSample(const SensorData& sample) {
    const Common::SensorType type = sample.getSensorType();
    if (type != Common::GRAVITY && type != Common::GYROSCOPE) return;
    const double time_ms = sample.getSystemTime_ms();
    if (std::isfinite(time_ms)) latestSampleTime_ms_.store(time_ms);
    if (type == Common::GRAVITY) {
        // A gravity sample without a direction is skipped; the previous one stays the up direction.
        if (!hasFiniteVector(sample) || !(MathCalc::norm(sample.getValues()) >= kMinGravityNorm)) return;
        lastGravitySample_ = sample;
        hasGravity_.store(true);
    } else if (lastGravitySample_.has_value()) {
        updateCurDeltaGyro(sample);
    }
    if (std::isfinite(time_ms))
        headingHistory_.add(time_ms, RecordedHeading{curGyroHeading_.load(), hasGravity_.load()});
}

void DeltaGyroHeadingTracker::updateCurDeltaGyro(const SensorData& gyro) {
    const double t = gyro.getSensorTime_ns();
    if (!std::isfinite(t)) return;
    const double dt_ns = t - lastGyroSensorTime_ns_;
    // No integration over a non-positive, undefined or implausibly long step: only the time is kept.
    if (lastGyroSensorTime_ns_ > 0.0 && dt_ns > 0.0 && dt_ns <= kMaxIntegrationGap_ns &&
        hasFiniteVector(gyro)) {
        // Counter-clockwise rotation seen from above (about gravity, which points up) has a positive rate;
        // the heading grows clockwise.
        const float rate = MathCalc::scalarProjection(gyro.getValues(), lastGravitySample_->getValues());
        const float change = static_cast<float>(static_cast<double>(rate) * dt_ns * 1e-9);
        if (std::isfinite(change)) curGyroHeading_.store(curGyroHeading_.load() - change);
    }
    lastGyroSensorTime_ns_ = t;
}

std::shared_ptr<DeltaGyroHeadingTracker::GyroHeadingEstimates> DeltaGyroHeadingTracker::makeEstimates(
    float current, float atLastStep, bool hasGravity) const {
    if (!hasGravity) return nullptr;
    auto estimates = std::make_shared<GyroHeadingEstimates>();
    estimates->deltaHeading = std::make_shared<float>(AngleCalc::modNegPi2Pi(current - atLastStep));
    estimates->smoothedHeading = std::make_shared<float>(smoothedGyroHeading_.load());
    return estimates;
}

float DeltaGyroHeadingTracker::getCurGyroHeading() {
    const std::optional<float> heading =
        executor_.enqueueAndWait(kHeadingQueryTaskTag, [this] { return curGyroHeading_.load(); });
    return heading.value_or(curGyroHeading_.load());
}

std::shared_ptr<DeltaGyroHeadingTracker::GyroHeadingEstimates> DeltaGyroHeadingTracker::getHeadingEstimates()
    const {
    return makeEstimates(curGyroHeading_.load(), gyroHeadingAtLastStep_.load(), hasGravity_.load());
}

void DeltaGyroHeadingTracker::updateGyroHeadingHistory() {
    gyroHeadingAtLastStep_.store(curGyroHeading_.load());
}

std::shared_ptr<DeltaGyroHeadingTracker::GyroHeadingEstimates>
DeltaGyroHeadingTracker::getHeadingEstimatesForStep(double stepTime_ms) {
    RecordedHeading at{curGyroHeading_.load(), hasGravity_.load()};
    if (std::isfinite(stepTime_ms) && stepTime_ms > 0.0) {
        // The intake hands samples over in the order of their times: once a sample after the step's time
        // has been integrated, so has every one up to it; otherwise wait for those still queued.
        if (!(headingHistory_.newestTime_ms() > stepTime_ms) &&
            samplesProcessed_.load(std::memory_order_acquire) <
                samplesPosted_.load(std::memory_order_relaxed)) {
            executor_.flush();
        }
        at = headingHistory_.upTo(stepTime_ms);
    }
    const float previous = gyroHeadingAtLastStep_.exchange(at.heading);
    return makeEstimates(at.heading, previous, at.hasGravity);
}

void DeltaGyroHeadingTracker::updateGyroBuffers(double t) {
    const float heading = curGyroHeading_.load();
    MutexLock lock(smoothingMutex_);
    sinBuffer_.add(ValTime(std::sin(heading), t));
    cosBuffer_.add(ValTime(std::cos(heading), t));
    if (const auto sinMean = CircularBuffer<ValTime>::updateBufferMovingAverage(sinBuffer_, sinMeanVar_,
                                                                                kSmoothingWindow_ms)) {
        sinMeanVar_ = *sinMean;
    }
    if (const auto cosMean = CircularBuffer<ValTime>::updateBufferMovingAverage(cosBuffer_, cosMeanVar_,
                                                                                kSmoothingWindow_ms)) {
        cosMeanVar_ = *cosMean;
    }
    const float smoothed =
        cosMeanVar_.getMean() == 0.0F ? 0.0F : std::atan2(sinMeanVar_.getMean(), cosMeanVar_.getMean());
    smoothedGyroHeading_.store(std::isfinite(smoothed) ? smoothed : 0.0F);
}

}  // namespace VelnoraCpp
