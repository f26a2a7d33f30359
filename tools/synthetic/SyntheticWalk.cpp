/*
 * Turns a route through a venue into the sensor samples, radio scans and true positions that a
 * phone carried along it would record. A Timeline first converts the waypoints into gapless
 * segments of walking, turning, standing and riding; its state at a given moment then feeds the
 * sensors, the truth and the scans alike. All randomness comes from one Noise object, so the order
 * of the draws is part of the result: motion and barometer samples first, then Wi-Fi scans, then
 * BLE scans. The two functions at the end prepare a route and options for the generator.
 */
#include "tools/synthetic/SyntheticWalk.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/utils/helpers/AngleCalc.h"

namespace VelnoraCpp::Synthetic {

namespace {

// Legs shorter than this have no direction; elevator ends may lie this far apart.
constexpr double kMinLegLength_m = 0.01;
constexpr double kTwoPi = 6.283185307179586;

void require(bool condition, const char* what) {
    if (!condition) throw std::invalid_argument(std::string("SyntheticWalk: ") + what);
}

bool positive(double value) { return std::isfinite(value) && value > 0.0; }

struct FloorInfo {
    int floorNumber = 0;
    double height_m = 0.0;
};

// Maps each floor id to its number and to its height, which is the number times the building's
// floor height: floor 2 of a building with 4.5 m floors lies at 9 m. One map serves the whole
// venue, so floor ids must be unique across buildings.
std::map<int, FloorInfo> venueFloors(const VenueBuilder& venue) {
    std::map<int, FloorInfo> floors;
    for (const auto& [buildingId, building] : venue.buildings()) {
        for (const auto& [number, floor] : building->floors()) {
            floors[floor->floorId()] = {number, number * building->getFloorHeight()};
        }
    }
    return floors;
}

// What the walker does over one stretch of time. Consecutive segments join without gaps.
struct Segment {
    // Stairs have no kind of their own: they are a Walk whose two heights differ.
    enum Kind { Walk, Turn, Stand, Ride };
    Kind kind = Stand;
    double t0_s = 0.0;
    double t1_s = 0.0;
    XY from;
    XY to;
    double height0_m = 0.0;
    double height1_m = 0.0;
    // Unwrapped: heading1 is heading0 plus the signed turn.
    double heading0 = 0.0;
    double heading1 = 0.0;
    int floor0 = 0;
    int floor1 = 0;
    // Walking: the step phase at t0 and its growth per second.
    double phase0 = 0.0;
    double stepsPerSecond = 0.0;
    // Riding with an acceleration: its size (0: constant speed throughout) and the time it lasts at each
    // end of the ride.
    double rideAcceleration = 0.0;
    double rideRamp_s = 0.0;
};

// The walker's state at one moment.
struct State {
    XY at;
    double height_m = 0.0;
    double heading = 0.0;
    // Clockwise positive, rad/s.
    double turnRate = 0.0;
    // Upward acceleration of an elevator car, m/s^2.
    double verticalAcceleration = 0.0;
    bool walking = false;
    double phase = 0.0;
    int floorId = 0;
};

// The route turned into segments, with the venue's floor heights.
class Timeline {
  public:
    Timeline(const VenueBuilder& venue, const Route& route) : floors_(venueFloors(venue)) {
        const std::vector<Waypoint>& points = route.waypoints;
        require(!points.empty(), "a route needs at least one waypoint");
        require(
            positive(route.walkingSpeed_mps) && positive(route.stepLength_m) &&
                positive(route.turnDuration_s) && positive(route.elevatorSpeed_mps) &&
                std::isfinite(route.elevatorAcceleration_mps2) && route.elevatorAcceleration_mps2 >= 0.0,
            "speeds, step length and turn duration must be positive, the elevator acceleration 0 or more");
        for (const Waypoint& p : points) {
            require(floors_.count(p.floorId) == 1, "a waypoint's floor id is not a floor of the venue");
            require(std::isfinite(p.x) && std::isfinite(p.y), "a waypoint lies at a non-finite position");
            require(std::isfinite(p.pause_s) && p.pause_s >= 0.0, "a pause must be 0 or more seconds");
        }
        // Must come before the first segment is made, because next() copies heading_ into it. The
        // walker already faces along the first leg that has a direction, so that leg needs no
        // turn.
        heading_ = initialHeading(points);
        stand(points.front(), points.front().pause_s);
        for (std::size_t i = 1; i < points.size(); ++i) {
            addLeg(route, points[i - 1], points[i]);
            stand(points[i], points[i].pause_s);
        }
        // A single waypoint without a pause, or a route whose legs are all too short to walk, has
        // produced nothing by now. The zero-length stand keeps segments_ non-empty, which
        // duration_s() and at() rely on.
        if (segments_.empty()) stand(points.front(), 0.0, true);
    }

