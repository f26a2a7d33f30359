// The host's ground-truth marks as JSON: a non-empty array is read element by element; anything else
// fails with its error line.
#include "engine/calibration/events/GroundTruthEventVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VelnoraCpp {
namespace {

// Of four elements two become marks: the number 4 and the object without fId are dropped, and the
// read still succeeds.
TEST(GroundTruthEventVectorTest, ReadsTheHostsArrayAndSkipsWhatIsNotAMark) {
    GroundTruthEventVector marks;
    ASSERT_TRUE(marks.deserialize(
        R"([{"timestamp":5,"x":1.5,"y":2,"z":7,"pId":1,"bId":2,"fId":3},)"
        R"(4,{"timestamp":6,"x":1,"y":2,"pId":1,"bId":2},)"
        R"({"timestamp":7,"x":3,"y":4,"pId":1,"bId":2,"fId":3,"motionType":"TO_JOGGING"}])"));
    ASSERT_EQ(marks.getEvents().size(), 2u);
    const GroundTruthEvent& first = *marks.getEvents()[0];
    EXPECT_DOUBLE_EQ(first.getTimestamp(), 5.0);
    EXPECT_EQ(first.getFloorId(), 3);
    EXPECT_DOUBLE_EQ(first.getX(), 1.5);
    // The text gives z as 7, but z is not read and stays 0.
    EXPECT_DOUBLE_EQ(first.getZ(), 0.0);
    EXPECT_EQ(first.getMotionType(), GroundTruthEvent::NO_MOTION_CHANGE);
    EXPECT_TRUE(first.getEventTypes().empty());
    // Skipped elements leave no gap, so the array's fourth element is mark 1.
    EXPECT_EQ(marks.getEvents()[1]->getMotionType(), GroundTruthEvent::TO_JOGGING);
    EXPECT_TRUE(marks.getEvents()[1]->getEventTypes().containsKey(GroundTruthEvent::MOTION_CHANGE));

    // Written back and read again, the marks survive.
    GroundTruthEventVector again;
    // This also shows that the writer emits every key the reader requires; a missing one would
    // drop the marks here.
    ASSERT_TRUE(again.deserialize(marks.serialize()));
    ASSERT_EQ(again.getEvents().size(), 2u);
    EXPECT_DOUBLE_EQ(again.getEvents()[1]->getY(), 4.0);

    // An array of which nothing reads is still a successful read, with no mark.
    GroundTruthEventVector none;
    EXPECT_TRUE(none.deserialize(R"([1,"a",{"x":1}])"));
    EXPECT_TRUE(none.getEvents().empty());
}

// Failure depends on the outer value alone: it must parse, be an array and have at least one
// element.
TEST(GroundTruthEventVectorTest, TextThatIsNotANonEmptyArrayFails) {
    struct Case {
        std::string text;
        std::string line;
    };
    // The size is the array's, so an object with one member still reports 0. An empty line means
    // that only the failure is checked, as for text that doesn't parse.
    const std::vector<Case> cases = {
        {"[]", "IsObj: No, IsArray: Yes (size: 0)"},
        {R"({"timestamp":5})", "IsObj: Yes, IsArray: No (size: 0)"},
        {"17", "IsObj: No, IsArray: No (size: 0)"},
        {"[{", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GroundTruthEventVector marks;
        ::testing::internal::CaptureStdout();
        // Output is captured around this single call, so the log holds nothing from earlier cases.
        EXPECT_FALSE(marks.deserialize(c.text));
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(marks.getEvents().empty());
        if (!c.line.empty()) {
            EXPECT_NE(
                log.find("GroundTruthEventVector: deserialize failed due to non-array or size zero json."),
                std::string::npos);
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
