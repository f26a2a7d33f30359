// The positioning-analytics manager and its package: registration with the bundles while collecting, the
// records, the hand-over to the host at stop and on the 120 s timer, and the package's header.
#include "engine/analytics/PosAnalyticsManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/analytics/models/PosAnalyticsContainer.h"
#include "engine/core/Current.h"
#include "engine/core/Version.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/analytics/AnalyticsTestBundles.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/MapDataFixture.h"

namespace VelnoraCpp {
namespace {

using TestSupport::BackgroundDataSources;
using TestSupport::RecordingAnalyticsCallback;
using TestSupport::StatusAndPositionListeners;

std::shared_ptr<const IPosition> positionAt(double x) {
    return std::make_shared<const Position>(1, 1, 10, x, 5.0, 0.0, 2.0F, 3.0F, 0.5F, 1.0e12);
}

class PosAnalyticsManagerTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        Current::resetForTesting();
        manager_ = std::make_unique<PosAnalyticsManager>();
        manager_->setAnalyticsCallback(&host_);
        manager_->setDataSourceListeners(&intake_);
        manager_->setDataFusionListeners(&fusion_);
    }
    void TearDown() override {
        manager_.reset();
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    AnalyticsProto::PosAnalyticsPackage onlyPackage() const {
        AnalyticsProto::PosAnalyticsPackage package;
        const auto packages = host_.packages();
        EXPECT_EQ(packages.size(), 1u);
        if (!packages.empty()) {
            EXPECT_TRUE(TestSupport::parse(packages.back(), package));
        }
        return package;
    }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    RecordingAnalyticsCallback host_;
    BackgroundDataSources intake_;
    StatusAndPositionListeners fusion_;
    std::unique_ptr<PosAnalyticsManager> manager_;
};

TEST_F(PosAnalyticsManagerTest, CollectionRecordsTheEventsAndHandsThePackageOverOnceAtStop) {
    manager_->setEnabled(true);
    manager_->setEnabled(true);
    EngineClock::waitUntilIdle();
    ASSERT_EQ(intake_.background.size(), 1u);
    ASSERT_EQ(fusion_.statuses.size(), 1u);
    ASSERT_EQ(fusion_.positions.size(), 1u);

    intake_.moveTo(false);
    fusion_.report(std::make_shared<const LocationStatus>(4, 7, INSIDE_BUILDING, 0.75F));
    fusion_.report(positionAt(12.5));
    fusion_.report(std::shared_ptr<const IPosition>());
    intake_.moveTo(true);
    Current::property_id.store(4);
    manager_->setEnabled(false);
    manager_->setEnabled(false);
    EngineClock::waitUntilIdle();

    EXPECT_EQ(intake_.background.size(), 0u);
    EXPECT_EQ(fusion_.statuses.size(), 0u);
    EXPECT_EQ(fusion_.positions.size(), 0u);
    const auto packages = host_.packages();
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0].propertyId, 4);
    EXPECT_EQ(packages[0].keys, std::vector<int32_t>{4});
    const AnalyticsProto::PosAnalyticsPackage package = onlyPackage();
    ASSERT_EQ(package.foregroundbackgroundevents_size(), 2);
    EXPECT_FALSE(package.foregroundbackgroundevents(0).isforeground());
    EXPECT_TRUE(package.foregroundbackgroundevents(1).isforeground());
    EXPECT_DOUBLE_EQ(package.foregroundbackgroundevents(0).unixtime_ms(), TestSupport::kManualStartUnix_ms);
    ASSERT_EQ(package.locationstatusevents_size(), 1);
    EXPECT_EQ(package.locationstatusevents(0).propertyid(), 4);
    EXPECT_EQ(package.locationstatusevents(0).buildingid(), 7);
    EXPECT_EQ(package.locationstatusevents(0).state(), AnalyticsProto::LOCATION_STATE_INSIDE_BUILDING);
    EXPECT_FLOAT_EQ(package.locationstatusevents(0).buildingprob(), 0.75F);
    ASSERT_EQ(package.fusedpositionevents_size(), 1);
    EXPECT_DOUBLE_EQ(package.fusedpositionevents(0).x(), 12.5);
    EXPECT_FLOAT_EQ(package.fusedpositionevents(0).vary(), 3.0F);
    EXPECT_FALSE(package.fusedpositionevents(0).has_accuracy());
    // The status record set the header's identifiers; no map data is cached, so the versions are -1.
    EXPECT_EQ(package.propertyid(), 4);
    EXPECT_EQ(package.buildingid(), 7);
    EXPECT_EQ(package.propertyversion(), -1);
    EXPECT_EQ(package.cppversion(), Version::cppVersion());
}

