/*
 * Checks the walks that SyntheticWalk::generate makes from a venue, a route, a seed and options,
 * mostly by comparing the sensor and radio streams with the truth track and step times stored in
 * the same walk. The helpers at the top count steps, find the nearest transmitter and read the
 * recorded text back into fields. Most tests share one standard venue, built on first use and
 * handed out as const, so they do not depend on the order they run in. Later tests cover the file
 * text and its UTF-16 bytes, and the last one the input that generate refuses.
 */
#include "tools/synthetic/SyntheticWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/utils/helpers/AngleCalc.h"
#include "tools/synthetic/StandardVenue.h"
#include "tools/synthetic/SyntheticWalkFiles.h"

namespace VelnoraCpp::Synthetic {
namespace {

using SV = StandardVenue;
constexpr double kPi = 3.141592653589793;

// The function-local static is built at the first call and then reused, so the many walks below do
// not pay for a new venue each time.
const VenueBuilder& venue() {
    static const std::unique_ptr<VenueBuilder> standard = standardVenue();
    return *standard;
}

// Sets the waypoints alone; the speeds and the elevator acceleration keep their defaults until a
// test overwrites them on the returned route.
Route route(std::vector<Waypoint> waypoints) {
    Route r;
    r.waypoints = std::move(waypoints);
    return r;
}

// Rising crossings of half the step amplitude above gravity, each after the reading fell below gravity.
int countAccelerometerPeaks(const SyntheticWalk& walk) {
    // Two levels keep noise from counting one step twice. A rise above the upper level counts and
    // disarms; readings between the two levels change nothing; a reading below gravity arms again.
    // Noise that wobbles around the upper level therefore adds one peak, not several.
    int peaks = 0;
    bool armed = true;
    for (const SensorRecord& r : walk.sensorsOf(Common::ACCELEROMETER)) {
        const double z = r.values[2];
        if (armed && z > WalkModel::kGravity_mps2 + WalkModel::kStepAmplitude_mps2 / 2) {
            ++peaks;
            armed = false;
        } else if (z < WalkModel::kGravity_mps2) {
            armed = true;
        }
    }
    return peaks;
}

// Where each transmitter of the venue stands, by BSSID.
struct Placed {
    XY at;
    int floorId = 0;
};

// The key is the BSSID alone, so transmitters must not share one across floors or buildings: a
// later one would overwrite the place of an earlier one.
std::map<std::string, Placed> transmitterPlaces() {
    std::map<std::string, Placed> places;
    for (const auto& [id, building] : venue().buildings()) {
        for (const auto& [number, floor] : building->floors()) {
            for (const auto& t : floor->transmitters()) places[t.bssid] = {t.at, floor->floorId()};
        }
    }
    return places;
}

// Whether the strongest reading of a scan at `time_ms` comes from the nearest transmitter heard on the
// walker's floor.
template <typename Reading>
bool strongestIsNearest(const SyntheticWalk& walk, double time_ms, const std::vector<Reading>& readings) {
    // A static in a template exists once per instantiation, so the map is built once for Wi-Fi
    // readings and once for beacon readings.
    static const std::map<std::string, Placed> places = transmitterPlaces();
    const TruthSample& truth = walk.truthAt(time_ms);
    const Reading* strongest = nullptr;
    const Reading* nearest = nullptr;
    double nearestDistance = 1e9;
    for (const Reading& r : readings) {
        // The strict comparison keeps the first of two equally strong readings.
        if (strongest == nullptr || r.rss_dBm > strongest->rss_dBm) strongest = &r;
        // at() throws for a BSSID that the venue does not place, so a reading from an unknown
        // transmitter fails the test instead of counting as one at (0, 0).
        const Placed& p = places.at(r.bssid);
        const double d = std::hypot(p.at.x - truth.x, p.at.y - truth.y);
        // Transmitters on other floors can still be the strongest but cannot become the nearest,
        // so a scan led by another floor's transmitter counts as a miss.
        if (p.floorId == truth.floorId && d < nearestDistance) {
            nearest = &r;
            nearestDistance = d;
        }
    }
    // Both pointers refer to elements of the same vector, so equal pointers mean the same reading.
    // The null check makes an empty scan a miss, where two null pointers would otherwise compare
    // equal.
    return strongest != nullptr && strongest == nearest;
}

// std::getline yields nothing after a final separator, so text ending in a newline gives no extra
// empty line and the row counts below can be compared exactly. Empty fields in the middle are
// kept: "a,,b" gives three parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// The tiny reader of the recorded files: UTF-16 little-endian with its byte-order mark, ASCII text only,
// into lines of fields.
std::vector<std::vector<std::string>> readRecordedFile(const std::string& bytes) {
    // ASSERT macros need a function returning void, so these checks only record a failure and
    // reading goes on. The loop's bound i + 1 < size keeps it inside the string even for short or
    // odd input.
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    EXPECT_EQ(bytes.size() % 2, 0u);
    std::string text;
    // Starts after the two mark bytes and takes two bytes per character, low byte first: 'A' is
    // stored as 41 00, so the second byte must be zero for ASCII.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        EXPECT_EQ(bytes[i + 1], '\0') << "a character outside ASCII at byte " << i;
        text += bytes[i];
    }
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : split(text, '\n')) rows.push_back(split(line, ','));
    return rows;
}

// The fifth sensor column holds milliseconds times 1e6, which outgrows 32 bits after about 2147
// ms, hence long long. A field that does not start with a number makes std::stoll throw.
long long wholeNumber(const std::string& field) { return std::stoll(field); }

// Parses straight to float because the callers compare for exact equality: the text must carry
// enough digits to give back the same float, and must do so without an exponent.
float floatField(const std::string& field) {
    EXPECT_EQ(field.find_first_of("eE"), std::string::npos) << field;
    return std::strtof(field.c_str(), nullptr);
}

