// The blue-dot heading: which headings reach the bearing callback, when they are re-sent, how the
// route heading pulls the fused heading, and at what rate phone-heading estimates reach the host.

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotHeading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-processing/dead-reckoning/IsMovingListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/OnHeadingEstimateListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingEstimate.h"
#include "engine/map-routing/models/RouteHeadingStatus.h"
#include "engine/swig-bridge/BearingCallback.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "tests/support/BlueDotTestSupport.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/MapDataSeeding.h"

namespace VelnoraCpp {
namespace {

constexpr float kDegree = 0.017453292F;
// Standard deviations that HeadingData::convertAccuracy maps to each confidence.
constexpr float kStdHigh = 45.0F * kDegree;
constexpr float kStdMedium = 90.0F * kDegree;
constexpr float kStdNone = 60.0F * kDegree;

// Keeps every bearing call in order.
class RecordingBearing : public BearingCallback {
  public:
    enum Kind { PHONE, ACCURACY, USER, FUSED };
    struct Call {
        Kind kind;
        float value;
    };

    void onPhoneHeadingChange(float heading) override { add(PHONE, heading); }
    void onPhoneHeadingAccuracyChange(Confidence confidence) override {
        add(ACCURACY, static_cast<float>(confidence));
    }
    void onUserHeadingChange(float heading) override { add(USER, heading); }
    void onFusedUserHeadingChange(float heading) override { add(FUSED, heading); }

    std::vector<Call> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::vector<float> of(Kind kind) const {
        std::vector<float> values;
        for (const Call& call : calls())
            if (call.kind == kind) values.push_back(call.value);
        return values;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }

  private:
    void add(Kind kind, float value) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back({kind, value});
    }
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

std::shared_ptr<const HeadingEstimate> estimate(float heading, float std = kStdNone,
                                                HeadingEstimateType type = PHONE_HEADING) {
    return std::make_shared<HeadingEstimate>(type, heading, std);
}

std::shared_ptr<const IPosition> shown() {
    return std::make_shared<Position>(1, 7, 2, 10.0, 10.0, 0.0, 4.0F, 1000.0);
}

class BlueDotHeadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestSupport::resetMapData();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }
    void TearDown() override {
        heading_.reset();
        manager_.reset();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        TestSupport::resetMapData();
    }

    void makeHeading(BlueDotManager* manager = nullptr, IDataProcessingListeners* listeners = nullptr) {
        heading_ = std::make_unique<BlueDotHeading>(manager, listeners);
        heading_->setBearingListener(&bearing_);
    }
    // A blue-dot manager whose smoothed user heading is `userHeading`: it has heard a fused estimate
    // carrying that heading.
    BlueDotManager* managerWithUserHeading(float userHeading) {
        manager_ = std::make_unique<BlueDotManager>(nullptr, nullptr);
        manager_->onFusedPositionEstimate(
            TestSupport::makeEstimate(Zone(1, 7, 2), 20.0, 20.0, 4.0F, 1000.0, userHeading));
        manager_->getQueue()->flush();
        return manager_.get();
    }
    void drain() { heading_->getExecutor()->flush(); }

    RecordingBearing bearing_;
    std::unique_ptr<BlueDotManager> manager_;
    std::unique_ptr<BlueDotHeading> heading_;
};

TEST_F(BlueDotHeadingTest, RegistersWithTheProcessingListenersAndLeavesThemOnDestruction) {
    TestSupport::FakeProcessingListeners listeners;
    makeHeading(nullptr, &listeners);
    EXPECT_EQ(listeners.listeners<IsMovingListener>().size(), 1U);
    EXPECT_EQ(listeners.listeners<OnHeadingEstimateListener>().size(), 1U);
    heading_.reset();
    EXPECT_TRUE(listeners.listeners<IsMovingListener>().empty());
    EXPECT_TRUE(listeners.listeners<OnHeadingEstimateListener>().empty());
}