    double duration_s() const { return segments_.back().t1_s; }
    const FloorInfo& floor(int floorId) const { return floors_.at(floorId); }

    State at(double t_s) const {
        // The last segment starting at or before t: at a boundary the later one, so that a walk starts
        // at phase 0.
        auto it = std::upper_bound(segments_.begin(), segments_.end(), t_s,
                                   [](double t, const Segment& s) { return t < s.t0_s; });
        const Segment& s = it == segments_.begin() ? segments_.front() : *std::prev(it);
        const double span = s.t1_s - s.t0_s;
        // Progress through the segment from 0 to 1. The clamp holds the walker at the end of the
        // last segment for later times, and a zero-length segment counts as finished, which avoids
        // dividing by zero.
        const double f = span > 0.0 ? std::clamp((t_s - s.t0_s) / span, 0.0, 1.0) : 1.0;
        State state;
        state.at = {s.from.x + f * (s.to.x - s.from.x), s.from.y + f * (s.to.y - s.from.y)};
        state.height_m = s.height0_m + f * (s.height1_m - s.height0_m);
        // Replaces the linear height set above. The floor id is assigned again below from the time
        // fraction; both agree because the ride's profile is symmetric, so half the time is also
        // half the height.
        if (s.kind == Segment::Ride && s.rideAcceleration > 0.0) rideProfile(s, t_s, state);
        state.heading = s.heading0 + f * (s.heading1 - s.heading0);
        state.turnRate = s.kind == Segment::Turn && span > 0.0 ? (s.heading1 - s.heading0) / span : 0.0;
        state.walking = s.kind == Segment::Walk;
        state.phase = s.phase0 + std::min(t_s - s.t0_s, span) * s.stepsPerSecond;
        // The floor changes halfway through the segment: on stairs that take 8 s the walker
        // belongs to the starting floor for the first 4 s.
        state.floorId = f < 0.5 ? s.floor0 : s.floor1;
        return state;
    }

    // The step peaks (phase k + 1/4) of every walking segment, seconds from the start.
    std::vector<double> stepTimes_s() const {
        std::vector<double> times;
        for (const Segment& s : segments_) {
            if (s.kind != Segment::Walk) continue;
            const double phaseEnd = s.phase0 + (s.t1_s - s.t0_s) * s.stepsPerSecond;
            // Starts at the first peak at or after phase0. A walk from phase 0 peaks at 0.25, 1.25
            // and so on; one that continues from phase 14.29 starts at 15.25, since 14.25 fell in
            // the segment before. The end is exclusive, so a peak exactly on the join of two
            // continuous walks is counted once.
            for (double p = std::ceil(s.phase0 - 0.25) + 0.25; p < phaseEnd; p += 1.0) {
                times.push_back(s.t0_s + (p - s.phase0) / s.stepsPerSecond);
            }
        }
        return times;
    }

  private:
    // Height and acceleration of a ride that speeds up for rideRamp_s, goes on at constant speed and
    // slows down for rideRamp_s (the speed is reached only when the ride is long enough).
    static void rideProfile(const Segment& s, double t_s, State& state) {
        // The formulas below work on distance travelled and elapsed time, both 0 or more; the sign
        // is applied only to the results, so rides up and down share them.
        const double sign = s.height1_m >= s.height0_m ? 1.0 : -1.0;
        const double a = s.rideAcceleration;
        const double total = s.t1_s - s.t0_s;
        const double u = std::clamp(t_s - s.t0_s, 0.0, total);
        const double ramp = s.rideRamp_s;
        const double top = a * ramp;
        double travelled = 0.0;
        if (u < ramp) {
            travelled = 0.5 * a * u * u;
            state.verticalAcceleration = sign * a;
        } else if (u <= total - ramp) {
            travelled = 0.5 * a * ramp * ramp + top * (u - ramp);
            state.verticalAcceleration = 0.0;
        } else {
            // The last phase is measured back from the end, so that the car arrives at exactly the
            // target height when `left` is 0. At that moment it has stopped, and the acceleration
            // is 0 again.
            const double left = total - u;
            travelled = std::abs(s.height1_m - s.height0_m) - 0.5 * a * left * left;
            state.verticalAcceleration = t_s - s.t0_s < total ? -sign * a : 0.0;
        }
        state.height_m = s.height0_m + sign * travelled;
        state.floorId = 2.0 * travelled < std::abs(s.height1_m - s.height0_m) ? s.floor0 : s.floor1;
    }

