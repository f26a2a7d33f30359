/*
 * Feeds location fixes to the manager and checks what reaches its raw listeners, its indoor
 * listeners and the global unreliable-data flag. A fix first has to pass the value checks and then
 * the repeated-time test; raw listeners receive it as a map point, with an ordinal if it came
 * through the indoor overload. An indoor fix goes further if the zone resolver finds a floor: it
 * is transformed into the building's map and sent to indoor listeners. Outdoor fixes can arm a 10
 * second timer that sets the flag, and an indoor fix on a floor stops it.
 */
#include "engine/data-sources/signals/gps-cellular/GpsCellularDataManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Zone.h"
#include "engine/data-sources/interfaces/IDetermineZone.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/utils/helpers/JSONBase.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/IntakeRecorders.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

using std::chrono::milliseconds;
using TestSupport::ClockDriver;
using TestSupport::ClockKind;
using TestSupport::CoreLocationRecorder;
using TestSupport::RawGpsRecorder;
using TestSupport::StandardVenue;

constexpr double kPi = 3.14159265358979323846;
// One map metre east of (0, 0) in degrees of longitude on the Web Mercator sphere.
constexpr double kOneMetreEast_deg = 180.0 / kPi / 6378137.0;

std::shared_ptr<const LatLng> at(double latitude, double longitude) {
    return std::make_shared<const LatLng>(latitude, longitude);
}

// A zone resolver that returns a fixed zone and records what it was asked.
class FixedZoneResolver : public IDetermineZone {
  public:
    // A null zone is a valid argument and stands for a point that lies in no known zone.
    explicit FixedZoneResolver(std::shared_ptr<IZone> zone) : zone_(std::move(zone)) {}
    std::shared_ptr<IZone> getZone(const IMercator* point, int32_t level) override {
        // The coordinates are copied out because the point arrives as a bare pointer that this
        // class does not own, while the questions are read after the call.
        asked.push_back({point->getX(), point->getY(), level});
        return zone_;
    }
    struct Question {
        double x;
        double y;
        int32_t level;
    };
    std::vector<Question> asked;

  private:
    std::shared_ptr<IZone> zone_;
};

// Building parameters of the standard venue's building 1 with the indoor-map switch and transform given.
PositioningProto::BuildingParams imdfParams(const TestSupport::VenueBuilder& venue, bool enabled,
                                            float scaleX, float scaleY, float angle, double translationX,
                                            double translationY) {
    // The edits below go to this local copy, so a case's transform does not carry over into the
    // next call.
    PositioningProto::BuildingParams params = venue.buildingParams(StandardVenue::kBuilding1);
    params.mutable_imdf()->set_enabled(enabled);
    // The transform is filled in even when the switch is off, which lets a test show that a
    // disabled transform is ignored rather than merely absent.
    PositioningProto::TransformationParams* t = params.mutable_imdf()->mutable_transformation();
    t->set_scalex(scaleX);
    t->set_scaley(scaleY);
    t->set_angle(angle);
    t->set_translationx(translationX);
    t->set_translationy(translationY);
    return params;
}

