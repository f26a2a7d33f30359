/*
 * Checks how one search entity, and a named group of several, answer searchable questions (names,
 * ids, keywords, categories, logos) out of the shared content manager. SetUp() fills that manager
 * with one property, one building and three stores; tests then change the store records through
 * pointers the fixture keeps, and later reads show the change. A store id becomes a
 * VLSearchEntity, which is read directly, through VLSearchEntitySearchFace, or as a member of a
 * SearchEntity. The content reader and the category tree are static hooks that single tests
 * install and TearDown() clears.
 */
#include "sdk/search/SearchEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bridge/data/VLZoneLabel.h"
#include "bridge/support/VLSearchEntityContent.h"
#include "sdk/content/CMSManager.h"
#include "sdk/content/ContentSearchEntity.h"
#include "sdk/search/BridgeSearchEntityContent.h"
#include "sdk/search/CategoryTreeSource.h"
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
    // The stores are held by `stores_` as well as by the building, so setting a field on
    // stores_[0] changes what an entity for 1201 reads.
    void SetUp() override {
        CMSManager::resetSharedForTesting();
        auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
        tower_ = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
        tower_->setLongName("Tower");
        // The three records differ in their id alone; any other difference a test sees comes from
        // fields it set itself.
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
    // Both hooks are set through static calls and would otherwise stay installed for the next test
    // in the process.
    void TearDown() override {
        VLSearchEntityContent::install(nullptr);
        CategoryTreeSource::install(nullptr);
        CMSManager::resetSharedForTesting();
    }

    // Installs a category tree for property 5 whose roots hold the given child uids.
    static void installTree(const std::vector<std::pair<std::string, std::vector<std::string>>>& roots) {
        // Each pair is a root's name, which category tags show, and the uids of the categories
        // under it. Roots keep the order given, which matters when two of them list the same uid.
        auto tree = std::make_shared<CMSCategoryTree>(kProperty);
        CMSCategoryTree::Categories categories;
        for (const auto& [name, children] : roots) {
            auto root = std::make_shared<CMSCategory>("root-" + name, name);
            root->setChildrenUids(children);
            categories.push_back(root);
        }
        tree->setRoots(categories);
        // The lambda holds the tree by shared pointer, so the tree lives on after this function
        // returns, for as long as the source does. Other property ids get null.
        CategoryTreeSource::install(
            [tree](int64_t propertyId) { return propertyId == kProperty ? tree : nullptr; });
    }

    // A store is a building-level item. Nothing here checks that the ids have content, so 9999
    // gives an entity without a record.
    static std::shared_ptr<VLSearchEntity> store(int64_t entityId, int64_t buildingId = kBuilding) {
        return VLSearchEntity::initWithSearchEntity(std::make_shared<BuildingSearchEntity>(
            ContentSearchEntity::Ids{kProperty, buildingId, 121, entityId}));
    }
    // Property-level counterpart of store(), with floor -1. A building id of -1 makes an item
    // outside any building.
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
    // The short name comes ahead of the record's own keywords.
    EXPECT_EQ(face.keywords(), (std::vector<std::string>{"Beans", "coffee", "tea"}));
    EXPECT_EQ(face.iconUrl(), "https://img.example/logo-1");
    EXPECT_EQ(face.imageIdString(), "logo-1");
    EXPECT_EQ(face.buildingName(), "Tower");
    // A single item lists itself: one element, the very pointer entity() returns, since shared
    // pointers compare by address.
    EXPECT_EQ(face.entities(), (std::vector<std::shared_ptr<VLSearchEntity>>{face.entity()}));
    ASSERT_EQ(face.entityZones().size(), 1u);
    EXPECT_EQ(face.entityZones()[0]->entityId(), 1201);
    EXPECT_EQ(face.entityZones()[0]->floorId(), 121);
    // The record found is kept in the entity's slot.
    EXPECT_EQ(face.entity()->getCMSEntity(), stores_[0]);

    // A map entity's recents go by its English name; the whole list holds the search entries too.
    CMSManager::addToRecents(*stores_[0], false, true);
    // The entry made with false is not seen by the reading for true; the second entry, made with
    // true, is found by both readings.
    EXPECT_FALSE(face.inRecents(true));
    CMSManager::addToRecents(*stores_[0], true, true);
    EXPECT_TRUE(face.inRecents(true));
    EXPECT_TRUE(face.inRecents(false));
}