    // The direction of the first leg that has one, or north.
    static double initialHeading(const std::vector<Waypoint>& points) {
        // With dx as the first argument, atan2 gives the angle clockwise from north (+y): a leg
        // due east has heading pi/2. Elevator rides and other legs without a direction are passed
        // over.
        for (std::size_t i = 1; i < points.size(); ++i) {
            const double dx = points[i].x - points[i - 1].x;
            const double dy = points[i].y - points[i - 1].y;
            if (std::hypot(dx, dy) >= kMinLegLength_m) return std::atan2(dx, dy);
        }
        return 0.0;
    }

    // A segment of `duration_s` from the end of the last one, still at `at`, with the current heading.
    Segment next(Segment::Kind kind, double duration_s, const Waypoint& at) const {
        // The segment ends as it starts, in place, height, heading and floor; callers overwrite
        // only the end values that change. Its start is the end of the last stored segment, so
        // each segment must be pushed before the next one is made, or the two would overlap.
        Segment s;
        s.kind = kind;
        s.t0_s = segments_.empty() ? 0.0 : segments_.back().t1_s;
        s.t1_s = s.t0_s + duration_s;
        s.from = s.to = {at.x, at.y};
        s.height0_m = s.height1_m = floor(at.floorId).height_m;
        s.heading0 = s.heading1 = heading_;
        s.floor0 = s.floor1 = at.floorId;
        return s;
    }

    // A pause of 0 adds no segment, so the walks before and after the waypoint stay adjacent and
    // the step phase can run on.
    void stand(const Waypoint& at, double duration_s, bool evenIfEmpty = false) {
        if (duration_s > 0.0 || evenIfEmpty) segments_.push_back(next(Segment::Stand, duration_s, at));
    }

