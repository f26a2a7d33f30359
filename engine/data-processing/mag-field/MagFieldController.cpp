/*
 * Sensor samples, step events and settings arrive on callers' threads and become tasks on one
 * serial queue, which own the mutable processing state. Magnetometer samples are paired with the
 * latest gravity sample and stored as four parallel values until a step arrives. The step task
 * sets aside samples newer than the step, condenses the rest onto the step, and then puts the
 * newer ones back. With magnetic matching on, the same summary also enters a history that is
 * cleared on a floor change and handed to the listener at a set step interval.
 */
#include "engine/data-processing/mag-field/MagFieldController.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/attitude/IAttitudeTracker.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/mag-field/IMagneticDataReadyListener.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kStartTaskTag[] = "123";
constexpr char kStopTaskTag[] = "5435";
constexpr char kSetAttitudeTrackerTaskTag[] = "5";
constexpr char kGeoMagneticInfoTaskTag[] = "2";
constexpr char kSetListenerTaskTag[] = "4237";
constexpr char kSampleTaskTag[] = "03421";
constexpr char kStepSummaryTaskTag[] = "176";

using MagneticParams = AlgorithmParams::MagneticProcessingParams;

// A vector shorter than this has no direction.
constexpr float kMinVectorNorm = 1e-6F;

bool isFiniteVector(const Eigen::Vector3f& v) { return v.allFinite(); }

}  // namespace

MagFieldController::MagFieldController(IDataSourceListeners* listeners)
    : listeners_(listeners), history_(historyCapacity()) {}

// The order matters because queued tasks capture a bare this pointer. The flag turns new samples
// away first, then the queue is stopped, and then the intake is told to forget this object. The
// tracker is released last, when no task can be using it.
MagFieldController::~MagFieldController() {
    debugLog.v("%s destructor", kLogTag);
    beingDestroyed_.store(true);
    executor_.stopAndEmptyQueue(false);
    if (listeners_ != nullptr && !listeners_->isBeingDestroyed()) {
        listeners_->unRegisterSensorDataListener(this);
    }
    attitudeTracker_.reset();
}

int32_t MagFieldController::historyCapacity() {
    // A history parameter of 0 or below (building parameters, developer options) is taken as 1, so that
    // the history still holds the latest summary and the batch test never compares with nothing.
    return std::max<int32_t>(1, MagneticParams::history.load());
}

void MagFieldController::startProcessing() {
    executor_.enqueueWork(
        kStartTaskTag,
        [this] {
            if (listeners_ != nullptr && !listeners_->isBeingDestroyed()) {
                listeners_->registerSensorDataListener(SensorDataListeningState::Builder()
                                                           .setListener(this)
                                                           .setMagnetometer()
                                                           .setGravity()
                                                           .build());
            }
            debugLog.v("%s DebugMagField - history: %d", kLogTag, MagneticParams::history.load());
            // Read again because the parameter is loaded at run time and may differ from the value
            // the constructor used.
            const int32_t capacity = historyCapacity();
            if (history_.size() != static_cast<uint64_t>(capacity)) {
                history_ = CircularBuffer<std::shared_ptr<MagneticData>>(capacity);
            }
            stepFrequencyReported_ = false;
        },
        SerialExecutionQueue::CRITICAL);
}

// Unregistering and emptying happen in one task, so a sample or step task runs wholly before or
// wholly after the reset and cannot find the buffers half cleared.
void MagFieldController::stopProcessing() {
    executor_.enqueueWork(
        kStopTaskTag,
        [this] {
            if (listeners_ != nullptr && !listeners_->isBeingDestroyed()) {
                listeners_->unRegisterSensorDataListener(this);
            }
            clearSampleBuffers();
            history_.clear();
            lastMagnetometerSample_.reset();
            lastGravitySample_.reset();
        },
        SerialExecutionQueue::CRITICAL);
}

void MagFieldController::setAttitudeTracker(std::shared_ptr<const IAttitudeTracker> tracker) {
    // The lambda is mutable so that the captured pointer can be moved into the member; a const
    // capture would be copied instead.
    executor_.enqueueWork(
        kSetAttitudeTrackerTaskTag,
        [this, tracker = std::move(tracker)]() mutable { attitudeTracker_ = std::move(tracker); },
        SerialExecutionQueue::CRITICAL);
}

void MagFieldController::setGeoMagneticInfo(const GeoMagneticInfo& info) {
    float declination = info.getDeclination_rad();
    // A NaN here would spread through the rotation in getMagneticHeading, and processSample drops
    // samples whose heading is not finite, so steps would get no summary.
    if (!std::isfinite(declination)) {
        debugLog.e("%s declination is not a number; 0 is used", kLogTag);
        declination = 0.0F;
    }
    executor_.enqueueWork(
        kGeoMagneticInfoTaskTag, [this, declination] { declination_rad_ = declination; },
        SerialExecutionQueue::CRITICAL);
}