// Fresh engine state and map data for every test; listeners are declared before the manager.
class GpsCellularDataManagerTest : public TestSupport::MapDataFixture {
  protected:
    // The base fixture is set up first and torn down last, so the resets here run while it is in
    // place.
    void SetUp() override {
        MapDataFixture::SetUp();
        Current::resetForTesting();
        TestSupport::resetDeveloperTools();
    }
    void TearDown() override {
        TestSupport::resetDeveloperTools();
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Caches building 1's detection data with these indoor-map parameters.
    void installBuilding1(bool imdfEnabled, float scaleX = 1.0f, float scaleY = 1.0f, float angle = 0.0f,
                          double translationX = 0.0, double translationY = 0.0) {
        const PositioningProto::BuildingParams params =
            imdfParams(*venue_, imdfEnabled, scaleX, scaleY, angle, translationX, translationY);
        // The parameters live on this stack frame and are passed by address for the call. A failed
        // assertion ends this helper, not the test that called it.
        ASSERT_TRUE(TestSupport::installVenueDetection(*venue_, StandardVenue::kBuilding1, &params));
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
    // Managers in the tests are locals, so they are destroyed before these fixture members and the
    // registered listener pointers stay valid for a manager's whole life. Tests that declare their
    // own recorders put them before the manager for the same reason.
    RawGpsRecorder raw_;
    CoreLocationRecorder indoor_;
};

// The outdoor overload carries no ordinal, so no floor can be looked up and the indoor listener
// stays silent. The expected point comes from the same MapCalc conversion, which allows exact
// comparison of position and variances.
TEST_F(GpsCellularDataManagerTest, OutdoorFixReachesRawListenersAsAMapFixWithoutOrdinal) {
    GpsCellularDataManager manager;
    manager.registerObserver(&raw_);
    manager.registerObserver(&indoor_);
    manager.onGpsCellularDataEvent(1000.0, at(43.6, -79.4), 12.0f);
    manager.onGpsCellularDataEvent(2000.0, nullptr, 12.0f);  // ignored

    const auto fixes = raw_.fixes.all();
    ASSERT_EQ(fixes.size(), 1u);
    const MercatorTime expected = MapCalc::toMercatorTime(LatLng(43.6, -79.4), 12.0f, 1000.0);
    EXPECT_EQ(fixes[0].fix.getX(), expected.getX());
    EXPECT_EQ(fixes[0].fix.getY(), expected.getY());
    EXPECT_EQ(fixes[0].fix.getVarX(), expected.getVarX());
    EXPECT_EQ(fixes[0].fix.getVarY(), expected.getVarY());
    EXPECT_EQ(fixes[0].fix.getCovXY(), 0.0f);
    EXPECT_EQ(fixes[0].fix.getTimestamp(), 1000.0);
    EXPECT_FALSE(fixes[0].ordinal.has_value());
    EXPECT_EQ(indoor_.positions.size(), 0u);
}

// Both overloads share one last-fix time. In each row the times are 5000, 5000 and 5001, so the
// second fix is skipped even when it comes through the other overload, and two fixes reach the
// listener.
TEST_F(GpsCellularDataManagerTest, AFixAtTheTimeOfThePreviousOneIsProcessedOnce) {
    struct Case {
        const char* name;
        bool firstIndoor;
        bool secondIndoor;
    };
    const Case cases[] = {{"outdoor twice", false, false},
                          {"indoor twice", true, true},
                          {"outdoor then indoor", false, true},
                          {"indoor then outdoor", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawGpsRecorder raw;
        GpsCellularDataManager manager;
        manager.registerObserver(&raw);
        const auto feed = [&manager](bool indoor, double time) {
            if (indoor) {
                manager.onGpsCellularDataEvent(time, at(0.0, 0.0), 5.0f, 1);
            } else {
                manager.onGpsCellularDataEvent(time, at(0.0, 0.0), 5.0f);
            }
        };
        // The log goes to standard output, so capturing has to begin before the first fix.
        testing::internal::CaptureStdout();
        feed(c.firstIndoor, 5000.0);
        feed(c.secondIndoor, 5000.0);
        feed(c.firstIndoor, 5001.0);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(raw.fixes.size(), 2u);
        EXPECT_EQ(TestSupport::countOf(log, "t: 5000.0, skip: N"), 1u);
        EXPECT_EQ(TestSupport::countOf(log, "t: 5000.0, skip: Y"), 1u);
        EXPECT_EQ(TestSupport::countOf(log, "t: 5001.0, skip: N"), 1u);
        // The indoor log line is written even for a skipped fix. The first kind is fed twice and
        // the second once, so outdoor then indoor expects 0 * 2 + 1 = 1 line although that indoor
        // fix was a repeat.
        EXPECT_EQ(TestSupport::countOf(
                      log, "GpsCellularDataManager: onGpsCellularDataEvent (imdf): [0.0, 0.0] +/- 5.0"),
                  static_cast<size_t>(c.firstIndoor) * 2 + static_cast<size_t>(c.secondIndoor));
    }
}

// The range limits are not enough on their own. Latitude 90 lies within them but has no finite map
// point, and an accuracy of 1e30 is finite but its variance, 1e30 squared times 0.5, exceeds the
// largest float of about 3.4e38. Longitudes of exactly 180 and -180 are kept.
TEST_F(GpsCellularDataManagerTest, FixesWithNonFiniteOrOutOfRangeValuesAreDroppedBeforeTheRepeatTest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double latitude;
        double longitude;
        float accuracy;
        bool kept;
    };
    const Case cases[] = {
        {"latitude NaN", nan, 10.0, 5.0f, false},
        {"longitude NaN", 10.0, nan, 5.0f, false},
        {"latitude infinite", inf, 10.0, 5.0f, false},
        {"longitude -infinite", 10.0, -inf, 5.0f, false},
        {"accuracy NaN", 10.0, 10.0, std::numeric_limits<float>::quiet_NaN(), false},
        {"accuracy infinite", 10.0, 10.0, std::numeric_limits<float>::infinity(), false},
        {"latitude above 90", 90.0001, 10.0, 5.0f, false},
        {"latitude below -90", -91.0, 10.0, 5.0f, false},
        {"longitude above 180", 10.0, 180.5, 5.0f, false},
        {"longitude below -180", 10.0, -181.0, 5.0f, false},
        {"the pole: an infinite map point", 90.0, 10.0, 5.0f, false},
        {"an accuracy too large for a float variance", 10.0, 10.0, 1e30f, false},
        {"latitude 89.9", 89.9, 10.0, 5.0f, true},
        {"longitude 180", 10.0, 180.0, 5.0f, true},
        {"longitude -180", 10.0, -180.0, 5.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both overloads have to apply the same checks, and a new manager per pass starts with a
        // zero drop count and no last-fix time.
        for (const bool indoor : {false, true}) {
            RawGpsRecorder raw;
            GpsCellularDataManager manager;
            manager.registerObserver(&raw);
            testing::internal::CaptureStdout();
            if (indoor) {
                manager.onGpsCellularDataEvent(7000.0, at(c.latitude, c.longitude), c.accuracy, 1);
            } else {
                manager.onGpsCellularDataEvent(7000.0, at(c.latitude, c.longitude), c.accuracy);
            }
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_EQ(raw.fixes.size(), c.kept ? 1u : 0u);
            EXPECT_EQ(manager.getDroppedFixCount(), c.kept ? 0u : 1u);
            // The first drop is reported at once, so one bad fix is enough to produce the line.
            EXPECT_EQ(TestSupport::countOf(log, "dropped 1 fix(es)"), c.kept ? 0u : 1u);
            if (c.kept) {
                EXPECT_TRUE(std::isfinite(raw.fixes.all()[0].fix.getY()));
                // A kept fix has already claimed time 7000, so the follow-up below would be
                // skipped as a repeat.
                continue;
            }
            // A dropped fix does not count as the last one: a good fix at its time is processed.
            manager.onGpsCellularDataEvent(7000.0, at(10.0, 10.0), 5.0f);
            EXPECT_EQ(raw.fixes.size(), 1u);
        }
    }
}

// Drops are counted one by one but logged at most once per 10 seconds of clock time. The first bad
// fix logs 1; two more at the same moment and one at 9999 ms stay silent; the one at 10000 ms logs
// the 2 + 1 + 1 = 4 gathered since. The total is therefore 5 in two lines.
TEST_F(GpsCellularDataManagerTest, DroppedFixesAreCountedInRateLimitedLines) {
    ClockDriver clock(ClockKind::Manual);
    RawGpsRecorder raw;
    GpsCellularDataManager manager;
    manager.registerObserver(&raw);
    const auto bad = at(std::numeric_limits<double>::quiet_NaN(), 0.0);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) manager.onGpsCellularDataEvent(100.0 + i, bad, 5.0f);
    // The limit follows the driven clock, not the timestamps of the fixes, which jump by far less
    // than this.
    clock.pass(milliseconds(9999));
    manager.onGpsCellularDataEvent(200.0, bad, 5.0f);
    clock.pass(milliseconds(1));
    manager.onGpsCellularDataEvent(300.0, bad, 5.0f);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, "onGpsCellularDataEvent: dropped "), 2u);
    EXPECT_EQ(TestSupport::countOf(log, "dropped 1 fix(es)"), 1u);
    EXPECT_EQ(TestSupport::countOf(log, "dropped 4 fix(es)"), 1u);
    EXPECT_EQ(manager.getDroppedFixCount(), 5u);
    EXPECT_EQ(raw.fixes.size(), 0u);
}

