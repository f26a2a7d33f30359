// The attitude filter's work per sample on a 60 s trace of a generated walk (gyroscope and gravity at
// 100 Hz, magnetometer at 50 Hz, four turns).
//
// Ours: AttitudeErrorStateKalmanFilter, built without an intake and driven on the benchmark thread through
// processSensorData, which runs exactly what its queue task runs (prediction, updates, offset correction,
// confidence, continuous tracking, the estimate's lock and the finiteness check), without the queue.
// OursQueued: the same through the filter's registered listener and its queue, waiting at the end: what
// a sample costs the engine with the hand-off to the queue's thread.
// RefTextbookEskf: a textbook error-state filter written here on the same state (attitude error, gyroscope
// bias, gravity bias) with fixed-size Eigen matrices: Phi = I + A dt + (A dt)^2 / 2, P = Phi P Phi^T + Q dt,
// first-order quaternion integration; gravity and magnetometer updates with a 3x9 H, a 3x3 inverse and
// the Joseph form, the error injected into the nominal state after each update.
//
// AttitudeTrace measures the whole trace, the counter per_sample is the time per sample. The Gyroscope,
// Gravity and Magnetometer groups run the same trace and time only the samples of their type (one clock
// read before and after each; the same for both sides).

#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <Eigen/Geometry>
#include <Eigen/LU>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-processing/dead-reckoning/attitude/AttitudeErrorStateKalmanFilter.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace {

using VelnoraCpp::AttitudeErrorStateKalmanFilter;
using VelnoraCpp::Common;
using VelnoraCpp::GeoMagneticInfo;
using VelnoraCpp::SensorData;

constexpr float kDegToRad = 3.1415927F / 180.0F;

struct Trace {
    GeoMagneticInfo geo;
    std::vector<SensorData> samples;
};

// 60 s of a walk round the atrium of the standard venue, the magnetometer thinned to every other sample.
const Trace& trace() {
    static const Trace built = [] {
        const std::unique_ptr<VelnoraCpp::TestSupport::VenueBuilder> venue =
            VelnoraCpp::TestSupport::standardVenue();
        VelnoraCpp::TestSupport::Route route;
        const int floor = VelnoraCpp::TestSupport::StandardVenue::kB1Floor0;
        route.waypoints = {{15, 15, floor, 1.0}, {15, 35, floor}, {45, 35, floor},
                           {45, 15, floor},      {15, 15, floor}, {15, 35, floor}};
        VelnoraCpp::TestSupport::WalkOptions options;
        options.barometerRate_hz = 0.0;
        options.wifiScanMaxInterval_s = 0.0;
        options.bleScanInterval_s = 0.0;
        const auto walk = VelnoraCpp::TestSupport::SyntheticWalk::generate(*venue, route, 7, options);
        Trace t{GeoMagneticInfo(0.0, float(venue->getInclinationDeg()) * kDegToRad,
                                float(venue->getDeclinationDeg()) * kDegToRad,
                                float(venue->getIntensityMicroTesla())),
                {}};
        bool keepMag = true;
        for (const auto& r : walk.sensors) {
            if (r.time_ms >= walk.startTime_ms + 60000.0) break;
            if (r.type == Common::ACCELEROMETER) continue;
            if (r.type == Common::MAGNETOMETER) {
                keepMag = !keepMag;
                if (keepMag) continue;
            }
            t.samples.emplace_back(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3);
        }
        return t;
    }();
    return built;
}

// ---- The reference

class TextbookEskf {
  public:
    using Vector9 = Eigen::Matrix<float, 9, 1>;
    using Matrix9 = Eigen::Matrix<float, 9, 9>;
    using Matrix39 = Eigen::Matrix<float, 3, 9>;

    explicit TextbookEskf(const GeoMagneticInfo& geo)
        : magRef_(geo.getMagIntensityNorth_uT(), geo.getMagIntensityEast_uT(), geo.getMagIntensityDown_uT()),
          declination_(geo.getDeclination_rad()) {
        for (int i = 0; i < 3; ++i) {
            Q_(i, i) = 0.25F * 0.001F;
            Q_(i + 3, i + 3) = 1e-6F;
            Q_(i + 6, i + 6) = 1e-6F;
        }
    }

