#include "sdk/search/SearchEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLZoneLabel.h"
#include "bridge/support/VLSearchEntityContent.h"
#include "sdk/content/CMSManager.h"
#include "sdk/content/ContentSearchEntity.h"
#include "sdk/search/BridgeSearchEntityContent.h"
#include "sdk/search/VLSearchEntitySearchFace.h"
#include "tests/sdk/persistence/TemporaryContentStore.h"

namespace Velnora {
namespace {

constexpr int64_t kProperty = 5;
constexpr int64_t kBuilding = 12;

// Content for property 5: building 12 ("Tower", entity 120) with stores 1201 to 1203 on floor 121.
// Search entities are made straight from content search entities, without engine map data.
class SearchEntityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CMSManager::resetSharedForTesting();
        auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
        tower_ = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
        tower_->setLongName("Tower");
        for (int64_t id : {1201, 1202, 1203}) {
            auto store = std::make_shared<CMSStoreInfo>(id, kProperty, kBuilding, 121);
            store->setLongName("Cafe");
            store->setEnglishName("Cafe");
            tower_->addStoreInfo(store);
            stores_.push_back(store);
        }
        property->addBuildingInfo(tower_);
        CMSManager::shared()->addProperty(property);
    }
    void TearDown() override {
        VLSearchEntityContent::install(nullptr);
        CMSManager::resetSharedForTesting();
    }

    static std::shared_ptr<VLSearchEntity> store(int64_t entityId, int64_t buildingId = kBuilding) {
        return VLSearchEntity::initWithSearchEntity(std::make_shared<BuildingSearchEntity>(
            ContentSearchEntity::Ids{kProperty, buildingId, 121, entityId}));
    }
    static std::shared_ptr<VLSearchEntity> building(int64_t entityId, int64_t buildingId) {
        return VLSearchEntity::initWithSearchEntity(std::make_shared<PropertySearchEntity>(
            ContentSearchEntity::Ids{kProperty, buildingId, -1, entityId}));
    }

    // Recents and favourites go to a store of this test's own.
    TemporaryContentStore contentStore_;
    std::shared_ptr<CMSBuildingInfo> tower_;
    std::vector<std::shared_ptr<CMSStoreInfo>> stores_;
};

TEST_F(SearchEntityTest, AnEntitysFaceReadsItsContentRecord) {
    stores_[0]->setShortName("Beans");
    stores_[0]->setKeywords({"coffee", "tea"});
    stores_[0]->setImageBaseUrl("https://img.example/");
    stores_[0]->setIconImage("logo-1");
    const VLSearchEntitySearchFace face(store(1201));
    EXPECT_EQ(face.displayName(), "Cafe");
    EXPECT_EQ(face.entityId(), 1201);
    EXPECT_EQ(face.keywords(), (std::vector<std::string>{"Beans", "coffee", "tea"}));
    EXPECT_EQ(face.iconUrl(), "https://img.example/logo-1");
    EXPECT_EQ(face.imageIdString(), "logo-1");
    EXPECT_EQ(face.buildingName(), "Tower");
    EXPECT_EQ(face.entities(), (std::vector<std::shared_ptr<VLSearchEntity>>{face.entity()}));
    ASSERT_EQ(face.entityZones().size(), 1u);
    EXPECT_EQ(face.entityZones()[0]->entityId(), 1201);
    EXPECT_EQ(face.entityZones()[0]->floorId(), 121);
    // The record found is kept in the entity's slot.
    EXPECT_EQ(face.entity()->getCMSEntity(), stores_[0]);

    // A map entity's recents go by its English name; the whole list holds the search entries too.
    CMSManager::addToRecents(*stores_[0], false, true);
    EXPECT_FALSE(face.inRecents(true));
    CMSManager::addToRecents(*stores_[0], true, true);
    EXPECT_TRUE(face.inRecents(true));
    EXPECT_TRUE(face.inRecents(false));
}

TEST_F(SearchEntityTest, AnEntityWithoutContentAnswersEmpty) {
    VLSearchEntitySearchFace face(store(9999));
    EXPECT_EQ(face.displayName(), "");
    EXPECT_EQ(face.entityId(), -1);
    EXPECT_EQ(face.keywords(), (std::vector<std::string>{""}));
    EXPECT_EQ(face.iconUrl(), "");
    EXPECT_FALSE(face.inRecents(false));
    EXPECT_EQ(face.entity()->getCMSEntity(), nullptr);
    // Writes through the searchable interface change nothing a later read shows.
    face.setMatchWord({SearchableItemType::Keywords, "x"});
    face.setMapDataType(VLDataType::property);
    EXPECT_EQ(face.matchWord(), (SearchMatchWord{SearchableItemType::Other, ""}));
    EXPECT_EQ(face.mapDataType(), VLDataType::building);
    // A property-level entity outside any building asks the content for no building name.
    EXPECT_EQ(VLSearchEntitySearchFace(building(120, -1)).buildingName(), "");
}