    // Appends what leads from one waypoint to the next: a single ride for an elevator, otherwise a
    // turn where the direction changes and then a walk. A leg that breaks a rule throws, which
    // ends the construction of the whole timeline.
    void addLeg(const Route& route, const Waypoint& from, const Waypoint& to) {
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double length = std::hypot(dx, dy);
        const bool sameFloor = from.floorId == to.floorId;
        if (to.via == Leg::Elevator) {
            require(!sameFloor, "an elevator ride goes to another floor");
            require(length < kMinLegLength_m, "an elevator ride stays at one x, y");
            const double rise = floor(to.floorId).height_m - floor(from.floorId).height_m;
            const double speed = route.elevatorSpeed_mps;
            const double a = route.elevatorAcceleration_mps2;
            double duration_s = std::abs(rise) / speed;
            double ramp_s = 0.0;
            if (a > 0.0) {
                // Speeding up and slowing down each cover speed^2 / (2a); a short ride never reaches the
                // speed and turns back at half its height.
                ramp_s = std::abs(rise) >= speed * speed / a ? speed / a : std::sqrt(std::abs(rise) / a);
                // For a rise of 4.5 m at 1.5 m/s and 1 m/s^2, the two ramps need 1.5^2 / 1 = 2.25
                // m, so full speed is reached: each ramp takes 1.5 s and the ride 3 + 1.5 = 4.5 s.
                // At 0.25 m/s^2 they would need 9 m, so each ramp takes sqrt(18) = 4.24 s and the
                // ride 8.49 s.
                duration_s =
                    std::abs(rise) >= speed * speed / a ? std::abs(rise) / speed + speed / a : 2.0 * ramp_s;
            }
            // Place and heading stay as next() sets them: the walker leaves the car facing the way
            // he entered, and a following leg adds its turn from there.
            Segment ride = next(Segment::Ride, duration_s, from);
            ride.rideAcceleration = a;
            ride.rideRamp_s = ramp_s;
            ride.height1_m = floor(to.floorId).height_m;
            ride.floor1 = to.floorId;
            segments_.push_back(ride);
            return;
        }
        if (to.via == Leg::Walk) {
            // Different floor ids are accepted at equal height, so that a route can walk from one
            // building into another: in the standard venue from floor 10 to floor 20, both at
            // height 0.
            require(sameFloor || floor(from.floorId).height_m == floor(to.floorId).height_m,
                    "a walked leg stays at one height (use Leg::Stairs or Leg::Elevator)");
            // The skipped leg takes no time. The next leg starts from its own waypoint, so the
            // position jumps by less than 1 cm.
            if (length < kMinLegLength_m) return;
        } else {
            require(!sameFloor, "stairs go to another floor");
            require(length >= kMinLegLength_m,
                    "stairs need the length of their flight between the waypoints");
        }
        const double turn = AngleCalc::angleDiffSigned(heading_, std::atan2(dx, dy));
        if (std::abs(turn) > 1e-9) {
            // next() has to copy the old heading before heading_ moves on. Adding the signed turn,
            // instead of storing the new direction, keeps the heading unwrapped; otherwise the
            // interpolation in at() could sweep the long way round when a turn crosses north.
            Segment s = next(Segment::Turn, route.turnDuration_s, from);
            s.heading1 = heading_ + turn;
            segments_.push_back(s);
            heading_ += turn;
        }
        // Steps run on only when a walk follows directly on a walk: after 10 m with 0.7 m steps
        // the next leg starts at phase 14.29. A turn, stand or ride in between restarts the phase
        // at 0. The test must precede the push of the new walk, which would otherwise find itself.
        const bool goesOn = !segments_.empty() && segments_.back().kind == Segment::Walk;
        Segment walk = next(Segment::Walk, length / route.walkingSpeed_mps, from);
        walk.to = {to.x, to.y};
        walk.height1_m = floor(to.floorId).height_m;
        walk.floor1 = to.floorId;
        walk.stepsPerSecond = route.walkingSpeed_mps / route.stepLength_m;
        if (goesOn) {
            const Segment& last = segments_.back();
            walk.phase0 = last.phase0 + (last.t1_s - last.t0_s) * last.stepsPerSecond;
        }
        segments_.push_back(walk);
    }

    std::map<int, FloorInfo> floors_;
    std::vector<Segment> segments_;
    double heading_ = 0.0;
};

// A transmitter of the venue with the number of its floor.
struct Transmitter {
    // Points into the venue's own list, so it is valid only while the venue lives and that list is
    // unchanged.
    const FloorBuilder::Transmitter* t = nullptr;
    int floorNumber = 0;
};

// The venue's transmitters of one kind (BLE or Wi-Fi), in building, floor and call order.
std::vector<Transmitter> transmitters(const VenueBuilder& venue, bool ble) {
    std::vector<Transmitter> found;
    for (const auto& [buildingId, building] : venue.buildings()) {
        for (const auto& [number, floor] : building->floors()) {
            for (const FloorBuilder::Transmitter& t : floor->transmitters()) {
                if (t.ble == ble) found.push_back({&t, number});
            }
        }
    }
    return found;
}

// Everything random of one walk, drawn in the order the generator asks.
class Noise {
  public:
    // Equal seeds give equal draws only if the calls come in the same order. The object is passed
    // by reference, since a copy would repeat values already used.
    explicit Noise(std::uint64_t seed) : rng_(seed) {}
    double gauss(double sigma) { return sigma * unit_(rng_); }
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(rng_);
    }
    // A reading of `mean` dBm with noise, rounded to a whole dBm.
    float rss(float mean, double sigma) { return static_cast<float>(std::round(mean + gauss(sigma))); }