// The change takes effect when the task runs, not when this call returns. A step task already
// running can still call the former listener, which must stay alive until then.
void MagFieldController::setOnMagFieldDataReadyListener(IMagneticDataReadyListener* listener) {
    executor_.enqueueWork(
        kSetListenerTaskTag, [this, listener] { listener_ = listener; }, SerialExecutionQueue::CRITICAL);
}

void MagFieldController::onRawSensorData(const SensorData& sample) {
    // Tested on the caller's thread, hence the atomic flag.
    if (beingDestroyed_.load()) return;
    executor_.enqueueBatched(kSampleTaskTag, [this, sample] { processSample(sample); });
}

void MagFieldController::processSample(const SensorData& sample) {
    const Common::SensorType type = sample.getSensorType();
    if (type != Common::MAGNETOMETER && type != Common::GRAVITY) return;
    // A sample without a finite direction would make every value of the step undefined; it is skipped and
    // the previous sample of its kind stays in force.
    if (sample.getValues().size() < 3 || !isFiniteVector(sample.getVector()) ||
        !(sample.getVector().norm() >= kMinVectorNorm) || !std::isfinite(sample.getSystemTime_ms())) {
        return;
    }
    if (type == Common::GRAVITY) {
        lastGravitySample_ = sample;
        return;
    }
    lastMagnetometerSample_ = sample;
    // Without gravity there is neither a vertical component nor a heading, so magnetometer samples
    // that precede the first gravity sample are not buffered.
    if (!lastGravitySample_.has_value()) return;

    // The heading is checked before anything is stored, because the four buffers must grow
    // together: the same position in each belongs to the same sample. The declination is applied
    // here, so a new one does not alter headings already buffered.
    const double heading = getMagneticHeading(sample, *lastGravitySample_, declination_rad_);
    if (!std::isfinite(heading)) return;
    // Signed component along the gravity reading. For a field of (0, 20, -40) and gravity of (0,
    // 0, 9.8) it is -40, while the norm below is about 44.7.
    const float vertical = MathCalc::scalarProjection(sample.getValues(), lastGravitySample_->getValues());
    const float magnitude = MathCalc::norm(sample.getValues());
    verticalBuffer_.add(vertical);
    magnitudeBuffer_.add(magnitude);
    timeBuffer_.add(sample.getSystemTime_ms());
    headingBuffer_.add(static_cast<float>(heading));
}

double MagFieldController::getMagneticHeading(const SensorData& mag, const SensorData& gravity,
                                              float declination_rad) {
    const Eigen::Vector3f m = mag.getVector();
    const Eigen::Vector3f g = gravity.getVector();
    // The operand order sets the sign. For a phone lying flat with field (0, 20, -40) and gravity
    // (0, 0, 9.8), the product is (196, 0, 0), so h is the x axis, v is (0, 0, -1) and t is the y
    // axis. A declination of 0.1 then gives the y axis a north part of cos 0.1 and an east part of
    // sin 0.1, a heading of 0.1.
    const Eigen::Vector3f east = m.cross(g);
    // Written as negated comparisons so that a NaN norm is rejected as well.
    if (!(east.norm() >= kMinVectorNorm) || !(g.norm() >= kMinVectorNorm)) return std::nan("");
    // In phone axes: h points east, v down and t north (magnetic).
    Eigen::Vector3f h = east.normalized();
    Eigen::Vector3f v = (-g).normalized();
    Eigen::Vector3f t = h.cross(v);
    const Eigen::AngleAxisf declination(declination_rad, Eigen::Vector3f::UnitZ());
    t = declination * t;
    h = declination * h;
    v = declination * v;
    // Rows north, east, down: the rotation from the phone frame into north-east-down.
    Eigen::Matrix3f rotation;
    rotation.row(0) = t;
    rotation.row(1) = h;
    rotation.row(2) = v;
    Eigen::Quaternionf attitude(rotation);
    attitude.normalize();
    return MathCalc::getHeading(attitude.cast<double>());
}

void MagFieldController::onPopulateStepDataEvent(std::shared_ptr<Step> step) {
    if (step == nullptr) return;
    const SerialExecutionQueue::WaitToken token = executor_.enqueueWork(
        kStepSummaryTaskTag, [this, step] { summariseStep(*step); }, SerialExecutionQueue::CRITICAL);
    // The caller may read the step's new fields once this returns. Calling this from one of the
    // queue's own tasks, such as the listener callback, would wait for work queued behind the
    // caller.
    token.waitUntilFinished();
}

