/*
 * Checks how Explore turns targets, given as ids, into cards grouped under a store name. The
 * fixture sets up the same two buildings twice, in the map data and in the content held by
 * CMSManager, and the store names come from the content. Targets go through combineExplores, which
 * yields a map from name to a list of cards; getGroupExplores does the grouping for cards that
 * exist already. The managers and settings are shared objects, so they are reset around each test.
 */
#include "sdk/search/Explore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/support/BridgeCMSManagerSearch.h"
#include "sdk/content/BridgeCMSManager.h"
#include "sdk/content/CMSManager.h"
#include "sdk/content/ContentSearchEntity.h"
#include "sdk/utility/VLSettingUtils.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/RecordingBridgeServices.h"
#include "tests/support/VenueBuilder.h"

namespace Velnora {
namespace {

using namespace VelnoraCpp::TestSupport;

constexpr int kProperty = 5;

// Property 5 with buildings 12 ("Tower") and 13 ("Annex") in the engine's memory, and content naming
// their stores: 1201 "Cafe", 1202 "Shoes" and 1203 (unnamed) in 12, 1301 "Cafe" in 13.
class ExploreTest : public MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        VLSettingUtils::resetSharedForTesting();
        VLSettingUtils::setWtfAbort(true);  // an error line of the SDK's logger would end the test
        VenueBuilder venue{kProperty};
        venue.boundary(rect(-100.0, -100.0, 400.0, 200.0));
        venue.building(12)
            .name("Tower")
            .outline(rect(0.0, 0.0, 100.0, 60.0))
            .floor(1)
            .pathway(rect(0.0, 0.0, 100.0, 60.0), {{5.0, 50.0}, {95.0, 50.0}});
        venue.building(13)
            .name("Annex")
            .outline(rect(200.0, 0.0, 100.0, 60.0))
            .floor(1)
            .pathway(rect(200.0, 0.0, 100.0, 60.0), {{205.0, 50.0}, {295.0, 50.0}});
        // A failed ASSERT_NE leaves SetUp at once, and GoogleTest then skips the test body, so no
        // test runs against a half-built venue.
        ASSERT_NE(installVenueBuilding(venue, 12), nullptr);
        ASSERT_NE(installVenueBuilding(venue, 13), nullptr);

        CMSManager::resetSharedForTesting();
        BridgeCMSManager::install();
        auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
        const struct {
            int64_t entityId, buildingId;
            const char* name;
        } buildings[] = {{120, 12, "Tower"}, {130, 13, "Annex"}};
        for (const auto& b : buildings) {
            auto building = std::make_shared<CMSBuildingInfo>(b.entityId, kProperty, b.buildingId, -1);
            building->setLongName(b.name);
            property->addBuildingInfo(building);
        }
        const struct {
            int64_t id, buildingId, floorId;
            const char* name;
        } stores[] = {
            {1201, 12, 121, "Cafe"}, {1202, 12, 121, "Shoes"}, {1203, 12, 121, ""}, {1301, 13, 131, "Cafe"}};
        for (const auto& s : stores) {
            auto store = std::make_shared<CMSStoreInfo>(s.id, kProperty, s.buildingId, s.floorId);
            store->setLongName(s.name);
            // The building is looked up in the property and used directly, so the loop that adds
            // the buildings has to run first.
            property->getBuildingInfo(s.buildingId)->addStoreInfo(store);
        }
        CMSManager::shared()->addProperty(property);
    }
    void TearDown() override {
        BridgeCMSManagerSearch::install(nullptr);
        CMSManager::resetSharedForTesting();
        VLSettingUtils::resetSharedForTesting();
        MapDataFixture::TearDown();
    }

    static HomeEntity target(int64_t buildingId, int64_t floorId, int64_t entityId) {
        return {std::nullopt, kProperty, buildingId, floorId, entityId};
    }
    // Keeps the order of the group, so comparisons with the result check order as well as
    // membership.
    static std::vector<int64_t> memberIds(const Explore& card) {
        std::vector<int64_t> ids;
        for (const auto& member : card.searchEntityGroup()->entities())
            ids.push_back(member->searchEntityId());
        return ids;
    }

    ScopedBridgeServices services_;
};

