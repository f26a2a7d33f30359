#include "bridge/callback/VLVelnoraPositioning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/support/AtomicBoolean.h"
#include "bridge/support/VLPositionCopyTransform.h"
#include "engine/core/models/Position.h"
#include "tests/support/BridgeEventApiDoubles.h"
#include "tests/support/BridgeSyncApiDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::RecordingBridgeServices;
using VelnoraCpp::TestSupport::RecordingPositioningApi;
using Lines = std::vector<std::string>;

constexpr char kChange[] = "virtual void VLVelnoraPositioning::onPositionChange(std::shared_ptr<Position>)";
constexpr char kAnimation[] =
    "virtual void VLVelnoraPositioning::onPositionAnimationEvent(std::shared_ptr<Position>, bool)";

std::shared_ptr<VelnoraCpp::Position> enginePosition() {
    return std::make_shared<VelnoraCpp::Position>(12, 34, 56, 1500.25, -820.5, 7.5, 4.0F, 9.0F, -1.5F,
                                                  1715936621750.0);
}

class VLVelnoraPositioningTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VLBridgeServices::install(services_);
        BridgeVelnoraCoreSyncApiPositioning::install(api_);
    }
    void TearDown() override {
        VLBridgeServices::install(nullptr);
        BridgeVelnoraCoreSyncApiPositioning::install(nullptr);
    }

    // The lines of the SDK calls only (the recorded log lines all contain a '|').
    Lines calls() const {
        Lines out;
        for (const std::string& line : log_.lines())
            if (line.find('|') == std::string::npos) out.push_back(line);
        return out;
    }

    // Zone, z, accuracies and timestamp of `actual` are those of `engine`.
    static void expectSameButPoint(const VLPosition& actual, const VelnoraCpp::Position& engine) {
        ASSERT_NE(actual.zone(), nullptr);
        ASSERT_NE(actual.loc(), nullptr);
        EXPECT_EQ(actual.zone()->propertyId(), engine.getPropertyId());
        EXPECT_EQ(actual.zone()->buildingId(), engine.getBuildingId());
        EXPECT_EQ(actual.zone()->floorId(), engine.getFloorId());
        EXPECT_EQ(actual.loc()->z(), engine.getZ());
        EXPECT_EQ(actual.accuracy(), static_cast<double>(engine.getAccuracy()));
        EXPECT_EQ(actual.mercatorAccuracy(), static_cast<double>(engine.getMercatorAccuracy()));
        EXPECT_EQ(actual.timestamp(), engine.getTimestamp());
    }
    static void expectVariances(const VLPosition& actual, float varX, float varY, float covXY) {
        EXPECT_EQ(actual.varX(), varX);
        EXPECT_EQ(actual.varY(), varY);
        EXPECT_EQ(actual.covXY(), covXY);
    }

    CallLog log_;
    std::shared_ptr<RecordingBridgeServices> services_ = std::make_shared<RecordingBridgeServices>(log_);
    std::shared_ptr<RecordingPositioningApi> api_ = std::make_shared<RecordingPositioningApi>(log_);
    VLVelnoraPositioning adapter_;
};

TEST_F(VLVelnoraPositioningTest, VisibilityIsForwardedOncePerChangeStartingFromHidden) {
    for (const bool visible : {false, true, true, false, false, true})
        adapter_.setPositionVisibility(visible);
    EXPECT_EQ(calls(), (Lines{"setPositionVisibility(true)", "setPositionVisibility(false)",
                              "setPositionVisibility(true)"}));
    EXPECT_TRUE(adapter_.visibilityFlag()->getValue());
}

TEST_F(VLVelnoraPositioningTest, AnEmptyPositionIsLoggedAsAnErrorAndHandsNothingUp) {
    adapter_.onPositionChange(nullptr);
    adapter_.onPositionAnimationEvent(nullptr, true);
    adapter_.waitIdle();
    EXPECT_EQ(log_.lines(), (Lines{std::string("0|") + kChange + "|OnPositionChange",
                                   std::string("3|") + kChange + "|Cannot found user position.",
                                   std::string("0|") + kAnimation + "|OnPositionChange",
                                   std::string("3|") + kAnimation + "|Cannot found user position."}));
    EXPECT_EQ(adapter_.currentState()->encrypted(), nullptr);
}

TEST_F(VLVelnoraPositioningTest, PositionsAreLoggedAtVerboseLevelOnly) {
    const auto engine =
        std::make_shared<VelnoraCpp::Position>(1, 2, 3, 10.5, 20.25, 0.0, 0.5F, 0.5F, 0.0F, 1000.0);
    adapter_.onPositionChange(engine);
    adapter_.waitIdle();
    const Lines lines = log_.lines();
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[1],
              std::string("0|") + kChange +
                  "|Get User Position: propertyId = 1, buildingId = 2, floorId = 3, x = 10.500000, y = "
                  "20.250000, accuracy = " +
                  std::to_string(static_cast<double>(engine->getAccuracy())) + ", timestamp = 1000.000000");
    for (const std::string& line : lines)
        if (line.find('|') != std::string::npos) {
            EXPECT_EQ(line.rfind("0|", 0), 0U) << line;
        }
}