TEST_F(SearchEntityTest, TheBridgeReadsAnEntitysContentOnceInstalled) {
    const auto entity = store(1202);
    EXPECT_EQ(entity->name(), "");
    EXPECT_EQ(entity->identifier(), 1202);  // the search entity's own id while nothing is installed

    BridgeSearchEntityContent::install();
    stores_[1]->setShortName("C2");
    EXPECT_EQ(entity->name(), "Cafe");
    EXPECT_EQ(entity->identifier(), 1202);
    EXPECT_EQ(entity->categoryName(), "");
    EXPECT_EQ(entity->idString(), "5:12:121:1202");
    ASSERT_EQ(entity->entityZones().size(), 1u);
    EXPECT_EQ(entity->entityZones()[0]->mapDataType(), 2);
    const auto labels = entity->zoneLabels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->longName(), "Cafe");
    EXPECT_EQ(labels[0]->shortName(), "C2");
    // The label is made once.
    stores_[1]->setLongName("Renamed");
    EXPECT_EQ(entity->zoneLabels()[0], labels[0]);
    EXPECT_EQ(entity->name(), "Renamed");

    // Without content the identifier is -1.
    EXPECT_EQ(store(9999)->identifier(), -1);
    VLSearchEntityContent::install(nullptr);
}

TEST_F(SearchEntityTest, OnlyAPropertyLevelItemInABuildingIsABuilding) {
    struct Case {
        VLDataType type;
        int64_t buildingId;
        bool isBuilding;
    };
    const Case cases[] = {{VLDataType::property, 5, true},
                          {VLDataType::property, 0, false},
                          {VLDataType::property, -1, false},
                          {VLDataType::building, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << static_cast<int>(c.type) << ", building " << c.buildingId);
        EXPECT_EQ(SearchEntity("g", c.type, kProperty, c.buildingId, {}).isBuilding(), c.isBuilding);
        const auto entity =
            c.type == VLDataType::property ? building(120, c.buildingId) : store(1201, c.buildingId);
        EXPECT_EQ(VLSearchEntitySearchFace(entity).isBuilding(), c.isBuilding);
    }
}

TEST_F(SearchEntityTest, AGroupSummarisesItsMembers) {
    stores_[0]->setKeywords({"a"});
    stores_[1]->setKeywords({"b"});
    stores_[2]->setImageBaseUrl("https://img.example/");
    stores_[2]->setIconImage("logo-3");
    const auto first = store(1201);
    const auto twin = store(1201);
    SearchEntity group("Cafe", VLDataType::building, kProperty, kBuilding,
                       {first, nullptr, store(1202), store(1203), twin});

    EXPECT_EQ(group.entities().size(), 4u);
    EXPECT_EQ(group.displayName(), "Cafe");
    EXPECT_EQ(group.propertyId(), kProperty);
    EXPECT_EQ(group.buildingId(), kBuilding);
    EXPECT_EQ(group.entityId(), -1);
    EXPECT_EQ(group.floorId(), -1);
    EXPECT_EQ(group.iconUrl(), "");
    EXPECT_EQ(group.buildingName(), "Tower");
    EXPECT_EQ(group.keywords(), (std::vector<std::string>{"", "a", "", "b", "", "", "a"}));
    EXPECT_EQ(group.imageBaseUrlString(), "https://img.example/");
    EXPECT_EQ(group.imageIdString(), "logo-3");
    EXPECT_EQ(group.entityZones().size(), 4u);
    EXPECT_EQ(group.getEntityWith(1201), first);
    EXPECT_EQ(group.getEntityWith(1203), group.entities()[2]);
    EXPECT_EQ(group.getEntityWith(42), nullptr);
    EXPECT_EQ(group.categoryTags(), (std::vector<std::string>{""}));

    EXPECT_FALSE(group.isFavorite());
    CMSManager::addToFavorites(*stores_[1], true);
    EXPECT_TRUE(group.isFavorite());
}

TEST_F(SearchEntityTest, AnEmptyGroupAndItsWritableFields) {
    SearchEntity group("", VLDataType::property, -1, -1, {});
    EXPECT_EQ(group.matchWord(), (SearchMatchWord{SearchableItemType::Name, ""}));
    EXPECT_EQ(group.categoryName(), "");
    EXPECT_EQ(group.categoryUid(), "");
    EXPECT_EQ(group.buildingName(), "");
    EXPECT_FALSE(group.isMultiBuilding());
    EXPECT_FALSE(group.isFavorite());
    EXPECT_FALSE(group.inRecents(true));
    EXPECT_TRUE(group.keywords().empty() && group.locations().empty() && group.entityZones().empty() &&
                group.subcategoryUids().empty());
    EXPECT_EQ(group.imageBaseUrlString(), std::nullopt);
    EXPECT_EQ(group.imageIdString(), std::nullopt);

    group.setMatchWord({SearchableItemType::Keywords, "latte"});
    EXPECT_EQ(group.matchWord(), (SearchMatchWord{SearchableItemType::Keywords, "latte"}));
    EXPECT_EQ(group.matchingWord(), "latte");
    group.setMapDataType(VLDataType::building);
    EXPECT_EQ(group.mapDataType(), VLDataType::building);
    group.setGroupBuildingId(std::nullopt);
    EXPECT_EQ(group.buildingId(), -1);
    group.setGroupPropertyId(7);
    EXPECT_EQ(group.propertyId(), 7);
}

}  // namespace
}  // namespace Velnora
