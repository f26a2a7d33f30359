/*
 * Exercises Trajectory, a list of positions held by value that is written as a JSON array and read
 * back by appending. Elements that are not positions are skipped, and a read fails only if the
 * text is no array or a non-empty array yields no position at all. Writing is stricter, since one
 * position that cannot be written empties the whole result. The suite has no fixture, so the one
 * test that changes the shared factor in Current puts it back itself.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Trajectory.h"

namespace VelnoraCpp {
namespace {

const char* const kFirst =
    R"({"pId":10,"bId":20,"fId":30,"x":1.0,"y":2.0,"varX":4.0,"varY":4.0,"covXY":0.0,"timestamp":1000.0})";
const char* const kSecond =
    R"({"pId":1,"bId":2,"fId":3,"x":-5.5,"y":0.25,"varX":1.0,"varY":2.0,"covXY":0.5,"timestamp":2.0})";

// These two match kFirst and kSecond value for value, except that the z of 7 appears nowhere in
// the text.
Position first() { return Position(10, 20, 30, 1.0, 2.0, 7.0, 4.0f, 4.0f, 0.0f, 1000.0); }
Position second() { return Position(1, 2, 3, -5.5, 0.25, 0.0, 1.0f, 2.0f, 0.5f, 2.0); }

TEST(TrajectoryTest, WrittenAsAnArrayOfPositionObjects) {
    EXPECT_EQ(Trajectory().serialize(), "[]");
    const Trajectory two({first(), second()});
    EXPECT_EQ(two.serialize(), std::string("[") + kFirst + "," + kSecond + "]");
    // A position that cannot be written makes the whole text fail.
    Trajectory broken({first()});
    // The accessor returns the live element, so the list itself now holds a NaN, which JSON cannot
    // express.
    broken.getTrajectory()[0].setX(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(broken.serialize(), "");
}

TEST(TrajectoryTest, AddKeepsTheTenValuesUnconverted) {
    Current::resetForTesting();
    Current::real_to_map_scf = 3.0f;
    Trajectory trajectory;
    // Variances of 2 and 3 with a covariance of -1 would not survive a detour through a radius,
    // which makes the variances equal and the covariance 0. The factor of 3 would make any scaling
    // visible too.
    trajectory.add(Position(1, 2, 3, 4.0, 5.0, 9.0, 2.0f, 3.0f, -1.0f, 6.0));
    // Reset before the first ASSERT, because a failing ASSERT leaves the test at once and would
    // pass the factor of 3 on to later tests.
    Current::resetForTesting();
    ASSERT_EQ(trajectory.getTrajectory().size(), 1u);
    const Position& added = trajectory.getTrajectory()[0];
    EXPECT_EQ(added.getZ(), 9.0);
    EXPECT_EQ(added.getVarX(), 2.0f);
    EXPECT_EQ(added.getVarY(), 3.0f);
    EXPECT_EQ(added.getCovXY(), -1.0f);
    EXPECT_EQ(added.getTimestamp(), 6.0);
}

TEST(TrajectoryTest, ReadingAppendsOrFailsWithTheListUnchanged) {
    const std::string one = std::string("[") + kFirst + "]";
    const std::string two = std::string("[") + kFirst + "," + kSecond + "]";
    // The list starts with one position, so a size of 3 means that both elements were appended. An
    // empty array counts as success with nothing to add, unlike for PositionVector, while [1, 2]
    // has elements but no position and fails.
    const struct {
        std::string text;
        bool ok;
        size_t sizeAfter;  // starting from one position
    } cases[] = {
        {"[]", true, 1},
        {two, true, 3},
        {std::string("[1,") + kSecond + ",\"x\"]", true, 2},
        {std::string("[{\"pId\":1},") + kSecond + "]", true, 2},
        {"{}", false, 1},
        {"", false, 1},
        {"[", false, 1},
        {"42", false, 1},
        {"[1, 2]", false, 1},
        {"[{}, [], null]", false, 1},
        {R"([{"pId":1.5,"bId":2,"fId":3,"x":1,"y":2,"varX":1,"varY":1,"covXY":0,"timestamp":1}])", false, 1},
    };
    for (const auto& c : cases) {
        Trajectory trajectory;
        ASSERT_TRUE(trajectory.deserialize(one));
        // Failed reads may print an error line; capturing keeps it out of the test output.
        testing::internal::CaptureStdout();
        EXPECT_EQ(trajectory.deserialize(c.text), c.ok) << c.text;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(trajectory.getTrajectory().size(), c.sizeAfter) << c.text;
    }
}

TEST(TrajectoryTest, ReadBackEqualsWhatWasWritten) {
    Trajectory read;
    ASSERT_TRUE(read.deserialize(Trajectory({first(), second()}).serialize()));
    ASSERT_EQ(read.getTrajectory().size(), 2u);
    EXPECT_EQ(read.serialize(), std::string("[") + kFirst + "," + kSecond + "]");
    EXPECT_EQ(read.getTrajectory()[0].getZ(), 0.0);  // z is not part of the JSON form

    rapidjson::Document document;
    document.SetArray();
    // An empty array fails when it is handed over as a parsed value, although the text [] is
    // accepted. The list keeps its two positions.
    EXPECT_FALSE(read.deserializeFromObj(document));
    EXPECT_EQ(read.getTrajectory().size(), 2u);
}

TEST(TrajectoryTest, ArrayWithoutAnyPositionIsLoggedAsAnError) {
    Trajectory trajectory;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(trajectory.deserialize("[1, 2]"));
    // The size is the number of elements in the array, not the number of positions read.
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "VELNORALib ERROR:    Trajectory: deserialize failed: no element of the array is a position (size: "
        "2)\n");
}

}  // namespace
}  // namespace VelnoraCpp