TEST_F(VLVelnoraPositioningTest, APositionGoesUpInPlainCoordinatesAndTheKeptCopyIsTheAffineImage) {
    const auto engine = enginePosition();
    adapter_.onPositionChange(engine);
    adapter_.waitIdle();

    ASSERT_EQ(calls(), (Lines{"onPositionChange"}));
    const auto real = api_->positions.last().value();
    expectSameButPoint(*real, *engine);
    EXPECT_EQ(real->loc()->x(), engine->getX());
    EXPECT_EQ(real->loc()->y(), engine->getY());
    expectVariances(*real, 4.0F, 9.0F, -1.5F);

    const auto kept = adapter_.currentState()->encrypted();
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept, real);
    expectSameButPoint(*kept, *engine);
    EXPECT_EQ(kept->loc()->x(),
              VLPositionCopyTransform::kScaleX * engine->getX() + VLPositionCopyTransform::kOffsetX);
    EXPECT_EQ(kept->loc()->y(),
              VLPositionCopyTransform::kScaleY * engine->getY() + VLPositionCopyTransform::kOffsetY);
    EXPECT_NE(kept->loc()->x(), engine->getX());
    EXPECT_NE(kept->loc()->y(), engine->getY());
    expectVariances(*kept, 4.0F, 9.0F, -1.5F);
}

TEST_F(VLVelnoraPositioningTest, AnAnimationFrameGoesUpWithZeroVariancesWhileTheKeptCopyHasTheEngines) {
    const auto engine = enginePosition();
    adapter_.onPositionAnimationEvent(engine, true);
    adapter_.onPositionAnimationEvent(engine, false);
    adapter_.waitIdle();

    EXPECT_EQ(calls(), (Lines{"onPositionAnimation(true)", "onPositionAnimation(false)"}));
    const auto real = api_->positions.last().value();
    expectSameButPoint(*real, *engine);
    EXPECT_EQ(real->loc()->x(), engine->getX());
    EXPECT_EQ(real->loc()->y(), engine->getY());
    expectVariances(*real, 0.0F, 0.0F, 0.0F);

    const auto kept = adapter_.currentState()->encrypted();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->loc()->x(), VLPositionCopyTransform::transformedX(engine->getX()));
    expectVariances(*kept, 4.0F, 9.0F, -1.5F);
}

TEST_F(VLVelnoraPositioningTest, LiveLocationIsPostedForPositionEventsOnlyAndOnlyWhileOn) {
    const struct {
        const char* name;
        bool liveLocationOn;
        bool animation;
        Lines expected;
    } cases[] = {
        {"position, on", true, false, {"onPositionChange", "onPostLiveLocation"}},
        {"position, off", false, false, {"onPositionChange"}},
        {"animation, on", true, true, {"onPositionAnimation(true)"}},
        {"animation, off", false, true, {"onPositionAnimation(true)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        auto services = std::make_shared<RecordingBridgeServices>(log);
        services->setPostLiveLocationEnabled(c.liveLocationOn);
        auto api = std::make_shared<RecordingPositioningApi>(log);
        VLBridgeServices::install(services);
        BridgeVelnoraCoreSyncApiPositioning::install(api);
        if (c.animation) {
            adapter_.onPositionAnimationEvent(enginePosition(), true);
        } else {
            adapter_.onPositionChange(enginePosition());
        }
        adapter_.waitIdle();
        Lines calls;
        for (const std::string& line : log.lines())
            if (line.find('|') == std::string::npos) calls.push_back(line);
        EXPECT_EQ(calls, c.expected);
        if (c.liveLocationOn && !c.animation) {
            EXPECT_EQ(api->liveLocations.last(), api->positions.last());
        }
    }
}

TEST_F(VLVelnoraPositioningTest, WithoutTheSdkEntriesThePositionIsStillKept) {
    BridgeVelnoraCoreSyncApiPositioning::install(nullptr);
    adapter_.onPositionChange(enginePosition());
    adapter_.setPositionVisibility(true);
    adapter_.waitIdle();
    EXPECT_NE(adapter_.currentState()->encrypted(), nullptr);
    EXPECT_TRUE(calls().empty());
}

TEST(VLPositionCopyTransformTest, TheOriginalIsRecoveredFromTheKeptCopy) {
    for (const double v : {0.0, -1.0, 1500.25, -820.5, 20037508.342789244, -20037508.342789244}) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(VLPositionCopyTransform::originalX(VLPositionCopyTransform::transformedX(v)), v, 1e-6);
        EXPECT_NEAR(VLPositionCopyTransform::originalY(VLPositionCopyTransform::transformedY(v)), v, 1e-6);
    }
}

TEST(AtomicBooleanTest, CompareAndSetChangesTheValueOnlyFromTheExpectedOne) {
    const struct {
        bool start;
        bool expected;
        bool value;
        bool replaced;
        bool after;
    } cases[] = {
        {false, true, true, false, false}, {true, false, false, false, true},
        {false, false, true, true, true},  {true, true, false, true, false},
        {true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << c.expected << c.value);
        const auto flag = AtomicBoolean::initWithValue(c.start);
        EXPECT_EQ(flag->compareTo_andSetValue(c.expected, c.value), c.replaced);
        EXPECT_EQ(flag->getValue(), c.after);
    }
}

TEST(AtomicBooleanTest, GetAndSetReturnsThePreviousValue) {
    const auto flag = AtomicBoolean::init();
    EXPECT_FALSE(flag->getValue());
    EXPECT_FALSE(flag->getAndSetValue(false));
    EXPECT_FALSE(flag->getValue());
    EXPECT_FALSE(flag->getAndSetValue(true));
    EXPECT_TRUE(flag->getAndSetValue(true));
    EXPECT_TRUE(flag->getValue());
    flag->setValue(false);
    EXPECT_FALSE(flag->getValue());
}

}  // namespace
}  // namespace Velnora