TEST_F(PosAnalyticsManagerTest, AnotherBundleWhileCollectingMovesTheRegistrationAndNullDetaches) {
    BackgroundDataSources otherIntake;
    manager_->setEnabled(true);
    EngineClock::waitUntilIdle();
    manager_->setDataSourceListeners(&otherIntake);
    EXPECT_EQ(intake_.background.size(), 0u);
    EXPECT_EQ(otherIntake.background.size(), 1u);
    otherIntake.moveTo(true);

    manager_->setDataSourceListeners(nullptr);
    manager_->setDataFusionListeners(nullptr);
    EXPECT_EQ(otherIntake.background.size(), 0u);
    EXPECT_EQ(fusion_.statuses.size(), 0u);
    EXPECT_EQ(fusion_.positions.size(), 0u);
    manager_->setEnabled(false);
    EngineClock::waitUntilIdle();
    EXPECT_EQ(onlyPackage().foregroundbackgroundevents_size(), 1);

    // Stopped, a new bundle is only kept.
    manager_->setDataSourceListeners(&intake_);
    EXPECT_EQ(intake_.background.size(), 0u);
}

TEST_F(PosAnalyticsManagerTest, TheTimerHandsOverOnlyAPackageOfTenThousandBytes) {
    manager_->setEnabled(true);
    EngineClock::waitUntilIdle();
    fusion_.report(positionAt(1.0));
    clock_.advance(std::chrono::seconds(120));
    EXPECT_TRUE(host_.packages().empty());

    for (int i = 0; i < 300; ++i) fusion_.report(positionAt(i));
    clock_.advance(std::chrono::milliseconds(119999));
    EXPECT_TRUE(host_.packages().empty());
    clock_.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(onlyPackage().fusedpositionevents_size(), 301);
    clock_.advance(std::chrono::minutes(10));
    EXPECT_EQ(host_.packages().size(), 1u);
}

TEST_F(PosAnalyticsManagerTest, WithoutACallbackThePackageIsDropped) {
    manager_->setAnalyticsCallback(nullptr);
    manager_->setEnabled(true);
    EngineClock::waitUntilIdle();
    fusion_.report(positionAt(1.0));
    testing::internal::CaptureStdout();
    manager_->setEnabled(false);
    EngineClock::waitUntilIdle();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("PosAnalyticsManager: package skipped due to null callback"), std::string::npos)
        << log;
    manager_->setAnalyticsCallback(&host_);
    manager_->sendPackage();
    EXPECT_EQ(onlyPackage().fusedpositionevents_size(), 0);
}

TEST(PosAnalyticsContainerTest, SerializingEmptiesThePackageAndSeedsTheNextOne) {
    Current::resetForTesting();
    Current::session_uid = "session-1";
    Current::property_id.store(3);
    Current::building_id.store(0);
    PosAnalyticsContainer container;
    container.onBackgroundEvent(5.0);
    container.onLocationStatusChange(6.0, nullptr);
    container.onPositionChange(nullptr);
    container.onLocationStatusChange(
        7.0, std::make_shared<const LocationStatus>(3, 0, static_cast<LocationState>(7)));

    const std::shared_ptr<ByteArray> bytes = container.serializeAndClear();
    AnalyticsProto::PosAnalyticsPackage package;
    ASSERT_TRUE(bytes->parseToProtobuf(package));
    EXPECT_EQ(package.sessionuid(), "session-1");
    EXPECT_EQ(package.foregroundbackgroundevents_size(), 1);
    ASSERT_EQ(package.locationstatusevents_size(), 1);
    EXPECT_EQ(package.locationstatusevents(0).state(), AnalyticsProto::LOCATION_STATE_UNDETERMINED);
    EXPECT_FALSE(package.has_propertyid());

    // The next package holds only the seeded identifiers: a property above 0 with its version, a
    // building of 0 without.
    EXPECT_EQ(container.getPropertyId(), 3);
    EXPECT_EQ(container.getBuildingId(), 0);
    const std::shared_ptr<ByteArray> next = container.serializeAndClear();
    ASSERT_TRUE(next->parseToProtobuf(package));
    EXPECT_EQ(package.propertyid(), 3);
    EXPECT_EQ(package.propertyversion(), -1);
    EXPECT_EQ(package.buildingid(), 0);
    EXPECT_FALSE(package.has_buildingversion());
    EXPECT_EQ(package.foregroundbackgroundevents_size(), 0);
    Current::resetForTesting();
}

}  // namespace
}  // namespace VelnoraCpp
