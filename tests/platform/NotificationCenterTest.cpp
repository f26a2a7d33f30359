#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Velnora {
namespace {

constexpr char kOther[] = "OtherNotification";

class NotificationCenterTest : public ::testing::Test {
  protected:
    NotificationCenter center_;
    std::vector<std::string> calls_;
    int a_ = 0;
    int b_ = 0;
};

TEST_F(NotificationCenterTest, LifecycleNamesAreThePlatformTexts) {
    EXPECT_STREQ(UIApplicationDidEnterBackgroundNotification, "UIApplicationDidEnterBackgroundNotification");
    EXPECT_STREQ(UIApplicationWillEnterForegroundNotification,
                 "UIApplicationWillEnterForegroundNotification");
}

TEST_F(NotificationCenterTest, PostCallsTheHandlersOfThatNameInRegistrationOrderOncePerRegistration) {
    center_.addObserver(&a_, UIApplicationDidEnterBackgroundNotification, [&] { calls_.push_back("a1"); });
    center_.addObserver(&b_, UIApplicationDidEnterBackgroundNotification, [&] { calls_.push_back("b"); });
    center_.addObserver(&a_, UIApplicationDidEnterBackgroundNotification, [&] { calls_.push_back("a2"); });
    center_.addObserver(&a_, UIApplicationWillEnterForegroundNotification, [&] { calls_.push_back("fg"); });

    center_.post(UIApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(calls_, (std::vector<std::string>{"a1", "b", "a2"}));

    calls_.clear();
    center_.post(kOther);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(NotificationCenterTest, RemoveObserverDropsEveryNameOfThatObserverOnly) {
    center_.addObserver(&a_, UIApplicationDidEnterBackgroundNotification, [&] { calls_.push_back("a-bg"); });
    center_.addObserver(&a_, UIApplicationWillEnterForegroundNotification, [&] { calls_.push_back("a-fg"); });
    center_.addObserver(&b_, UIApplicationWillEnterForegroundNotification, [&] { calls_.push_back("b-fg"); });
    center_.removeObserver(&a_);
    center_.removeObserver(&a_);  // a second removal finds nothing and returns

    center_.post(UIApplicationDidEnterBackgroundNotification);
    center_.post(UIApplicationWillEnterForegroundNotification);
    EXPECT_EQ(calls_, (std::vector<std::string>{"b-fg"}));

    center_.reset();
    center_.post(UIApplicationWillEnterForegroundNotification);
    EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(NotificationCenterTest, HandlersMayRemoveThemselvesOrOthersAndPostDuringAPost) {
    // a removes itself, then removes b, which was due later in the same post; c posts another name.
    center_.addObserver(&a_, kOther, [&] {
        calls_.push_back("a");
        center_.removeObserver(&a_);
        center_.removeObserver(&b_);
    });
    center_.addObserver(&b_, kOther, [&] { calls_.push_back("b"); });
    int c = 0;
    center_.addObserver(&c, kOther, [&] {
        calls_.push_back("c");
        center_.post(UIApplicationDidEnterBackgroundNotification);
    });
    center_.addObserver(&c, UIApplicationDidEnterBackgroundNotification, [&] { calls_.push_back("c-bg"); });

    center_.post(kOther);
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "c", "c-bg"}));
    calls_.clear();
    center_.post(kOther);
    EXPECT_EQ(calls_, (std::vector<std::string>{"c", "c-bg"}));
}

TEST_F(NotificationCenterTest, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
    center_.addObserver(&a_, kOther, [] { throw 1; });
    center_.addObserver(&b_, kOther, [&] { calls_.push_back("b"); });
    center_.post(kOther);
    EXPECT_EQ(calls_, (std::vector<std::string>{"b"}));
    center_.removeObserver(&a_);  // its call ended, although it threw: the removal does not wait
}

TEST_F(NotificationCenterTest, DefaultCenterIsOneInstance) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

}  // namespace
}  // namespace Velnora