void MagFieldController::summariseStep(Step& step) {
    // The queue may have taken samples that came after a step with a time (it runs its samples in
    // batches on the wall clock): they belong to the next step, whatever the batching.
    struct Later {
        float vertical;
        float magnitude;
        float heading;
        double time_ms;
    };
    std::vector<Later> later;
    if (std::isfinite(step.unixTime_ms) && step.unixTime_ms > 0.0) {
        // Testing one buffer is enough because all four have equal length. With a step at 1000 and
        // samples at 980, 990, 1010 and 1020, the loop removes 1020 and then 1010, leaving 980 and
        // 990 to summarise. A step without a usable time takes everything.
        while (!timeBuffer_.empty() && timeBuffer_.back() > step.unixTime_ms) {
            later.push_back(
                {verticalBuffer_.back(), magnitudeBuffer_.back(), headingBuffer_.back(), timeBuffer_.back()});
            verticalBuffer_.pop_back();
            magnitudeBuffer_.pop_back();
            headingBuffer_.pop_back();
            timeBuffer_.pop_back();
        }
    }
    summariseSamples(step);
    // The samples were set aside newest first, so walking backwards restores time order. This must
    // follow summariseSamples, which clears the buffers.
    for (auto sample = later.rbegin(); sample != later.rend(); ++sample) {
        verticalBuffer_.add(sample->vertical);
        magnitudeBuffer_.add(sample->magnitude);
        headingBuffer_.add(sample->heading);
        timeBuffer_.add(sample->time_ms);
    }
}

void MagFieldController::summariseSamples(Step& step) {
    const std::optional<MeanStd<float>> magnitude = MathCalc::getMeanStd(magnitudeBuffer_);
    // Leaving here keeps the step's fields, the history and the step count unchanged, and guards
    // the front and back calls below.
    if (!magnitude.has_value()) return;

    // A missing average leaves the step's heading as it was; the magnetic summary is still made.
    if (const std::optional<float> average = AngleCalc::getAverageHeading(headingBuffer_)) {
        step.magneticHeading =
            std::make_shared<const HeadingData>(*average, AngleCalc::getHeadingStd(headingBuffer_, *average));
    }
    const float mean = magnitude->mean;
    // Both means cover the same samples, and processSample rejects near-zero fields, so the
    // divisor is positive. Means of -40 and 44.7 give a dip of about -1.11 radians.
    const float meanVertical = MathCalc::average(verticalBuffer_);
    // |vertical| <= |field| per sample; the clamp only absorbs rounding, which could push asin past 1.
    const float dip = AngleCalc::modNegPi2Pi(std::asin(std::clamp(meanVertical / mean, -1.0F, 1.0F)));
    const double meanTime = MathCalc::average(timeBuffer_);
    // Subtracted in double and narrowed afterwards, since a float cannot resolve single
    // milliseconds in a Unix time.
    const auto span = static_cast<float>(timeBuffer_.back() - timeBuffer_.front());
    const auto data = std::make_shared<MagneticData>(
        mean, magnitude->std, dip, static_cast<int32_t>(magnitudeBuffer_.size()), meanTime, span);
    // The step and the history share this object, so it must not be modified later.
    step.magneticData = data;

    if (AlgorithmParams::runMagField()) {
        const int32_t floor = Current::floor_id.load();
        // Leaving floor 3 for 4 or 0 clears the history, but going from the initial -1, or from 0,
        // to 4 does not. Clearing comes before the add so that this step opens the new history.
        if (lastFloor_ > 0 && lastFloor_ != floor) {
            debugLog.v("DebugMagField. Prev floor %d -> current floor %d", lastFloor_, floor);
            history_.clear();
            stepCount_ = 0;
        }
        lastFloor_ = floor;
        history_.add(data);

        const int32_t frequency = MagneticParams::step_frequency.load();
        if (frequency <= 0) {
            // Without a positive frequency there is no step on which a batch is due: none is made.
            if (!stepFrequencyReported_) {
                debugLog.e("%s step frequency %d is not positive; no magnetic batches", kLogTag, frequency);
                stepFrequencyReported_ = true;
            }
        } else {
            const auto f = static_cast<uint32_t>(frequency);
            const uint32_t c = stepCount_;
            // c counts the steps before this one, whose summary is already in the history. With a
            // history of 5 and a frequency of 2, the first full batch falls at c = 6, the seventh
            // step; with partial histories allowed it falls at c = 2.
            const bool due = MagneticParams::allow_partial_history.load()
                                 ? c != 0 && c % f == 0
                                 : c >= static_cast<uint32_t>(historyCapacity()) && c % f == 0;
            if (due) processMagFieldEvent();
        }
    }
    clearSampleBuffers();
    // Counted even with magnetic matching off.
    ++stepCount_;
}

void MagFieldController::processMagFieldEvent() {
    auto batch =
        std::make_shared<std::vector<std::shared_ptr<MagneticData>>>(history_.begin(), history_.end());
    // Logged before the batch is moved away. The listener gets its own vector, so later steps do
    // not change it, but the summaries inside are shared.
    debugLog.v("%s DebugMagField - Timing. NumSteps: %d. Num Collected Data: %d", kLogTag,
               static_cast<int32_t>(stepCount_), static_cast<int32_t>(batch->size()));
    if (listener_ != nullptr && !listener_->isBeingDestroyed())
        listener_->onMagneticDataReady(std::move(batch));
}

// All four are cleared together to keep their positions aligned.
void MagFieldController::clearSampleBuffers() {
    verticalBuffer_.clear();
    magnitudeBuffer_.clear();
    timeBuffer_.clear();
    headingBuffer_.clear();
}

}  // namespace VelnoraCpp
