#include "platform/DispatchGroup.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>

#include "platform/DispatchQueue.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::Background;
using VelnoraCpp::TestSupport::Gate;

class DispatchGroupThreadsTest : public ::testing::Test {
  protected:
    void TearDown() override { DispatchQueue::resetForTesting(); }
};

TEST_F(DispatchGroupThreadsTest, WaitReturnsOnceEveryEnteredPieceHasLeftAndSeesWhatTheyWrote) {
    DispatchGroup group;
    group.wait();  // nothing entered: returns at once
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Written without a lock: the sanitizers check that each write happens before the wait returns.
        std::array<int, 5> written{};
        Gate start;
        for (size_t i = 0; i < written.size(); ++i) {
            group.enter();
            DispatchQueue::global(DispatchQos::Default).async([&, i] {
                start.wait();
                written[i] = static_cast<int>(i) + 1;
                group.leave();
            });
        }
        // A second waiter is released by the same last leave.
        Background other([&] { group.wait(); });
        start.open();
        group.wait();
        EXPECT_EQ(written, (std::array<int, 5>{1, 2, 3, 4, 5}));
        EXPECT_TRUE(other.join());
    }
}

TEST_F(DispatchGroupThreadsTest, LeaveWithoutEnterIsIgnoredSoTheNextWaitStillWaits) {
    DispatchGroup group;
    group.leave();
    group.enter();
    Gate start;
    std::atomic<bool> finished{false};
    Background piece([&] {
        start.wait();
        finished = true;
        group.leave();
    });
    start.open();
    group.wait();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(piece.join());
}

}  // namespace
}  // namespace Velnora