// Walks a and b share a seed and must agree bit for bit; c differs from them in the seed alone.
TEST(SyntheticWalkTest, TheSameSeedGivesTheSameWalkAndAnotherSeedOtherNoise) {
    const Route r =
        route({{12.0, 25.0, SV::kB1Floor0, 1.0}, {30.0, 25.0, SV::kB1Floor0}, {30.0, 36.0, SV::kB1Floor0}});
    const SyntheticWalk a = SyntheticWalk::generate(venue(), r, 7);
    const SyntheticWalk b = SyntheticWalk::generate(venue(), r, 7);
    const SyntheticWalk c = SyntheticWalk::generate(venue(), r, 8);

    // Asserting the sizes first stops the test before the loops could index past the shorter walk.
    ASSERT_EQ(a.sensors.size(), b.sensors.size());
    for (std::size_t i = 0; i < a.sensors.size(); ++i) {
        ASSERT_EQ(a.sensors[i].type, b.sensors[i].type);
        ASSERT_EQ(a.sensors[i].time_ms, b.sensors[i].time_ms);
        ASSERT_EQ(a.sensors[i].values, b.sensors[i].values) << "record " << i;
    }
    ASSERT_EQ(a.wifiScans.size(), b.wifiScans.size());
    for (std::size_t i = 0; i < a.wifiScans.size(); ++i) {
        EXPECT_EQ(a.wifiScans[i].time_ms, b.wifiScans[i].time_ms);
        ASSERT_EQ(a.wifiScans[i].readings.size(), b.wifiScans[i].readings.size());
        for (std::size_t k = 0; k < a.wifiScans[i].readings.size(); ++k) {
            EXPECT_EQ(a.wifiScans[i].readings[k].bssid, b.wifiScans[i].readings[k].bssid);
            EXPECT_EQ(a.wifiScans[i].readings[k].rss_dBm, b.wifiScans[i].readings[k].rss_dBm);
        }
    }
    // The radio text also holds the BLE scans, which the loops above do not compare, so this line
    // covers them.
    EXPECT_EQ(radioFileText(a), radioFileText(b));
    EXPECT_EQ(a.stepTimes_ms, b.stepTimes_ms);

    // Another seed: the same path and steps, other noise.
    ASSERT_EQ(a.truth.size(), c.truth.size());
    for (std::size_t i = 0; i < a.truth.size(); ++i) {
        ASSERT_EQ(a.truth[i].x, c.truth[i].x);
        ASSERT_EQ(a.truth[i].heading_rad, c.truth[i].heading_rad);
    }
    EXPECT_EQ(a.stepTimes_ms, c.stepTimes_ms);
    ASSERT_EQ(a.sensors.size(), c.sensors.size());
    std::size_t values = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.sensors.size(); ++i) {
        for (std::size_t k = 0; k < a.sensors[i].values.size(); ++k) {
            ++values;
            if (a.sensors[i].values[k] != c.sensors[i].values[k]) ++differing;
        }
    }
    // A few values may coincide by chance, so nine tenths must differ rather than the whole lot:
    // of 1000 values, at least 901.
    EXPECT_GT(differing, values * 9 / 10);
    EXPECT_NE(radioFileText(a), radioFileText(c));
}

// 28 or 29 peaks over 20 m put one step at about 0.69 to 0.71 m. Two counts are allowed because 20
// m need not be a whole number of steps.
TEST(SyntheticWalkTest, AStraightWalkOf20MetresShows28Or29AccelerometerPeaks) {
    // The number of steps belongs to the walk and not to the sampling, so both rates must pass the
    // same bounds.
    for (const double rate_hz : {100.0, 50.0}) {
        SCOPED_TRACE(rate_hz);
        WalkOptions options;
        options.motionRate_hz = rate_hz;
        // Standing 2 s at both ends: no peaks there.
        const Route r = route({{12.0, 25.0, SV::kB1Floor0, 2.0}, {32.0, 25.0, SV::kB1Floor0, 2.0}});
        const SyntheticWalk walk = SyntheticWalk::generate(venue(), r, 11, options);

        const int peaks = countAccelerometerPeaks(walk);
        EXPECT_GE(peaks, 28);
        EXPECT_LE(peaks, 29);
        // Ties the steps seen in the signal to the step times the walk itself reports.
        EXPECT_EQ(walk.stepTimes_ms.size(), static_cast<std::size_t>(peaks));
        // Two pauses of 2 s plus 20 m at the default 1.3 m/s make about 19.385 s.
        EXPECT_NEAR(walk.endTime_ms - walk.startTime_ms, (4.0 + 20.0 / 1.3) * 1000.0, 1.0);
        // Every step lies while walking, between the two pauses.
        for (const double t : walk.stepTimes_ms) {
            EXPECT_TRUE(walk.truthAt(t).walking);
            EXPECT_GT(t, walk.startTime_ms + 2000.0);
            EXPECT_LT(t, walk.endTime_ms - 2000.0);
        }
        const TruthSample& end = walk.truth.back();
        EXPECT_DOUBLE_EQ(end.x, 32.0);
        EXPECT_DOUBLE_EQ(end.y, 25.0);
        EXPECT_FALSE(end.walking);
        // Headings run clockwise from north, so a walk along +x, to the east, ends at pi / 2. The
        // final pause must keep the heading of the leg before it.
        EXPECT_NEAR(end.heading_rad, kPi / 2, 1e-6);
        // Standing: gravity and noise alone, +9.81 on the up axis.
        const SensorRecord last = walk.sensorsOf(Common::ACCELEROMETER).back();
        // The last record lies in the closing pause, so no step swing is left in it and a margin
        // of 0.3 is enough for the noise.
        EXPECT_NEAR(last.values[0], 0.0, 0.3);
        EXPECT_NEAR(last.values[2], WalkModel::kGravity_mps2, 0.3);
    }
}