// A floor id must be above 0 to count as a floor, so a zone with floor 0 or -1 is treated like no
// zone or no resolver. The raw listeners still get the fix and its ordinal, but no indoor position
// is sent and the unreliable-data timer is left alone.
TEST_F(GpsCellularDataManagerTest, IndoorFixWithoutAFloorReachesTheRawListenersOnly) {
    ClockDriver clock(ClockKind::Manual);
    // Device type 2, a current building and its cached, enabled indoor map are all needed for the
    // outdoor fix below to arm the timer.
    Current::device_type = 2;
    Current::building_id = StandardVenue::kBuilding1;
    installBuilding1(true);
    struct Case {
        const char* name;
        bool withResolver;
        std::shared_ptr<IZone> zone;
        const char* line;
    };
    const Case cases[] = {
        {"no resolver", false, nullptr, "determine_zone_: N, z: N -> (-1, -1, -1)"},
        {"no zone", true, nullptr, "determine_zone_: Y, z: N -> (-1, -1, -1)"},
        {"floor 0", true, std::make_shared<Zone>(1, 1, 0), "determine_zone_: Y, z: Y -> (1, 1, 0)"},
        {"negative floor", true, std::make_shared<Zone>(1, 1, -1), "determine_zone_: Y, z: Y -> (1, 1, -1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawGpsRecorder raw;
        CoreLocationRecorder indoor;
        FixedZoneResolver resolver(c.zone);
        GpsCellularDataManager manager;
        manager.registerObserver(&raw);
        manager.registerObserver(&indoor);
        if (c.withResolver) manager.setDetermineZone(&resolver);

        // An outdoor fix arms the unreliable-data timer; the floorless indoor fix leaves it running.
        manager.onGpsCellularDataEvent(1.0, at(0.0, 0.0), 5.0f);
        testing::internal::CaptureStdout();
        // The time differs from the outdoor fix's, otherwise this one would be skipped as a
        // repeat.
        manager.onGpsCellularDataEvent(2.0, at(0.0, kOneMetreEast_deg), 5.0f, 3);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(TestSupport::countOf(log, std::string("Could not find IMDF floor: ") + c.line), 1u) << log;
        const auto fixes = raw.fixes.all();
        ASSERT_EQ(fixes.size(), 2u);
        EXPECT_EQ(fixes[1].ordinal, std::optional<int32_t>(3));
        EXPECT_EQ(indoor.positions.size(), 0u);
        if (c.withResolver) {
            // One question for two fixes: the outdoor fix did not consult the resolver.
            ASSERT_EQ(resolver.asked.size(), 1u);
            EXPECT_EQ(resolver.asked[0].level, 3);
            // The resolver is asked in map metres, not degrees, and its level is the ordinal of
            // the fix.
            EXPECT_NEAR(resolver.asked[0].x, 1.0, 1e-9);
        }
        // The flag has three states, and empty means that nothing has been decided yet. An indoor
        // fix on a floor would have set it to false here.
        EXPECT_FALSE(Current::isReceivingUnreliableData().has_value());
        clock.pass(milliseconds(10000));
        EXPECT_EQ(Current::isReceivingUnreliableData(), std::optional<bool>(true));
        // The flag is now true and would spoil the empty check of the next case. The reset also
        // clears the device type and building, so both are set again; the cached building data is
        // installed once for the whole loop.
        Current::resetForTesting();
        Current::device_type = 2;
        Current::building_id = StandardVenue::kBuilding1;
    }
}

// Follows the point (1, 0) through scale, rotation and translation. A positive angle turns it
// clockwise, so a quarter turn gives (0, -1). With the transform switched off, the indoor position
// is still sent, just with the raw coordinates.
TEST_F(GpsCellularDataManagerTest, IndoorFixOnAFloorIsTransformedIntoTheBuildingsMap) {
    struct Case {
        const char* name;
        bool enabled;
        float scaleX;
        float scaleY;
        float angle;
        double translationX;
        double translationY;
        double expectedX;
        double expectedY;
        double tolerance;
    };
    // In single precision the cosine of this angle is about -4e-8 instead of 0, hence the looser
    // tolerance of the quarter-turn case.
    const float halfPi = static_cast<float>(kPi / 2.0);
    // The general case, computed as the transform is defined: single-precision coefficients, double sums.
    const float a = 0.5f;
    // For the point (1, 0) the y terms vanish: x is 2 * cos(0.5) + 10, about 11.755, and y is -3 *
    // sin(0.5) - 5, about -6.438. Scaling applies to the output axis, so scaleY multiplies the
    // sine term of y, and translation is added last without being scaled.
    const double generalX = static_cast<double>(2.0f * std::cos(a)) * 1.0 + 10.0;
    const double generalY = static_cast<double>(-3.0f * std::sin(a)) * 1.0 - 5.0;
    const Case cases[] = {
        {"identity", true, 1.0f, 1.0f, 0.0f, 0.0, 0.0, 1.0, 0.0, 1e-9},
        {"quarter turn", true, 1.0f, 1.0f, halfPi, 0.0, 0.0, 0.0, -1.0, 1e-6},
        {"scale, turn and translation", true, 2.0f, 3.0f, a, 10.0, -5.0, generalX, generalY, 1e-9},
        {"transform switched off", false, 2.0f, 3.0f, a, 10.0, -5.0, 1.0, 0.0, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's building parameters are cleared before this case's are installed;
        // doing it the other way round would wipe the new ones.
        TestSupport::resetMapData();
        installBuilding1(c.enabled, c.scaleX, c.scaleY, c.angle, c.translationX, c.translationY);
        RawGpsRecorder raw;
        CoreLocationRecorder indoor;
        // The ids in the resulting position are those of the resolved zone.
        FixedZoneResolver resolver(std::make_shared<Zone>(
            StandardVenue::kPropertyId, StandardVenue::kBuilding1, StandardVenue::kB1Floor1));
        GpsCellularDataManager manager;
        manager.registerObserver(&raw);
        manager.registerObserver(&indoor);
        manager.setDetermineZone(&resolver);

        testing::internal::CaptureStdout();
        manager.onGpsCellularDataEvent(3000.0, at(0.0, kOneMetreEast_deg), 4.0f, 1);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(TestSupport::countOf(log, "GpsCellularDataManager: Transformation: "), c.enabled ? 1u : 0u);

        // Raw listeners get the untransformed point with the ordinal.
        const auto fixes = raw.fixes.all();
        ASSERT_EQ(fixes.size(), 1u);
        EXPECT_NEAR(fixes[0].fix.getX(), 1.0, 1e-9);
        EXPECT_NEAR(fixes[0].fix.getY(), 0.0, 1e-9);
        EXPECT_EQ(fixes[0].ordinal, std::optional<int32_t>(1));

        const auto positions = indoor.positions.all();
        ASSERT_EQ(positions.size(), 1u);
        const IPosition& p = *positions[0];
        EXPECT_EQ(p.getPropertyId(), StandardVenue::kPropertyId);
        EXPECT_EQ(p.getBuildingId(), StandardVenue::kBuilding1);
        EXPECT_EQ(p.getFloorId(), StandardVenue::kB1Floor1);
        EXPECT_NEAR(p.getX(), c.expectedX, c.tolerance);
        EXPECT_NEAR(p.getY(), c.expectedY, c.tolerance);
        EXPECT_EQ(p.getTimestamp(), 3000.0);
        // Half the squared accuracy goes to an axis: 4 * 4 * 0.5 = 8. The variance expected here
        // is the same in all four cases, so the scale factors of the transform do not enter it.
        EXPECT_FLOAT_EQ(p.getVarX(), 4.0f * 4.0f * 0.5f);  // real-to-map factor 1
        // The flag becomes false even though no outdoor fix has armed the timer in this test.
        EXPECT_EQ(Current::isReceivingUnreliableData(), std::optional<bool>(false));
    }
}

// The timer is driven through its whole cycle: armed, fired, armed again, stopped, and finally not
// armed any more.
TEST_F(GpsCellularDataManagerTest, UnreliableDataTimerArmsOnceAndAnIndoorFixOnAFloorStopsIt) {
    ClockDriver clock(ClockKind::Manual);
    Current::device_type = 2;
    Current::building_id = StandardVenue::kBuilding1;
    installBuilding1(true);
    FixedZoneResolver resolver(std::make_shared<Zone>(1, 1, StandardVenue::kB1Floor0));
    GpsCellularDataManager manager;
    manager.setDetermineZone(&resolver);
    double time = 0.0;
    // Both lambdas advance one shared time, because a fix with the time of the previous one would
    // be skipped and could not affect the timer.
    const auto outdoor = [&] { manager.onGpsCellularDataEvent(time += 1000.0, at(0.0, 0.0), 20.0f); };
    const auto indoorOnFloor = [&] { manager.onGpsCellularDataEvent(time += 1000.0, at(0.0, 0.0), 5.0f, 0); };

    // Armed by the first outdoor fix; later ones within the 10 s do not push the deadline back.
    outdoor();
    clock.pass(milliseconds(6000));
    outdoor();
    // The clock is now at 9999 ms from the first fix. Had the second fix at 6000 ms restarted the
    // timer, it would fire at 16000 ms and the check after the next millisecond would fail.
    clock.pass(milliseconds(3999));
    EXPECT_FALSE(Current::isReceivingUnreliableData().has_value());
    clock.pass(milliseconds(1));
    EXPECT_EQ(Current::isReceivingUnreliableData(), std::optional<bool>(true));

    // While the flag says unreliable, an outdoor fix arms it again; an indoor fix on a floor first stops
    // it and marks the data reliable.
    outdoor();
    clock.pass(milliseconds(5000));
    indoorOnFloor();
    EXPECT_EQ(Current::isReceivingUnreliableData(), std::optional<bool>(false));
    // Well past the deadline of the stopped timer, so a late firing would have turned the flag
    // back to true.
    clock.pass(milliseconds(20000));
    EXPECT_EQ(Current::isReceivingUnreliableData(), std::optional<bool>(false));

    // Once reliable, outdoor fixes no longer arm it.
    outdoor();
    clock.pass(milliseconds(20000));
    EXPECT_EQ(Current::isReceivingUnreliableData(), std::optional<bool>(false));
}

// The first row meets all the conditions and each later row breaks one of them: a building id
// above 0, device type 2, an enabled indoor map and cached building data. When one is missing the
// flag stays empty; it does not become false.
TEST_F(GpsCellularDataManagerTest, UnreliableDataTimerNeedsAnIndoorMapBuildingOnTheIndoorFixPlatform) {
    ClockDriver clock(ClockKind::Manual);
    struct Case {
        const char* name;
        int32_t deviceType;
        int32_t buildingId;
        bool imdfEnabled;
        bool cached;
        bool arms;
    };
    const Case cases[] = {
        {"indoor-map building", 2, StandardVenue::kBuilding1, true, true, true},
        {"building 0", 2, 0, true, true, false},
        {"no building", 2, -1, true, true, false},
        {"other platform", 1, StandardVenue::kBuilding1, true, true, false},
        {"indoor map off", 2, StandardVenue::kBuilding1, false, true, false},
        {"building data not cached", 2, StandardVenue::kBuilding1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Current::resetForTesting();
        // Clearing comes before installing, so the uncached row really starts without the data
        // that the rows before it installed.
        TestSupport::resetMapData();
        if (c.cached) installBuilding1(c.imdfEnabled);
        Current::device_type = c.deviceType;
        Current::building_id = c.buildingId;
        // Neither listeners nor a resolver are registered, since arming the timer depends on
        // neither.
        GpsCellularDataManager manager;
        manager.onGpsCellularDataEvent(1000.0, at(0.0, 0.0), 20.0f);
        clock.pass(milliseconds(10000));
        EXPECT_EQ(Current::isReceivingUnreliableData(), c.arms ? std::optional<bool>(true) : std::nullopt);
    }
}

// The first fix is sent with the switch off and must leave no update, so the single update found
// later belongs to the second fix.
TEST_F(GpsCellularDataManagerTest, PlotGpsSendsEachFixToTheDeveloperChannelWhenSwitchedOn) {
    TestSupport::ToastSink sink;
    DeveloperManager::getInstance()->setTestingModuleCallback(&sink);
    GpsCellularDataManager manager;
    manager.onGpsCellularDataEvent(1000.0, at(0.0, kOneMetreEast_deg), 2.0f);
    DeveloperParams::plot_gps = true;
    manager.onGpsCellularDataEvent(2000.0, at(0.0, kOneMetreEast_deg), 2.0f);
    // The sink is read after the flush, not directly after the fix.
    DeveloperManager::getInstance()->flush();

    const auto updates = sink.updates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].first, "gps_ellipse");
    rapidjson::Document json;
    // Fatal checks, because looking up members in a document that did not parse to an object is
    // not allowed.
    ASSERT_TRUE(JSONBase::initDocument(updates[0].second, json));
    ASSERT_TRUE(json.IsObject());
    EXPECT_NEAR(json["x"].GetDouble(), 1.0, 1e-9);
    EXPECT_NEAR(json["y"].GetDouble(), 0.0, 1e-9);
    // An accuracy of 2 gives 2 * 2 * 0.5 = 2 per axis.
    EXPECT_NEAR(json["varX"].GetDouble(), 2.0, 1e-6);
    EXPECT_NEAR(json["varY"].GetDouble(), 2.0, 1e-6);
    EXPECT_EQ(json["covXY"].GetDouble(), 0.0);
}

}  // namespace
}  // namespace VelnoraCpp
