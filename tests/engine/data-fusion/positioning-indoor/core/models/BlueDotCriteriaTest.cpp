/*
 * Pins down the default blue-dot criteria and the text they log, then how contradictory flags are
 * treated at two levels: building such an object logs an error yet keeps the flags, while
 * AlgorithmParams refuses to put it in force. Messages are read from captured stdout, so a capture
 * has to open before the call that logs. The last test changes static parameters shared by the
 * whole process and resets them at both ends.
 */
#include "engine/data-fusion/positioning-indoor/core/models/BlueDotCriteria.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/params/AlgorithmParams.h"

namespace VelnoraCpp {
namespace {

TEST(BlueDotCriteriaTest, DefaultCriteriaAndTheirLog) {
    testing::internal::CaptureStdout();
    const std::shared_ptr<BlueDotCriteria> criteria = BlueDotCriteria::getDefault();
    const std::string log = testing::internal::GetCapturedStdout();
    // Full equality, so extra output from getDefault, or a changed flag order or newline, fails
    // here.
    EXPECT_EQ(log,
              "VELNORALib VERBOSE:    BlueDotCriteria: \nenable_always: N\ndisable_always: N\n"
              "disable_if_missing_inertial_sensors: Y\ndisable_if_missing_barometer: N\n"
              "disable_if_unreliable_data: Y\n\n");
    EXPECT_FALSE(criteria->enableAlways());
    EXPECT_FALSE(criteria->disableAlways());
    EXPECT_TRUE(criteria->ifMissingInertialSensors());
    EXPECT_FALSE(criteria->ifMissingBarometer());
    EXPECT_TRUE(criteria->ifUnreliableData());

    testing::internal::CaptureStdout();
    const std::shared_ptr<BlueDotCriteria> built = BlueDotCriteria::Builder().build();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(built->ifMissingInertialSensors(), criteria->ifMissingInertialSensors());
    EXPECT_EQ(built->ifUnreliableData(), criteria->ifUnreliableData());
}

TEST(BlueDotCriteriaTest, ContradictoryCriteriaAreLoggedNotFatal) {
    testing::internal::CaptureStdout();
    const BlueDotCriteria criteria(true, true, false, false, false);
    const std::string log = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the start, so this is a prefix check: the error has
    // to come first, and whatever is logged after it is ignored.
    EXPECT_EQ(log.rfind("VELNORALib ERROR:    BlueDotCriteria cannot contain enable_always and other disable "
                        "criteria\n",
                        0),
              0u)
        << log;
    EXPECT_TRUE(criteria.enableAlways());
    EXPECT_TRUE(criteria.disableAlways());
}

TEST(BlueDotCriteriaTest, ContradictoryCriteriaAreRejectedAndTheCriteriaInForceKept) {
    AlgorithmParams::resetForTesting();
    testing::internal::CaptureStdout();
    const auto inForce = std::make_shared<BlueDotCriteria>(false, true, false, false, false);
    AlgorithmParams::setBlueDotCriteria(inForce);
    AlgorithmParams::setBlueDotCriteria(std::make_shared<BlueDotCriteria>(true, true, false, false, false));
    const std::string log = testing::internal::GetCapturedStdout();

    // Compares pointers, not flag values: the very object installed first must still be stored.
    // These checks are non-fatal, so a failure still reaches the closing reset.
    EXPECT_EQ(AlgorithmParams::blue_dot_criteria.load(), inForce);
    EXPECT_EQ(AlgorithmParams::getValidBlueDotErrorType(), BLUE_DOT_ALWAYS_DISABLE);
    EXPECT_NE(log.find("VELNORALib ERROR:    BlueDotCriteria: setBlueDotCriteria rejected"),
              std::string::npos)
        << log;

    // Null still makes the default apply again.
    AlgorithmParams::setBlueDotCriteria(nullptr);
    EXPECT_EQ(AlgorithmParams::blue_dot_criteria.load(), nullptr);
    AlgorithmParams::resetForTesting();
}

}  // namespace
}  // namespace VelnoraCpp