TEST(SyntheticWalkTest, TheHeadingAtTheEndOfAnLShapedRouteMatchesTheLastLeg) {
    struct Case {
        const char* name;
        XY a, b, c;
        // Radians clockwise from north: 0 is north, pi / 2 east, pi south and 1.5 * pi west.
        double lastLegHeading;
    };
    const Case cases[] = {
        {"east then right to the south", {12, 25}, {30, 25}, {30, 12}, kPi},
        {"east then left to the north", {12, 25}, {30, 25}, {30, 38}, 0.0},
        {"north then left to the west, across north", {20, 12}, {20, 30}, {12, 30}, 1.5 * kPi},
    };
    // In radians, to be added to a magnetic heading to turn it into one from true north.
    const double declination = venue().getDeclinationDeg() * kPi / 180.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Route r = route(
            {{c.a.x, c.a.y, SV::kB1Floor0}, {c.b.x, c.b.y, SV::kB1Floor0}, {c.c.x, c.c.y, SV::kB1Floor0}});
        const SyntheticWalk walk = SyntheticWalk::generate(venue(), r, 3);
        EXPECT_NEAR(
            AngleCalc::angleDiff(static_cast<double>(walk.truth.back().heading_rad), c.lastLegHeading), 0.0,
            1e-6);

        // The gyroscope reads the clockwise turn as a negative z rate, plus its bias.
        double heading = walk.truth.front().heading_rad;
        for (const SensorRecord& g : walk.sensorsOf(Common::GYROSCOPE)) {
            // Removes the known bias, then integrates over the 0.01 s between samples at the
            // default 100 Hz. A right turn sums to about -pi / 2, and subtracting that raises the
            // heading from pi / 2 to pi.
            heading -= (g.values[2] - WalkModel::kGyroscopeBias_radps[2]) / 100.0;
        }
        // The sum is not wrapped into one turn. Starting north at 0, a left turn ends near -1.57
        // while the case expects 1.5 * pi, about 4.71; these are the same direction, so they are
        // compared as angles.
        EXPECT_LT(AngleCalc::angleDiff(heading, c.lastLegHeading), 0.02);

        // The magnetometer's heading over the last second, corrected by the declination.
        std::vector<float> compass;
        for (const SensorRecord& m : walk.sensorsOf(Common::MAGNETOMETER)) {
            // Leaves out readings from before and during the turn. The shortest last leg is 8 m,
            // over 6 s of walking, so the final second lies well after it.
            if (m.time_ms < walk.endTime_ms - 1000.0) continue;
            // The horizontal field points to magnetic north. Facing east, north lies to the left,
            // so x is negative and y near zero, and atan2(-x, y) gives pi / 2.
            compass.push_back(static_cast<float>(std::atan2(-m.values[0], m.values[1]) + declination));
        }
        // The average is dereferenced below, so the test stops here if no reading fell into the
        // last second.
        ASSERT_FALSE(compass.empty());
        EXPECT_LT(AngleCalc::angleDiff(static_cast<double>(*AngleCalc::getAverageHeading(compass)),
                                       c.lastLegHeading),
                  0.03);
    }
}

// A phone raised by 40 degrees senses the flat phone's walk turned about its x axis: the same seed gives
// the flat readings back once they are turned down again, gravity lies along the tilted up axis, and the
// gyroscope's rate about that axis is the flat phone's z rate (the sensor's own bias is not turned).
TEST(SyntheticWalkTest, ARaisedPhoneReadsTheFlatPhonesWalkTurnedAboutItsXAxis) {
    const Route r = route({{12, 25, SV::kB1Floor0, 1.0}, {30, 25, SV::kB1Floor0}, {30, 12, SV::kB1Floor0}});
    WalkOptions raised;
    raised.phonePitch_deg = 40.0;
    const SyntheticWalk flat = SyntheticWalk::generate(venue(), r, 4);
    const SyntheticWalk tilted = SyntheticWalk::generate(venue(), r, 4, raised);
    // The two walks are compared record by record, which needs streams of equal length and order;
    // the type and time checks in the loop confirm the pairing.
    ASSERT_EQ(flat.sensors.size(), tilted.sensors.size());
    const double sinP = std::sin(40.0 * kPi / 180.0);
    const double cosP = std::cos(40.0 * kPi / 180.0);
    const auto& bias = WalkModel::kGyroscopeBias_radps;
    for (std::size_t i = 0; i < flat.sensors.size(); ++i) {
        const SensorRecord& f = flat.sensors[i];
        const SensorRecord& t = tilted.sensors[i];
        ASSERT_EQ(f.type, t.type);
        ASSERT_EQ(f.time_ms, t.time_ms);
        // Pressure has no direction, so tilting the phone must leave it exactly equal. Skipping on
        // here also keeps its single value away from the three-axis checks below.
        if (f.type == Common::BAROMETER) {
            EXPECT_EQ(f.values, t.values);
            continue;
        }
        ASSERT_EQ(t.values.size(), 3u);
        if (f.type == Common::GYROSCOPE) {
            // The up axis in the raised phone's frame is (0, sinP, cosP), here about (0, 0.643,
            // 0.766), so this projects the rate onto it. The bias is fixed to the sensor's axes
            // and has to come off before the projection.
            const double aboutUp = (t.values[1] - bias[1]) * sinP + (t.values[2] - bias[2]) * cosP;
            EXPECT_NEAR(aboutUp, f.values[2] - bias[2], 0.02) << i;
            continue;
        }
        // Turned down again by the pitch.
        EXPECT_NEAR(t.values[0], f.values[0], 1e-4) << i;
        // The inverse rotation about x. Flat gravity (0, 0, 9.81) reads about (0, 6.31, 7.51) when
        // raised; this line brings y back to 6.31 * 0.766 - 7.51 * 0.643 = 0 and the next brings z
        // back to 9.81.
        EXPECT_NEAR(t.values[1] * cosP - t.values[2] * sinP, f.values[1], 1e-3) << i;
        EXPECT_NEAR(t.values[1] * sinP + t.values[2] * cosP, f.values[2], 1e-3) << i;
        if (f.type == Common::GRAVITY) {
            EXPECT_NEAR(t.values[1], WalkModel::kGravity_mps2 * sinP, 0.05) << i;
            EXPECT_NEAR(t.values[2], WalkModel::kGravity_mps2 * cosP, 0.05) << i;
        }
    }
    EXPECT_EQ(flat.truth.size(), tilted.truth.size());
    // Holding the phone differently must not change the path or the steps.
    EXPECT_EQ(flat.stepTimes_ms, tilted.stepTimes_ms);
}