TEST_F(SearchEntityTest, AnEntityWithoutContentAnswersEmpty) {
    VLSearchEntitySearchFace face(store(9999));
    EXPECT_EQ(face.displayName(), "");
    // The entity was made with id 9999, yet the face reports the id of the content record, and
    // there is none.
    EXPECT_EQ(face.entityId(), -1);
    // One empty string, not an empty list: the leading place of the short name is filled even when
    // there is no record.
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
    // The same number as before the install, but now taken from the content; the check on 9999
    // below tells the two sources apart.
    EXPECT_EQ(entity->identifier(), 1202);
    EXPECT_EQ(entity->categoryName(), "");
    // Property, building, floor and entity id, in that order.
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
    // Unlike the label, the name is read from the record at each call, so the rename shows at
    // once.
    EXPECT_EQ(entity->name(), "Renamed");

    // Without content the identifier is -1.
    EXPECT_EQ(store(9999)->identifier(), -1);
    VLSearchEntityContent::install(nullptr);
}

// Level and building id both count: property level with building 5 is a building, with 0 or -1 it
// is not, and building level with 5 is not either. Each row is checked on a group without members
// and on the face of a single entity.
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
        // The helper is chosen by level, so the entity has the same level and building id as the
        // group above.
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

    // Five pointers go in and four members stay: the null is dropped, while `twin` is kept
    // although it has the same id as `first`.
    EXPECT_EQ(group.entities().size(), 4u);
    EXPECT_EQ(group.displayName(), "Cafe");
    EXPECT_EQ(group.propertyId(), kProperty);
    EXPECT_EQ(group.buildingId(), kBuilding);
    // A group has no entity, floor or icon of its own, even when its members share a floor.
    EXPECT_EQ(group.entityId(), -1);
    EXPECT_EQ(group.floorId(), -1);
    EXPECT_EQ(group.iconUrl(), "");
    EXPECT_EQ(group.buildingName(), "Tower");
    // The members' keyword lists end to end, short name first: 1201 gives "", "a"; 1202 gives "",
    // "b"; 1203 gives ""; the twin gives "", "a" again. Repeats and empty strings stay.
    EXPECT_EQ(group.keywords(), (std::vector<std::string>{"", "a", "", "b", "", "", "a"}));
    // Of the members just 1203 has an image, so the reading passes over the two before it.
    EXPECT_EQ(group.imageBaseUrlString(), "https://img.example/");
    EXPECT_EQ(group.imageIdString(), "logo-3");
    EXPECT_EQ(group.entityZones().size(), 4u);
    // Two members have id 1201 and the first is returned; the check compares pointers, so `twin`
    // would fail it.
    EXPECT_EQ(group.getEntityWith(1201), first);
    // Index 2, not 3, because the dropped null leaves no gap.
    EXPECT_EQ(group.getEntityWith(1203), group.entities()[2]);
    EXPECT_EQ(group.getEntityWith(42), nullptr);
    EXPECT_EQ(group.categoryTags(), (std::vector<std::string>{""}));

    EXPECT_FALSE(group.isFavorite());
    CMSManager::addToFavorites(*stores_[1], true);
    // One favourite member is enough. The same group object turns from false to true, so the
    // answer is worked out at each call.
    EXPECT_TRUE(group.isFavorite());
}

