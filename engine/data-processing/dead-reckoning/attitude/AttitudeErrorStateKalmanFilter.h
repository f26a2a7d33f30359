#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Confidence.h"
#include "engine/data-processing/dead-reckoning/attitude/AttitudeESKFState.h"
#include "engine/data-processing/dead-reckoning/attitude/IAttitudeTracker.h"
#include "engine/data-processing/dead-reckoning/attitude/KalmanFilter.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/ISensorSamplingFreqListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-structures/SampleHistory.h"
#include "engine/utils/math/Quaternion.h"
#include "engine/utils/tools/RateLimitedCounter.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

class GeoMagneticInfo;
class IDataSourceListeners;

// Every element of `v` multiplied by `scalar`, in a new vector.
template <typename T>
std::vector<T> operator*(const std::vector<T>& v, const T& scalar) {
    std::vector<T> result;
    result.reserve(v.size());
    for (const T& element : v) result.push_back(element * scalar);
    return result;
}

// The phone's attitude from the gyroscope, gravity and magnetometer streams: an error-state Kalman filter
// over the attitude error, the gyroscope bias and the gravity-sensor bias, a nominal attitude that the
// gyroscope propagates and that each clean magnetometer sample turns a little towards the
// gravity-and-magnetometer attitude, and a confidence level earned by checking the output attitude
// against the building's geomagnetic reference.
//
// Frames: the phone frame of the samples; north-east-down (NED) with true north, the magnetometer's north
// turned by the building's declination. Headings are radians from true north, clockwise.
//
// Time: every comparison of times uses the sample clock. The prediction step comes from the samples'
// sensor times; the confidence windows, the reset windows and the magnetic time stamps from their system
// times (Unix ms), so a replayed stream gives the results of a live one whatever the wall clock says.
//
// Robustness: a sample with a non-finite value or time is dropped before it touches the estimate; a
// gyroscope step that is not positive or longer than a second only restarts the prediction; the
// quaternions are renormalised after every change, and an estimate that turns non-finite is reset.
//
// Threads: samples and rate changes are processed one at a time on the filter's own queue. The
// IAttitudeTracker queries and the non-virtual ones may be called from any thread: they copy what they
// need under the estimate's shared lock.
// Lifecycle: the constructor registers with the intake (if given) for gyroscope, gravity and magnetometer
// samples and for sampling rates; the destructor unregisters, then discards the pending samples.
class AttitudeErrorStateKalmanFilter : public IAttitudeTracker,
                                       public KalmanFilter,
                                       private IRawSensorListener,
                                       private ISensorSamplingFreqListener {
  public:
    static constexpr char kLogTag[] = "AttitudeErrorStateKalmanFilter:";

    using Vector9f = Eigen::Matrix<float, 9, 1>;
    using Matrix9f = Eigen::Matrix<float, 9, 9>;
    using Matrix39f = Eigen::Matrix<float, 3, 9>;

    // A filter with the references of `geoMagneticInfo` (copied), registered with `dataSources`
    // (borrowed; it must outlive the filter) unless that is null or being destroyed.
    AttitudeErrorStateKalmanFilter(IDataSourceListeners* dataSources, const GeoMagneticInfo& geoMagneticInfo);
    // Unregisters from the intake, then stops the queue, waiting for a running sample and discarding the
    // pending ones.
    ~AttitudeErrorStateKalmanFilter() override;

    AttitudeErrorStateKalmanFilter(const AttitudeErrorStateKalmanFilter&) = delete;
    AttitudeErrorStateKalmanFilter& operator=(const AttitudeErrorStateKalmanFilter&) = delete;

    // ---- IAttitudeTracker (any thread)

    std::vector<float> toGlobalFrame(const std::vector<float>& v) const override;
    std::vector<float> toPhoneFrame(const std::vector<float>& v) const override;
    std::vector<float> getGravityPhone() const override;
    float getPhoneHeading() const override;
    // HeadingData::convertAccuracy of the confidence: pi Unknown, 2 pi/3 Low, pi/2 Medium, pi/4 High.
    float getPhoneHeadingStd() const override;
    double getLastMagHeadingUpdateTimestamp_ms() const override;
    double getLastMagneticDisturbanceTimestamp_ms() const override;
    std::shared_ptr<const Quaternion<float>> getPhoneQuaternion() const override;
    // From the attitude recorded after each processed sample; waits for the queue when samples up to
    // `unixTime_ms` may still be pending on it.
    std::optional<Heading> getPhoneHeadingUpTo(double unixTime_ms) const override;

    // ---- Non-virtual queries (any thread)

    // `v` rotated by the output attitude: phone frame into NED, and NED into the phone frame.
    Eigen::Vector3f toGlobalFrame(const Eigen::Vector3f& v) const;
    Eigen::Vector3f toPhoneFrame(const Eigen::Vector3f& v) const;
    // The phone's +y and -z axes in NED, three floats each.
    std::vector<float> getPhoneNED_plusY() const;
    std::vector<float> getPhoneNED_minusZ() const;
    // Dip (rad) and strength (uT) of the last magnetometer sample checked for disturbance; 0 before one.
    float getPrevMagDip() const;
    float getPrevMagIntensity() const;
    // Elements 3-5 (rad/s) and 6-8 (m/s^2) of the error state.
    Eigen::Vector3f getGyroBias() const;
    Eigen::Vector3f getGravityBias() const;
    // A copy of the whole estimate.
    AttitudeESKFState getState() const;

    // Runs the processing of one sample on the calling thread, as the queue does for the intake's samples,
    // and returns when it is done. Only for a filter built without an intake (a replay or a benchmark that
    // owns the whole input, from one thread at a time); on a filter registered with an intake it is
    // refused and logged, since that filter's samples are processed on its queue.
    void processSensorData(const SensorData& sample);

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    std::string getLogTag() const override { return kLogTag; }

    // ---- The filter's algebra (pure; any thread)

    // A, the 9x9 error dynamics for the bias-corrected rate `omega`: -[omega]x in the attitude block and
    // -0.5 I coupling the attitude error to the gyroscope bias; the bias rows are zero.
    static Matrix9f getProcessEquationMatrix(const Eigen::Vector3f& omega);
    // Q dt, the process noise of a step of `dt` seconds.
    static Matrix9f getErrorCovarMatrixFirstOrder(const Matrix9f& processNoise, float dt);
    // Omega(v), the 4x4 rate matrix of the quaternion derivative (w, x, y, z), with 1e-6 |v| on the
    // diagonal.
    static Eigen::Matrix4f getOmega(const Eigen::Vector3f& v);
    // `q` propagated over `dt` seconds by a body rate `omega` (rad/s) with angular acceleration
    // `omegaDot` (rad/s^2), to second order in dt; normalised.
    static Eigen::Quaternionf integrateGyroSecondOrder(const Eigen::Quaternionf& q,
                                                       const Eigen::Vector3f& omega,
                                                       const Eigen::Vector3f& omegaDot, float dt);
    // The same to third order in dt (constant angular acceleration); normalised.
    static Eigen::Quaternionf integrateGyroThirdOrder(const Eigen::Quaternionf& q,
                                                      const Eigen::Vector3f& omega,
                                                      const Eigen::Vector3f& omegaDot, float dt);
    // `q` turned by the mean of the previous and the current rate over `dt`, with the coning term
    // (previous x current) dt^2 / 24 added to the rotation's vector part; normalised.
    static Eigen::Quaternionf integrateGyroFirstOrder(const Eigen::Quaternionf& q,
                                                      const Eigen::Vector3f& previousOmega,
                                                      const Eigen::Vector3f& omega, float dt);
    // (cos(|v| dt / 2), sin(|v| dt / 2) v / |v|): the rotation by rate `v` over `dt`; identity for v = 0.
    static Eigen::Quaternionf quaternionExponential(const Eigen::Vector3f& v, float dt);
    // H of the gravity update for the expected phone-frame gravity: 2 [g]x in the attitude block, the
    // identity in the gravity-bias block.
    static Matrix39f getObservationModelGravity(const Eigen::Vector3f& expectedGravity);
    // H of the magnetometer update for the expected phone-frame field: 2 [m]x in the attitude block.
    static Matrix39f getObservationModelMag(const Eigen::Vector3f& expectedField);
    // V: v v^T in the attitude block, zero elsewhere; keeps the part of a correction about `v`.
    static Matrix9f getRotIgnoreVertical(const Eigen::Vector3f& v);

  private:
    // ---- Intake
    void onRawSensorData(const SensorData& sample) override;
    void onSensorSamplingFreqChange(Common::SensorType type, float freq) override;
    void processSamplingFreq(float freq);

    // ---- Sample processing (on the queue, or in processSensorData). The functions taking the estimate
    // run inside its wrapper's exclusive section, which the processing of one sample holds throughout.
    void processSample(const SensorData& sample);
    void processSampleLocked(AttitudeESKFState& s, const SensorData& sample);
    bool isUsableSample(const SensorData& sample) const;
    bool initialize(AttitudeESKFState& s);
    void kalmanPredictByGyro(AttitudeESKFState& s, const SensorData& sample);
    void kalmanUpdateGravity(AttitudeESKFState& s, const SensorData& sample);
    bool checkMagneticDisturbances(const AttitudeESKFState& s, const SensorData& sample);
    void kalmanUpdateNorth(AttitudeESKFState& s, const SensorData& sample);
    Eigen::Quaternionf updateQtnOffsetInValidMagneticField(const AttitudeESKFState& s);
    Eigen::Quaternionf updateQtnOffsetFromGravityAndMagnetometer(const AttitudeESKFState& s,
                                                                 float timeConstant_s) const;
    void updateQuaternionContinuousTracking(AttitudeESKFState& s);
    void resetKalmanFilter(AttitudeESKFState& s);
    // Takes the estimate's lock itself: not for the processing, which holds it.
    void setQuaternionErrorToZero();
    // Resets an estimate that has turned non-finite to the last finite attitude; true if it had.
    bool recoverNonFiniteState(AttitudeESKFState& s);
    // The magnetometer rate for the offset correction and the confidence: the last reported one, or
    // the engine's nominal rate while no usable one has been reported.
    float effectiveMagSamplingFreq() const;
    // The phone-to-NED rotation (rows: true north, east, down in phone coordinates) from a magnetometer
    // and a gravity vector; empty when they are too small or parallel to define one.
    std::optional<Eigen::Matrix3f> measuredAttitude(const Eigen::Vector3f& magnetometer,
                                                    const Eigen::Vector3f& gravity) const;
    Eigen::Quaternionf readPhoneQuaternion() const;

    // ---- Confidence (inside the exclusive section too)
    void evaluateKalmanConfidence(AttitudeESKFState& s);
    Confidence classifyKalmanConfidenceOnHistory(const Confidence& current) const;
    bool checkIfQuaternionCorrect(const AttitudeESKFState& s) const;
    void onCorrectQuaternion();
    void appendToGoodQuaternionBuffer(double t);
    void updateGoodQuaternionBuffer();
    // Logs and time-stamps a change from the estimate's level; the caller stores the result.
    Confidence updateAndReturnStateConfidence(const AttitudeESKFState& s, const Confidence& level);
    double latestGyroOrMagTime_ms() const;

    // ---- Debug output
    void debugLogState() const;
    static std::string getDebugLogVector(const Eigen::VectorXf& v);
    static std::string getDebugLogMatrix(const Eigen::MatrixXf& m);

    // Design. Three kinds of members:
    // - the estimate, `state_`, changed only inside its wrapper's `sync` on the processing thread, which
    //   holds it for the whole of one sample (about a microsecond), and read by the queries under the
    //   wrapper's shared lock;
    // - the atomics below, written by the processing thread and read by any thread;
    // - everything else: constants fixed by the constructor, and processing members confined to the
    //   processing thread (the queue's worker, or the single caller of processSensorData on a filter
    //   without intake, which then has no queue work), so they need no lock. The processing thread calls
    //   nothing out of the filter while it holds the wrapper's lock, apart from the logger.

    IDataSourceListeners* const dataSources_;
    std::atomic<bool> beingDestroyed_{false};

    ThreadSafe<AttitudeESKFState> state_;

    // References, from the geomagnetic information.
    const Eigen::Vector3f magGlobalRef;
    const Eigen::Vector3f gravityGlobalRef;
    const float magDipRef;
    const float magIntensityRef;
    const float magDeclinationRef;
    const float cosDeclination_;
    const float sinDeclination_;
    // atan2 of the reference's east and north components, and whether it has a horizontal component
    // at all (a zero reference has none, and no magnetometer heading can be checked against it).
    const float magHeadingRef_;
    const bool hasMagHeadingRef_;
    // Measurement noises.
    const Eigen::Matrix3f gravityMeasurementNoise_;
    const Eigen::Matrix3f magMeasurementNoise_;

    std::atomic<float> prevMagDip{0.0F};
    std::atomic<float> prevMagIntensity{0.0F};
    std::atomic<double> lastMagHeadingUpdateTimestamp_ms{0.0};
    std::atomic<double> lastMagneticDisturbanceTimestamp_ms{0.0};

    // Processing members (see the design above).
    Matrix9f processNoise = Matrix9f::Zero();
    bool isInitialized = false;
    bool isMagFieldDisturbed = true;
    std::optional<SensorData> lastMagSample;
    std::optional<SensorData> lastGravitySample;
    std::optional<SensorData> lastGyroSample;
    float magSamplingFreq;
    uint32_t validMagSampleCount = 0;
    bool magOffsetSettled = false;
    // The system time of the sample being processed: "now" on the sample clock.
    double currentTime_ms_ = 0.0;
    // Time of the last reset; until the first sample, which starts the count, none.
    double lastResetTime_ms = 0.0;
    bool resetWindowStarted_ = false;
    // The output attitude after the last sample that left the estimate finite.
    Eigen::Quaternionf lastFinitePhoneQuaternion_ = Eigen::Quaternionf::Identity();
    // Samples dropped for a non-finite value or time, and gyroscope steps skipped for their length.
    RateLimitedCounter droppedSamples_{std::chrono::seconds(10)};
    RateLimitedCounter skippedGyroSteps_{std::chrono::seconds(10)};

    // Confidence members (processing members too).
    double lastGoodQuaternionTime_ms = 0.0;
    const float highConfidenceWindow_ms = 2000.0F;
    const float mediumConfidenceWindow_ms = 15000.0F;
    double lastConfidenceChangeTime_ms = 0.0;
    const float unknownHoldTime_ms = 1000.0F;
    bool wasUnknownSinceGoodQuaternion = false;
    // Sample times of passed checks within the last `goodQuaternionWindow_ms`. A check runs at most once
    // per processed sample; gyroscope and gravity at 100 Hz and the magnetometer at 50 Hz give 500 in
    // the window, and the capacity leaves room for phones twice as fast.
    CircularBuffer<double> goodQuaternionBuffer_{1000};
    const float goodQuaternionWindow_ms = 2000.0F;

    // The output attitude and confidence after each processed sample, by the sample's system time, for
    // `getPhoneHeadingUpTo`: over a second of samples at the rates above, well beyond how far the
    // filter's queue and its readers drift apart. Samples handed to the queue and samples processed, so
    // that a reader knows whether any is still pending.
    struct RecordedAttitude {
        Eigen::Quaternionf quaternion = Eigen::Quaternionf::Identity();
        Confidence confidence = CONFIDENCE_UNKNOWN;
    };
    SampleHistory<RecordedAttitude, 1024> attitudeHistory_{RecordedAttitude{}};
    std::atomic<uint64_t> samplesPosted_{0};
    alignas(64) std::atomic<uint64_t> samplesProcessed_{0};

    // Last, so that it is destroyed first; the destructor stops it before anything else goes. Mutable:
    // a query waits for it.
    mutable SerialExecutionQueue queue_;
};

}  // namespace VelnoraCpp
