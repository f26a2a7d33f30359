#pragma once

// A seeded generator of what a phone carried in the hand senses on a walk through a synthetic venue
// (normally the standard venue of StandardVenue.h): motion and barometer samples, Wi-Fi and BLE scans, and
// the ground truth to compare the engine's estimates with. Records are plain values in engine units; an
// adapter in the test turns them into the engine's samples.
//
// Conventions:
//   map        x east, y north, metres; map north is taken as true north.
//   height     metres above floor number 0 of the building: floor number n lies at n times the
//              building's floor height (4.5 m in the standard venue).
//   heading    radians in [0, 2 pi), clockwise from map north: 0 along +y, pi/2 along +x. This is the
//              engine's map heading (AngleCalc, MathCalc::heading).
//   phone      held flat, screen up, its top along the heading (WalkOptions::phonePitch_deg can raise
//              its top). Phone axes: x to the right, y forward (the top), z up out of the screen. At
//              rest the flat phone's accelerometer and gravity sensor read +9.81 m/s^2 on z. Rotation
//              rates are counter-clockwise positive about each axis, so a right turn (heading growing)
//              reads a negative z rate on the flat phone.
//   field      the venue's geomagnetic field (VenueBuilder::geomagnetic): magnetic north lies the
//              declination east of map north and the field dips by the inclination below the horizontal,
//              so the flat phone reads a negative z and atan2(-x, y) + declination is its heading.
//   pressure   WalkModel::kSeaLevelPressure_hPa at height 0, falling by kPressurePerMetre_hPa per metre.
//   time       Unix milliseconds (double) from WalkOptions::startTime_ms, a whole millisecond.
//
// Motion model: the walker turns on the spot at each waypoint where the direction changes (a turn takes
// Route::turnDuration_s at a steady rate), walks each leg in a straight line at the route's speed, stands
// for the waypoint's pause, and rides elevators standing still. While walking, the vertical
// acceleration oscillates once per step: 9.81 + A sin(2 pi p), where the step phase p grows by one per
// step length walked and starts at 0 whenever the walker sets off. A step's time is the moment of its
// peak (p = k + 1/4 for k = 0, 1, ...) before the walker stops: 29 steps for 20 m at 0.7 m. Standing,
// turning and riding read gravity and noise alone, except that a ride with an elevator acceleration
// (Route::elevatorAcceleration_mps2) adds the car's speeding up and slowing down to the accelerometer.
//
// Radio model: a scan hears each transmitter of its kind anywhere in the venue with the fingerprints'
// model (modelRss of VenueBuilder.h) at the plane distance and the floor-number gap from the walker's
// floor, plus Gaussian noise, rounded to a whole dBm; readings below WalkModel::kMinRss_dBm are missing.
//
// Determinism: every random number comes from one std::mt19937_64 seeded with the caller's seed and drawn
// in a fixed order; the same venue, route, seed and options give the same walk. Nothing reads a clock.
//
// Misuse (no waypoint, a floor id the venue does not have, a leg that cannot be travelled as asked, a
// rate or speed that is not positive) throws std::invalid_argument, which the test then reports.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "tools/synthetic/VenueBuilder.h"