  private:
    std::mt19937_64 rng_;
    // Kept between calls because a normal distribution may hold a value over from one call to the
    // next.
    std::normal_distribution<double> unit_{0.0, 1.0};
};

// The scan's reading of transmitter `tx` heard from `state`, or nothing when it is too weak.
std::optional<float> hear(const Transmitter& tx, const State& state, int floorNumber, double sigma,
                          Noise& noise) {
    // Only the horizontal distance counts here; height enters as a difference of floor numbers,
    // not ids. A transmitter in another building on the same floor number therefore has a floor
    // difference of 0.
    const double d = std::hypot(tx.t->at.x - state.at.x, tx.t->at.y - state.at.y);
    const float mean = modelRss(tx.t->txPowerDbm, d, std::abs(tx.floorNumber - floorNumber));
    // Drawn before the strength is tested, so a transmitter out of reach uses up a draw like one
    // that is heard.
    const float rss = noise.rss(mean, sigma);
    if (rss < WalkModel::kMinRss_dBm) return std::nullopt;
    return rss;
}

// Wi-Fi scans at intervals drawn from the options' range, each moved past the times of `bleOffsets_ms`.
void addWifiScans(SyntheticWalk& walk, const VenueBuilder& venue, const Timeline& timeline,
                  const WalkOptions& options, const std::set<long long>& bleOffsets_ms, Noise& noise) {
    const std::vector<Transmitter> accessPoints = transmitters(venue, false);
    const auto interval_s = [&] {
        return noise.uniform(options.wifiScanMinInterval_s, options.wifiScanMaxInterval_s);
    };
    std::map<std::string, WifiReading> previous;
    long long offset_ms = 0;
    for (double t_s = interval_s(); t_s <= timeline.duration_s();
         t_s = static_cast<double>(offset_ms) / 1000.0 + interval_s()) {
        // Whole milliseconds, at least 1 ms after the previous scan however short the interval.
        // With Wi-Fi every 3 s and BLE every second, the first scan moves from 3000 to 3001 ms;
        // the next interval counts from there and gives 6001 ms, which is free.
        offset_ms = std::max(std::llround(t_s * 1000.0), offset_ms + 1);
        while (bleOffsets_ms.count(offset_ms) != 0) ++offset_ms;
        // Tested after the shift, because stepping past a BLE scan can carry the offset beyond the
        // end of the walk.
        if (static_cast<double>(offset_ms) > walk.endTime_ms - walk.startTime_ms) break;
        const State s = timeline.at(static_cast<double>(offset_ms) / 1000.0);
        const int floorNumber = timeline.floor(s.floorId).floorNumber;
        WifiScan scan{walk.startTime_ms + static_cast<double>(offset_ms), {}};
        std::map<std::string, WifiReading> heard;
        for (const Transmitter& ap : accessPoints) {
            const std::optional<float> rss = hear(ap, s, floorNumber, WalkModel::kWifiNoise_dB, noise);
            // With a fraction of 0 the short circuit skips the draw altogether, so turning stale
            // readings on also changes the noise of the readings that follow.
            const bool stale =
                options.wifiStaleFraction > 0.0 && noise.uniform(0.0, 1.0) < options.wifiStaleFraction;
            const auto before = previous.find(ap.t->bssid);
            // A stale reading repeats the previous scan's value even when the transmitter is now
            // too weak to hear. If that scan did not report it, there is nothing to repeat and the
            // fresh reading is used.
            if (stale && before != previous.end()) {
                WifiReading repeated = before->second;
                repeated.stale = true;
                scan.readings.push_back(repeated);
            } else if (rss) {
                scan.readings.push_back({ap.t->bssid, ap.t->ssid, *rss, false});
            } else {
                continue;
            }
            heard[ap.t->bssid] = scan.readings.back();
        }
        // Only what this scan reported can be repeated by the next one. Repeated readings are
        // included, so one value can last over several scans, while a transmitter missing from a
        // scan is forgotten.
        previous = std::move(heard);
        walk.wifiScans.push_back(std::move(scan));
    }
}

void addBleScans(SyntheticWalk& walk, const VenueBuilder& venue, const Timeline& timeline,
                 const std::set<long long>& offsets_ms, Noise& noise) {
    const std::vector<Transmitter> beacons = transmitters(venue, true);
    // The set is sorted, so the scans come out in time order. A scan that hears nothing is still
    // recorded, with no readings.
    for (const long long offset_ms : offsets_ms) {
        const State s = timeline.at(static_cast<double>(offset_ms) / 1000.0);
        const int floorNumber = timeline.floor(s.floorId).floorNumber;
        BleScan scan{walk.startTime_ms + static_cast<double>(offset_ms), {}};
        for (const Transmitter& b : beacons) {
            const std::optional<float> rss = hear(b, s, floorNumber, WalkModel::kBleNoise_dB, noise);
            if (rss) {
                scan.readings.push_back(
                    {b.t->bssid, b.t->ssid, b.t->proximityUuid, b.t->major, b.t->minor, *rss});
            }
        }
        walk.bleScans.push_back(std::move(scan));
    }
}

// The offset from the start (ms) of sample k at `rate_hz`.
double sampleOffset_ms(std::size_t k, double rate_hz) { return static_cast<double>(k) * 1000.0 / rate_hz; }

// Counts the samples at both ends: 10 s at 50 Hz give 501. The small addend keeps the last sample
// when the product falls just below a whole number through rounding. The result is at least 1 for
// a positive rate, even for a walk of no length.
std::size_t sampleCount(double duration_s, double rate_hz) {
    if (rate_hz <= 0.0) return 0;
    return static_cast<std::size_t>(std::floor(duration_s * rate_hz + 1e-9)) + 1;
}

float f32(double value) { return static_cast<float>(value); }

}  // namespace

