/*
 * Checks the notification center's promises across threads: removing an observer waits for its
 * call running on another thread, and posts are not lost while others register and remove. The
 * first test forces the overlap with gates, the second relies on many repetitions. Results are
 * judged only after the threads involved have been joined.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::Background;
using VelnoraCpp::TestSupport::Gate;

constexpr char kName[] = "Threaded";

TEST(NotificationCenterThreadsTest, RemoveObserverReturnsOnlyAfterItsCallOnAnotherThreadHasEnded) {
    NotificationCenter center;
    int observer = 0;
    Gate entered;
    Gate release;
    std::atomic<bool> handlerEnded{false};
    center.addObserver(&observer, kName, [&] {
        entered.open();
        release.wait();
        // Lingers after the release, so that a removal that did not wait would return before this ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        handlerEnded = true;
    });
    Background poster([&] { center.post(kName); });
    // Waits until the handler is running on the poster's thread; a removal started earlier could
    // drop the registration before it was ever called.
    ASSERT_TRUE(entered.wait());

    std::atomic<bool> endedWhenRemoved{false};
    Background remover([&] {
        center.removeObserver(&observer);
        // Samples the flag right after the removal returns, so true means the handler had already
        // finished by then.
        endedWhenRemoved = handlerEnded.load();
    });
    release.open();
    ASSERT_TRUE(remover.join());
    ASSERT_TRUE(poster.join());
    EXPECT_TRUE(endedWhenRemoved);
}

TEST(NotificationCenterThreadsTest, ConcurrentPostsAndRegistrationsNeverLoseAStandingObserver) {
    NotificationCenter center;
    int standing = 0;
    std::atomic<int> standingCalls{0};
    // Registered before any thread starts, so each post must reach it: 4 posters times 200 posts
    // gives exactly 800 calls.
    center.addObserver(&standing, kName, [&] { ++standingCalls; });

    constexpr int kPosters = 4;
    constexpr int kPosts = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kPosters; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPosts; ++i) center.post(kName);
        });
    }
    // Observers come and go meanwhile, some removing themselves from their own call.
    threads.emplace_back([&] {
        for (int i = 0; i < kPosts; ++i) {
            int transient = 0;
            center.addObserver(&transient, kName,
                               [&center, &transient] { center.removeObserver(&transient); });
            // Needed even though the handler removes itself, since no post may have reached it. It
            // also waits for a call still running on a poster's thread, which uses transient by
            // reference, before that variable goes out of scope.
            center.removeObserver(&transient);
        }
    });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(standingCalls, kPosters * kPosts);
}

}  // namespace
}  // namespace Velnora
