#include "engine/data-processing/dead-reckoning/attitude/AttitudeErrorStateKalmanFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/GaussianSampler.h"
#include "engine/utils/math/NumericCast.h"
#include "engine/utils/math/UniformSampler.h"
#include "engine/utils/tools/DebugLog.h"

// Design of the processing, beyond the class comment.
//
// The error state is not folded into the nominal attitude after each update: x keeps the accumulated
// attitude error, the output attitude q is recomputed as q_n (x) (1, x0, x1, x2) after every sample, and
// the error moves into q_n only by the forced zeroing of the continuous tracking (or is dropped by a
// reset). The gravity and magnetometer updates predict their measurement with q, not q_n.
//
// "Now" is the system time of the sample being processed (`currentTime_ms_`): the reset windows, the
// confidence hold and the good-quaternion window all measure sample times against it, never the wall
// clock.

namespace VelnoraCpp {
namespace {

// Tags of the tasks queued here.
constexpr char kSampleTaskTag[] = "1";
constexpr char kSamplingFreqTaskTag[] = "6575";

constexpr float kPi = AngleCalc::PI;
constexpr float kRadToDeg = 180.0F / kPi;

// Tuning constants.
// How far a magnetometer reading may lie from the venue's reference field (its open-air strength and dip)
// and still count as clean. Inside a building the steel and the wiring move the field by several
// microtesla and degrees everywhere, not just near a disturbance: in the malls the engine was tried in,
// the field read 35 to 46 uT with a dip of 28 to 52 degrees against a reference of 50 uT and 47.5
// degrees, so tolerances of 4 uT and 4 degrees refused 97 to 99 % of the readings and left the heading on
// the gyroscope alone after the start. These pass an ordinary indoor field and still refuse the large
// disturbances (a field half again as strong, a dip far off) that a magnet or a machine gives.
constexpr float kMagStrengthTolerance_uT = 15.0F;
constexpr float kMagDipTolerance_rad = 0.34906585F;  // 20 degrees
constexpr float kHeadingTolerance_rad = 0.2617994F;  // 15 degrees
constexpr float kGravityMeasurementNoise = 0.001F;
constexpr float kGravityBiasVariance = 1e-6F;
constexpr float kMaxGravityBias = 0.2F;
constexpr float kGyroNoise = 0.001F;
constexpr float kGyroBiasVariance = 1e-6F;
constexpr float kMaxGyroBias = 0.2F;
constexpr float kMagMeasurementNoise = 1e6F;
constexpr float kMinGyroNorm = 1e-9F;
constexpr float kMinGravityNorm = 1e-9F;
constexpr float kMagOffsetTimeConstant_s = 2.5F;
constexpr float kMagOffsetReferenceFreq_hz = 50.0F;
constexpr double kMinTimeBeforeReset_ms = 100.0;
constexpr double kMinTimeBeforeForcedZero_ms = 8000.0;
constexpr float kTrackingErrorLimit_deg = 15.0F;
// A gyroscope step longer than this is a gap in the stream, not a step to integrate over.
constexpr float kMaxPredictionStep_s = 1.0F;
constexpr float kGravity_mps2 = 9.81F;

// Debug switches: all off; each turns on one kind of diagnostic output, or replaces the initial attitude.
constexpr bool kInitialAttitudeTrueNorth = false;
constexpr bool kInitialAttitudeRandom = false;
constexpr bool kLogConfidence = false;
constexpr bool kLogSensorAccuracy = false;
constexpr bool kLogMagneticCheck = false;
constexpr bool kLogOffsetStep = false;
constexpr bool kLogTrackingState = false;
constexpr bool kLogSamples = false;
constexpr bool kLogErrorState = false;
constexpr bool kLogQuaternionCheck = false;

// For the debug lines, which are compiled out unless switched on.
[[maybe_unused]] const char* yesNo(bool value) { return value ? "Yes" : "No"; }

void logSensorAccuracy(const char* step, const SensorData& sample) {
    if constexpr (kLogSensorAccuracy) {
        debugLog.v("%s %s => sensorAccuracy = %s ", AttitudeErrorStateKalmanFilter::kLogTag, step,
                   SensorData::convertAccuracyToString(sample.getAccuracy()).c_str());
    }
}

bool isGoodAccuracy(SensorData::Accuracy accuracy) {
    return accuracy == SensorData::MEDIUM || accuracy == SensorData::HIGH;
}

// A quaternion that can stand for an attitude: finite and not (close to) zero.
bool isUsableQuaternion(const Eigen::Quaternionf& q) {
    const float norm = q.coeffs().norm();
    return std::isfinite(norm) && norm > 0.5F;
}

bool isFiniteState(const AttitudeESKFState& s) {
    return s.errorState.allFinite() && s.errorCovariance.allFinite() &&
           isUsableQuaternion(s.phoneQuaternion) && isUsableQuaternion(s.nominalQuaternion) &&
           s.lastGyroRate.allFinite();
}

// The first three elements of `v`; missing ones read as 0.
Eigen::Vector3f firstThree(const std::vector<float>& v) {
    Eigen::Vector3f result = Eigen::Vector3f::Zero();
    for (size_t i = 0; i < 3 && i < v.size(); ++i) result(static_cast<Eigen::Index>(i)) = v[i];
    return result;
}

std::vector<float> toList(const Eigen::Vector3f& v) { return {v.x(), v.y(), v.z()}; }

// [v]x, the cross-product matrix: [v]x w = v x w.
Eigen::Matrix3f skew(const Eigen::Vector3f& v) {
    Eigen::Matrix3f m;
    m << 0.0F, -v.z(), v.y(), v.z(), 0.0F, -v.x(), -v.y(), v.x(), 0.0F;
    return m;
}

// The quaternion (w, x, y, z) of a 4-vector.
Eigen::Quaternionf fromColumn(const Eigen::Vector4f& v) { return Eigen::Quaternionf(v(0), v(1), v(2), v(3)); }
Eigen::Vector4f toColumn(const Eigen::Quaternionf& q) { return Eigen::Vector4f(q.w(), q.x(), q.y(), q.z()); }

// 2 atan2(|vec(a b*)|, |w(a b*)|), wrapped into [-pi, pi) and made unsigned.
float angularDistance(const Eigen::Quaternionf& a, const Eigen::Quaternionf& b) {
    const Eigen::Quaternionf d = a * b.conjugate();
    return std::abs(AngleCalc::modNegPi2Pi(2.0F * std::atan2(d.vec().norm(), std::abs(d.w()))));
}

// The covariance every initialisation and reset starts from: 1 for the attitude error, the bias
// variances for the biases.
AttitudeErrorStateKalmanFilter::Matrix9f initialCovariance() {
    AttitudeErrorStateKalmanFilter::Matrix9f P = AttitudeErrorStateKalmanFilter::Matrix9f::Zero();
    for (int i = 0; i < 3; ++i) {
        P(i, i) = 1.0F;
        P(i + 3, i + 3) = kGyroBiasVariance;
        P(i + 6, i + 6) = kGravityBiasVariance;
    }
    return P;
}

}  // namespace

AttitudeErrorStateKalmanFilter::AttitudeErrorStateKalmanFilter(IDataSourceListeners* dataSources,
                                                               const GeoMagneticInfo& geoMagneticInfo)
    : dataSources_(dataSources),
      magGlobalRef(geoMagneticInfo.getMagIntensityNorth_uT(), geoMagneticInfo.getMagIntensityEast_uT(),
                   geoMagneticInfo.getMagIntensityDown_uT()),
      gravityGlobalRef(0.0F, 0.0F, -kGravity_mps2),
      magDipRef(geoMagneticInfo.getInclination_rad()),
      magIntensityRef(geoMagneticInfo.getMagIntensity_uT()),
      magDeclinationRef(geoMagneticInfo.getDeclination_rad()),
      // A declination that is not a number (broken map data) turns nothing: with its cosine and sine the
      // measured attitude, and every state after it, would be NaN.
      cosDeclination_(std::isfinite(magDeclinationRef) ? std::cos(magDeclinationRef) : 1.0F),
      sinDeclination_(std::isfinite(magDeclinationRef) ? std::sin(magDeclinationRef) : 0.0F),
      magHeadingRef_(std::atan2(magGlobalRef.y(), magGlobalRef.x())),
      hasMagHeadingRef_(magGlobalRef.head<2>().norm() > 0.0F && magGlobalRef.allFinite()),
      gravityMeasurementNoise_(kGravityMeasurementNoise * Eigen::Matrix3f::Identity()),
      magMeasurementNoise_(kMagMeasurementNoise * Eigen::Matrix3f::Identity()),
      magSamplingFreq(AlgorithmParams::MAG_SAMPLING_FREQ.load()),
      queue_(kLogTag) {
    if (dataSources_ != nullptr && !dataSources_->isBeingDestroyed()) {
        dataSources_->registerSensorDataListener(SensorDataListeningState::Builder()
                                                     .setListener(this)
                                                     .setGravity()
                                                     .setGyroscope()
                                                     .setMagnetometer()
                                                     .build());
        dataSources_->registerSensorDataSourceSamplingFreqListeners(this);
        if (const std::optional<float> freq = dataSources_->getSensorSamplingFreq(Common::MAGNETOMETER)) {
            processSamplingFreq(*freq);
        }
    }
    debugLog.i("%s START magIntensityRef = %.2F", kLogTag, magIntensityRef);
    debugLog.i("%s START magDipRef = %.2F", kLogTag, magDipRef * kRadToDeg);
    debugLog.i("%s START magDeclinationRef = %.2F", kLogTag, magDeclinationRef * kRadToDeg);
    debugLog.i("%s START magGlobalRef [N, E, D] = [%.2F, %.2F, %.2F], magnitude = %.2F", kLogTag,
               magGlobalRef.x(), magGlobalRef.y(), magGlobalRef.z(), magGlobalRef.norm());
}

AttitudeErrorStateKalmanFilter::~AttitudeErrorStateKalmanFilter() {
    debugLog.i("%s destructor", kLogTag);
    beingDestroyed_.store(true);
    if (dataSources_ != nullptr && !dataSources_->isBeingDestroyed()) {
        dataSources_->unRegisterSensorDataListener(this);
        dataSources_->unRegisterSensorDataSourceSamplingFreqListeners(this);
    }
    queue_.stopAndEmptyQueue(false);
}

// ---- Intake

void AttitudeErrorStateKalmanFilter::onRawSensorData(const SensorData& sample) {
    if (beingDestroyed_.load()) return;
    samplesPosted_.fetch_add(1, std::memory_order_relaxed);
    queue_.enqueueBatched(kSampleTaskTag, [this, sample] { processSample(sample); });
}

void AttitudeErrorStateKalmanFilter::onSensorSamplingFreqChange(Common::SensorType type, float freq) {
    if (type == Common::MAGNETOMETER) processSamplingFreq(freq);
}

void AttitudeErrorStateKalmanFilter::processSamplingFreq(float freq) {
    if (beingDestroyed_.load()) return;
    queue_.enqueueWork(
        kSamplingFreqTaskTag,
        [this, freq] {
            // A rate of 0 (a stalled sensor) or a non-finite one would make the offset time constant
            // infinite and the confidence's expected count 0: the last usable rate stays.
            if (!(freq > 0.0F) || !std::isfinite(freq)) {
                debugLog.e("%s Magnetometer sampling freq %.2f ignored, keeping %.2f", kLogTag, freq,
                           magSamplingFreq);
                return;
            }
            magSamplingFreq = freq;
            debugLog.i("%s Magnetometer sampling freq updated to: %.2f", kLogTag, freq);
        },
        SerialExecutionQueue::CRITICAL);
}

void AttitudeErrorStateKalmanFilter::processSensorData(const SensorData& sample) {
    if (dataSources_ != nullptr) {
        debugLog.e("%s processSensorData refused: this filter processes the intake's samples on its queue",
                   kLogTag);
        return;
    }
    processSample(sample);
}

// ---- Queries

Eigen::Quaternionf AttitudeErrorStateKalmanFilter::readPhoneQuaternion() const {
    Eigen::Quaternionf q;
    state_.read([&q](const AttitudeESKFState& s) { q = s.phoneQuaternion; });
    return q;
}

Eigen::Vector3f AttitudeErrorStateKalmanFilter::toGlobalFrame(const Eigen::Vector3f& v) const {
    return MathCalc::toGlobalFrame(readPhoneQuaternion(), v);
}

Eigen::Vector3f AttitudeErrorStateKalmanFilter::toPhoneFrame(const Eigen::Vector3f& v) const {
    return MathCalc::toPhoneFrame(readPhoneQuaternion(), v);
}

std::vector<float> AttitudeErrorStateKalmanFilter::toGlobalFrame(const std::vector<float>& v) const {
    return toList(toGlobalFrame(firstThree(v)));
}

std::vector<float> AttitudeErrorStateKalmanFilter::toPhoneFrame(const std::vector<float>& v) const {
    return toList(toPhoneFrame(firstThree(v)));
}

std::vector<float> AttitudeErrorStateKalmanFilter::getGravityPhone() const {
    return toList(toPhoneFrame(gravityGlobalRef));
}

float AttitudeErrorStateKalmanFilter::getPhoneHeading() const {
    return MathCalc::getHeading(readPhoneQuaternion());
}

float AttitudeErrorStateKalmanFilter::getPhoneHeadingStd() const {
    Confidence confidence = CONFIDENCE_UNKNOWN;
    state_.read([&confidence](const AttitudeESKFState& s) { confidence = s.confidence; });
    return HeadingData::convertAccuracy(confidence);
}

double AttitudeErrorStateKalmanFilter::getLastMagHeadingUpdateTimestamp_ms() const {
    return lastMagHeadingUpdateTimestamp_ms.load();
}

double AttitudeErrorStateKalmanFilter::getLastMagneticDisturbanceTimestamp_ms() const {
    return lastMagneticDisturbanceTimestamp_ms.load();
}

std::shared_ptr<const Quaternion<float>> AttitudeErrorStateKalmanFilter::getPhoneQuaternion() const {
    const Eigen::Quaternionf q = readPhoneQuaternion();
    return std::make_shared<const Quaternion<float>>(q.w(), q.x(), q.y(), q.z());
}

std::optional<IAttitudeTracker::Heading> AttitudeErrorStateKalmanFilter::getPhoneHeadingUpTo(
    double unixTime_ms) const {
    if (std::isnan(unixTime_ms)) return std::nullopt;
    // The intake hands samples over in the order of their times: once a later sample has been processed,
    // so has every one up to that time; otherwise wait for those still queued.
    if (!(attitudeHistory_.newestTime_ms() > unixTime_ms) &&
        samplesProcessed_.load(std::memory_order_acquire) < samplesPosted_.load(std::memory_order_relaxed)) {
        queue_.flush();
    }
    const RecordedAttitude attitude = attitudeHistory_.upTo(unixTime_ms);
    return Heading{MathCalc::getHeading(attitude.quaternion),
                   HeadingData::convertAccuracy(attitude.confidence)};
}

std::vector<float> AttitudeErrorStateKalmanFilter::getPhoneNED_plusY() const {
    return toList(toGlobalFrame(Eigen::Vector3f::UnitY()));
}

std::vector<float> AttitudeErrorStateKalmanFilter::getPhoneNED_minusZ() const {
    return toList(toGlobalFrame(Eigen::Vector3f(-Eigen::Vector3f::UnitZ())));
}

float AttitudeErrorStateKalmanFilter::getPrevMagDip() const { return prevMagDip.load(); }

float AttitudeErrorStateKalmanFilter::getPrevMagIntensity() const { return prevMagIntensity.load(); }

Eigen::Vector3f AttitudeErrorStateKalmanFilter::getGyroBias() const {
    Eigen::Vector3f bias;
    state_.read([&bias](const AttitudeESKFState& s) { bias = s.errorState.segment<3>(3); });
    return bias;
}

Eigen::Vector3f AttitudeErrorStateKalmanFilter::getGravityBias() const {
    Eigen::Vector3f bias;
    state_.read([&bias](const AttitudeESKFState& s) { bias = s.errorState.segment<3>(6); });
    return bias;
}

AttitudeESKFState AttitudeErrorStateKalmanFilter::getState() const { return state_.get(); }

// ---- Algebra

AttitudeErrorStateKalmanFilter::Matrix9f AttitudeErrorStateKalmanFilter::getProcessEquationMatrix(
    const Eigen::Vector3f& omega) {
    Matrix9f A = Matrix9f::Zero();
    A.topLeftCorner<3, 3>() = -skew(omega);
    A.block<3, 3>(0, 3) = -0.5F * Eigen::Matrix3f::Identity();
    return A;
}

AttitudeErrorStateKalmanFilter::Matrix9f AttitudeErrorStateKalmanFilter::getErrorCovarMatrixFirstOrder(
    const Matrix9f& processNoise, float dt) {
    return processNoise * dt;
}

Eigen::Matrix4f AttitudeErrorStateKalmanFilter::getOmega(const Eigen::Vector3f& v) {
    const float e = 1e-6F * v.norm();
    Eigen::Matrix4f m;
    m << e, -v.x(), -v.y(), -v.z(),  //
        v.x(), e, v.z(), -v.y(),     //
        v.y(), -v.z(), e, v.x(),     //
        v.z(), v.y(), -v.x(), e;
    return m;
}

Eigen::Quaternionf AttitudeErrorStateKalmanFilter::integrateGyroSecondOrder(const Eigen::Quaternionf& q,
                                                                            const Eigen::Vector3f& omega,
                                                                            const Eigen::Vector3f& omegaDot,
                                                                            float dt) {
    const Eigen::Vector4f column = toColumn(q);
    const Eigen::Matrix4f second =
        -0.25F * omega.squaredNorm() * Eigen::Matrix4f::Identity() + 0.5F * getOmega(omegaDot);
    const Eigen::Vector4f next =
        column + (0.5F * getOmega(omega) * column) * dt + (0.5F * second * column) * (dt * dt);
    return fromColumn(next).normalized();
}

Eigen::Quaternionf AttitudeErrorStateKalmanFilter::integrateGyroThirdOrder(const Eigen::Quaternionf& q,
                                                                           const Eigen::Vector3f& omega,
                                                                           const Eigen::Vector3f& omegaDot,
                                                                           float dt) {
    // With q' = Omega q / 2 and a constant angular acceleration:
    // q''' = (Omega' Omega / 2 + Omega Omega' / 4 + Omega^3 / 8) q.
    const Eigen::Vector4f column = toColumn(q);
    const Eigen::Matrix4f rate = getOmega(omega);
    const Eigen::Matrix4f acceleration = getOmega(omegaDot);
    const Eigen::Matrix4f second =
        -0.25F * omega.squaredNorm() * Eigen::Matrix4f::Identity() + 0.5F * acceleration;
    const Eigen::Matrix4f third =
        0.5F * acceleration * rate + 0.25F * rate * acceleration + 0.125F * rate * rate * rate;
    const Eigen::Vector4f next = column + (0.5F * rate * column) * dt + (0.5F * second * column) * (dt * dt) +
                                 (third * column) * (dt * dt * dt / 6.0F);
    return fromColumn(next).normalized();
}

Eigen::Quaternionf AttitudeErrorStateKalmanFilter::integrateGyroFirstOrder(
    const Eigen::Quaternionf& q, const Eigen::Vector3f& previousOmega, const Eigen::Vector3f& omega,
    float dt) {
    Eigen::Quaternionf turn = quaternionExponential(0.5F * (previousOmega + omega), dt);
    turn.vec() += previousOmega.cross(omega) * (dt * dt / 24.0F);
    return (q * turn).normalized();
}

Eigen::Quaternionf AttitudeErrorStateKalmanFilter::quaternionExponential(const Eigen::Vector3f& v, float dt) {
    const float norm = v.norm();
    if (!(norm > 0.0F)) return Eigen::Quaternionf::Identity();
    const float half = 0.5F * norm * dt;
    const Eigen::Vector3f axis = std::sin(half) * v / norm;
    return Eigen::Quaternionf(std::cos(half), axis.x(), axis.y(), axis.z());
}

AttitudeErrorStateKalmanFilter::Matrix39f AttitudeErrorStateKalmanFilter::getObservationModelGravity(
    const Eigen::Vector3f& expectedGravity) {
    Matrix39f H = getObservationModelMag(expectedGravity);
    H.block<3, 3>(0, 6) = Eigen::Matrix3f::Identity();
    return H;
}

AttitudeErrorStateKalmanFilter::Matrix39f AttitudeErrorStateKalmanFilter::getObservationModelMag(
    const Eigen::Vector3f& expectedField) {
    Matrix39f H = Matrix39f::Zero();
    H.leftCols<3>() = 2.0F * skew(expectedField);
    return H;
}

AttitudeErrorStateKalmanFilter::Matrix9f AttitudeErrorStateKalmanFilter::getRotIgnoreVertical(
    const Eigen::Vector3f& v) {
    Matrix9f V = Matrix9f::Zero();
    V.topLeftCorner<3, 3>() = v * v.transpose();
    return V;
}

// ---- Sample processing

bool AttitudeErrorStateKalmanFilter::isUsableSample(const SensorData& sample) const {
    if (!std::isfinite(sample.getSensorTime_ns()) || !std::isfinite(sample.getSystemTime_ms())) return false;
    for (const float value : sample.getValues()) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

void AttitudeErrorStateKalmanFilter::processSample(const SensorData& sample) {
    if (isUsableSample(sample)) {
        RecordedAttitude after;
        state_.sync([&] {
            AttitudeESKFState& s = state_.getMutable();
            processSampleLocked(s, sample);
            after = RecordedAttitude{s.phoneQuaternion, s.confidence};
        });
        attitudeHistory_.add(sample.getSystemTime_ms(), after);
        if constexpr (kLogErrorState) debugLogState();
    } else if (const std::optional<uint64_t> count = droppedSamples_.count()) {
        debugLog.e("%s dropped %llu %s sample(s) with a non-finite value or time", kLogTag,
                   static_cast<unsigned long long>(*count),
                   Common::getSensorTypeName(sample.getSensorType()).c_str());
    }
    samplesProcessed_.fetch_add(1, std::memory_order_release);
}

void AttitudeErrorStateKalmanFilter::processSampleLocked(AttitudeESKFState& s, const SensorData& sample) {
    currentTime_ms_ = sample.getSystemTime_ms();
    if (!resetWindowStarted_) {
        // The first sample starts the reset windows, as construction does for a live stream.
        lastResetTime_ms = currentTime_ms_;
        resetWindowStarted_ = true;
    }
    if constexpr (kLogSamples) {
        const Eigen::Vector3f v = sample.getVector();
        debugLog.d("%s %s => Time_ms: %.0f (x,y,z): (%.3f, %.3f, %.3f) Mag: %.3f", kLogTag,
                   Common::getSensorTypeName(sample.getSensorType()).c_str(), sample.getSystemTime_ms(),
                   v.x(), v.y(), v.z(), v.norm());
    }

    updateGoodQuaternionBuffer();
    if (!isInitialized) isInitialized = initialize(s);

    switch (sample.getSensorType()) {
        case Common::GYROSCOPE:
            if (sample.getVector().norm() < kMinGyroNorm) return;
            lastGyroSample = sample;
            if (isInitialized) kalmanPredictByGyro(s, sample);
            break;
        case Common::MAGNETOMETER:
            lastMagSample = sample;
            if (isInitialized) {
                isMagFieldDisturbed = checkMagneticDisturbances(s, sample);
                if (isMagFieldDisturbed) {
                    lastMagneticDisturbanceTimestamp_ms.store(sample.getSystemTime_ms());
                } else {
                    lastMagHeadingUpdateTimestamp_ms.store(sample.getSystemTime_ms());
                    kalmanUpdateNorth(s, sample);
                    const Eigen::Quaternionf step = updateQtnOffsetInValidMagneticField(s);
                    s.nominalQuaternion = (s.nominalQuaternion * step).normalized();
                }
            }
            break;
        case Common::GRAVITY:
            // A zero gravity vector has no direction: updating with it would tilt the estimate by the
            // whole reference, so it is dropped like a zero gyroscope sample.
            if (sample.getVector().norm() < kMinGravityNorm) return;
            lastGravitySample = sample;
            if (isInitialized) kalmanUpdateGravity(s, sample);
            break;
        default:
            return;
    }

    evaluateKalmanConfidence(s);
    if (isInitialized) updateQuaternionContinuousTracking(s);
    recoverNonFiniteState(s);
}

std::optional<Eigen::Matrix3f> AttitudeErrorStateKalmanFilter::measuredAttitude(
    const Eigen::Vector3f& magnetometer, const Eigen::Vector3f& gravity) const {
    const Eigen::Vector3f east = magnetometer.cross(gravity);
    // Parallel, zero or overflowing vectors define no attitude.
    const float eastNorm = east.norm();
    const float gravityNorm = gravity.norm();
    if (!std::isfinite(eastNorm) || !(eastNorm > 1e-6F * magnetometer.norm() * gravityNorm) ||
        !(gravityNorm > 0.0F)) {
        return std::nullopt;
    }
    const Eigen::Vector3f e = east / eastNorm;
    const Eigen::Vector3f d = -gravity / gravityNorm;
    const Eigen::Vector3f n = e.cross(d);
    // Magnetic north lies the declination east of true north: turning about down by minus the
    // declination takes it to true north. For vectors at right angles to d, the turn by -delta is
    // u cos(delta) - (d x u) sin(delta), and d x n = e, d x e = -n.
    Eigen::Matrix3f m;
    m.row(0) = (n * cosDeclination_ - e * sinDeclination_).transpose();
    m.row(1) = (e * cosDeclination_ + n * sinDeclination_).transpose();
    m.row(2) = d.transpose();
    return m;
}

bool AttitudeErrorStateKalmanFilter::initialize(AttitudeESKFState& s) {
    if (!lastMagSample || !lastGravitySample) return false;
    const std::optional<Eigen::Matrix3f> m =
        measuredAttitude(lastMagSample->getVector(), lastGravitySample->getVector());
    if (!m) return false;
    Eigen::Quaternionf q(*m);
    if constexpr (kInitialAttitudeTrueNorth) {
        Eigen::Matrix3f trueNorth;
        trueNorth << 0.0F, 1.0F, 0.0F, 1.0F, 0.0F, 0.0F, 0.0F, 0.0F, -1.0F;
        q = Eigen::Quaternionf(trueNorth);
    } else if constexpr (kInitialAttitudeRandom) {
        GaussianSampler<float> normal(0.0F, 1.0F);
        UniformSampler<float> uniform(-kPi, kPi);
        Eigen::Vector3f axis(normal.sample(), normal.sample(), normal.sample());
        if (!(axis.norm() > 0.0F)) axis = Eigen::Vector3f::UnitZ();
        axis.normalize();
        const float angle = uniform.sample();
        debugLog.d("%s Initial Axis = %s, magnitude = %.2F", kLogTag, getDebugLogVector(axis).c_str(),
                   axis.norm());
        debugLog.d("%s Initial Angle = %.2F degrees", kLogTag, angle * kRadToDeg);
        q = Eigen::Quaternionf(Eigen::AngleAxisf(angle, axis));
    }
    q.normalize();
    processNoise = Matrix9f::Zero();
    for (int i = 0; i < 3; ++i) {
        processNoise(i, i) = 0.25F * kGyroNoise;
        processNoise(i + 3, i + 3) = kGyroBiasVariance;
        processNoise(i + 6, i + 6) = kGravityBiasVariance;
    }
    s.errorState.setZero();
    s.errorCovariance = initialCovariance();
    s.phoneQuaternion = q;
    s.nominalQuaternion = q;
    s.lastGyroRate.setZero();
    s.lastGyroSensorTime_ns = 0.0;
    s.confidence = updateAndReturnStateConfidence(s, CONFIDENCE_UNKNOWN);
    return true;
}

void AttitudeErrorStateKalmanFilter::kalmanPredictByGyro(AttitudeESKFState& s, const SensorData& sample) {
    logSensorAccuracy("kalmanPredictByGyro", sample);
    const Eigen::Vector3f omegaRaw = sample.getVector();
    const double time_ns = sample.getSensorTime_ns();
    if (s.lastGyroSensorTime_ns == 0.0) {
        s.lastGyroSensorTime_ns = time_ns;
        s.lastGyroRate = omegaRaw;
        return;
    }
    const float dt = narrowToFloat(time_ns - s.lastGyroSensorTime_ns) * 1e-9F;
    const Eigen::Vector3f omega = omegaRaw - s.errorState.segment<3>(3);
    if (!(dt > 0.0F) || dt > kMaxPredictionStep_s) {
        // A repeated or earlier time, or a gap: nothing to integrate over. The prediction restarts from
        // this sample, with its rate, so the next angular acceleration spans one real step.
        s.lastGyroSensorTime_ns = time_ns;
        s.lastGyroRate = omega;
        if (const std::optional<uint64_t> count = skippedGyroSteps_.count()) {
            debugLog.i("%s skipped %llu gyroscope step(s) that were not positive or longer than %.1f s",
                       kLogTag, static_cast<unsigned long long>(*count), kMaxPredictionStep_s);
        }
        return;
    }
    // Phi = I + A dt + (A dt)^2 / 2. A is zero outside its first three rows (the bias rows are random
    // walks), and so is (A dt)^2: Phi's other rows are those of the identity, and the prediction runs on
    // its first three rows only.
    const Matrix9f Adt = getProcessEquationMatrix(omega) * dt;
    const Eigen::Matrix<float, 3, 9> AdtTop = Adt.topRows<3>();
    Eigen::Matrix<float, 3, 9> PhiTop = AdtTop + 0.5F * AdtTop.leftCols<3>().lazyProduct(AdtTop);
    PhiTop.leftCols<3>() += Eigen::Matrix3f::Identity();
    predictTopRows<float>(PhiTop, s.errorState);
    predictCovarTopRows<float>(PhiTop, getErrorCovarMatrixFirstOrder(processNoise, dt), s.errorCovariance);
    const Eigen::Vector3f omegaDot = (omega - s.lastGyroRate) / dt;
    s.nominalQuaternion = integrateGyroSecondOrder(s.nominalQuaternion, omega, omegaDot, dt);
    s.lastGyroRate = omega;
    s.lastGyroSensorTime_ns = time_ns;
}

void AttitudeErrorStateKalmanFilter::kalmanUpdateGravity(AttitudeESKFState& s, const SensorData& sample) {
    logSensorAccuracy("kalmanUpdateGravity", sample);
    const Eigen::Vector3f expected = MathCalc::toPhoneFrame(s.phoneQuaternion, gravityGlobalRef);
    const Eigen::Vector3f z = sample.getVector() - expected;
    update(z, getObservationModelGravity(expected), gravityMeasurementNoise_, s.errorState,
           s.errorCovariance);
}

bool AttitudeErrorStateKalmanFilter::checkMagneticDisturbances(const AttitudeESKFState& s,
                                                               const SensorData& sample) {
    if (!lastGravitySample) return true;
    if (!isGoodAccuracy(sample.getAccuracy())) return true;
    const Eigen::Vector3f m = sample.getVector();
    const Eigen::Vector3f gravity = lastGravitySample->getVector() - s.errorState.segment<3>(6);
    // A gravity vector without direction gives no dip to check.
    if (!(gravity.norm() > 0.0F)) return true;
    const Eigen::Vector3f down = -gravity.normalized();
    const float strength = m.norm();
    const float strengthDiff = std::abs(strength - magIntensityRef);
    const float dip = AngleCalc::modNegPi2Pi(
        std::asin(std::clamp(MathCalc::scalarProjection(m, down) / strength, -1.0F, 1.0F)));
    const float dipDiff = AngleCalc::angleDiff(dip, magDipRef);
    // A zero field has no dip (NaN): it is not clean, and is not kept as the previous dip.
    if (std::isfinite(dip)) prevMagDip.store(dip);
    prevMagIntensity.store(strength);
    const bool disturbed = !(strengthDiff <= kMagStrengthTolerance_uT) || !(dipDiff <= kMagDipTolerance_rad);
    if constexpr (kLogMagneticCheck) {
        debugLog.d("%s MagneticCheck => DipDiff: %.1f, MagDiff: %.1f => isMagFieldDisturbed = %s", kLogTag,
                   dipDiff * kRadToDeg, strengthDiff, yesNo(disturbed));
    }
    return disturbed;
}

void AttitudeErrorStateKalmanFilter::kalmanUpdateNorth(AttitudeESKFState& s, const SensorData& sample) {
    logSensorAccuracy("kalmanUpdateNorth", sample);
    const Eigen::Vector3f expected = MathCalc::toPhoneFrame(s.phoneQuaternion, magGlobalRef);
    const Eigen::Vector3f z = sample.getVector() - expected;
    const Matrix39f H = getObservationModelMag(expected);
    const Matrix9f V =
        getRotIgnoreVertical(MathCalc::toPhoneFrame(s.phoneQuaternion, Eigen::Vector3f::UnitZ()));
    // K = V P_theta H^T S^-1 with S = H P_theta H^T + R_m, where P_theta is P's attitude block alone. H has
    // only attitude columns and V only an attitude block, so K has only attitude rows, I - K H differs
    // from the identity only in its attitude block, and the update and the Joseph form
    // (I - K H) P (I - K H)^T + K R_m K^T reduce to that block and the rows and columns through it: a pure
    // heading correction that leaves the biases alone.
    const Eigen::Matrix3f Ha = H.leftCols<3>();
    const Eigen::Matrix3f Pa = s.errorCovariance.topLeftCorner<3, 3>();
    const Eigen::Matrix3f PaHt = Pa.lazyProduct(Ha.transpose());
    const Eigen::Matrix3f S = Ha.lazyProduct(PaHt) + magMeasurementNoise_;
    const Eigen::Matrix3f VPaHt = V.topLeftCorner<3, 3>().lazyProduct(PaHt);
    const Eigen::Matrix3f Ka = VPaHt.lazyProduct(S.inverse());
    const Eigen::Vector3f y = z - Ha.lazyProduct(s.errorState.head<3>());
    s.errorState.head<3>() += Ka.lazyProduct(y);
    const Eigen::Matrix3f Aa = Eigen::Matrix3f::Identity() - Ka.lazyProduct(Ha);
    const Eigen::Matrix3f AaPa = Aa.lazyProduct(Pa);
    const Eigen::Matrix3f KaR = Ka.lazyProduct(magMeasurementNoise_);
    const Eigen::Matrix<float, 3, 6> across = Aa.lazyProduct(s.errorCovariance.topRightCorner<3, 6>());
    s.errorCovariance.topLeftCorner<3, 3>() =
        AaPa.lazyProduct(Aa.transpose()) + KaR.lazyProduct(Ka.transpose());
    s.errorCovariance.topRightCorner<3, 6>() = across;
    s.errorCovariance.bottomLeftCorner<6, 3>() = across.transpose();
}

float AttitudeErrorStateKalmanFilter::effectiveMagSamplingFreq() const {
    if (magSamplingFreq > 0.0F && std::isfinite(magSamplingFreq)) return magSamplingFreq;
    const float nominal = AlgorithmParams::MAG_SAMPLING_FREQ.load();
    return nominal > 0.0F && std::isfinite(nominal) ? nominal : kMagOffsetReferenceFreq_hz;
}

Eigen::Quaternionf AttitudeErrorStateKalmanFilter::updateQtnOffsetInValidMagneticField(
    const AttitudeESKFState& s) {
    const float f = effectiveMagSamplingFreq();
    const float timeConstant_s = f > kMagOffsetReferenceFreq_hz
                                     ? kMagOffsetTimeConstant_s
                                     : kMagOffsetTimeConstant_s * kMagOffsetReferenceFreq_hz / f;
    if (static_cast<float>(validMagSampleCount) > timeConstant_s * f) {
        magOffsetSettled = true;
    } else {
        ++validMagSampleCount;
    }
    return updateQtnOffsetFromGravityAndMagnetometer(s, timeConstant_s);
}

Eigen::Quaternionf AttitudeErrorStateKalmanFilter::updateQtnOffsetFromGravityAndMagnetometer(
    const AttitudeESKFState& s, float timeConstant_s) const {
    if (!lastMagSample || !lastGravitySample) return Eigen::Quaternionf::Identity();
    const std::optional<Eigen::Matrix3f> m = measuredAttitude(
        lastMagSample->getVector(), lastGravitySample->getVector() - s.errorState.segment<3>(6));
    if (!m) return Eigen::Quaternionf::Identity();
    const Eigen::Quaternionf measured = Eigen::Quaternionf(*m).normalized();
    const Eigen::AngleAxisf total(s.phoneQuaternion.inverse() * measured);
    const float angle = AngleCalc::modNegPi2Pi(total.angle());
    const float nominal = AlgorithmParams::MAG_SAMPLING_FREQ.load();
    const float n = std::isfinite(nominal) ? std::max(timeConstant_s * nominal, 1.0F) : 1.0F;
    if constexpr (kLogOffsetStep) {
        debugLog.d("%s QtnOffset => total_angle = %.2F degrees, change_per_sample = %.2F degrees", kLogTag,
                   angle * kRadToDeg, angle / n * kRadToDeg);
    }
    return Eigen::Quaternionf(Eigen::AngleAxisf(angle / n, total.axis()));
}

void AttitudeErrorStateKalmanFilter::updateQuaternionContinuousTracking(AttitudeESKFState& s) {
    const double sinceReset_ms = currentTime_ms_ - lastResetTime_ms;
    const Eigen::Quaternionf error(1.0F, s.errorState(0), s.errorState(1), s.errorState(2));
    const float gyroBiasMag = s.errorState.segment<3>(3).norm();
    const float gravityBiasMag = s.errorState.segment<3>(6).norm();
    const float angleErr = angularDistance(error, Eigen::Quaternionf::Identity());
    const float angleErrDiff = angularDistance(s.nominalQuaternion.inverse() * s.phoneQuaternion, error);
    const bool forceZero =
        angleErr * kRadToDeg > kTrackingErrorLimit_deg && sinceReset_ms > kMinTimeBeforeForcedZero_ms;
    const bool reset = (angleErrDiff * kRadToDeg > kTrackingErrorLimit_deg || gyroBiasMag > kMaxGyroBias ||
                        gravityBiasMag > kMaxGravityBias) &&
                       sinceReset_ms > kMinTimeBeforeReset_ms;
    const double lastReset_s = (lastResetTime_ms - currentTime_ms_) / 1000.0;
    if constexpr (kLogTrackingState) {
        const float angleErrImag = 2.0F * std::asin(std::min(1.0F, s.errorState.head<3>().norm()));
        debugLog.d(
            "%s debugState => angle_err = %.2F degrees, angle_err_imag = %.2F, gyroBiasMag = %.3F,  "
            "gravityBiasMag = %.3F ",
            kLogTag, angleErr * kRadToDeg, angleErrImag * kRadToDeg, gyroBiasMag, gravityBiasMag);
    }
    if (reset) {
        debugLog.i(
            "%s RESET TRIGGERED => angle_err = %.2F, angle_err_diff = %.2F, gyroBiasMag = %.3F,  "
            "gravityBiasMag = %.3F, last_reset = %.2F secs ",
            kLogTag, angleErr * kRadToDeg, angleErrDiff * kRadToDeg, gyroBiasMag, gravityBiasMag,
            lastReset_s);
        resetKalmanFilter(s);
        return;
    }
    s.phoneQuaternion = (s.nominalQuaternion * error).normalized();
    if (forceZero) {
        s.nominalQuaternion = s.phoneQuaternion;
        s.errorState.head<3>().setZero();
        debugLog.i(
            "%s QtnError Forced to Zero => (angle_err = %.2F, angle_err_diff = %.2F) => gyroBiasMag = %.3F,  "
            "gravityBiasMag = %.3F, last_reset = %.2F secs",
            kLogTag, angleErr * kRadToDeg, angleErrDiff * kRadToDeg, gyroBiasMag, gravityBiasMag,
            lastReset_s);
    }
}

void AttitudeErrorStateKalmanFilter::resetKalmanFilter(AttitudeESKFState& s) {
    s.errorState.setZero();
    s.errorCovariance = initialCovariance();
    s.phoneQuaternion.normalize();
    s.nominalQuaternion = s.phoneQuaternion;
    s.lastGyroRate.setZero();
    s.lastGyroSensorTime_ns = 0.0;
    s.confidence = updateAndReturnStateConfidence(s, CONFIDENCE_UNKNOWN);
    lastResetTime_ms = currentTime_ms_;
    lastMagSample.reset();
    lastGravitySample.reset();
    lastGyroSample.reset();
    isMagFieldDisturbed = true;
}

void AttitudeErrorStateKalmanFilter::setQuaternionErrorToZero() {
    state_.sync([&] { state_.getMutable().errorState.head<3>().setZero(); });
}

bool AttitudeErrorStateKalmanFilter::recoverNonFiniteState(AttitudeESKFState& s) {
    if (isFiniteState(s)) {
        lastFinitePhoneQuaternion_ = s.phoneQuaternion;
        return false;
    }
    debugLog.e("%s the estimate turned non-finite: reset to the last finite attitude", kLogTag);
    s.phoneQuaternion = lastFinitePhoneQuaternion_;
    resetKalmanFilter(s);
    return true;
}

// ---- Confidence

void AttitudeErrorStateKalmanFilter::evaluateKalmanConfidence(AttitudeESKFState& s) {
    const Confidence current = s.confidence;
    const bool holdUnknown =
        current == CONFIDENCE_UNKNOWN &&
        narrowToFloat(currentTime_ms_ - lastConfidenceChangeTime_ms) < unknownHoldTime_ms;
    Confidence level = CONFIDENCE_LOW;
    if (!lastGravitySample || !lastGyroSample || !lastMagSample || !isInitialized || holdUnknown) {
        level = CONFIDENCE_UNKNOWN;
    } else if (!magOffsetSettled) {
        level = CONFIDENCE_LOW;
    } else {
        const bool goodAccuracy = isGoodAccuracy(lastGravitySample->getAccuracy()) &&
                                  isGoodAccuracy(lastGyroSample->getAccuracy()) &&
                                  isGoodAccuracy(lastMagSample->getAccuracy());
        const bool clean = !isMagFieldDisturbed && goodAccuracy;
        if (wasUnknownSinceGoodQuaternion) {
            // After an Unknown, no climb above Low before a check has passed on clean data.
            if (clean && checkIfQuaternionCorrect(s)) {
                onCorrectQuaternion();
                level = classifyKalmanConfidenceOnHistory(current);
            }
        } else {
            if (clean && checkIfQuaternionCorrect(s)) onCorrectQuaternion();
            level = classifyKalmanConfidenceOnHistory(current);
        }
    }
    s.confidence = updateAndReturnStateConfidence(s, level);
    if constexpr (kLogConfidence) {
        debugLog.v("%s KalmanConfidence = %s", kLogTag, Common::getConfidenceName(s.confidence).c_str());
    }
}

double AttitudeErrorStateKalmanFilter::latestGyroOrMagTime_ms() const {
    return std::max(lastGyroSample->getSystemTime_ms(), lastMagSample->getSystemTime_ms());
}

Confidence AttitudeErrorStateKalmanFilter::classifyKalmanConfidenceOnHistory(
    const Confidence& current) const {
    if (!lastGravitySample || !lastGyroSample || !lastMagSample) return CONFIDENCE_UNKNOWN;
    const float since_ms = narrowToFloat(latestGyroOrMagTime_ms() - lastGoodQuaternionTime_ms);
    // The magnetometer samples the window should hold; effectiveMagSamplingFreq is never 0.
    const float expected = effectiveMagSamplingFreq() * goodQuaternionWindow_ms / 1000.0F;
    const float percent = static_cast<float>(goodQuaternionBuffer_.size()) / expected * 100.0F;
    const bool highOk = percent > 5.0F || current == CONFIDENCE_HIGH;
    const bool mediumOk = percent > 2.0F || current == CONFIDENCE_MEDIUM || current == CONFIDENCE_HIGH;
    if (since_ms < highConfidenceWindow_ms && highOk) return CONFIDENCE_HIGH;
    if (since_ms < mediumConfidenceWindow_ms && mediumOk) return CONFIDENCE_MEDIUM;
    return CONFIDENCE_LOW;
}

bool AttitudeErrorStateKalmanFilter::checkIfQuaternionCorrect(const AttitudeESKFState& s) const {
    if (!lastMagSample || !hasMagHeadingRef_) return false;
    const Eigen::Vector3f field = MathCalc::toGlobalFrame(s.phoneQuaternion, lastMagSample->getVector());
    const float dip = std::asin(std::clamp(field.z() / field.norm(), -1.0F, 1.0F));
    const float heading = std::atan2(field.y(), field.x());
    const float dipDiff = AngleCalc::angleDiff(magDipRef, dip);
    const float headingDiff = AngleCalc::angleDiff(magHeadingRef_, heading);
    // Written to fail on NaN (a zero field has no direction).
    const bool correct = dipDiff <= kMagDipTolerance_rad && headingDiff <= kHeadingTolerance_rad;
    if constexpr (kLogQuaternionCheck) {
        debugLog.d(
            "%s QuaternionCheck => DipDiff: %.2f, HeadingDiff: %.2f, TrustQtn: %s, isMagFieldDisturbed = %s",
            kLogTag, dipDiff * kRadToDeg, headingDiff * kRadToDeg, correct ? "High" : "Low",
            yesNo(isMagFieldDisturbed));
    }
    return correct;
}

void AttitudeErrorStateKalmanFilter::onCorrectQuaternion() {
    const double t = latestGyroOrMagTime_ms();
    lastGoodQuaternionTime_ms = t;
    wasUnknownSinceGoodQuaternion = false;
    appendToGoodQuaternionBuffer(t);
}

void AttitudeErrorStateKalmanFilter::appendToGoodQuaternionBuffer(double t) {
    updateGoodQuaternionBuffer();
    goodQuaternionBuffer_.add(t);
}

void AttitudeErrorStateKalmanFilter::updateGoodQuaternionBuffer() {
    while (!goodQuaternionBuffer_.empty() &&
           currentTime_ms_ - goodQuaternionBuffer_.front() >= goodQuaternionWindow_ms) {
        goodQuaternionBuffer_.pop_front();
    }
}

Confidence AttitudeErrorStateKalmanFilter::updateAndReturnStateConfidence(const AttitudeESKFState& s,
                                                                          const Confidence& level) {
    const Confidence current = s.confidence;
    if (level != current) {
        if (lastConfidenceChangeTime_ms > 1e-10) {
            debugLog.i("%s Confidence Update: %s (for %.2F secs) => %s", kLogTag,
                       Common::getConfidenceName(current).c_str(),
                       (currentTime_ms_ - lastConfidenceChangeTime_ms) / 1000.0,
                       Common::getConfidenceName(level).c_str());
        } else {
            debugLog.i("%s Confidence Update: %s => %s", kLogTag, Common::getConfidenceName(current).c_str(),
                       Common::getConfidenceName(level).c_str());
        }
        lastConfidenceChangeTime_ms = currentTime_ms_;
    }
    if (level == CONFIDENCE_UNKNOWN) wasUnknownSinceGoodQuaternion = true;
    return level;
}

// ---- Debug output

void AttitudeErrorStateKalmanFilter::debugLogState() const {
    const AttitudeESKFState s = getState();
    debugLog.d("%s x = %s", kLogTag, getDebugLogVector(s.errorState).c_str());
    debugLog.d("%s P = %s", kLogTag, getDebugLogMatrix(s.errorCovariance).c_str());
}

std::string AttitudeErrorStateKalmanFilter::getDebugLogVector(const Eigen::VectorXf& v) {
    std::string text = "[";
    char number[32];
    for (Eigen::Index i = 0; i < v.size(); ++i) {
        std::snprintf(number, sizeof(number), i == 0 ? "%.4g" : ", %.4g", static_cast<double>(v(i)));
        text += number;
    }
    return text + "]";
}

std::string AttitudeErrorStateKalmanFilter::getDebugLogMatrix(const Eigen::MatrixXf& m) {
    std::string text = "[";
    for (Eigen::Index row = 0; row < m.rows(); ++row) {
        if (row > 0) text += ", ";
        text += getDebugLogVector(m.row(row).transpose());
    }
    return text + "]";
}

}  // namespace VelnoraCpp
