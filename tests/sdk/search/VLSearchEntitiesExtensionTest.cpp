#include "sdk/search/VLSearchEntitiesExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/VLBridgeContent.h"
#include "sdk/content/BridgeCMSManager.h"
#include "sdk/content/CMSManager.h"
#include "tests/bridge/data/BridgeTestVenue.h"
#include "tests/support/RecordingBridgeServices.h"

namespace Velnora {
namespace {

// The test venue in the engine's memory and the content manager as the bridge's content layer, with
// content for property 5: buildings 12 (entity 120, stores 1201 and 1202) and 13 (entity 130).
class VLSearchEntitiesExtensionTest : public VelnoraCpp::TestSupport::BridgeTestVenue {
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
        property->addBuildingInfo(std::make_shared<CMSBuildingInfo>(130, kProperty, 13, -1));
        CMSManager::shared()->addProperty(property);
    }
    void TearDown() override {
        VLBridgeContent::install(nullptr);
        BridgeCMSManagerSearch::install(nullptr);
        CMSManager::resetSharedForTesting();
        BridgeTestVenue::TearDown();
    }

    static std::vector<int64_t> idsOf(const VLSearchEntitiesExtension::SearchEntities& entities) {
        std::vector<int64_t> ids;
        for (const auto& e : entities) ids.push_back(e->searchEntityId());
        return ids;
    }

    VelnoraCpp::TestSupport::ScopedBridgeServices services_;
};

TEST_F(VLSearchEntitiesExtensionTest, APropertysListGivesItsBuildingsAsSearchEntities) {
    const auto list = VLPropertySearchEntities::initWithPropertyId(kProperty);
    ASSERT_NE(list, nullptr);
    const auto entities = VLSearchEntitiesExtension::searchEntities(*list);
    EXPECT_EQ(idsOf(entities), (std::vector<int64_t>{120, 130}));
    EXPECT_EQ(entities[0]->dataType(), 1);
    EXPECT_NE(VLSearchEntitiesExtension::searchEntities(*list)[0], entities[0]);

    const auto annex = VLSearchEntitiesExtension::searchEntityWithEntityId(*list, 130);
    ASSERT_NE(annex, nullptr);
    EXPECT_EQ(annex->searchEntityId(), 130);
    EXPECT_EQ(VLSearchEntitiesExtension::searchEntityWithEntityId(*list, 1201), nullptr);
}

TEST_F(VLSearchEntitiesExtensionTest, ABuildingsListGivesItsStores) {
    const auto list = VLBuildingSearchEntities::initWithBuildingId(kBuilding);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(idsOf(VLSearchEntitiesExtension::searchEntities(*list)), (std::vector<int64_t>{1201, 1202}));
    const auto store = VLSearchEntitiesExtension::searchEntityWithEntityId(*list, 1202);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->buildingId(), kBuilding);
    EXPECT_EQ(store->dataType(), 2);
    EXPECT_EQ(VLSearchEntitiesExtension::searchEntityWithEntityId(*list, 120), nullptr);
}

TEST_F(VLSearchEntitiesExtensionTest, ListsWithoutContentAreEmpty) {
    CMSManager::resetSharedForTesting();
    const auto property = VLPropertySearchEntities::initWithPropertyId(kProperty);
    const auto building = VLBuildingSearchEntities::initWithBuildingId(kBuilding);
    ASSERT_TRUE(property && building);
    EXPECT_TRUE(VLSearchEntitiesExtension::searchEntities(*property).empty());
    EXPECT_TRUE(VLSearchEntitiesExtension::searchEntities(*building).empty());
    EXPECT_EQ(VLSearchEntitiesExtension::searchEntityWithEntityId(*building, 1201), nullptr);
}

}  // namespace
}  // namespace Velnora
