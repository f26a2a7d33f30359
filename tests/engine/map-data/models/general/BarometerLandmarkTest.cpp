/*
 * Checks how barometer landmark messages are read: map points and time intervals keep double
 * precision, while slope and height difference are narrowed to float. A shared helper builds a
 * landmark without links, and tests add links or extreme values to it before constructing the
 * object. The remaining cases pin the order of links and the values of default-constructed
 * objects.
 */
#include "engine/map-data/models/general/BarometerLandmark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

void setPoint(PositioningProto::Mercator* point, double x, double y) {
    point->set_x(x);
    point->set_y(y);
}

// The coordinates are exact in binary, but 0.15 and 1.2 are not, which is what lets the first test
// tell a float field from a double one.
PositioningProto::BarometerLandmark landmarkMessage() {
    PositioningProto::BarometerLandmark message;
    message.set_propertyid(1);
    message.set_buildingid(4);
    message.set_floorid(41);
    message.set_landmarkid(17);
    setPoint(message.mutable_startmercator(), 1000.25, -2000.5);
    setPoint(message.mutable_endmercator(), 1010.75, -1990.125);
    message.set_slope(0.15);
    message.set_deltaheight(1.2);
    return message;
}

TEST(BarometerLandmarkTest, ReadsMapPointsAsStoredAndNarrowsSlopeAndHeight) {
    const BarometerLandmark landmark(landmarkMessage());
    EXPECT_EQ(landmark.getPropertyId(), 1);
    EXPECT_EQ(landmark.getBuildingId(), 4);
    EXPECT_EQ(landmark.getFloorId(), 41);
    EXPECT_EQ(landmark.getLandmarkId(), 17);
    EXPECT_DOUBLE_EQ(landmark.getStartMercator().getX(), 1000.25);
    EXPECT_DOUBLE_EQ(landmark.getStartMercator().getY(), -2000.5);
    EXPECT_DOUBLE_EQ(landmark.getStartMercator().getZ(), 0.0);
    EXPECT_DOUBLE_EQ(landmark.getEndMercator().getX(), 1010.75);
    EXPECT_DOUBLE_EQ(landmark.getEndMercator().getY(), -1990.125);
    EXPECT_EQ(landmark.getDeltaHeight(), static_cast<float>(1.2));
    // Proves the narrowing: 1.2 stored as float and widened again is about 1.20000005, so it no
    // longer equals the double 1.2. Changing the field to double would break this line.
    EXPECT_NE(static_cast<double>(landmark.getDeltaHeight()), 1.2);
    EXPECT_EQ(landmark.getSlope(), static_cast<float>(0.15));
    EXPECT_TRUE(landmark.getLinkedLandmarks().empty());
}

TEST(BarometerLandmarkTest, LinksKeepMessageOrder) {
    auto message = landmarkMessage();
    auto* first = message.add_linkedlandmarks();
    first->set_linkedlandmarkid(21);
    setPoint(first->mutable_startedmercator(), 1010.75, -1990.125);
    setPoint(first->mutable_linkedmercator(), 1020.0, -1980.0);
    // Has more digits than a float can hold, so the comparison below passes if the interval stays
    // a double from end to end.
    first->set_timeinterval_seconds(12.345678901);
    // This link sets neither of its points, so its linked point is expected to read as the origin.
    auto* second = message.add_linkedlandmarks();
    second->set_linkedlandmarkid(22);
    second->set_timeinterval_seconds(3.5);

    const BarometerLandmark landmark(message);
    const auto& links = landmark.getLinkedLandmarks();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].getLinkedLandmarkId(), 21);
    EXPECT_DOUBLE_EQ(links[0].getStartedMercator().getX(), 1010.75);
    EXPECT_DOUBLE_EQ(links[0].getLinkedMercator().getY(), -1980.0);
    EXPECT_DOUBLE_EQ(links[0].getTimeInterval_Seconds(), 12.345678901);
    EXPECT_EQ(links[1].getLinkedLandmarkId(), 22);
    EXPECT_DOUBLE_EQ(links[1].getLinkedMercator().getX(), 0.0);
    EXPECT_DOUBLE_EQ(links[1].getTimeInterval_Seconds(), 3.5);
}

TEST(BarometerLandmarkTest, ValuesBeyondSinglePrecisionBecomeInfinitiesAndNanStays) {
    auto message = landmarkMessage();
    // Far above the largest float, roughly 3.4e38, so narrowing gives positive infinity and the
    // value is not clamped or rejected.
    message.set_slope(1e300);
    message.set_deltaheight(std::numeric_limits<double>::quiet_NaN());
    const BarometerLandmark landmark(message);
    EXPECT_EQ(landmark.getSlope(), std::numeric_limits<float>::infinity());
    // NaN compares unequal to itself, so an equality check could not confirm it.
    EXPECT_TRUE(std::isnan(landmark.getDeltaHeight()));
}

TEST(BarometerLandmarkTest, DefaultsHaveNoIdsNoLinksAndOriginPoints) {
    const BarometerLandmark landmark;
    EXPECT_EQ(landmark.getLandmarkId(), -1);
    EXPECT_EQ(landmark.getFloorId(), -1);
    EXPECT_DOUBLE_EQ(landmark.getStartMercator().getX(), 0.0);
    EXPECT_TRUE(landmark.getLinkedLandmarks().empty());
    const BarometerLandmarkLink link;
    // An unset link id is 0, whereas an unset landmark or floor id is -1. Code that tests for "no
    // id" cannot use one value for both.
    EXPECT_EQ(link.getLinkedLandmarkId(), 0);
    EXPECT_DOUBLE_EQ(link.getTimeInterval_Seconds(), 0.0);
}

}  // namespace
}  // namespace VelnoraCpp