// Checks the options, builds the timeline, then fills the sensors and truth, the step times and
// the scans. The sensors are drawn before any scan, so changing the scan options leaves their
// noise as it was.
SyntheticWalk SyntheticWalk::generate(const VenueBuilder& venue, const Route& route, std::uint64_t seed,
                                      const WalkOptions& options) {
    require(positive(options.motionRate_hz), "the motion rate must be positive");
    const double stepAmplitude = route.stepAmplitude_mps2.value_or(WalkModel::kStepAmplitude_mps2);
    require(std::isfinite(stepAmplitude) && stepAmplitude >= 0.0, "the step amplitude must be 0 or more");
    require(std::isfinite(options.startTime_ms), "the start time must be finite");
    require(std::isfinite(options.barometerRate_hz) && options.barometerRate_hz >= 0.0 &&
                std::isfinite(options.bleScanInterval_s) && options.bleScanInterval_s >= 0.0,
            "the barometer rate and the BLE interval must be 0 or more");
    // A maximum interval of 0 turns Wi-Fi off, and the minimum is then not checked.
    const bool wifi = options.wifiScanMaxInterval_s != 0.0;
    require(!wifi || (positive(options.wifiScanMinInterval_s) &&
                      options.wifiScanMinInterval_s <= options.wifiScanMaxInterval_s &&
                      std::isfinite(options.wifiScanMaxInterval_s)),
            "Wi-Fi intervals need 0 < min <= max");
    require(options.wifiStaleFraction >= 0.0 && options.wifiStaleFraction <= 1.0,
            "the stale fraction lies in [0, 1]");
    require(std::isfinite(options.phonePitch_deg) && std::abs(options.phonePitch_deg) <= 90.0,
            "the phone's pitch lies in [-90, 90] degrees");

    const Timeline timeline(venue, route);
    Noise noise(seed);
    SyntheticWalk walk;
    // The start is a whole millisecond, so that the scan times, which add whole offsets to it, are
    // whole as well. Sensor times can still fall between milliseconds, depending on the rate.
    walk.startTime_ms = std::round(options.startTime_ms);
    walk.endTime_ms = walk.startTime_ms + std::round(timeline.duration_s() * 1000.0);
    const double duration_s = timeline.duration_s();

    // The field in north, east and down components.
    const double inclination = venue.getInclinationDeg() * kTwoPi / 360.0;
    const double declination = venue.getDeclinationDeg() * kTwoPi / 360.0;
    const double horizontal = venue.getIntensityMicroTesla() * std::cos(inclination);
    const double north = horizontal * std::cos(declination);
    const double east = horizontal * std::sin(declination);
    const double down = venue.getIntensityMicroTesla() * std::sin(inclination);
    const auto& bias = WalkModel::kGyroscopeBias_radps;
    // A vector in the flat phone's axes, in the axes of the phone raised by the pitch about its x axis.
    const double sinP = std::sin(options.phonePitch_deg * kTwoPi / 360.0);
    const double cosP = std::cos(options.phonePitch_deg * kTwoPi / 360.0);
    // Raising the phone moves part of the vertical into its y axis: at a pitch of 30 degrees
    // gravity (0, 0, g) becomes (0, 0.5 g, 0.87 g), at 90 degrees (0, g, 0). The x axis is the
    // hinge and keeps its value.
    auto tilt = [&](const std::array<double, 3>& v) {
        return std::array<double, 3>{v[0], v[1] * cosP + v[2] * sinP, v[2] * cosP - v[1] * sinP};
    };
    // The same as a sample's values. Callers pass a braced list, whose noise draws run left to right
    // (the order of separate call arguments is not fixed, and the draws must come in a fixed order).
    auto tilted = [&](const std::array<double, 3>& v) {
        const std::array<double, 3> t = tilt(v);
        return std::vector<float>{f32(t[0]), f32(t[1]), f32(t[2])};
    };
    const double g = WalkModel::kGravity_mps2;

    auto addMotion = [&](double offset_ms) {
        const State s = timeline.at(offset_ms / 1000.0);
        const double t_ms = walk.startTime_ms + offset_ms;
        // The swing is greatest at a quarter of each step cycle, the same phase that stepTimes_s()
        // reports as the step's time; change the two together.
        const double bounce = s.walking ? stepAmplitude * std::sin(kTwoPi * s.phase) : 0.0;
        const double accNoise = WalkModel::kAccelerometerNoise_mps2;
        walk.sensors.push_back({Common::ACCELEROMETER, t_ms,
                                tilted({noise.gauss(accNoise), noise.gauss(accNoise),
                                        g + bounce + s.verticalAcceleration + noise.gauss(accNoise)})});
        const double gyroNoise = WalkModel::kGyroscopeNoise_radps;
        // The bias belongs to the sensor, in its own axes; the turn is about the vertical.
        const std::array<double, 3> turn = tilt({0.0, 0.0, -s.turnRate});
        walk.sensors.push_back({Common::GYROSCOPE,
                                t_ms,
                                {f32(turn[0] + bias[0] + noise.gauss(gyroNoise)),
                                 f32(turn[1] + bias[1] + noise.gauss(gyroNoise)),
                                 f32(turn[2] + bias[2] + noise.gauss(gyroNoise))}});
        // The phone's x axis points to the heading plus 90 degrees, its y axis along the heading.
        const double sinH = std::sin(s.heading);
        const double cosH = std::cos(s.heading);
        const double magNoise = WalkModel::kMagnetometerNoise_uT;
        // Facing north, the flat phone reads east on x and north on y; facing east it reads minus
        // north on x and east on y. Its z axis points up, so the down component is negated.
        walk.sensors.push_back(
            {Common::MAGNETOMETER, t_ms,
             tilted({-north * sinH + east * cosH + noise.gauss(magNoise),
                     north * cosH + east * sinH + noise.gauss(magNoise), -down + noise.gauss(magNoise)})});
        const double gravityNoise = WalkModel::kGravityNoise_mps2;
        walk.sensors.push_back(
            {Common::GRAVITY, t_ms,
             tilted({noise.gauss(gravityNoise), noise.gauss(gravityNoise), g + noise.gauss(gravityNoise)})});
        // One truth sample goes with each motion sample, so the motion rate also sets how finely
        // truthAt() can resolve the walk. The unwrapped heading is brought back into one turn only
        // here.
        walk.truth.push_back(
            {t_ms, s.at.x, s.at.y, s.height_m, s.floorId, f32(AngleCalc::mod2pi(s.heading)), s.walking});
    };
    auto addBarometer = [&](double offset_ms) {
        const State s = timeline.at(offset_ms / 1000.0);
        const double pressure = WalkModel::kSeaLevelPressure_hPa -
                                WalkModel::kPressurePerMetre_hPa * s.height_m +
                                noise.gauss(WalkModel::kBarometerNoise_hPa);
        walk.sensors.push_back({Common::BAROMETER, walk.startTime_ms + offset_ms, {f32(pressure)}});
    };

    const std::size_t motionCount = sampleCount(duration_s, options.motionRate_hz);
    const std::size_t barometerCount = sampleCount(duration_s, options.barometerRate_hz);
    // Merges the two sample series by time, motion first on a tie, so that `sensors` stays in time
    // order. When the barometer is off its count is 0 and the first test succeeds at once, so its
    // rate of 0 is never divided by.
    for (std::size_t i = 0, j = 0; i < motionCount || j < barometerCount;) {
        const bool motionFirst =
            j == barometerCount || (i < motionCount && sampleOffset_ms(i, options.motionRate_hz) <=
                                                           sampleOffset_ms(j, options.barometerRate_hz));
        if (motionFirst) {
            addMotion(sampleOffset_ms(i++, options.motionRate_hz));
        } else {
            addBarometer(sampleOffset_ms(j++, options.barometerRate_hz));
        }
    }
    for (const double t_s : timeline.stepTimes_s()) {
        walk.stepTimes_ms.push_back(walk.startTime_ms + t_s * 1000.0);
    }

    // BLE scans at whole multiples of the interval; Wi-Fi scans between them.
    std::set<long long> bleOffsets_ms;
    // The offsets are collected before either kind of scan is made, because the Wi-Fi scans have
    // to avoid them. Intervals so short that two offsets round to the same millisecond give one
    // scan, not two.
    if (options.bleScanInterval_s > 0.0) {
        for (int k = 1; k * options.bleScanInterval_s <= duration_s; ++k) {
            bleOffsets_ms.insert(std::llround(k * options.bleScanInterval_s * 1000.0));
        }
    }
    if (wifi) addWifiScans(walk, venue, timeline, options, bleOffsets_ms, noise);
    addBleScans(walk, venue, timeline, bleOffsets_ms, noise);
    return walk;
}