TEST_F(BlueDotHeadingTest, WhileStationaryShownPositionsChangeNoHeadingButEstimatesStillDo) {
    makeHeading(managerWithUserHeading(0.3F));
    for (int i = 0; i < 3; ++i) heading_->onPositionChange(shown());
    drain();
    EXPECT_TRUE(bearing_.calls().empty());

    heading_->onHeadingEstimate(estimate(0.5F));
    drain();
    ASSERT_EQ(bearing_.of(RecordingBearing::PHONE).size(), 1U);
    EXPECT_FLOAT_EQ(bearing_.of(RecordingBearing::PHONE)[0], 0.5F);
    bearing_.clear();
    for (int i = 0; i < 3; ++i) heading_->onPositionChange(shown());
    drain();
    EXPECT_TRUE(bearing_.calls().empty());

    // Walking, the next shown position reports the user heading and the fused heading (the same
    // without a route).
    heading_->onIsUserMovingUpdate(false);
    heading_->onPositionChange(shown());
    drain();
    ASSERT_EQ(bearing_.of(RecordingBearing::USER).size(), 1U);
    EXPECT_NEAR(bearing_.of(RecordingBearing::USER)[0], 0.3F, 1e-5);
    ASSERT_EQ(bearing_.of(RecordingBearing::FUSED).size(), 1U);
    EXPECT_NEAR(bearing_.of(RecordingBearing::FUSED)[0], 0.3F, 1e-5);
    EXPECT_TRUE(bearing_.of(RecordingBearing::PHONE).empty());
}

