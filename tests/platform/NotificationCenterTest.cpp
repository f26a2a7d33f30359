/*
 * Exercises the notification center on a single thread: handlers are registered under an observer
 * address and a name, a post runs those matching the name, and the tests compare the recorded
 * calls with the expected order. The cases cover removal by observer or by name, changes made from
 * inside a running handler, handlers that throw, and the optional map carried by a post. Handlers
 * run before post returns, so results are checked straight after it.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Velnora {
namespace {

constexpr char kOther[] = "OtherNotification";

// The addresses of a_ and b_ serve as observer identities; their values are never read. Each test
// gets a fresh fixture, so neither registrations nor recorded calls carry over.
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
    // The second registration of a_ under the same name adds a handler and does not replace "a1".
    // It runs after "b", because order follows registration and is not grouped by observer.
    center_.addObserver(&a_, UIApplicationDidEnterBackgroundNotification, [&] { calls_.push_back("a2"); });
    center_.addObserver(&a_, UIApplicationWillEnterForegroundNotification, [&] { calls_.push_back("fg"); });

    center_.post(UIApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(calls_, (std::vector<std::string>{"a1", "b", "a2"}));

    calls_.clear();
    // Posting a name nobody registered for is harmless and calls nothing.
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
    // The size is still the 1 left by the earlier posts: reset dropped b_'s handler too, so this
    // post added no call.
    EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(NotificationCenterTest, HandlersMayRemoveThemselvesOrOthersAndPostDuringAPost) {
    // a removes itself, then removes b, which was due later in the same post; c posts another name.
    center_.addObserver(&a_, kOther, [&] {
        calls_.push_back("a");
        // Removal from within the observer's own handler has to return at once; waiting for the
        // running call to end would wait on itself forever.
        center_.removeObserver(&a_);
        center_.removeObserver(&b_);
    });
    center_.addObserver(&b_, kOther, [&] { calls_.push_back("b"); });
    int c = 0;
    center_.addObserver(&c, kOther, [&] {
        calls_.push_back("c");
        // The nested post runs to its end inside c's handler, so "c-bg" is recorded before the
        // outer post returns.
        center_.post(UIApplicationDidEnterBackgroundNotification);
    });
    center_.addObserver(&c, UIApplicationDidEnterBackgroundNotification, [&] { calls_.push_back("c-bg"); });

    center_.post(kOther);
    // "b" is absent although it was registered when the post began: a removal takes effect for
    // handlers the post has yet to reach.
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "c", "c-bg"}));
    calls_.clear();
    center_.post(kOther);
    EXPECT_EQ(calls_, (std::vector<std::string>{"c", "c-bg"}));
}

TEST_F(NotificationCenterTest, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
    // The thrown value is an int, not a std::exception, so catching only standard exceptions would
    // let it escape from post.
    center_.addObserver(&a_, kOther, [] { throw 1; });
    center_.addObserver(&b_, kOther, [&] { calls_.push_back("b"); });
    center_.post(kOther);
    EXPECT_EQ(calls_, (std::vector<std::string>{"b"}));
    center_.removeObserver(&a_);  // its call ended, although it threw: the removal does not wait
}

// Keys are either integers or strings, and the integer 3 and the string "3" are separate entries:
// the first maps to "three", the second to 3.5. A lookup must match both the key's form and the
// value's type, otherwise it yields nothing.
TEST_F(NotificationCenterTest, PostedMapReachesEveryHandlerUnchangedAndKeyFormsStayApart) {
    std::vector<Notification> received;
    center_.addObserver(&a_, kOther, [&](const Notification& n) { received.push_back(n); });
    center_.addObserver(&b_, kOther, [&] { calls_.push_back("b"); });  // the plain form still works

    center_.post(kOther, NotificationUserInfo{{int64_t{3}, std::string("three")},
                                              {std::string("3"), 3.5},
                                              {std::string("ids"), std::vector<int64_t>{1, 2}}});
    // An empty map and no map stay distinguishable to the handler: this post delivers a userInfo
    // that is set but empty, the next one a userInfo that is unset.
    center_.post(kOther, NotificationUserInfo{});
    center_.post(kOther);

    EXPECT_EQ(calls_, (std::vector<std::string>{"b", "b", "b"}));
    // Stops the test before the indexing below could run past the end of received.
    ASSERT_EQ(received.size(), 3u);
    const Notification& first = received[0];
    EXPECT_EQ(first.name, kOther);
    ASSERT_TRUE(first.value<std::string>(int64_t{3}));
    EXPECT_EQ(*first.value<std::string>(int64_t{3}), "three");
    ASSERT_TRUE(first.value<double>(std::string("3")));
    EXPECT_EQ(*first.value<double>(std::string("3")), 3.5);
    EXPECT_EQ(*first.value<std::vector<int64_t>>(std::string("ids")), (std::vector<int64_t>{1, 2}));
    // The wrong type, a missing key and a missing map all read as nothing.
    EXPECT_FALSE(first.value<int64_t>(std::string("3")));
    EXPECT_FALSE(first.value<std::string>(int64_t{4}));
    ASSERT_TRUE(received[1].userInfo);
    EXPECT_TRUE(received[1].userInfo->empty());
    EXPECT_FALSE(received[2].userInfo);
    EXPECT_FALSE(received[2].value<std::string>(int64_t{3}));
}

// Removal with a name drops only that pairing: a_ still hears the background notification, and b_
// still hears kOther, the name a_ gave up.
TEST_F(NotificationCenterTest, RemovingOneNameKeepsTheObserversOtherNames) {
    center_.addObserver(&a_, kOther, [&] { calls_.push_back("a-other"); });
    center_.addObserver(&a_, UIApplicationDidEnterBackgroundNotification, [&] { calls_.push_back("a-bg"); });
    center_.addObserver(&b_, kOther, [&] { calls_.push_back("b-other"); });
    center_.removeObserver(&a_, kOther);
    center_.post(kOther);
    center_.post(UIApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(calls_, (std::vector<std::string>{"b-other", "a-bg"}));
}

TEST_F(NotificationCenterTest, DefaultCenterIsOneInstance) {
    // Compares addresses, so two equal but separate centers would fail.
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

}  // namespace
}  // namespace Velnora