    void process(const SensorData& s) {
        const Eigen::Vector3f v = s.getVector();
        switch (s.getSensorType()) {
            case Common::GYROSCOPE:
                if (initialised_) predict(v, s.getSensorTime_ns());
                break;
            case Common::GRAVITY:
                gravity_ = v;
                if (initialised_) {
                    const Eigen::Vector3f expected = q_.conjugate() * Eigen::Vector3f(0.0F, 0.0F, -9.81F);
                    Matrix39 H = Matrix39::Zero();
                    H.leftCols<3>() = 2.0F * skew(expected);
                    H.rightCols<3>() = Eigen::Matrix3f::Identity();
                    update(v - expected - gravityBias_, H, 0.001F);
                } else {
                    initialise();
                }
                break;
            case Common::MAGNETOMETER:
                mag_ = v;
                if (initialised_) {
                    const Eigen::Vector3f expected = q_.conjugate() * magRef_;
                    Matrix39 H = Matrix39::Zero();
                    H.leftCols<3>() = 2.0F * skew(expected);
                    update(v - expected, H, 1e6F);
                } else {
                    initialise();
                }
                break;
            default:
                break;
        }
    }

    float heading() const {
        const Eigen::Vector3f forward = q_ * Eigen::Vector3f::UnitY();
        return std::atan2(forward.y(), forward.x());
    }

  private:
    static Eigen::Matrix3f skew(const Eigen::Vector3f& v) {
        Eigen::Matrix3f m;
        m << 0.0F, -v.z(), v.y(), v.z(), 0.0F, -v.x(), -v.y(), v.x(), 0.0F;
        return m;
    }

    void initialise() {
        if (!mag_ || !gravity_) return;
        const Eigen::Vector3f e = mag_->cross(*gravity_).normalized();
        const Eigen::Vector3f d = -gravity_->normalized();
        const Eigen::AngleAxisf toTrueNorth(-declination_, d);
        Eigen::Matrix3f m;
        m.row(0) = (toTrueNorth * e.cross(d)).transpose();
        m.row(1) = (toTrueNorth * e).transpose();
        m.row(2) = d.transpose();
        q_ = Eigen::Quaternionf(m).normalized();
        P_ = Matrix9::Zero();
        for (int i = 0; i < 3; ++i) {
            P_(i, i) = 1.0F;
            P_(i + 3, i + 3) = 1e-6F;
            P_(i + 6, i + 6) = 1e-6F;
        }
        initialised_ = true;
    }

    void predict(const Eigen::Vector3f& rate, double time_ns) {
        if (lastGyro_ns_ == 0.0) {
            lastGyro_ns_ = time_ns;
            return;
        }
        const float dt = static_cast<float>(time_ns - lastGyro_ns_) * 1e-9F;
        lastGyro_ns_ = time_ns;
        if (!(dt > 0.0F) || dt > 1.0F) return;
        const Eigen::Vector3f omega = rate - gyroBias_;
        Matrix9 A = Matrix9::Zero();
        A.topLeftCorner<3, 3>() = -skew(omega);
        A.block<3, 3>(0, 3) = -0.5F * Eigen::Matrix3f::Identity();
        const Matrix9 Adt = A * dt;
        const Matrix9 Phi = Matrix9::Identity() + Adt + 0.5F * (Adt * Adt);
        x_ = Phi * x_;
        P_ = Phi * P_ * Phi.transpose() + Q_ * dt;
        const float angle = omega.norm() * dt;
        if (angle > 0.0F)
            q_ = (q_ * Eigen::Quaternionf(Eigen::AngleAxisf(angle, omega / omega.norm()))).normalized();
    }

    void update(const Eigen::Vector3f& z, const Matrix39& H, float noise) {
        const Eigen::Matrix3f R = noise * Eigen::Matrix3f::Identity();
        const Eigen::Matrix<float, 9, 3> PHt = P_ * H.transpose();
        const Eigen::Matrix<float, 9, 3> K = PHt * (H * PHt + R).inverse();
        x_ += K * (z - H * x_);
        const Matrix9 I_KH = Matrix9::Identity() - K * H;
        P_ = I_KH * P_ * I_KH.transpose() + K * R * K.transpose();
        // Injection into the nominal state, then the error state starts from zero again.
        q_ = (q_ * Eigen::Quaternionf(1.0F, x_(0), x_(1), x_(2))).normalized();
        gyroBias_ += x_.segment<3>(3);
        gravityBias_ += x_.segment<3>(6);
        x_.setZero();
    }

    const Eigen::Vector3f magRef_;
    const float declination_;
    Matrix9 Q_ = Matrix9::Zero();
    Vector9 x_ = Vector9::Zero();
    Matrix9 P_ = Matrix9::Zero();
    Eigen::Quaternionf q_ = Eigen::Quaternionf::Identity();
    Eigen::Vector3f gyroBias_ = Eigen::Vector3f::Zero();
    Eigen::Vector3f gravityBias_ = Eigen::Vector3f::Zero();
    double lastGyro_ns_ = 0.0;
    std::optional<Eigen::Vector3f> mag_;
    std::optional<Eigen::Vector3f> gravity_;
    bool initialised_ = false;
};