TEST(SyntheticWalkTest, PressureFallsAbout054HectopascalPerFloorUpStairsAndInTheElevator) {
    struct Case {
        const char* name;
        Route route;
        // The expected length of the whole walk. Both cases hold three pauses of 3 s; the stairs
        // add two flights of 6 m each at 1.3 m/s and 1 s more, the elevator 9 s for its two rides.
        double duration_s;
    };
    const Case cases[] = {
        {"stairs",
         route({{37, 16, SV::kB1Floor0, 3.0},
                {37, 10, SV::kB1Floor1, 3.0, Leg::Stairs},
                {37, 16, SV::kB1Floor2, 3.0, Leg::Stairs}}),
         9.0 + 12.0 / 1.3 + 1.0},
        {"elevator",
         route({{47, 13, SV::kB1Floor0, 3.0},
                {47, 13, SV::kB1Floor1, 3.0, Leg::Elevator},
                {47, 13, SV::kB1Floor2, 3.0, Leg::Elevator}}),
         9.0 + 9.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SyntheticWalk walk = SyntheticWalk::generate(venue(), c.route, 5);
        EXPECT_NEAR(walk.endTime_ms - walk.startTime_ms, c.duration_s * 1000.0, 1.0);

        // The mean pressure while standing on each floor.
        std::map<int, std::pair<double, int>> sums;
        for (const SensorRecord& b : walk.sensorsOf(Common::BAROMETER)) {
            const TruthSample& t = walk.truthAt(b.time_ms);
            // The storey number, which relies on building 1's floor ids being consecutive from
            // kB1Floor0.
            const int n = t.floorId - SV::kB1Floor0;
            // The height test drops samples taken between two storeys, which would blur the mean
            // even where the walker is not walking.
            if (!t.walking && std::abs(t.height_m - 4.5 * n) < 1e-9) {
                sums[n].first += b.values[0];
                ++sums[n].second;
            }
        }
        // Must hold before mean() is called: operator[] would insert a missing storey as a zero
        // sum with a zero count, and the mean would become NaN.
        ASSERT_EQ(sums.size(), 3u);
        const auto mean = [&](int n) { return sums[n].first / sums[n].second; };
        EXPECT_NEAR(mean(0), WalkModel::kSeaLevelPressure_hPa, 0.02);
        // A storey is 4.5 m high, so a drop of 0.54 hPa is 0.12 hPa per metre.
        EXPECT_NEAR(mean(1) - mean(0), -0.54, 0.02);
        EXPECT_NEAR(mean(2) - mean(1), -0.54, 0.02);
        EXPECT_EQ(walk.truth.back().floorId, SV::kB1Floor2);
        EXPECT_DOUBLE_EQ(walk.truth.back().height_m, 9.0);
        // The floor changes half way up.
        for (const TruthSample& t : walk.truth) {
            // Rounds the height to the nearest storey, a half going up: 2.0 m gives floor(0.94) =
            // 0, while 2.25 m gives floor(1.0) = 1.
            EXPECT_EQ(t.floorId, SV::kB1Floor0 + static_cast<int>(std::floor(t.height_m / 4.5 + 0.5)));
        }
    }
}

TEST(SyntheticWalkTest, AnAcceleratingElevatorSpeedsUpAndSlowsDownAndTheAccelerometerFeelsIt) {
    // Two storeys (9 m) at 1.5 m/s with 0.5 m/s^2: 3 s speeding up, 3 s at speed, 3 s slowing down.
    struct Case {
        const char* name;
        int toFloor;
        double rise_m;
        double speed_mps;
        double ramp_s;
        double duration_s;
    };
    const Case cases[] = {
        {"two storeys", SV::kB1Floor2, 9.0, 1.5, 3.0, 9.0},
        {"two storeys down", SV::kB1Floor0, -9.0, 1.5, 3.0, 9.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sign of the rise picks the start, so the same ride is tested upwards and downwards.
        const int from = c.rise_m > 0 ? SV::kB1Floor0 : SV::kB1Floor2;
        Route r = route({{47, 13, from, 5.0}, {47, 13, c.toFloor, 5.0, Leg::Elevator}});
        r.elevatorSpeed_mps = c.speed_mps;
        r.elevatorAcceleration_mps2 = 0.5;
        const SyntheticWalk walk = SyntheticWalk::generate(venue(), r, 3);
        // The pauses of 5 s before and after add 10 s to the ride, 19 s in total.
        EXPECT_NEAR(walk.endTime_ms - walk.startTime_ms, (10.0 + c.duration_s) * 1000.0, 1.0);
        EXPECT_NEAR(walk.truth.back().height_m - walk.truth.front().height_m, c.rise_m, 1e-9);
        // The accelerometer's z less gravity, integrated over the ride, gives back the speed and the rise.
        double speed = 0.0, rise = 0.0, previous_ms = walk.startTime_ms;
        double maxSpeed = 0.0;
        for (const SensorRecord& a : walk.sensorsOf(Common::ACCELEROMETER)) {
            const double dt = (a.time_ms - previous_ms) / 1000.0;
            // The rise advances with the speed from before this sample, so this line has to stay
            // above the speed update. The first sample falls on the start time, where dt is 0 and
            // nothing is added.
            rise += speed * dt;
            speed += (a.values[2] - WalkModel::kGravity_mps2) * dt;
            // The absolute value lets one check serve both directions, as the speed on the way
            // down is near -1.5 m/s.
            maxSpeed = std::max(maxSpeed, std::abs(speed));
            previous_ms = a.time_ms;
        }
        EXPECT_NEAR(maxSpeed, c.speed_mps, 0.05);
        EXPECT_NEAR(speed, 0.0, 0.05);
        // The noise has been integrated twice here, so the margin is wider than the one for the
        // speed.
        EXPECT_NEAR(rise, c.rise_m, 0.3);
        // Half way up in height is half way in time, where the floor changes.
        const TruthSample& middle =
            walk.truthAt(walk.startTime_ms + (5.0 + c.duration_s / 2) * 1000.0 + 20.0);
        // The sample is taken 20 ms past the middle, clear of the moment of change. The walker is
        // then near 4.5 m, level with the storey in between, yet the truth already names the
        // destination: a ride over two storeys does not report the one it passes.
        EXPECT_EQ(middle.floorId, c.toFloor);
        // At 1.5 m/s the extra 20 ms add 0.03 m, which the margin of 0.05 m allows for.
        EXPECT_NEAR(middle.height_m, walk.truth.front().height_m + c.rise_m / 2, 0.05);
    }
    // One storey (4.5 m) is too short to reach 5 m/s: sqrt(9) s speeding up, as long slowing down.
    Route shortRide = route({{47, 13, SV::kB1Floor0}, {47, 13, SV::kB1Floor1, 0.0, Leg::Elevator}});
    // Reaching 5 m/s at 0.5 m/s^2 would take 10 s and 25 m. Over 4.5 m the speed peaks at 1.5 m/s
    // half way up, after 3 s.
    shortRide.elevatorSpeed_mps = 5.0;
    shortRide.elevatorAcceleration_mps2 = 0.5;
    const SyntheticWalk walk = SyntheticWalk::generate(venue(), shortRide, 3);
    // 2 * sqrt(9) gives 6 s, with no stretch at constant speed.
    EXPECT_NEAR(walk.endTime_ms - walk.startTime_ms, 2.0 * std::sqrt(4.5 / 0.5) * 1000.0, 1.0);
}

TEST(SyntheticWalkTest, TheStrongestAccessPointAndBeaconAreTheNearestInMostScans) {
    // Along the ground-floor corridor and back.
    const Route r = route({{12, 25, SV::kB1Floor0}, {48, 25, SV::kB1Floor0}, {12, 25, SV::kB1Floor0}});
    int wifiScans = 0;
    int wifiNearest = 0;
    int bleScans = 0;
    int bleNearest = 0;
    double floorGapSum = 0.0;
    int floorGapCount = 0;
    // One walk of 72 m lasts about 55 s, which is at least 13 Wi-Fi scans and 55 BLE scans. Five
    // seeds give the counts asserted at the end and keep one unlucky noise sequence from deciding
    // the result.
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        const SyntheticWalk walk = SyntheticWalk::generate(venue(), r, seed);
        for (const WifiScan& scan : walk.wifiScans) {
            ++wifiScans;
            if (strongestIsNearest(walk, scan.time_ms, scan.readings)) ++wifiNearest;
            // The readings of this scan by BSSID, so that the two access points placed one above
            // the other can be looked up together.
            std::map<std::string, float> rss;
            for (const WifiReading& w : scan.readings) {
                EXPECT_GE(w.rss_dBm, WalkModel::kMinRss_dBm);
                EXPECT_EQ(w.ssid, "VelnoraNet");
                EXPECT_FALSE(w.stale);
                rss[w.bssid] = w.rss_dBm;
            }
            // The same access point position one floor up is heard about 15 dB weaker.
            if (rss.count("02:00:00:01:00:01") && rss.count("02:00:00:01:01:01")) {
                // Taken only when both were heard, since a lookup of a missing one would insert 0
                // dBm and spoil the mean.
                floorGapSum += rss["02:00:00:01:00:01"] - rss["02:00:00:01:01:01"];
                ++floorGapCount;
            }
        }
        for (const BleScan& scan : walk.bleScans) {
            ++bleScans;
            if (strongestIsNearest(walk, scan.time_ms, scan.readings)) ++bleNearest;
            for (const BleReading& b : scan.readings) {
                EXPECT_GE(b.rss_dBm, WalkModel::kMinRss_dBm);
                const auto info = venue().findBeaconInfo(b.bssid);
                // Asserted because the lines below dereference the result.
                ASSERT_TRUE(info.has_value()) << b.bssid;
                EXPECT_EQ(b.proximityUuid, info->proximityuuid());
                EXPECT_EQ(b.major, info->major());
                EXPECT_EQ(b.minor, info->minor());
                EXPECT_EQ(b.ssid, info->ssid());
            }
        }
    }
    ASSERT_GT(wifiScans, 50);
    ASSERT_GT(bleScans, 200);
    // Noise may put another transmitter first now and then, so seven tenths is the bar and not
    // every scan.
    EXPECT_GT(wifiNearest, wifiScans * 7 / 10);
    EXPECT_GT(bleNearest, bleScans * 7 / 10);
    // Enough pairs for the mean to settle, and no division by zero in the next line.
    ASSERT_GT(floorGapCount, 20);
    EXPECT_NEAR(floorGapSum / floorGapCount, 15.0, 2.0);
}

TEST(SyntheticWalkTest, StaleWifiReadingsRepeatThePreviousScan) {
    const Route r = route({{12, 25, SV::kB1Floor0}, {48, 25, SV::kB1Floor0}, {12, 25, SV::kB1Floor0}});
    WalkOptions options;
    options.wifiStaleFraction = 0.5;
    const SyntheticWalk walk = SyntheticWalk::generate(venue(), r, 9, options);
    // Of the access points heard in the previous scan, about half repeat that reading.
    int couldRepeat = 0;
    int stale = 0;
    for (std::size_t i = 0; i < walk.wifiScans.size(); ++i) {
        // Stays empty for the first scan, so a stale reading there would fail the count check
        // below.
        std::map<std::string, float> before;
        if (i > 0) {
            for (const WifiReading& w : walk.wifiScans[i - 1].readings) before[w.bssid] = w.rss_dBm;
        }
        // Counts every access point of the previous scan as a chance to repeat, whether or not it
        // turns up again in this one.
        couldRepeat += static_cast<int>(before.size());
        for (const WifiReading& w : walk.wifiScans[i].readings) {
            if (!w.stale) continue;
            ++stale;
            // Checked before the lookup, because operator[] would insert a missing BSSID with 0
            // and hide the real cause.
            ASSERT_EQ(before.count(w.bssid), 1u) << w.bssid << " in scan " << i;
            EXPECT_EQ(before[w.bssid], w.rss_dBm) << w.bssid << " in scan " << i;
        }
    }
    ASSERT_GT(couldRepeat, 50);
    // A band around the fraction of 0.5 leaves room for chance: with 100 chances, 31 to 69 stale
    // readings pass.
    EXPECT_GT(stale, couldRepeat * 3 / 10);
    EXPECT_LT(stale, couldRepeat * 7 / 10);
}

TEST(SyntheticWalkTest, RatesDecideHowManySamplesEachStreamHas) {
    struct Case {
        const char* name;
        double motion_hz;
        double barometer_hz;
    };
    const Case cases[] = {{"100 Hz with barometer", 100.0, 25.0},
                          {"50 Hz with barometer", 50.0, 25.0},
                          {"100 Hz without barometer", 100.0, 0.0}};
    const Route r = route({{12, 25, SV::kB1Floor0, 1.0}, {30, 25, SV::kB1Floor0}, {30, 36, SV::kB1Floor0}});
    std::map<double, std::size_t> accelerometers;
    // The order of the records of one time.
    const auto rank = [](Common::SensorType type) {
        // The position in this list is the rank, so it must name every type that occurs in the
        // stream; an unlisted type would rank last.
        const std::vector<Common::SensorType> order = {Common::ACCELEROMETER, Common::GYROSCOPE,
                                                       Common::MAGNETOMETER, Common::GRAVITY,
                                                       Common::BAROMETER};
        return std::find(order.begin(), order.end(), type) - order.begin();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalkOptions options;
        options.motionRate_hz = c.motion_hz;
        options.barometerRate_hz = c.barometer_hz;
        const SyntheticWalk walk = SyntheticWalk::generate(venue(), r, 21, options);
        const double duration_s = (walk.endTime_ms - walk.startTime_ms) / 1000.0;
        // Samples fall on both the start and the last whole period, hence the + 1: 10 s at 25 Hz
        // give 251. The 1e-6 catches a product that rounding leaves just below a whole number, and
        // a rate of 0 means no samples at all.
        const auto expected = [&](double rate) {
            return rate == 0.0 ? 0u : static_cast<std::size_t>(std::floor(duration_s * rate + 1e-6)) + 1;
        };
        for (const Common::SensorType type :
             {Common::ACCELEROMETER, Common::GYROSCOPE, Common::MAGNETOMETER, Common::GRAVITY}) {
            EXPECT_EQ(walk.sensorsOf(type).size(), expected(c.motion_hz)) << type;
        }
        EXPECT_EQ(walk.sensorsOf(Common::BAROMETER).size(), expected(c.barometer_hz));
        // The truth track has one sample for each motion sample.
        EXPECT_EQ(walk.truth.size(), expected(c.motion_hz));
        // Keyed by rate, so the case without a barometer stores its 100 Hz count over the first
        // one; the count does not depend on the barometer.
        accelerometers[c.motion_hz] = walk.sensorsOf(Common::ACCELEROMETER).size();

        // Time order, with the motion samples of one time before its barometer sample.
        for (std::size_t i = 1; i < walk.sensors.size(); ++i) {
            const SensorRecord& a = walk.sensors[i - 1];
            const SensorRecord& b = walk.sensors[i];
            ASSERT_LE(a.time_ms, b.time_ms);
            if (a.time_ms == b.time_ms) {
                // The strict comparison also rules out two records of one type at the same time.
                ASSERT_LT(rank(a.type), rank(b.type));
            }
        }
        const auto acc = walk.sensorsOf(Common::ACCELEROMETER);
        EXPECT_DOUBLE_EQ(acc[1].time_ms - acc[0].time_ms, 1000.0 / c.motion_hz);
        EXPECT_EQ(acc.front().time_ms, walk.startTime_ms);

        // BLE every second; Wi-Fi every 2 to 4 s, never at a BLE scan's time.
        EXPECT_EQ(walk.bleScans.size(), static_cast<std::size_t>(std::floor(duration_s)));
        ASSERT_GE(walk.wifiScans.size(), 3u);
        // Starting from the walk's start holds the wait before the first scan to the same limits
        // as the later gaps.
        double previous = walk.startTime_ms;
        for (const WifiScan& scan : walk.wifiScans) {
            EXPECT_GE(scan.time_ms - previous, 2000.0);
            EXPECT_LE(scan.time_ms - previous, 4002.0);
            previous = scan.time_ms;
            for (const BleScan& ble : walk.bleScans) EXPECT_NE(ble.time_ms, scan.time_ms);
        }
    }
    // The halved stream can end one period earlier: 22.305 s give 2231 samples at 100 Hz and 1116
    // at 50 Hz, and twice 1116 is 2232. The casts come before the subtraction because an unsigned
    // difference could wrap around.
    EXPECT_LE(
        std::abs(static_cast<long>(2 * accelerometers[50.0]) - static_cast<long>(accelerometers[100.0])), 1);
}

TEST(SyntheticWalkTest, TheRecordedFilesParseBackWithTheirColumns) {
    const Route r = route({{12, 25, SV::kB1Floor0, 1.0}, {24, 25, SV::kB1Floor0}});
    const SyntheticWalk walk = SyntheticWalk::generate(venue(), r, 4);

    // Runs the whole way from walk to text to file bytes and back, so encoding and columns are
    // checked together.
    const auto sensorRows = readRecordedFile(utf16FileBytes(sensorFileText(walk)));
    ASSERT_EQ(sensorRows.size(), walk.sensors.size());
    for (std::size_t i = 0; i < sensorRows.size(); ++i) {
        const std::vector<std::string>& row = sensorRows[i];
        const SensorRecord& record = walk.sensors[i];
        SCOPED_TRACE(i);
        // Five columns precede the values: a barometer row has one value and 6 fields, the other
        // types three values and 8 fields.
        ASSERT_EQ(row.size(), 5 + record.values.size());
        EXPECT_EQ(row.size(), record.type == Common::BAROMETER ? 6u : 8u);
        EXPECT_EQ(row[0], Common::getSensorTypeName(record.type));
        EXPECT_EQ(wholeNumber(row[1]), record.type);
        EXPECT_EQ(wholeNumber(row[3]), std::llround(record.time_ms));
        // Holds the same time as the column before it in units a million times finer, so fractions
        // of a millisecond that rounding drops there are kept here.
        EXPECT_EQ(wholeNumber(row[4]), std::llround(record.time_ms * 1e6));
        for (std::size_t k = 0; k < record.values.size(); ++k)
            EXPECT_EQ(floatField(row[5 + k]), record.values[k]);
    }
    // Rounding before the multiplication shows that the walk starts on a whole millisecond.
    EXPECT_EQ(wholeNumber(sensorRows.front()[4]), std::llround(walk.startTime_ms) * 1000000);

    std::size_t readings = 0;
    for (const WifiScan& s : walk.wifiScans) readings += s.readings.size();
    for (const BleScan& s : walk.bleScans) readings += s.readings.size();
    const auto radioRows = readRecordedFile(utf16FileBytes(radioFileText(walk)));
    // One row per reading, not per scan, so a scan that heard nothing leaves no row.
    ASSERT_EQ(radioRows.size(), readings);
    // Each row is the next reading of the scan of its kind and time (Wi-Fi and BLE scans never share one).
    std::map<long long, const WifiScan*> wifiAt;
    std::map<long long, const BleScan*> bleAt;
    for (const WifiScan& s : walk.wifiScans) wifiAt[std::llround(s.time_ms)] = &s;
    for (const BleScan& s : walk.bleScans) bleAt[std::llround(s.time_ms)] = &s;
    // How many rows of each time have been read so far, which is the index of the next reading
    // within its scan.
    std::map<long long, std::size_t> rowsOfTime;
    std::size_t wifiRows = 0;
    long long previous = 0;
    for (const std::vector<std::string>& row : radioRows) {
        const long long time = wholeNumber(row.at(1));
        EXPECT_GE(time, previous);
        EXPECT_GE(time, walk.startTime_ms);
        EXPECT_LE(time, walk.endTime_ms);
        previous = time;
        // Uses the count from before the increment: the first row of a time gets index 0, the
        // second 1. This works only because the file keeps the readings of a scan in their order.
        const std::size_t k = rowsOfTime[time]++;
        if (row[0] == "WIFI") {
            ++wifiRows;
            ASSERT_EQ(row.size(), 6u);
            // Both at() calls throw on a time without a scan or on more rows than the scan has
            // readings, so a surplus row cannot pass unnoticed.
            const WifiReading& w = wifiAt.at(time)->readings.at(k);
            EXPECT_EQ(row[2], "0");
            EXPECT_EQ(row[3], w.ssid);
            EXPECT_EQ(row[4], w.bssid);
            EXPECT_EQ(floatField(row[5]), w.rss_dBm);
        } else {
            ASSERT_EQ(row[0], "BLE");
            // BLE rows carry three fields more than Wi-Fi rows, the proximity UUID, major and
            // minor, which push the signal strength to the last column.
            ASSERT_EQ(row.size(), 9u);
            const BleReading& b = bleAt.at(time)->readings.at(k);
            EXPECT_EQ(row[3], b.ssid);
            EXPECT_EQ(row[4], b.bssid);
            EXPECT_EQ(row[5], b.proximityUuid);
            EXPECT_EQ(wholeNumber(row[6]), b.major);
            EXPECT_EQ(wholeNumber(row[7]), b.minor);
            EXPECT_EQ(floatField(row[8]), b.rss_dBm);
        }
    }
    // With the next line this shows that both kinds of row occurred, so neither branch above was
    // skipped throughout.
    EXPECT_GT(wifiRows, 0u);
    EXPECT_LT(wifiRows, readings);

    // The file on disk holds exactly those bytes; a path that cannot be written is refused.
    const std::string path = ::testing::TempDir() + "synthetic_walk_radio.csv";
    ASSERT_TRUE(writeUtf16File(path, radioFileText(walk)));
    // Binary mode stops the stream from translating line ends, which would change the bytes on
    // some platforms.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, utf16FileBytes(radioFileText(walk)));
    // The folder does not exist, so the call has to report failure rather than create it.
    EXPECT_FALSE(writeUtf16File(::testing::TempDir() + "no-such-folder/walk.csv", "x"));
}

TEST(SyntheticWalkTest, NamesThatWouldBreakARowAreWrittenWithSpaces) {
    VenueBuilder small(7);
    // One access point, 1 m from where the walker stands, gives each scan one reading and so one
    // line of text.
    small.building(1)
        .outline(rect(0, 0, 20, 20))
        .floor(0)
        .accessPoint("02:00:00:09:00:01", "Caf\xC3\xA9, Bar\nNorth", {5, 5});
    WalkOptions options;
    options.bleScanInterval_s = 0.0;
    // A single waypoint with a pause of 5 s is a whole walk. Wi-Fi scans come at most about 4 s
    // apart, so at least one falls inside it.
    const SyntheticWalk walk = SyntheticWalk::generate(small, route({{6, 5, 10, 5.0}}), 1, options);
    ASSERT_FALSE(walk.wifiScans.empty());
    EXPECT_TRUE(walk.bleScans.empty());
    const std::string text = radioFileText(walk);
    const std::vector<std::string> lines = split(text, '\n');
    ASSERT_EQ(lines.size(), walk.wifiScans.size());
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = split(line, ',');
        ASSERT_EQ(fields.size(), 6u) << line;
        // The comma becomes a space in front of the space already there, hence two in a row; the
        // newline becomes one. The accented letter is no separator and stays as it is.
        EXPECT_EQ(fields[3], "Caf\xC3\xA9  Bar North");
    }
}

