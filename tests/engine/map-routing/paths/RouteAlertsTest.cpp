/*
 * Covers the distance and time estimate and how one alert record is merged into another. A merge
 * works on two things independently: the id list, which grows by the ids it lacks, and the
 * optional estimate, which is summed, taken over or kept depending on which side has one. The
 * record passed in is const, and the last tests check which estimate objects end up shared and
 * which stay unchanged.
 */
#include "engine/map-routing/models/RouteAlerts.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/map-routing/models/DistanceTime.h"

namespace VelnoraCpp {
namespace {

using Ids = std::vector<std::string>;

// Walks at 1 m/s, so the minutes are the metres divided by 60: 40 m gives about 0.67 minutes.
std::shared_ptr<DistanceTime> estimate(float metres) {
    return std::make_shared<DistanceTime>(metres, metres / 60.0);
}

TEST(DistanceTimeTest, HoldsWhatItIsGiven) {
    const DistanceTime none;
    EXPECT_EQ(none.getDistanceInMeters(), 0.0F);
    EXPECT_EQ(none.getTimeInMinutes(), 0.0);
    const DistanceTime walk(100.0F, 100.0 / 60.0);
    EXPECT_FLOAT_EQ(walk.getDistanceInMeters(), 100.0F);
    EXPECT_NEAR(walk.getTimeInMinutes(), 1.67, 0.005);
}

TEST(RouteAlertsTest, MergingAppendsTheMissingIdsInTheOtherOrder) {
    struct Case {
        const char* name;
        Ids into;
        Ids other;
        Ids expected;
    };
    // The first case keeps b and c in place and appends only a. An empty target takes the other
    // list as it is, so the second a survives there, while the last case drops the repeated a
    // because the target already holds an id.
    const std::vector<Case> cases = {
        {"[a, b] into [b, c]", {"b", "c"}, {"a", "b"}, {"b", "c", "a"}},
        {"into an empty list: a copy", {}, {"a", "b", "a"}, {"a", "b", "a"}},
        {"an empty other", {"x"}, {}, {"x"}},
        {"all known", {"a", "b"}, {"b", "a"}, {"a", "b"}},
        {"duplicates of the other appended once", {"z"}, {"a", "a", "b"}, {"z", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteAlerts alerts(c.into, nullptr);
        alerts.mergeWith(std::make_shared<const RouteAlerts>(c.other, nullptr));
        EXPECT_EQ(alerts.getAlertIds(), c.expected);
    }
}

TEST(RouteAlertsTest, MergingSumsTheIgnoreAlertsEstimates) {
    struct Case {
        const char* name;
        std::shared_ptr<DistanceTime> own;
        std::shared_ptr<DistanceTime> other;
        float expectedMetres;
    };
    const std::vector<Case> cases = {
        {"40 m and 25 m", estimate(40.0F), estimate(25.0F), 65.0F},
        {"40 m and none", estimate(40.0F), nullptr, 40.0F},
        {"none and 25 m", nullptr, estimate(25.0F), 25.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteAlerts alerts({"a"}, c.own);
        alerts.mergeWith(std::make_shared<const RouteAlerts>(Ids{"b"}, c.other));
        const std::shared_ptr<DistanceTime> merged = alerts.getIgnoreAlertsRouteDistanceTime();
        // Stops the case here, since the checks below dereference the pointer.
        ASSERT_NE(merged, nullptr);
        EXPECT_FLOAT_EQ(merged->getDistanceInMeters(), c.expectedMetres);
        // Minutes at 1 m/s.
        EXPECT_NEAR(merged->getTimeInMinutes(), c.expectedMetres / 60.0, 1e-5);
    }
}

TEST(RouteAlertsTest, MergingIntoARecordWithoutEstimateSharesTheOtherEstimate) {
    const std::shared_ptr<DistanceTime> theirs = estimate(25.0F);
    RouteAlerts alerts({}, nullptr);
    alerts.mergeWith(std::make_shared<const RouteAlerts>(Ids{"b"}, theirs));
    // Compares pointers, not values: the record holds the very object of the other one.
    EXPECT_EQ(alerts.getIgnoreAlertsRouteDistanceTime(), theirs);

    // With an estimate of its own the record gets a new object and the other's stays as it was.
    const std::shared_ptr<DistanceTime> own = estimate(40.0F);
    RouteAlerts withOwn({}, own);
    withOwn.mergeWith(std::make_shared<const RouteAlerts>(Ids{}, theirs));
    // The sum of 65 m goes into a third object, so anyone still holding either input keeps reading
    // 40 m and 25 m.
    EXPECT_NE(withOwn.getIgnoreAlertsRouteDistanceTime(), own);
    EXPECT_FLOAT_EQ(own->getDistanceInMeters(), 40.0F);
    EXPECT_FLOAT_EQ(theirs->getDistanceInMeters(), 25.0F);
}

TEST(RouteAlertsTest, MergingNullChangesNothing) {
    const std::shared_ptr<DistanceTime> own = estimate(40.0F);
    RouteAlerts alerts({"a"}, own);
    alerts.mergeWith(nullptr);
    EXPECT_EQ(alerts.getAlertIds(), Ids{"a"});
    // The same pointer must come back, not an equal copy.
    EXPECT_EQ(alerts.getIgnoreAlertsRouteDistanceTime(), own);
}

}  // namespace
}  // namespace VelnoraCpp