TEST_F(ExploreTest, ANameInTwoBuildingsGivesACombiningCardThenOnePerBuilding) {
    // Five targets give two names. 1201 and 1301 share "Cafe" across buildings 12 and 13, and 1203
    // has an empty name. The last target repeats 1202 without a property, and "Shoes" still ends
    // with one card.
    const auto explores = Explore::combineExplores({target(12, 121, 1201), target(13, 131, 1301),
                                                    target(12, 121, 1203), target(12, 121, 1202),
                                                    HomeEntity{"no property", std::nullopt, 12, 121, 1202}});
    ASSERT_EQ(explores.size(), 2u);  // the unnamed store gives no card
    const auto& cafes = explores.at("Cafe");
    ASSERT_EQ(cafes.size(), 3u);
    EXPECT_TRUE(cafes[0]->isGrouping());
    EXPECT_EQ(cafes[0]->searchEntityGroup()->groupName(), "Cafe");
    EXPECT_EQ(cafes[0]->searchEntityGroup()->buildingId(), -1);
    EXPECT_EQ(cafes[0]->searchEntityGroup()->mapDataType(), VLDataType::building);
    // Annex's store comes before Tower's although target 1201 was given first; the cards per
    // building follow the same order.
    EXPECT_EQ(memberIds(*cafes[0]), (std::vector<int64_t>{1301, 1201}));
    const struct {
        const char* name;
        int64_t buildingId;
        int64_t member;
    } perBuilding[] = {{"Annex", 13, 1301}, {"Tower", 12, 1201}};
    // cafes[0] is the combining card, so row i is compared with card i + 1. These cards carry the
    // building's name, while the map key remains the store's name.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(perBuilding[i].name);
        const Explore& card = *cafes[i + 1];
        EXPECT_FALSE(card.isGrouping());
        EXPECT_EQ(card.searchEntityGroup()->groupName(), perBuilding[i].name);
        EXPECT_EQ(card.searchEntityGroup()->buildingId(), perBuilding[i].buildingId);
        EXPECT_EQ(memberIds(card), std::vector<int64_t>{perBuilding[i].member});
    }
    const auto& shoes = explores.at("Shoes");
    // A name found in one building needs no combining card, and its single card keeps the store's
    // name rather than "Tower".
    ASSERT_EQ(shoes.size(), 1u);
    EXPECT_EQ(shoes[0]->searchEntityGroup()->groupName(), "Shoes");
    for (const auto& card : {cafes[0], cafes[1], shoes[0]}) {
        // The joined text equals "" just when all four parts are empty.
        EXPECT_EQ(card->distance() + card->estimatedTime() + card->description() + card->imageName(), "");
    }
    for (const auto& line : services_->lines()) EXPECT_LT(line.level, 3) << line.message;
}

TEST_F(ExploreTest, TargetsOfNoCachedPropertyGiveNoCards) {
    EXPECT_TRUE(Explore::combineExplores({HomeEntity{"x", std::nullopt, 12, 121, 1201}}).empty());
    // Property 6 was never added to CMSManager, so its target is dropped like the one that has no
    // property at all.
    EXPECT_TRUE(Explore::combineExplores({HomeEntity{"x", 6, 12, 121, 1201}}).empty());
    EXPECT_TRUE(Explore::combineExplores({}).empty());
    EXPECT_TRUE(Explore::getGroupExplores({}).empty());
}

TEST_F(ExploreTest, CardsWithoutBuildingNamesStayOneCard) {
    // Two groups of the same name whose members lie outside any building of the content.
    const auto member = [](int64_t id) {
        return VLSearchEntity::initWithSearchEntity(
            std::make_shared<PropertySearchEntity>(ContentSearchEntity::Ids{kProperty, -1, -1, id}));
    };
    const Explore::Explores cards = {
        std::make_shared<Explore>(std::make_shared<SearchEntity>("Fountain", VLDataType::property, kProperty,
                                                                 -1, SearchEntity::Entities{member(1)})),
        std::make_shared<Explore>(std::make_shared<SearchEntity>("Fountain", VLDataType::property, kProperty,
                                                                 -1, SearchEntity::Entities{member(2)}))};
    // Building id -1 leads to no building name, so there is nothing to split the cards by. The two
    // groups merge into one card, with members 1 and 2 in input order and no combining card in
    // front.
    const auto explores = Explore::getGroupExplores(cards);
    ASSERT_EQ(explores.at("Fountain").size(), 1u);
    const Explore& card = *explores.at("Fountain")[0];
    EXPECT_FALSE(card.isGrouping());
    EXPECT_EQ(memberIds(card), (std::vector<int64_t>{1, 2}));
}

}  // namespace
}  // namespace Velnora
