// The location controller's nearby entities against a building loaded in the engine, with the venue
// content's stores as the building's search entities: each entry gets the search entity of its entity.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/VLBridgeContent.h"
#include "platform/DispatchQueue.h"
#include "sdk/api/controllers/BuildingController.h"
#include "sdk/api/controllers/LocationController.h"
#include "sdk/content/BridgeCMSManager.h"
#include "sdk/content/CMSManager.h"
#include "tests/bridge/data/BridgeTestVenue.h"
#include "tests/sdk/api/core/ScriptedBridge.h"
#include "tests/support/RecordingBridgeServices.h"
#include "tests/support/ThreadTestSupport.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::ScriptedBridge;
using VelnoraCpp::TestSupport::waitUntil;
using Entries = std::vector<std::shared_ptr<EntityZoneDistance>>;

// Building 12 of property 5 in the engine's memory, with the stores 1201 and 1202 as its content, and the
// orchestrator in front of a scripted bridge whose position lies in that building.
class LocationControllerNearbyEntitiesTest : public VelnoraCpp::TestSupport::BridgeTestVenue {
  protected:
    void SetUp() override {
        BridgeTestVenue::SetUp();
        CMSManager::resetSharedForTesting();
        BridgeCMSManager::install();
        install();
        auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
        auto tower = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
        tower->addStoreInfo(std::make_shared<CMSStoreInfo>(1201, kProperty, kBuilding, kFloor));
        tower->addStoreInfo(std::make_shared<CMSStoreInfo>(1202, kProperty, kBuilding, kFloor));
        property->addBuildingInfo(tower);
        CMSManager::shared()->addProperty(property);

        VelnoraCoreSyncApi::resetSharedForTesting();
        VLVelnoraLib::setSharedInstanceForTesting(bridge_);
        VelnoraCoreSyncApi::shared()->setWorkQueueForTesting(workers_);
        LocationController::resetSharedForTesting();
        BuildingController::resetSharedForTesting();
        bridge_->answerEncryptedPosition(VLPosition::initWithZone_loc(
            VLZone::initWithPropertyId_buildingId_floorId(kProperty, kBuilding, kFloor),
            VLMercator::initWithX_y_z(50, 50, 0)));
    }
    void TearDown() override {
        workers_->waitIdle();
        DispatchQueue::main().waitIdle();
        LocationController::resetSharedForTesting();
        BuildingController::resetSharedForTesting();
        VLVelnoraLib::setSharedInstanceForTesting(nullptr);
        VelnoraCoreSyncApi::resetSharedForTesting();
        VLBridgeContent::install(nullptr);
        BridgeCMSManagerSearch::install(nullptr);
        CMSManager::resetSharedForTesting();
        BridgeTestVenue::TearDown();
    }
    static std::shared_ptr<EntityZoneDistance> entry(int64_t entityId, double distance) {
        return EntityZoneDistance::initWithZone_distance(
            VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(kProperty, kBuilding, kFloor,
                                                                         entityId),
            distance);
    }

    VelnoraCpp::TestSupport::ScopedBridgeServices services_;
    const std::shared_ptr<ScriptedBridge> bridge_ = std::make_shared<ScriptedBridge>();
    const std::shared_ptr<DispatchQueue> workers_ =
        std::make_shared<DispatchQueue>("nearby-entities-test", 2);
};

TEST_F(LocationControllerNearbyEntitiesTest, EachEntryGetsItsEntitysSearchEntityInTheEnginesOrder) {
    const Entries engine = {entry(1202, 1.5), entry(999, 2.5), entry(1201, 4.0)};
    bridge_->answerNearby({}, engine);
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    Entries answer;
    LocationController::shared()->getNearbyEntities([&](Entries entries) {
        answer = std::move(entries);
        onMain = DispatchQueue::isMainThread();
        ++calls;
    });
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    DispatchQueue::main().waitIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    ASSERT_EQ(answer, engine);  // the same entries, in the engine's order, none dropped
    ASSERT_NE(answer[0]->getEntity(), nullptr);
    EXPECT_EQ(answer[0]->getEntity()->identifier(), 1202);
    EXPECT_EQ(answer[1]->getEntity(), nullptr);  // no store of entity 999
    ASSERT_NE(answer[2]->getEntity(), nullptr);
    EXPECT_EQ(answer[2]->getEntity()->identifier(), 1201);
    EXPECT_EQ(bridge_->log.lines(), (std::vector<std::string>{"nearby distances 12"}));
}

}  // namespace
}  // namespace Velnora