namespace VelnoraCpp::Synthetic {

// How the leg from the previous waypoint to a waypoint is travelled.
enum class Leg {
    // Walked in a straight line on one floor, or at one height from a floor of one building to a floor
    // of another (through the open air between their entrances); the floor changes halfway.
    Walk,
    // Walked in a straight line from one floor to another, the height changing evenly over the leg's
    // length; the two waypoints are the foot and the head of the stairs, so they must lie apart.
    Stairs,
    // Ridden standing still at the elevator's position (both waypoints at the same x, y).
    Elevator,
};

// One point of a route.
struct Waypoint {
    double x = 0.0;
    double y = 0.0;
    int floorId = 0;
    // Standing still after arriving here, seconds.
    double pause_s = 0.0;
    // How the walker comes here from the previous waypoint; not used for the first one.
    Leg via = Leg::Walk;
};

// A walk: the waypoints in order and the walker's pace.
struct Route {
    std::vector<Waypoint> waypoints;
    double walkingSpeed_mps = 1.3;
    double stepLength_m = 0.7;
    // How long a turn on the spot takes, whatever its angle.
    double turnDuration_s = 1.0;
    // Vertical speed of an elevator ride.
    double elevatorSpeed_mps = 1.0;
    // How fast the car speeds up at the start of a ride and slows down at its end (m/s^2, 0 or more); the
    // accelerometer reads it on top of gravity. 0: the car moves at its speed at once and the
    // accelerometer feels nothing of the ride.
    double elevatorAcceleration_mps2 = 0.0;
    // Amplitude of the vertical oscillation while walking; empty: WalkModel::kStepAmplitude_mps2.
    std::optional<double> stepAmplitude_mps2;
};

// Sampling rates and the start time.
struct WalkOptions {
    // The first sample's time; rounded to a whole millisecond. Defaults to the start of the tests' manual
    // clock (kManualStartUnix_ms of ClockDriver.h, 2026-12-01 00:00:00 UTC).
    double startTime_ms = 1796083200000.0;
    // Accelerometer, gyroscope, magnetometer and gravity; also the rate of the ground truth.
    double motionRate_hz = 100.0;
    // 0: no barometer.
    double barometerRate_hz = 25.0;
    // Wi-Fi scans come at intervals drawn evenly from [min, max]; a max of 0 means no Wi-Fi.
    double wifiScanMinInterval_s = 2.0;
    double wifiScanMaxInterval_s = 4.0;
    // The share of readings (0 to 1, drawn at random) that repeat the access point's reading of the
    // previous scan, as a phone's cached scan results do; only access points heard then can repeat.
    double wifiStaleFraction = 0.0;
    // 0: no BLE.
    double bleScanInterval_s = 1.0;
    // How far the phone's top is raised above the horizontal (degrees, -90 to 90), as when the phone is
    // held in front of the face to read the screen; 0 is the flat phone of the conventions above. The
    // phone turns about its x axis, so every motion and field reading is rotated the same way.
    double phonePitch_deg = 0.0;
};

// The sensor and radio model of the generator, for tests that need its figures.
struct WalkModel {
    static constexpr double kGravity_mps2 = 9.81;
    // Amplitude of the vertical oscillation while walking.
    static constexpr double kStepAmplitude_mps2 = 1.75;
    // Standard deviations of the Gaussian noise added to each value.
    static constexpr double kAccelerometerNoise_mps2 = 0.05;
    static constexpr double kGravityNoise_mps2 = 0.005;
    static constexpr double kGyroscopeNoise_radps = 0.005;
    static constexpr double kMagnetometerNoise_uT = 0.4;
    static constexpr double kBarometerNoise_hPa = 0.02;
    static constexpr double kWifiNoise_dB = 4.0;
    static constexpr double kBleNoise_dB = 3.0;
    // The gyroscope's constant bias on x, y and z.
    static constexpr std::array<double, 3> kGyroscopeBias_radps = {0.002, -0.0015, 0.001};
    // Pressure at height 0 and its fall per metre of height.
    static constexpr double kSeaLevelPressure_hPa = 1013.25;
    static constexpr double kPressurePerMetre_hPa = 0.12;
    // Readings weaker than this are missing from a scan.
    static constexpr double kMinRss_dBm = -95.0;
};

// One motion or barometer sample.
struct SensorRecord {
    Common::SensorType type = Common::ACCELEROMETER;
    double time_ms = 0.0;
    // x, y, z in phone axes (m/s^2, rad/s or uT); the barometer has the pressure (hPa) alone.
    std::vector<float> values;
};

// One access point of a Wi-Fi scan.
struct WifiReading {
    std::string bssid;
    std::string ssid;
    // Whole dBm.
    float rss_dBm = 0.0f;
    // Repeated from the previous scan (WalkOptions::wifiStaleFraction).
    bool stale = false;
};

struct WifiScan {
    double time_ms = 0.0;
    // In the venue's order of access points.
    std::vector<WifiReading> readings;
};

// One beacon of a BLE scan, identified as the venue names it.
struct BleReading {
    std::string bssid;
    std::string ssid;
    std::string proximityUuid;
    int major = 0;
    int minor = 0;
    // Whole dBm.
    float rss_dBm = 0.0f;
};

struct BleScan {
    double time_ms = 0.0;
    // In the venue's order of beacons.
    std::vector<BleReading> readings;
};

// Where the walker is at one motion sample time.
struct TruthSample {
    double time_ms = 0.0;
    double x = 0.0;
    double y = 0.0;
    double height_m = 0.0;
    // On stairs and in elevators: the floor left until half the height change, then the floor reached.
    int floorId = 0;
    float heading_rad = 0.0f;
    bool walking = false;
};

// A generated walk. Every list is in time order. Wi-Fi and BLE scans never share a time (a Wi-Fi scan
// that would is moved 1 ms later), so the recorded radio file keeps them apart.
struct SyntheticWalk {
    // Motion samples at every motion sample time (accelerometer, gyroscope, magnetometer, gravity, in
    // this order) merged with the barometer samples, which follow the motion samples of their time.
    std::vector<SensorRecord> sensors;
    std::vector<WifiScan> wifiScans;
    std::vector<BleScan> bleScans;
    // At every motion sample time.
    std::vector<TruthSample> truth;
    // The peak of every step.
    std::vector<double> stepTimes_ms;
    double startTime_ms = 0.0;
    double endTime_ms = 0.0;

    // The walk along `route` through `venue`, with noise drawn from `seed`. Throws std::invalid_argument
    // on misuse (see the top of this file).
    static SyntheticWalk generate(const VenueBuilder& venue, const Route& route, std::uint64_t seed,
                                  const WalkOptions& options = {});

    // The last truth sample at or before `time_ms` (the first one for earlier times).
    const TruthSample& truthAt(double time_ms) const;
    // The sensor records of one type, in time order.
    std::vector<SensorRecord> sensorsOf(Common::SensorType type) const;
};

// How the phone swings up and down with each step.
enum class PhoneSwing {
    // The swing that the dead-reckoning hub's length model turns into the true 0.7 m.
    ReadAsTrueLength,
    // A phone held in the hand, 2.5 m/s^2 either way at the step frequency. The length model reads each
    // 0.7 m step as about 0.86 m, long by a fifth as on real phones; the particle filter's step scale
    // factors, drawn from 0.6 to 1.0 at a start, are there to absorb that.
    Handheld,
};

// `route` at the walker's pace: a 0.7 m step at 1.8 Hz, with the phone swinging as `swing` says.
Route atWalkingPace(Route route, PhoneSwing swing = PhoneSwing::ReadAsTrueLength);

// Motion at `motionRate_hz`, the barometer at `barometerRate_hz` (0: none), a Wi-Fi scan every 3 s and
// no BLE.
WalkOptions detectionWalkOptions(double motionRate_hz, double barometerRate_hz);

}  // namespace VelnoraCpp::Synthetic
