/*
 * Checks that small bridge values return what they were given, without sorting, filtering or range
 * checks. The analytics bundle is filled through its add methods, the others through initialisers
 * or setters. Where lists or geometry hold shared pointers, the comparisons are by pointer, so
 * they show that the same objects are held and not copies of them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLAnalyticsBundle.h"
#include "bridge/data/VLHoursOfOperation.h"
#include "bridge/data/VLPolygonHighlight.h"
#include "bridge/data/VLTrajectory.h"
#include "bridge/data/VLZoneLabel.h"

namespace Velnora {
namespace {

TEST(VLSmallValuesTest, AnalyticsBundleListsGrowInCallOrderWithDuplicates) {
    const auto bundle = VLAnalyticsBundle::init();
    EXPECT_TRUE(bundle->waypoints().empty());
    EXPECT_TRUE(bundle->propertyIds().empty());
    EXPECT_TRUE(bundle->categoryUIDs().empty());
    EXPECT_TRUE(bundle->feedUIDs().empty());
    bundle->addPropertyId(5);
    bundle->addPropertyId(5);
    bundle->addPropertyId(-1);
    bundle->addcategoryUID("cafe");
    bundle->addcategoryUID("books");
    bundle->addfeedUID("f1");
    // A null waypoint is stored as an entry too: the size below becomes 1.
    bundle->addWaypoint(nullptr);
    EXPECT_EQ(bundle->propertyIds(), (std::vector<int64_t>{5, 5, -1}));
    EXPECT_EQ(bundle->categoryUIDs(), (std::vector<std::string>{"cafe", "books"}));
    EXPECT_EQ(bundle->feedUIDs(), std::vector<std::string>{"f1"});
    EXPECT_EQ(bundle->waypoints().size(), 1U);
    // Setting replaces the whole list instead of adding to it.
    bundle->setPropertyIds({});
    EXPECT_TRUE(bundle->propertyIds().empty());
}

TEST(VLSmallValuesTest, ZoneLabelIsAZoneWithItsTexts) {
    const auto label =
        VLZoneLabel::initWithPropertyId_buildingId_floorId_longLabel_shortLabel(7, 12, 3, "Level 3", "L3");
    EXPECT_EQ(label->type(), 2);
    EXPECT_EQ(label->longName(), "Level 3");
    EXPECT_EQ(label->shortName(), "L3");
    const VLZone zone(7, 12, 3);
    // Equality looks at the three ids and not at the texts, so a plain zone equals its label. The
    // hashes must then match too, or a hashed set could keep both.
    EXPECT_TRUE(zone.isEqual(label.get()));
    EXPECT_EQ(zone.hash(), label->hash());
}

TEST(VLSmallValuesTest, HoursKeepTheirPeriodsInOrder) {
    const auto monday = std::make_shared<VLDailyBusinessHour>();
    // A new period starts at Sunday, hour 0, and not all day.
    EXPECT_EQ(monday->dayOpens(), VLDayOfWeek::sunday);
    EXPECT_EQ(monday->hourCloses(), 0);
    EXPECT_EQ(monday->allDay(), 0);
    monday->setDayOpens(VLDayOfWeek::monday);
    monday->setHourOpens(9);
    monday->setDayCloses(static_cast<VLDayOfWeek>(9));  // kept unchecked
    const auto allDay = std::make_shared<VLDailyBusinessHour>();
    // The all-day value is a number and not a flag: 2 comes back as 2.
    allDay->setAllDay(2);
    const auto hours = VLHoursOfOperation::initWithArray({monday, allDay});
    const auto periods = hours->daysOfOperation();
    ASSERT_EQ(periods.size(), 2U);
    EXPECT_EQ(periods[0], monday);
    EXPECT_EQ(periods[0]->hourOpens(), 9);
    EXPECT_EQ(static_cast<int64_t>(periods[0]->dayCloses()), 9);
    EXPECT_EQ(periods[1]->allDay(), 2);
    EXPECT_TRUE(VLHoursOfOperation().daysOfOperation().empty());
}

TEST(VLSmallValuesTest, GeometryHoldersKeepWhatTheyAreGiven) {
    const auto first = std::make_shared<VLPosition>();
    const auto second = std::make_shared<VLPosition>();
    const auto trajectory = VLTrajectory::initWithUserPositions({first, second});
    EXPECT_EQ(trajectory->userPositions(), (VLTrajectory::Positions{first, second}));

    const auto primary = std::make_shared<VLMercatorBoundary>();
    const auto hole = std::make_shared<VLMercatorBoundary>();
    // The second argument is a list, so a highlight can have several secondary boundaries beside
    // its one primary.
    const auto highlight = VLPolygonHighlight::initWithMercatorBoundary_secondary(primary, {hole});
    EXPECT_EQ(highlight->primary(), primary);
    EXPECT_EQ(highlight->secondary(), VLPolygonHighlight::Boundaries{hole});
}

}  // namespace
}  // namespace Velnora
