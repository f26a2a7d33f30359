/*
 * Samples and classification are decoupled here. A sample only overwrites the newest one of its
 * stream, and a timer tick later reads all three streams together, so the classification rate does
 * not depend on the sensor rates. Control runs from `onRawSensorData` through the queue to
 * `initTimerIfNecessary`, then from the timer back through the queue to `processSensorDataEvent`,
 * where tree votes go into the placement buffer. The result is published in `curPlacement`, from
 * which `getPlacementChange` builds its record. Nothing is classified until all three streams have
 * delivered a sample.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/PhonePositionEstimator.h"

#include <algorithm>
#include <cmath>

#include "engine/data-processing/dead-reckoning/phone-placement/PoseTracker.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PhonePlacementRandomForest.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementChange.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PoseChange.h"
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferManager.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TeardownTimer.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: the samples, statistics and the last tick time are touched only by tasks of `executor_`;
// `curPlacement` is written there and read anywhere. The buffer lives as long as the estimator and is
// destroyed after the queue and the timer have stopped, so no task or tick uses it afterwards.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kSampleTaskTag[] = "433";
constexpr char kTickTaskTag[] = "123";

// 180 / pi: a heading change of 0.5 rad is logged as 28.6 degrees.
constexpr float kRadiansToDegrees = 57.295776F;

// Guards the tick logic as well as the features. An infinite time would become `lastTickTime_ms_`,
// and no later tick could exceed it, so classification would stop for good.
bool usable(const SensorData& sample) {
    if (sample.getValues().size() < 3 || !std::isfinite(sample.getSystemTime_ms())) return false;
    // Checks values beyond the third too, so a sample is dropped for a non-finite fourth value
    // although only the first three are read.
    for (const float value : sample.getValues()) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

}  // namespace

// Members are initialised in declaration order, so the capacity, window and ratio constants must
// stay declared ahead of the statistics and the buffer that read them here. `trees` and `treeIds_`
// are parallel lists: a new tree needs its id at the same position.
PhonePositionEstimator::PhonePositionEstimator(IDataSourceListeners* dataSourceListeners)
    : dataSourceListeners(dataSourceListeners),
      gravityXStats(statisticsCapacity, static_cast<float>(statisticsWindow_ms)),
      gravityYStats(statisticsCapacity, static_cast<float>(statisticsWindow_ms)),
      gravityZStats(statisticsCapacity, static_cast<float>(statisticsWindow_ms)),
      accelerometerXStats(statisticsCapacity, static_cast<float>(statisticsWindow_ms)),
      accelerometerYStats(statisticsCapacity, static_cast<float>(statisticsWindow_ms)),
      accelerometerZStats(statisticsCapacity, static_cast<float>(statisticsWindow_ms)),
      gyroscopeZStats(statisticsCapacity, static_cast<float>(statisticsWindow_ms)),
      mPlacementBufferManager(std::make_unique<PlacementBufferManager>(dominanceRatio)),
      trees{&phonePlacement_RandomForest_12},
      treeIds_{PlacementDetectorCommon::TREE_12} {
    mPlacementBufferManager->init();
    // Registration comes last because samples may arrive as soon as it is done, and they need the
    // queue, the timer and an initialised buffer. Without a source the object is still usable, but
    // it registers for nothing.
    if (dataSourceListeners != nullptr && !dataSourceListeners->isBeingDestroyed()) {
        dataSourceListeners->registerSensorDataListener(SensorDataListeningState::Builder()
                                                            .setListener(this)
                                                            .setAccelerometer()
                                                            .setGyroscope()
                                                            .setGravity()
                                                            .build());
    }
}

// The order matters. The flag goes up first, so new samples are dropped and sample tasks no longer
// start the timer. The queue stops before the timer because a sample task that had already passed
// the flag check could otherwise start the timer again after its stop.
PhonePositionEstimator::~PhonePositionEstimator() {
    beingDestroyed = true;
    TeardownTimer teardown(kLogTag);
    executor_.stopAndEmptyQueue(false);
    teardown.step("stopping executor_");
    mTimer.stop();
    teardown.step("stopping mTimer");
    if (dataSourceListeners != nullptr && !dataSourceListeners->isBeingDestroyed()) {
        dataSourceListeners->unRegisterSensorDataListener(this);
    }
    // Reset by hand rather than left to member destruction, so that the teardown timer covers this
    // step.
    mPlacementBufferManager.reset();
    teardown.step("stopping mPlacementBufferManager");
}

void PhonePositionEstimator::onPoseChange(std::shared_ptr<const PoseChange> poseChange) { (void)poseChange; }

void PhonePositionEstimator::onRawSensorData(const SensorData& sample) {
    if (beingDestroyed.load()) return;
    const Common::SensorType type = sample.getSensorType();
    if (type != Common::ACCELEROMETER && type != Common::GYROSCOPE && type != Common::GRAVITY) return;
    if (!usable(sample)) return;
    // The sample is captured by value because the caller's reference need not outlive this call.
    executor_.enqueueBatched(
        kSampleTaskTag,
        [this, sample] {
            switch (sample.getSensorType()) {
                case Common::ACCELEROMETER:
                    lastAccelerometer = sample;
                    break;
                case Common::GYROSCOPE:
                    lastGyroscope = sample;
                    break;
                // Only gravity can reach this branch, since the type filter above lets just three
                // types through.
                default:
                    lastGravity = sample;
                    break;
            }
            initTimerIfNecessary(sample.getSystemTime_ms());
        });
}

// Called for each stored sample, so the running check is what keeps a single timer. The first
// sample of any of the three types starts it, and ticks find nothing to classify until the other
// two have arrived.
void PhonePositionEstimator::initTimerIfNecessary(double time_ms) {
    (void)time_ms;
    if (mTimer.isRunning() || beingDestroyed.load()) return;
    mTimer.start(
        timerInterval_ms,
        [this] {
            executor_.enqueueWork(
                kTickTaskTag,
                [this] {
                    // NaN while a stream is missing. The negated comparison below is also true for
                    // NaN, so such a tick returns without touching `lastTickTime_ms_`. The first
                    // real time passes because that field starts at minus infinity.
                    const double tick_ms = newestSampleTime_ms();
                    // No sample since the previous tick: nothing new to classify.
                    if (!(tick_ms > lastTickTime_ms_)) return;
                    lastTickTime_ms_ = tick_ms;
                    processSensorDataEvent(tick_ms);
                },
                SerialExecutionQueue::CRITICAL);
        },
        false);
}

// One advancing stream is enough for a new tick time: with samples at 1000, 1020 and 1015 ms the
// result is 1020, and the two older samples are classified along with the newest.
double PhonePositionEstimator::newestSampleTime_ms() const {
    if (!lastAccelerometer || !lastGravity || !lastGyroscope) return std::nan("");
    return std::max({lastAccelerometer->getSystemTime_ms(), lastGravity->getSystemTime_ms(),
                     lastGyroscope->getSystemTime_ms()});
}

void PhonePositionEstimator::processSensorDataEvent(double time_ms) {
    if (!lastAccelerometer || !lastGravity || !lastGyroscope) return;
    const std::vector<float>& a = lastAccelerometer->getValues();
    const std::vector<float>& g = lastGravity->getValues();
    const std::vector<float>& w = lastGyroscope->getValues();
    if (a.size() < 3 || g.size() < 3 || w.size() < 3) return;
    // Copies of exactly three values, so that the norm and the projection ignore further ones.
    const std::vector<float> a3(a.begin(), a.begin() + 3);
    const std::vector<float> g3(g.begin(), g.begin() + 3);

    // The statistics take this tick's values before the features are built, so means, variances
    // and energies include the current tick. A stream without a new sample contributes its last
    // value again.
    gravityXStats.add(ValTime(g[0], time_ms));
    gravityYStats.add(ValTime(g[1], time_ms));
    gravityZStats.add(ValTime(g[2], time_ms));
    accelerometerXStats.add(ValTime(a[0], time_ms));
    accelerometerYStats.add(ValTime(a[1], time_ms));
    accelerometerZStats.add(ValTime(a[2], time_ms));
    gyroscopeZStats.add(ValTime(w[2], time_ms));

    const float aNorm = MathCalc::norm(a3);
    // Trees address these by position, so inserting or reordering an entry changes what each node
    // tests. For a = (0, 9.81, 0), entry 3 is atan2(9.81, 0) = 1.57 and entries 4 and 5 are 0. An
    // all-zero a makes the last three entries 0 / 0 = NaN, and a node testing NaN takes its right
    // branch.
    const std::vector<float> features = {
        g[0],
        g[1],
        g[2],
        std::atan2(a[1], std::sqrt(a[0] * a[0] + a[2] * a[2])),
        std::atan2(a[0], std::sqrt(a[1] * a[1] + a[2] * a[2])),
        std::atan2(a[2], std::sqrt(a[0] * a[0] + a[1] * a[1])),
        std::atan2(a[1], a[2]),
        gyroscopeZStats.getAverage().getValue(),
        accelerometerZStats.getVariance().getValue(),
        gravityXStats.getVariance().getValue(),
        gravityYStats.getVariance().getValue(),
        gravityZStats.getVariance().getValue(),
        accelerometerXStats.getEnergy().getValue(),
        gravityXStats.getEnergy().getValue(),
        accelerometerYStats.getEnergy().getValue(),
        gravityYStats.getEnergy().getValue(),
        accelerometerZStats.getEnergy().getValue(),
        gyroscopeZStats.getEnergy().getValue(),
        gravityZStats.getEnergy().getValue(),
        MathCalc::scalarProjection(a3, g3),
        a[0] - g[0],
        a[1] - g[1],
        a[2] - g[2],
        a[0] / aNorm,
        a[1] / aNorm,
        a[2] / aNorm,
    };

    std::vector<int> votes;
    votes.reserve(trees.size());
    for (const auto& tree : trees) votes.push_back(tree(features));
    if (!mPlacementBufferManager) return;
    for (size_t i = 0; i < votes.size(); ++i) {
        curPlacement = mPlacementBufferManager->insert(votes[i], time_ms, treeIds_[i], voteWeight);
    }
    // Read once more after the last vote, so the value that stays is the buffer's own decision;
    // readers on other threads may briefly see the result of a single insert.
    curPlacement = mPlacementBufferManager->getBufferPlacement();
}

void PhonePositionEstimator::setPlacementChangeListener(IPlacementChangeListener* listener) {
    if (mPlacementBufferManager) mPlacementBufferManager->setPlacementChangeListener(listener);
}

PlacementConfidence PhonePositionEstimator::getPlacementConfidence() const {
    return mPlacementBufferManager ? mPlacementBufferManager->getPlacementConfidence()
                                   : PlacementConfidence();
}

// The stamp is the time of the call, not the sample time of the tick that set the placement, so it
// does not follow the clock of replayed data.
std::shared_ptr<PlacementChange> PhonePositionEstimator::getPlacementChange() const {
    return std::make_shared<PlacementChange>(TimeHelper::unixTime_ms(),
                                             static_cast<PoseTracker::PhonePlacement>(curPlacement.load()));
}

void PhonePositionEstimator::debugLogPhonePlacement(std::shared_ptr<const PlacementChange> change) const {
    if (!change) return;
    debugLog.d("%s Phone Placement: %s", kLogTag,
               PoseTracker::getPhonePlacementName(change->getPlacement()).c_str());
}

void PhonePositionEstimator::debugLogPoseChangeEvent(std::shared_ptr<const PoseChange> poseChange) const {
    if (!poseChange) return;
    if (const std::optional<float> delta = poseChange->getDeltaGyroChange()) {
        debugLog.d("%s Pose Change Event, dGyro: %.1f (deg)", kLogTag,
                   static_cast<double>(*delta * kRadiansToDegrees));
    } else {
        debugLog.d("%s Pose Change Event, dGyro: Unknown", kLogTag);
    }
}

}  // namespace VelnoraCpp