TEST(SyntheticWalkTest, Utf16FileBytesEncodeEveryCharacterAndReplaceBrokenUtf8) {
    struct Case {
        const char* name;
        std::string utf8;
        // The expected bytes without the byte-order mark, which the check below puts in front.
        std::string utf16;
    };
    // Expected strings that contain a zero byte pass their length, since they would otherwise end
    // at it. Some literals are split so that an escape does not swallow the next character. The
    // surrogate pair works out as 1F600 - 10000 = F600, whose upper ten bits give D83D and lower
    // ten DE00, each stored low byte first. Broken input yields one replacement character, FD FF,
    // per byte: two for the cut sequence, three for the encoded surrogate.
    const Case cases[] = {
        {"ASCII", "A,1\n",
         std::string("A\0,\0"
                     "1\0\n\0",
                     8)},
        {"two bytes", "\xC3\xA9", std::string("\xE9\0", 2)},
        {"three bytes", "\xE2\x82\xAC", "\xAC\x20"},
        {"a surrogate pair", "\xF0\x9F\x98\x80", std::string("\x3D\xD8\x00\xDE", 4)},
        {"a stray byte",
         "\xFF"
         "A",
         std::string("\xFD\xFF"
                     "A\0",
                     4)},
        {"an overlong form", "\xC0\x80", "\xFD\xFF\xFD\xFF"},
        {"an encoded surrogate", "\xED\xA0\x80", "\xFD\xFF\xFD\xFF\xFD\xFF"},
        {"a cut sequence", "\xE2\x82", "\xFD\xFF\xFD\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf16FileBytes(c.utf8), std::string("\xFF\xFE", 2) + c.utf16);
    }
}

// Out of building 1's ground floor and into building 2's at the same height: the walk keeps its height
// and the truth's floor changes halfway along the leg.
TEST(SyntheticWalkTest, AWalkedLegIntoAnotherBuildingAtTheSameHeightChangesFloorHalfway) {
    const SyntheticWalk walk =
        SyntheticWalk::generate(venue(), route({{45, 25, SV::kB1Floor0}, {65, 25, SV::kB2Floor0, 1.0}}), 1);
    ASSERT_FALSE(walk.truth.empty());
    EXPECT_EQ(walk.truth.front().floorId, SV::kB1Floor0);
    EXPECT_EQ(walk.truth.back().floorId, SV::kB2Floor0);
    for (const TruthSample& t : walk.truth) {
        EXPECT_DOUBLE_EQ(t.height_m, 0.0);
        // Leaves out the few samples within 5 cm of the middle, x = 55, where rounding could put
        // the change on either side. At 1.3 m/s and 100 Hz the samples are 1.3 cm apart.
        if (std::abs(t.x - 55.0) < 0.05) continue;
        EXPECT_EQ(t.floorId, t.x < 55.0 ? SV::kB1Floor0 : SV::kB2Floor0) << t.x;
    }
}

TEST(SyntheticWalkTest, RoutesThatCannotBeWalkedAreRefused) {
    struct Case {
        const char* name;
        Route route;
    };
    Route slow = route({{12, 25, SV::kB1Floor0}, {20, 25, SV::kB1Floor0}});
    slow.walkingSpeed_mps = 0.0;
    Route negativeAcceleration =
        route({{47, 13, SV::kB1Floor0}, {47, 13, SV::kB1Floor1, 0.0, Leg::Elevator}});
    negativeAcceleration.elevatorAcceleration_mps2 = -0.5;
    // Each route breaks one rule, so a case that stops throwing points at the rule that was lost.
    // The stairs without a flight start and end at the same point and cover no ground; the
    // elevator shifts by 3 m between its floors.
    const Case cases[] = {
        {"no waypoint", route({})},
        {"a floor the venue does not have", route({{12, 25, 99}})},
        {"a walked leg that changes floor", route({{37, 16, SV::kB1Floor0}, {37, 10, SV::kB1Floor1}})},
        {"stairs on one floor", route({{37, 16, SV::kB1Floor0}, {37, 10, SV::kB1Floor0, 0.0, Leg::Stairs}})},
        {"stairs without a flight",
         route({{37, 13, SV::kB1Floor0}, {37, 13, SV::kB1Floor1, 0.0, Leg::Stairs}})},
        {"an elevator that moves sideways",
         route({{47, 13, SV::kB1Floor0}, {44, 13, SV::kB1Floor1, 0.0, Leg::Elevator}})},
        {"a negative pause", route({{12, 25, SV::kB1Floor0, -1.0}})},
        {"a walking speed of 0", slow},
        {"a negative elevator acceleration", negativeAcceleration},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(SyntheticWalk::generate(venue(), c.route, 1), std::invalid_argument);
    }
    WalkOptions noMotion;
    noMotion.motionRate_hz = 0.0;
    WalkOptions overturned;
    overturned.phonePitch_deg = 91.0;
    // The route here is a plain single waypoint on an existing floor, which leaves the options as
    // the cause: a motion rate of 0, or a pitch just past 90 degrees.
    for (const WalkOptions& options : {noMotion, overturned}) {
        EXPECT_THROW(SyntheticWalk::generate(venue(), route({{12, 25, SV::kB1Floor0}}), 1, options),
                     std::invalid_argument);
    }
}

}  // namespace
}  // namespace VelnoraCpp::Synthetic