TEST_F(BlueDotHeadingTest, TheRouteHeadingPullsTheFusedHeadingOnlyWhenItIsLessThanSixtyDegreesAway) {
    const float route = 1.0F;
    const struct {
        const char* name;
        bool withUserHeading;
        float offsetDeg;
        float expectedOffsetDeg;
    } cases[] = {
        {"30 degrees off: the circular mean", true, 30.0F, 15.0F},
        {"30 degrees off to the left", true, -30.0F, -15.0F},
        {"70 degrees off: the user heading", true, 70.0F, 70.0F},
        {"59 degrees off: still pulled", true, 59.0F, 29.5F},
        {"no user heading: the route heading", false, 0.0F, 0.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bearing_.clear();
        makeHeading(c.withUserHeading ? managerWithUserHeading(route + c.offsetDeg * kDegree) : nullptr);
        heading_->onIsUserMovingUpdate(false);
        heading_->onRouteHeadingStatusChanged(std::make_shared<RouteHeadingStatus>(route, true));
        drain();
        const std::vector<float> fused = bearing_.of(RecordingBearing::FUSED);
        ASSERT_EQ(fused.size(), 1U);
        EXPECT_NEAR(AngleCalc::angleDiffSigned(route, fused[0]), c.expectedOffsetDeg * kDegree, 1e-4);
        ASSERT_TRUE(heading_->getUserHeading_Routing().has_value());
        EXPECT_FLOAT_EQ(*heading_->getUserHeading_Routing(), route);
        heading_.reset();
    }
}

TEST_F(BlueDotHeadingTest, WhileStationaryThePhoneHeadingIsTheBaseThatTheRoutePulls) {
    makeHeading(managerWithUserHeading(2.5F));
    heading_->onHeadingEstimate(estimate(1.0F + 30.0F * kDegree));
    heading_->onRouteHeadingStatusChanged(std::make_shared<RouteHeadingStatus>(1.0F, true));
    drain();
    ASSERT_EQ(bearing_.of(RecordingBearing::FUSED).size(), 1U);
    EXPECT_NEAR(bearing_.of(RecordingBearing::FUSED)[0], 1.0F + 15.0F * kDegree, 1e-4);

    // A null status (routing stopped) ends the pull; a status out of routing mode gives no route heading.
    bearing_.clear();
    heading_->onRouteHeadingStatusChanged(nullptr);
    drain();
    ASSERT_EQ(bearing_.of(RecordingBearing::FUSED).size(), 1U);
    EXPECT_NEAR(bearing_.of(RecordingBearing::FUSED)[0], 1.0F + 30.0F * kDegree, 1e-4);
    heading_->onRouteHeadingStatusChanged(std::make_shared<RouteHeadingStatus>(1.0F, false));
    drain();
    EXPECT_FALSE(heading_->getUserHeading_Routing().has_value());
}

TEST_F(BlueDotHeadingTest, AHeadingIsReSentOnlyAfterItMovedByMoreThanOneDegree) {
    makeHeading();
    const float base = 0.8F;
    const struct {
        float offsetDeg;
        bool sent;
    } steps[] = {{0.0F, true}, {0.5F, false}, {-0.9F, false}, {1.5F, true}, {2.0F, false}, {-0.1F, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.offsetDeg);
        bearing_.clear();
        // A cleared average holds only the new estimate, so the average is that estimate.
        heading_->reset();
        heading_->onHeadingEstimate(estimate(base + step.offsetDeg * kDegree));
        drain();
        EXPECT_EQ(bearing_.of(RecordingBearing::PHONE).size(), step.sent ? 1U : 0U);
    }
    // The heading update follows the same rule: the average has not moved since it was last sent.
    bearing_.clear();
    heading_->onRouteHeadingStatusChanged(nullptr);
    drain();
    EXPECT_TRUE(bearing_.of(RecordingBearing::PHONE).empty());
}

TEST_F(BlueDotHeadingTest, TheAccuracyIsSentWhenItsConfidenceChanges) {
    makeHeading();
    const struct {
        float std;
        std::vector<float> sent;
    } steps[] = {
        {kStdNone, {}}, {kStdMedium, {2.0F}}, {kStdMedium, {}}, {kStdHigh, {3.0F}}, {kStdNone, {0.0F}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.std);
        bearing_.clear();
        heading_->onHeadingEstimate(estimate(0.1F, step.std));
        drain();
        EXPECT_EQ(bearing_.of(RecordingBearing::ACCURACY), step.sent);
    }
}

TEST_F(BlueDotHeadingTest, OnlyFinitePhoneHeadingEstimatesCount) {
    makeHeading();
    heading_->onHeadingEstimate(estimate(0.4F, kStdMedium, PHONE_HEADING_CORRECTED));
    heading_->onHeadingEstimate(estimate(std::numeric_limits<float>::quiet_NaN(), kStdMedium));
    heading_->onHeadingEstimate(estimate(std::numeric_limits<float>::infinity(), kStdMedium));
    heading_->onHeadingEstimate(nullptr);
    heading_->onRouteHeadingStatusChanged(nullptr);
    drain();
    EXPECT_TRUE(bearing_.calls().empty());

    // A route heading that is not a number is no heading: nothing reaches the host as NaN.
    heading_->onIsUserMovingUpdate(false);
    heading_->onRouteHeadingStatusChanged(
        std::make_shared<RouteHeadingStatus>(std::numeric_limits<float>::quiet_NaN(), true));
    drain();
    for (const auto& call : bearing_.calls()) EXPECT_TRUE(std::isfinite(call.value));
    EXPECT_TRUE(bearing_.of(RecordingBearing::FUSED).empty());

    // The average was left untouched: the next estimate is the average.
    heading_->onHeadingEstimate(estimate(0.7F));
    drain();
    ASSERT_EQ(bearing_.of(RecordingBearing::PHONE).size(), 1U);
    EXPECT_FLOAT_EQ(bearing_.of(RecordingBearing::PHONE)[0], 0.7F);
}

// Phone-heading estimates at 100 Hz of a walk that turns slowly, with the attitude filter's jitter:
// the host hears the phone heading at the rate the averaged heading moves by a degree, not at 100 Hz.
// Each callback needs the average to have moved by more than 1 degree since the last one, so over a
// steady turn of r degrees per second the rate is at most r per second, plus what the jitter left in
// the average of 10 adds.
TEST_F(BlueDotHeadingTest, HeadingEstimatesAtTheDeadReckoningRateReachTheHostAtTheRateTheHeadingTurns) {
    const struct {
        const char* name;
        float turnDegPerSec;
        float maxCallbacksPerSec;
    } walks[] = {
        {"straight", 0.0F, 2.0F},
        {"turning 5 degrees a second", 5.0F, 7.0F},
        {"turning 15 degrees a second", 15.0F, 17.0F},
    };
    constexpr int kRateHz = 100;
    constexpr int kSeconds = 60;
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.name);
        makeHeading();
        std::mt19937 random(19);
        std::normal_distribution<float> jitter(0.0F, 1.0F * kDegree);
        for (int i = 0; i < kRateHz * kSeconds; ++i) {
            const float t = static_cast<float>(i) / kRateHz;
            heading_->onHeadingEstimate(
                estimate(0.2F + walk.turnDegPerSec * kDegree * t + jitter(random), kStdHigh));
        }
        drain();
        const auto phone = bearing_.of(RecordingBearing::PHONE);
        const float perSecond = static_cast<float>(phone.size()) / kSeconds;
        std::printf("phone-heading callbacks, %s: %zu in %d s of 100 Hz estimates (%.2f per second)\n",
                    walk.name, phone.size(), kSeconds, static_cast<double>(perSecond));
        EXPECT_LE(perSecond, walk.maxCallbacksPerSec);
        // The host still follows the turn: the last heading sent is within a degree of the average.
        ASSERT_FALSE(phone.empty());
        EXPECT_LT(
            AngleCalc::angleDiff(phone.back(), 0.2F + walk.turnDegPerSec * kDegree * (kSeconds - 0.05F)),
            2.0F * kDegree);
        heading_.reset();
        bearing_.clear();
    }
}

}  // namespace
}  // namespace VelnoraCpp
