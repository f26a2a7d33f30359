/*
 * Drives the shared activity manager through updates, finishes and an unset register, and checks
 * two results: whether it reports animating and which notifications reach the recorder. The
 * manager outlives a single test, so the fixture resets it on both sides of each one, while the
 * recorder is installed.
 */
#include "sdk/platform-services/VLActivityManager.h"

#include <gtest/gtest.h>

#include "tests/sdk/platform-services/PostedNotifications.h"

namespace Velnora::PlatformServicesTest {
namespace {

constexpr int64_t kActivity = 7;

class ActivityManager : public NotificationFixture {
  protected:
    void SetUp() override {
        NotificationFixture::SetUp();
        VLActivityManager::resetForTesting();
    }
    void TearDown() override {
        VLActivityManager::resetForTesting();
        NotificationFixture::TearDown();
    }
    static VLActivityManager& activities() { return VLActivityManager::shared(); }
};

TEST_F(ActivityManager, StartUpIsAnimatingBetweenItsUpdateAndItsEnd) {
    activities().update(ActivityType::initialize);
    EXPECT_TRUE(activities().isAnimating());
    // Updates are not counted: this repeat posts again, yet one finish ends the animation. Two
    // updates and one finish give the three posts expected below.
    activities().update(ActivityType::initialize);
    activities().finished(ActivityType::initialize);
    EXPECT_FALSE(activities().isAnimating());
    EXPECT_EQ(posted_->types(), (std::vector<int64_t>{kActivity, kActivity, kActivity}));
    EXPECT_EQ(posted_->all()[0].userInfo, std::nullopt);
}

TEST_F(ActivityManager, FinishingWhatNeverStartedPostsNothing) {
    activities().finished(ActivityType::initialize);
    EXPECT_TRUE(posted_->types().empty());
}

TEST_F(ActivityManager, AnUnsetRegisterIgnoresChangesAndIsNeverAnimating) {
    // Null differs from an empty register: updates are dropped without a post, and asking for the
    // animating state logs an error and answers false.
    activities().setActivities(std::nullopt);
    activities().update(ActivityType::initialize);
    activities().finished(ActivityType::initialize);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(activities().isAnimating());
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("ERROR??"), std::string::npos);
    EXPECT_TRUE(posted_->types().empty());
}

TEST(ActivityType, OnlyItsOwnTextNamesIt) {
    EXPECT_EQ(raw(ActivityType::initialize), "initialize");
    EXPECT_EQ(activityTypeFromRaw("initialize"), ActivityType::initialize);
    // The match is case-sensitive, and an unknown text gives null rather than a default activity.
    EXPECT_EQ(activityTypeFromRaw("Initialize"), std::nullopt);
}

}  // namespace
}  // namespace Velnora::PlatformServicesTest