// ---- Drivers

struct OursDirect {
    explicit OursDirect(const GeoMagneticInfo& geo) : filter(nullptr, geo) {}
    void process(const SensorData& s) { filter.processSensorData(s); }
    float heading() const { return filter.getPhoneHeading(); }
    AttitudeErrorStateKalmanFilter filter;
};

struct Reference {
    explicit Reference(const GeoMagneticInfo& geo) : filter(geo) {}
    void process(const SensorData& s) { filter.process(s); }
    float heading() const { return filter.heading(); }
    TextbookEskf filter;
};

void perSampleCounter(benchmark::State& state, size_t samplesPerIteration) {
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations() * samplesPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole trace per iteration, on a new filter each time (built outside the timing).
template <typename Driver>
void wholeTrace(benchmark::State& state) {
    const Trace& t = trace();
    for (auto _ : state) {
        state.PauseTiming();
        auto driver = std::make_unique<Driver>(t.geo);
        state.ResumeTiming();
        for (const SensorData& s : t.samples) driver->process(s);
        state.PauseTiming();
        benchmark::DoNotOptimize(driver->heading());
        driver.reset();
        state.ResumeTiming();
    }
    perSampleCounter(state, t.samples.size());
}

// The whole trace, timing only the samples of `type`.
template <typename Driver>
void oneType(benchmark::State& state, Common::SensorType type) {
    const Trace& t = trace();
    size_t count = 0;
    for (const SensorData& s : t.samples) count += s.getSensorType() == type;
    for (auto _ : state) {
        auto driver = std::make_unique<Driver>(t.geo);
        std::chrono::steady_clock::duration timed{};
        for (const SensorData& s : t.samples) {
            if (s.getSensorType() != type) {
                driver->process(s);
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            driver->process(s);
            timed += std::chrono::steady_clock::now() - start;
        }
        benchmark::DoNotOptimize(driver->heading());
        state.SetIterationTime(std::chrono::duration<double>(timed).count());
    }
    perSampleCounter(state, count);
}

// Through the listener the filter registers with an intake, then its queue; the time ends when the queue
// has run dry.
class ListenerCapture : public VelnoraCpp::DataSourceManager {
  public:
    ListenerCapture() : DataSourceManager(nullptr, nullptr) {}
    void registerSensorDataListener(const VelnoraCpp::SensorDataListeningState& s) override {
        listener = s.getRawSensorListener();
        DataSourceManager::registerSensorDataListener(s);
    }
    VelnoraCpp::IRawSensorListener* listener = nullptr;
};

void BM_TraceQueuedOurs(benchmark::State& state) {
    const Trace& t = trace();
    ListenerCapture intake;
    for (auto _ : state) {
        state.PauseTiming();
        auto filter = std::make_unique<AttitudeErrorStateKalmanFilter>(&intake, t.geo);
        state.ResumeTiming();
        for (const SensorData& s : t.samples) intake.listener->onRawSensorData(s);
        VelnoraCpp::EngineClock::waitUntilIdle();
        state.PauseTiming();
        benchmark::DoNotOptimize(filter->getPhoneHeading());
        filter.reset();
        state.ResumeTiming();
    }
    perSampleCounter(state, t.samples.size());
}

void BM_TraceOurs(benchmark::State& state) { wholeTrace<OursDirect>(state); }
void BM_TraceRef(benchmark::State& state) { wholeTrace<Reference>(state); }
template <Common::SensorType Type>
void BM_TypeOurs(benchmark::State& state) {
    oneType<OursDirect>(state, Type);
}
template <Common::SensorType Type>
void BM_TypeRef(benchmark::State& state) {
    oneType<Reference>(state, Type);
}

BENCHMARK(BM_TraceOurs)->Name("AttitudeTrace_Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceRef)->Name("AttitudeTrace_RefTextbookEskf")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceQueuedOurs)->Name("AttitudeTraceQueued_Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceRef)->Name("AttitudeTraceQueued_RefTextbookEskf")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeOurs<Common::GYROSCOPE>)
    ->Name("AttitudeGyroscope_Ours")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeRef<Common::GYROSCOPE>)
    ->Name("AttitudeGyroscope_RefTextbookEskf")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeOurs<Common::GRAVITY>)
    ->Name("AttitudeGravity_Ours")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeRef<Common::GRAVITY>)
    ->Name("AttitudeGravity_RefTextbookEskf")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeOurs<Common::MAGNETOMETER>)
    ->Name("AttitudeMagnetometer_Ours")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeRef<Common::MAGNETOMETER>)
    ->Name("AttitudeMagnetometer_RefTextbookEskf")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
