/*
 * Checks how a ground-truth mark is built from its protobuf record, written as JSON and read back.
 * The tests start from the record that mark() fills, change the fields they care about and hand it
 * to InitGroundTruthEvent. The JSON test then feeds the written text to a plain GroundTruthEvent.
 * The property lookup also needs a venue, which its test installs before the first event is built.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/calibration/events/InitGroundTruthEvent.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

class GroundTruthEventTest : public ::testing::Test {
  protected:
    // GoogleTest makes a new fixture for each test, so this object is built before the test body
    // and destroyed after it.
    TestSupport::ScopedMapData mapData_;
};

// Placement, motion, transition and event types stay unset, so tests that don't set them see the
// defaults. The numbers are exact in binary, which is why EXPECT_EQ on doubles works.
CalibrationProto::GroundTruthEvent mark() {
    CalibrationProto::GroundTruthEvent record;
    record.set_systemtime_ms(1700000000500.0);
    record.set_propertyid(StandardVenue::kPropertyId);
    record.set_buildingid(StandardVenue::kBuilding1);
    record.set_floorid(StandardVenue::kB1Floor1);
    record.set_fingerprintid(77);
    record.set_x(12.5);
    record.set_y(-3.25);
    record.set_description("by the stairs");
    return record;
}

TEST_F(GroundTruthEventTest, ReadsARecordedMark) {
    CalibrationProto::GroundTruthEvent record = mark();
    record.set_placementtype(CalibrationProto::PLACEMENT_CHANGE_TYPE_500);
    record.set_motiontype(CalibrationProto::MOTION_CHANGE_TYPE_200);
    record.set_transitiontype(CalibrationProto::TRANSITION_CHANGE_TYPE_400);
    // The event's set follows this list, not the change types above: 100 and 300 arrive as
    // placement and transition, 0 adds nothing, and the motion change set above gets no entry
    // because 200 is not listed.
    record.add_eventtypes(CalibrationProto::GROUND_TRUTH_EVENT_TYPE_100);
    record.add_eventtypes(CalibrationProto::GROUND_TRUTH_EVENT_TYPE_0);
    record.add_eventtypes(CalibrationProto::GROUND_TRUTH_EVENT_TYPE_300);
    const InitGroundTruthEvent event(record);
    EXPECT_EQ(event.getTimestamp(), 1700000000500.0);
    EXPECT_EQ(event.getPropertyId(), StandardVenue::kPropertyId);
    EXPECT_EQ(event.getBuildingId(), StandardVenue::kBuilding1);
    EXPECT_EQ(event.getFloorId(), StandardVenue::kB1Floor1);
    EXPECT_EQ(event.getX(), 12.5);
    EXPECT_EQ(event.getY(), -3.25);
    EXPECT_EQ(event.getZ(), 0.0);
    EXPECT_EQ(event.getDescription(), "by the stairs");
    EXPECT_EQ(event.getPlacementType(), GroundTruthEvent::TO_POCKET);
    EXPECT_EQ(event.getMotionType(), GroundTruthEvent::TO_WALKING_SLOW);
    EXPECT_EQ(event.getTransitionType(), GroundTruthEvent::TO_OUTDOOR);
    EXPECT_EQ(event.getEventTypes().size(), 2u);
    EXPECT_TRUE(event.getEventTypes().containsKey(GroundTruthEvent::PLACEMENT_CHANGE));
    EXPECT_TRUE(event.getEventTypes().containsKey(GroundTruthEvent::TRANSITION_CHANGE));
}

TEST_F(GroundTruthEventTest, AMarkWithoutPropertyTakesItsBuildingsProperty) {
    ASSERT_NE(TestSupport::installVenueDescription(*TestSupport::standardVenue()), nullptr);
    CalibrationProto::GroundTruthEvent record = mark();
    // With -1 as property, the id comes from the installed building; an unknown building (999) or
    // building 0 leaves it at -1.
    record.set_propertyid(-1);
    EXPECT_EQ(InitGroundTruthEvent(record).getPropertyId(), StandardVenue::kPropertyId);
    record.set_buildingid(999);
    EXPECT_EQ(InitGroundTruthEvent(record).getPropertyId(), -1);
    record.set_buildingid(0);
    EXPECT_EQ(InitGroundTruthEvent(record).getPropertyId(), -1);
}

TEST_F(GroundTruthEventTest, WritesTheChangeNamesAndReadsThemBack) {
    CalibrationProto::GroundTruthEvent record = mark();
    record.set_placementtype(CalibrationProto::PLACEMENT_CHANGE_TYPE_500);
    const InitGroundTruthEvent event(record);
    const std::string text = event.serialize();
    const nlohmann::json json = nlohmann::json::parse(text);
    // Comparing parsed values ignores key order and spacing. The fingerprint id and the event
    // types are not written, so they can't come back from this text.
    EXPECT_EQ(json, nlohmann::json::parse(R"({"timestamp":1700000000500.0,"pId":1,"bId":1,"fId":11,"x":12.5,
        "y":-3.25,"description":"by the stairs","placementType":"TO_POCKET","motionType":"UNKNOWN_MOTION_TYPE",
        "transitionType":"NOT_TRANSITIONING"})"));

    // Event types are rebuilt from the change names: only TO_POCKET names a change, so the set
    // holds one entry.
    GroundTruthEvent read;
    ASSERT_TRUE(read.deserialize(text));
    EXPECT_EQ(read.getPlacementType(), GroundTruthEvent::TO_POCKET);
    EXPECT_EQ(read.getMotionType(), GroundTruthEvent::NO_MOTION_CHANGE);
    EXPECT_EQ(read.getTransitionType(), GroundTruthEvent::NOT_TRANSITIONING);
    EXPECT_EQ(read.getEventTypes().size(), 1u);
    EXPECT_TRUE(read.getEventTypes().containsKey(GroundTruthEvent::PLACEMENT_CHANGE));
    EXPECT_EQ(read.getFloorId(), StandardVenue::kB1Floor1);
    EXPECT_EQ(read.getDescription(), "by the stairs");

    // An unknown name such as "UP" falls back to no transition without failing the read, and a
    // missing description or placementType is accepted.
    GroundTruthEvent jogging;
    ASSERT_TRUE(jogging.deserialize(
        R"({"timestamp":1,"pId":1,"bId":1,"fId":11,"x":0,"y":0,"motionType":"TO_JOGGING","transitionType":"UP"})"));
    EXPECT_EQ(jogging.getMotionType(), GroundTruthEvent::TO_JOGGING);
    EXPECT_EQ(jogging.getTransitionType(), GroundTruthEvent::NOT_TRANSITIONING);
    EXPECT_EQ(jogging.getEventTypes().size(), 1u);
    EXPECT_TRUE(jogging.getEventTypes().containsKey(GroundTruthEvent::MOTION_CHANGE));

    // Unlike those, the floor id is required: without fId the read fails.
    EXPECT_FALSE(GroundTruthEvent().deserialize(R"({"timestamp":1,"pId":1,"bId":1,"x":0,"y":0})"));
}

TEST_F(GroundTruthEventTest, AMarkThatIsNotANumberIsNotWritten) {
    CalibrationProto::GroundTruthEvent record = mark();
    // JSON has no number for NaN, so the whole mark is refused rather than written without its x.
    record.set_x(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(InitGroundTruthEvent(record).serialize(), "");
}

}  // namespace
}  // namespace VelnoraCpp
