/*
 * Exercises the retry timer with clients whose synchronisation is scripted and that tick every 50
 * ms. A policy stores how many runs remain, a tick that starts a run uses one up, and a success
 * brings the count to 0. Runs happen on the background queue, so the tests poll for a state, stop
 * the timer, wait for the queue to go idle and then check exact counts. Some tests leave the timer
 * off and tick by hand to get a known number of ticks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "sdk/network/VLNetworkRetryType.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora {
namespace {

// A network client whose synchronisation answers from a script and counts its runs; its retry timer
// ticks every 50 ms.
class ScriptedSync : public VLNetworkManager {
  public:
    ScriptedSync() : VLNetworkManager(0.05) {}
    // The answer of run `n` (from 1).
    std::function<bool(int)> answer = [](int) { return false; };
    // Atomic because runs are counted on the background queue while the test thread polls the
    // value.
    std::atomic<int> runs{0};

    // The count rises before the answer is worked out, so runs == 2 means that the second run has
    // begun, not that it has ended.
    bool getPropertyAndCategorySync() override { return answer(++runs); }
};

// Waits (up to a generous bound, so a slow machine still passes) until `done` holds.
bool eventually(const std::function<bool()>& done) {
    // The deadline limits a failing wait; a passing one ends at the first poll that finds the
    // condition true.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class RetryManagerThreadsTest : public test::NetworkTest {
  protected:
    void SetUp() override {
        NetworkTest::SetUp();
        sync_ = std::make_shared<ScriptedSync>();
    }
    // Stops the timer and lets the synchronisations it started end.
    void settle() {
        // The timer has to stop first. Waiting first would let a later tick queue another run
        // after the queue was found idle.
        sync_->retry().stopRetry();
        DispatchQueue::global(DispatchQos::Background).waitIdle();
    }
    std::shared_ptr<ScriptedSync> sync_;
};

TEST_F(RetryManagerThreadsTest, APolicyOfTwoWithAFailingSyncStartsExactlyTwoRuns) {
    sync_->createRetryPolicy(true, false, 2, std::nullopt, std::nullopt, VLRequestType::propertyInfo,
                             nullptr);
    sync_->setup();
    EXPECT_TRUE(sync_->retry().isRunning());
    // Waits for both values, because the remaining count and the run counter are changed at
    // different places. The check after settle then shows that no third run followed.
    ASSERT_TRUE(eventually([&] { return sync_->retryStatus().propertyInfo() == 0 && sync_->runs == 2; }));
    settle();
    EXPECT_EQ(sync_->runs.load(), 2);
    EXPECT_EQ(sync_->retryStatus().propertyInfo(), 0);
    EXPECT_FALSE(sync_->retry().isRunning());
}

TEST_F(RetryManagerThreadsTest, RetryUntilSuccessStopsAfterTheFirstSuccess) {
    // Runs 1 and 2 fail and run 3 succeeds, after which the remaining count becomes 0 and ticks
    // start nothing more.
    sync_->answer = [](int run) { return run == 3; };
    sync_->createRetryPolicy(true, false, static_cast<int64_t>(VLNetworkRetryType::always), std::nullopt,
                             std::nullopt, VLRequestType::propertyInfo, nullptr);
    sync_->setup();
    ASSERT_TRUE(eventually([&] { return sync_->retryStatus().propertyInfo() == 0; }));
    settle();
    EXPECT_EQ(sync_->runs.load(), 3);
}

TEST_F(RetryManagerThreadsTest, ATickWhileASyncRunsStartsNoOther) {
    std::atomic<bool> release{false};
    sync_->answer = [&](int) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    };
    // The second flag starts a run at once. setup is not called here, so the ticks are the ones
    // made by hand below.
    sync_->createRetryPolicy(true, true, 5, std::nullopt, std::nullopt, VLRequestType::propertyInfo, nullptr);
    ASSERT_TRUE(eventually([&] { return sync_->runs == 1; }));
    // These ticks are made while run 1 is known to be inside its answer, since the wait above saw
    // the counter at 1.
    for (int tick = 0; tick < 3; ++tick) sync_->retry().retry();  // the first run still hangs
    release = true;
    // The answer refers to the local release flag, so the run has to end before this test returns.
    DispatchQueue::global(DispatchQos::Background).waitIdle();
    EXPECT_EQ(sync_->runs.load(), 1);
    EXPECT_EQ(sync_->retryStatus().propertyInfo(), 4);  // only the tick that started a run consumed one
}

TEST_F(RetryManagerThreadsTest, PoliciesAreCreatedByOverrideRulesAndRetryNowTicksOnce) {
    VLNetworkRetryManager& retry = sync_->retry();
    retry.retry();  // no policy: nothing starts
    DispatchQueue::global(DispatchQos::Background).waitIdle();
    EXPECT_EQ(sync_->runs.load(), 0);

    sync_->createRetryPolicy(true, false, -1, std::nullopt, std::nullopt, VLRequestType::propertyInfo,
                             nullptr);
    // Without the override flag an existing policy stays, so the count is still -1 and not 4.
    sync_->createRetryPolicy(false, false, 4, std::nullopt, std::nullopt, VLRequestType::propertyInfo,
                             nullptr);
    EXPECT_EQ(sync_->retryStatus().propertyInfo(), -1);
    // With override the count becomes 4, and the immediate run uses one: 4 - 1 = 3.
    sync_->createRetryPolicy(true, true, 4, std::nullopt, std::nullopt, VLRequestType::propertyInfo, nullptr);
    DispatchQueue::global(DispatchQos::Background).waitIdle();
    EXPECT_EQ(sync_->runs.load(), 1);
    EXPECT_EQ(sync_->retryStatus().propertyInfo(), 3);

    testing::internal::CaptureStdout();
    // Id 9 comes without a language, so the policy is refused with a log line and no detail is
    // stored for it.
    sync_->createRetryPolicy(true, false, 2, 9, std::nullopt, VLRequestType::buildingData, nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Cannot create any retry policy without id or language"), std::string::npos);
    EXPECT_FALSE(sync_->retryStatus().getRetryDetail(9, VLRequestType::buildingData));
    sync_->createRetryPolicy(false, false, 2, 9, 1, VLRequestType::buildingData, nullptr);
    // The call before this one created a policy without override, as none existed for building 9.
    // This one finds it and leaves its 2 in place.
    sync_->createRetryPolicy(false, false, 7, 9, 1, VLRequestType::buildingData, nullptr);
    EXPECT_EQ(sync_->retryStatus().getRetryDetail(9, VLRequestType::buildingData)->retryTimes(), 2);
    sync_->createRetryPolicy(true, false, 2, 9, 1, VLRequestType::CMSAlerts, nullptr);  // ignored kind
    EXPECT_EQ(sync_->retryStatus().propertyInfo(), 3);
}

// A client whose background synchronisation start waits until the test has dropped its own reference,
// so that the timer's tick holds the last one.
class LastReferenceInTick : public VLNetworkManager {
  public:
    // The flags belong to the test and are held by reference, because destroyed_ is written in the
    // destructor and read after the client is gone. They have to outlive the client.
    LastReferenceInTick(std::atomic<bool>& entered, std::atomic<bool>& release, std::atomic<bool>& destroyed)
        : VLNetworkManager(0.05), entered_(entered), release_(release), destroyed_(destroyed) {}
    ~LastReferenceInTick() override { destroyed_ = true; }
    void getPropertyInfosAsync(FlagCompletion completion) override {
        entered_ = true;
        while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (completion) completion(false);
    }

  private:
    std::atomic<bool>& entered_;
    std::atomic<bool>& release_;
    std::atomic<bool>& destroyed_;
};

TEST_F(RetryManagerThreadsTest, ATickThatDropsTheLastReferenceEndsTheClientSafely) {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> destroyed{false};
    auto client = std::make_shared<LastReferenceInTick>(entered, release, destroyed);
    client->createRetryPolicy(true, false, 1, std::nullopt, std::nullopt, VLRequestType::propertyInfo,
                              nullptr);
    client->setup();
    // Waiting for the tick to enter matters: dropping the reference earlier could destroy the
    // client on the test thread, and the case would not be reached.
    ASSERT_TRUE(eventually([&] { return entered.load(); }));
    client.reset();  // the tick now holds the only reference
    EXPECT_FALSE(destroyed.load());
    release = true;
    // The test has given up its reference, so the client ends when the tick lets go of its own,
    // away from the test thread.
    EXPECT_TRUE(eventually([&] { return destroyed.load(); }));
}

TEST_F(RetryManagerThreadsTest, RestartingTheTimerReplacesIt) {
    VLNetworkRetryManager& retry = sync_->retry();
    EXPECT_EQ(retry.RETRY_DURATION_SHORT(), 0.05);
    retry.startRetry();
    // A second start without a stop between them; the single stopRetry below has to be enough to
    // end the timer.
    retry.startRetry();
    EXPECT_TRUE(retry.isRunning());
    retry.stopRetry();
    EXPECT_FALSE(retry.isRunning());
    // With no client behind the weak pointer the interval is 15 seconds instead of the 0.05 given
    // to ScriptedSync's base.
    EXPECT_EQ(VLNetworkRetryManager(std::weak_ptr<VLNetworkManager>()).RETRY_DURATION_SHORT(), 15.0);
}

}  // namespace
}  // namespace Velnora