// Gives the last sample at or before the time, without interpolation: with samples every 20 ms, a
// time 1035 ms into the walk gets the one at 1020 ms. Earlier times get the first sample. The list
// must not be empty, and the reference points into it.
const TruthSample& SyntheticWalk::truthAt(double time_ms) const {
    auto it = std::upper_bound(truth.begin(), truth.end(), time_ms,
                               [](double t, const TruthSample& s) { return t < s.time_ms; });
    return it == truth.begin() ? truth.front() : *std::prev(it);
}

std::vector<SensorRecord> SyntheticWalk::sensorsOf(Common::SensorType type) const {
    std::vector<SensorRecord> found;
    std::copy_if(sensors.begin(), sensors.end(), std::back_inserter(found),
                 [type](const SensorRecord& r) { return r.type == type; });
    return found;
}

namespace {

constexpr double kStepLength_m = 0.7;
constexpr double kStepFrequency_hz = 1.8;
constexpr double kHandheldSwing_mps2 = 2.5;

}  // namespace

// Sets 0.7 m steps at 1.8 per second, thus 1.26 m/s. For the other swing, the length formula is
// inverted: (0.7 / 0.6)^4 = 1.85 peak to valley, halved to an amplitude of 0.93, then divided by
// the filter's gain of 0.84 at 1.8 Hz, which gives about 1.11 m/s^2.
Route atWalkingPace(Route route, PhoneSwing swing) {
    route.stepLength_m = kStepLength_m;
    route.walkingSpeed_mps = kStepLength_m * kStepFrequency_hz;
    if (swing == PhoneSwing::Handheld) {
        route.stepAmplitude_mps2 = kHandheldSwing_mps2;
        return route;
    }
    // The hub takes 0.6 × (filtered peak to valley)^0.25 for the length; its 2 Hz, 4th-order low-pass
    // passes 1 / sqrt(1 + (f / 2)^8) of the swing.
    route.stepAmplitude_mps2 = std::pow(kStepLength_m / 0.6, 4) / 2.0 /
                               (1.0 / std::sqrt(1.0 + std::pow(kStepFrequency_hz / 2.0, 8)));
    return route;
}

// Equal limits make the Wi-Fi interval exactly 3 s, and without BLE scans no offset is moved, so
// the scans fall at 3, 6, 9 s and so on.
WalkOptions detectionWalkOptions(double motionRate_hz, double barometerRate_hz) {
    WalkOptions options;
    options.motionRate_hz = motionRate_hz;
    options.barometerRate_hz = barometerRate_hz;
    options.wifiScanMinInterval_s = 3.0;
    options.wifiScanMaxInterval_s = 3.0;
    options.bleScanInterval_s = 0.0;
    return options;
}

}  // namespace VelnoraCpp::Synthetic