TEST_F(SearchEntityTest, AGroupSummarisesItsMembersCategoriesAndLogos) {
    // Row i describes store 1201 + i. The first has sub-categories but no category, the second
    // both, the third a category and a logo.
    const struct {
        const char* category;
        const char* categoryName;
        std::vector<CMSCategoryInfo> subCategories;
        std::vector<std::string> subCategoryNames;
        const char* logoBase;
    } contents[] = {
        {"", "", {{"s1", {}}}, {"Coffee"}, ""},
        {"c2", "Drinks", {{"s1", {}}, {"s2", {}}}, {"Coffee", "Tea"}, ""},
        {"c3", "Food", {}, {}, "https://img.example/"},
    };
    for (size_t i = 0; i < stores_.size(); ++i) {
        const auto& c = contents[i];
        // For an empty string the category is left unset instead of being set with an empty uid;
        // the group reports "" for such a store.
        if (*c.category) stores_[i]->setCategory(CMSCategoryInfo(c.category, {}));
        stores_[i]->setCategoryName(c.categoryName);
        stores_[i]->setSubCategories(c.subCategories);
        stores_[i]->setSubCategoryNames(c.subCategoryNames);
        stores_[i]->setImageBaseUrl(std::string(c.logoBase));
    }
    // "Leisure" lists no member's category, while "Shopping" and "Other" both list c2, so the
    // order of the roots decides between them.
    installTree({{"Leisure", {"c9"}}, {"Shopping", {"c2", "c3"}}, {"Other", {"c2"}}});
    const SearchEntity group("Cafe", VLDataType::building, kProperty, kBuilding,
                             {store(1201), store(1202), store(1203), store(9999)});

    // Four members give three names but four uids: uids have one entry per member, including ""
    // for 1201 and 9999, whereas the names do not show "" twice.
    EXPECT_EQ(group.categoryNames(), (std::vector<std::string>{"", "Drinks", "Food"}));
    // The single-value readings pass over 1201, which has no category, and take the one of 1202.
    EXPECT_EQ(group.categoryName(), "Drinks");
    EXPECT_EQ(group.categoryUids(), (std::vector<std::optional<std::string>>{"", "c2", "c3", ""}));
    EXPECT_EQ(group.categoryUid(), "c2");
    // Sub-category uids keep repeats, s1 from 1201 and from 1202, while the names below list
    // "Coffee" once.
    EXPECT_EQ(group.subcategoryUids(), (std::vector<std::string>{"s1", "s1", "s2"}));
    const auto subCategoryNames = group.subCategoryNames();
    EXPECT_EQ(subCategoryNames.size(), 2u);
    // Compared as sets, so the order of the sub-category names is left open.
    EXPECT_EQ(std::set<std::string>(subCategoryNames.begin(), subCategoryNames.end()),
              (std::set<std::string>{"Coffee", "Tea"}));
    const auto tags = group.categoryTags();
    // Must come before the range below, as `end() - 2` needs at least two elements. The last two
    // tags are the first root listing c2, then the category name; of the two before them just the
    // number is checked.
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(tags.end() - 2, tags.end()),
              (std::vector<std::string>{"Shopping", "Drinks"}));
    // One entry per member, even for 9999 without content; the single reading below takes the
    // first that is not empty.
    EXPECT_EQ(group.logoImageBaseUrls(), (std::vector<std::string>{"", "", "https://img.example/", ""}));
    EXPECT_EQ(group.logoImageBaseUrl(), "https://img.example/");
    EXPECT_EQ(group.logoImageUID(), std::nullopt);
    EXPECT_EQ(group.zoneLabels().size(), 4u);

    // A group of no members still ends its tags with its (empty) category name, after a root listing "".
    installTree({{"Misc", {""}}});
    EXPECT_EQ(SearchEntity("", VLDataType::building, kProperty, kBuilding, {}).categoryTags(),
              (std::vector<std::string>{"Misc", ""}));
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
    // An absent value, not "", says that no member has an image.
    EXPECT_EQ(group.imageBaseUrlString(), std::nullopt);
    EXPECT_EQ(group.imageIdString(), std::nullopt);
    EXPECT_TRUE(group.logoImageBaseUrls().empty() && group.logoImageUIDs().empty() &&
                group.categoryNames().empty() && group.subCategoryNames().empty() &&
                group.zoneLabels().empty());
    EXPECT_EQ(group.categoryTags(), (std::vector<std::string>{""}));

    // A group keeps what these setters give it, unlike the face of a single entity, whose setters
    // have no effect.
    group.setMatchWord({SearchableItemType::Keywords, "latte"});
    EXPECT_EQ(group.matchWord(), (SearchMatchWord{SearchableItemType::Keywords, "latte"}));
    EXPECT_EQ(group.matchingWord(), "latte");
    group.setMapDataType(VLDataType::building);
    EXPECT_EQ(group.mapDataType(), VLDataType::building);
    group.setGroupBuildingId(std::nullopt);
    // A cleared building id reads back as -1, the number used for no building.
    EXPECT_EQ(group.buildingId(), -1);
    group.setGroupPropertyId(7);
    EXPECT_EQ(group.propertyId(), 7);
}

}  // namespace
}  // namespace Velnora
