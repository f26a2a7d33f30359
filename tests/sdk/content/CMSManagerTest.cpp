/*
 * Exercises the shared CMSManager against a small property tree held in memory, through its own
 * look-ups and through the two bridges that BridgeCMSManager::install registers. The fixture
 * resets the shared manager, builds one property with two buildings and registers it, so each test
 * starts from the same content. The manager hands back the very objects the fixture holds, so a
 * test can compare pointers and can change a record after registration and expect later look-ups
 * to show it. The manager and both bridges are state shared by the whole process, which is why
 * teardown clears all three. Tests that check log lines capture stdout around the calls and must
 * end one capture before starting the next.
 */
#include "sdk/content/CMSManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/data/VLEntityZone.h"
#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/VLBridgeContent.h"
#include "sdk/content/BridgeCMSManager.h"
#include "sdk/content/ContentSearchEntities.h"
#include "sdk/content/ContentSearchEntity.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

// Property 5 with buildings 12 (entity 120, "Tower", floors 121 and 122, stores 1201 and 1202) and 13
// (entity 130, "Annex"); building 14 shares entity 120 with building 12.
constexpr int64_t kProperty = 5;

// Takes the building id first and the entity id second, the reverse of the constructor it calls,
// so swapping them compiles but breaks the look-ups. The last constructor argument is the floor
// id; a building lies on no floor and gets -1.
std::shared_ptr<CMSBuildingInfo> building(int64_t buildingId, int64_t entityId, const std::string& name) {
    auto b = std::make_shared<CMSBuildingInfo>(entityId, kProperty, buildingId, -1);
    b->setLongName(name);
    return b;
}

// Keeps pointers to the registered property, its first building and the named store. They serve as
// expected values by identity and as handles for changing content in the middle of a test.
class CMSManagerTest : public SdkSettingsFixture {
  protected:
    // The base fixture is set up first and torn down last, so the content lives entirely within
    // its settings.
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        // The shared manager outlives a single test, so content left by an earlier one would still
        // answer look-ups without this reset.
        CMSManager::resetSharedForTesting();
        property_ = std::make_shared<CMSPropertyInfo>(50, kProperty);
        property_->setLongName("Mall");
        property_->setIconImage("logo-5");
        tower_ = building(12, 120, "Tower");
        // The fields are property id, building id, floor id, long name, short name and floor
        // number.
        tower_->addFloorInfo({kProperty, 12, 121, "Ground Floor", "G", 0});
        tower_->addFloorInfo({kProperty, 12, 122, "First Floor", "1", 1});
        store_ = std::make_shared<CMSStoreInfo>(1201, kProperty, 12, 121);
        store_->setLongName("Cafe");
        tower_->addStoreInfo(store_);
        // Store 1202 has no long name; the name look-up and the search by group name both depend
        // on that.
        tower_->addStoreInfo(std::make_shared<CMSStoreInfo>(1202, kProperty, 12, 122));
        property_->addBuildingInfo(tower_);
        // The Annex has neither floors nor stores, so asking it for floor 122 or store 1201 must
        // find nothing although building 12 has both.
        property_->addBuildingInfo(building(13, 130, "Annex"));
        CMSManager::shared()->addProperty(property_);
    }
    // Installing null removes the bridges some tests install, so a later test can't reach this
    // content through them.
    void TearDown() override {
        CMSManager::resetSharedForTesting();
        VLBridgeContent::install(nullptr);
        BridgeCMSManagerSearch::install(nullptr);
        SdkSettingsFixture::TearDown();
    }

    std::shared_ptr<CMSPropertyInfo> property_;
    std::shared_ptr<CMSBuildingInfo> tower_;
    std::shared_ptr<CMSStoreInfo> store_;
};

// The entity id decides whenever it is given, and the building id counts only in its absence.
// Unknown ids give null rather than a near match.
TEST_F(CMSManagerTest, BuildingLookUpsFollowEntityIdThenBuildingId) {
    const auto manager = CMSManager::shared();
    EXPECT_EQ(manager->getPropertyInfo(kProperty), property_);
    EXPECT_EQ(manager->getPropertyInfo(6), nullptr);
    struct Case {
        const char* name;
        int64_t propertyId;
        std::optional<int64_t> buildingId, entityId;
        std::optional<int64_t> found;  // building id of the answer
    };
    // In the first row entity 120 belongs to building 12 while building id 13 is passed too, and
    // 12 is the answer. In the third row building 12 exists but entity 999 does not, and the
    // answer is null: a failed entity id does not fall back to the building id.
    const Case cases[] = {
        {"entity id wins over building id", kProperty, 13, 120, 12},
        {"building id alone", kProperty, 13, std::nullopt, 13},
        {"unknown entity id", kProperty, 12, 999, std::nullopt},
        {"neither", kProperty, std::nullopt, std::nullopt, std::nullopt},
        {"unknown property", 6, 12, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = manager->getBuildingInfo(c.propertyId, c.buildingId, c.entityId);
        // Turning the pointer into an optional id keeps a null answer from being dereferenced and
        // makes a mismatch print both ids.
        EXPECT_EQ(found ? std::optional<int64_t>(found->buildingId()) : std::nullopt, c.found);
    }
    // A second building with the same entity id: the first by building id answers.
    property_->addBuildingInfo(building(14, 120, "Tower West"));
    EXPECT_EQ(manager->getBuildingInfo(kProperty, std::nullopt, 120)->buildingId(), 12);
    // Buildings 12, 13 and 14 all count although two of them share entity 120, so the map can't be
    // keyed by entity id.
    EXPECT_EQ(manager->getBuildingInfoMap(kProperty).size(), 3U);
    EXPECT_TRUE(manager->getBuildingInfoMap(6).empty());
}

// Covers the look-ups that go below the property. The ones giving text answer an empty string when
// something is unknown, while the others give null or an empty optional.
TEST_F(CMSManagerTest, FloorsEntitiesAndNamesComeFromTheHeldContent) {
    const auto floor = CMSManager::shared()->getFloorInfo(kProperty, 12, 122);
    ASSERT_TRUE(floor.has_value());
    EXPECT_EQ(floor->shortName, "1");
    // Floor 122 exists, but in building 12. A floor is found only under its own building.
    EXPECT_FALSE(CMSManager::shared()->getFloorInfo(kProperty, 13, 122).has_value());
    EXPECT_EQ(CMSManager::getFloorName(kProperty, 12, 121), "Ground Floor");
    EXPECT_EQ(CMSManager::getFloorName(kProperty, 12, 129), "");

    EXPECT_EQ(CMSManager::getEntityForProperty(kProperty, 130)->longName(), "Annex");
    // Entity 1201 is a store. The property look-up covers the entities of buildings, so a store
    // has to be asked for through its building.
    EXPECT_EQ(CMSManager::getEntityForProperty(kProperty, 1201), nullptr);
    EXPECT_EQ(CMSManager::getEntityForBuilding(kProperty, 12, 1201), store_);
    EXPECT_EQ(CMSManager::getEntityForBuilding(kProperty, 13, 1201), nullptr);

    // The zone points at store 1201 in building 12. The calls below use the zone's entity id
    // unless a second argument replaces it.
    const auto zone = VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(kProperty, 12, 121, 1201);
    EXPECT_EQ(CMSManager::getBuildingEntityName(*zone), "Cafe");
    EXPECT_EQ(CMSManager::getBuildingEntityName(*zone, 1202), "");  // a store without a name
    // The zone's entity 1201 is a store, which the property look-up doesn't find, so the name is
    // empty; passing 120 instead finds the Tower.
    EXPECT_EQ(CMSManager::getPropertyEntityName(*zone), "");
    EXPECT_EQ(CMSManager::getPropertyEntityName(*zone, 120), "Tower");
    EXPECT_EQ(CMSManager::getPropertyImageUidInternal(kProperty), "logo-5");
    EXPECT_EQ(CMSManager::getPropertyImageUidInternal(6), "");

    // A replacing record is what later look-ups see; holders of the old one keep it.
    auto replacement = std::make_shared<CMSPropertyInfo>(50, kProperty);
    // The new record has the same property id 5, so it takes the place of the old one. Nothing is
    // merged: without buildings or an icon image of its own, the floor name and the image uid both
    // become empty.
    CMSManager::shared()->addProperty(replacement);
    EXPECT_EQ(CMSManager::shared()->getPropertyInfo(kProperty), replacement);
    EXPECT_EQ(CMSManager::getFloorName(kProperty, 12, 121), "");
    EXPECT_EQ(CMSManager::getPropertyImageUidInternal(kProperty), "");
}

// The global tree and the property trees sit in separate slots. An unset slot reads as null, and
// storing null in one empties it again.
TEST_F(CMSManagerTest, CategoryTreesAreHeldPerPropertyAndGlobally) {
    const auto manager = CMSManager::shared();
    EXPECT_EQ(manager->categoryTreeGlobal(), nullptr);
    EXPECT_EQ(manager->getPropertyCategoryTree(kProperty), nullptr);
    const auto global = std::make_shared<CMSCategoryTree>();
    const auto local = std::make_shared<CMSCategoryTree>(kProperty);
    local->setRoots({std::make_shared<CMSCategory>("food")});
    manager->setCategoryTreeGlobal(global);
    manager->setPropertyCategoryTree(kProperty, local);
    EXPECT_EQ(manager->categoryTreeGlobal(), global);
    EXPECT_EQ(manager->getPropertyCategoryTree(kProperty), local);
    EXPECT_EQ(manager->getPropertyCategoryTree(kProperty)->roots().front()->categoryUid(), "food");
    // Property 6 gets null rather than the global tree, even though a global one is set by now.
    EXPECT_EQ(manager->getPropertyCategoryTree(6), nullptr);
    manager->setPropertyCategoryTree(kProperty, nullptr);
    EXPECT_EQ(manager->getPropertyCategoryTree(kProperty), nullptr);
}

// The ids, level and name of a search entity the content manager made.
struct SearchEntityFace {
    // An id of -1 means that none is known. The data type is 1 for an entity found at property
    // level, 2 for one at building level and 0 for the general kind.
    int64_t propertyId, buildingId, floorId, entityId, mapDataType;
    // Stays absent both for a content entity without a name and for an entity that is not a
    // ContentSearchEntity at all.
    std::optional<std::string> name;
    // The defaulted comparison covers all six values, so one EXPECT_EQ checks the whole entity.
    bool operator==(const SearchEntityFace&) const = default;
};

// The entity must not be null, since its ids are read without a check. The cast only serves to
// reach the name, which the base type is not asked for.
SearchEntityFace faceOf(const std::shared_ptr<VelnoraSearchEntity>& entity) {
    const auto* content = dynamic_cast<const ContentSearchEntity*>(entity.get());
    return {entity->propertyId(), entity->buildingId(),  entity->floorId(),
            entity->entityId(),   entity->mapDataType(), content ? content->name() : std::nullopt};
}

// The search bridge must give an object even for unknown ids. Such an entity repeats the ids it
// was asked with and leaves the rest at -1, so a caller can go on without a null check.
TEST_F(CMSManagerTest, SearchEntitiesAreNeverNothingAndCarryWhatTheContentKnows) {
    // Installing the content bridge registers the search bridge as well, which is why it can be
    // fetched straight afterwards.
    BridgeCMSManager::install();
    const auto search = BridgeCMSManagerSearch::installed();
    ASSERT_NE(search, nullptr);
    struct Case {
        const char* name;
        std::shared_ptr<VelnoraSearchEntity> entity;
        SearchEntityFace face;
    };
    // All five look-ups run while this array is built, before the loop starts. Building id 13 in
    // the first row and floor id 121 in the fourth are not passed in; they come from the records.
    // An unknown store keeps the building id 13 it was asked with but has floor -1.
    const Case cases[] = {
        {"known building",
         search->getSearchEntityForProperty(kProperty, 130),
         {kProperty, 13, -1, 130, 1, "Annex"}},
        {"unknown property entity",
         search->getSearchEntityForProperty(kProperty, 7),
         {kProperty, -1, -1, 7, 1, {}}},
        {"unknown property", search->getSearchEntityForProperty(6, 130), {6, -1, -1, 130, 1, {}}},
        {"known store",
         search->getSearchEntityForBuilding(kProperty, 12, 1201),
         {kProperty, 12, 121, 1201, 2, "Cafe"}},
        {"unknown store",
         search->getSearchEntityForBuilding(kProperty, 13, 1201),
         {kProperty, 13, -1, 1201, 2, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.entity, nullptr);
        EXPECT_EQ(faceOf(c.entity), c.face);
        // A copy keeps the level and the four ids, and nothing else.
        SearchEntityFace copied = c.face;
        // The expected name is dropped because the copy carries none, even where the original is
        // called Annex or Cafe.
        copied.name.reset();
        EXPECT_EQ(faceOf(c.entity->copy()), copied);
    }
    // Data type 0 is the exception to the copy rule: floor 121 survives, while the copy's
    // property, building and entity ids read -1.
    EXPECT_EQ(ContentSearchEntity(0, {kProperty, 12, 121, 1201}).copy()->floorId(), 121);
    EXPECT_EQ(faceOf(ContentSearchEntity(0, {kProperty, 12, 121, 1201}).copy()),
              (SearchEntityFace{-1, -1, 121, -1, 0, {}}));

    // The bridge returns a general list type, so the cast is needed to reach the entities inside.
    const auto propertyList = std::dynamic_pointer_cast<ContentPropertySearchEntities>(
        search->getPropertySearchEntities(kProperty));
    ASSERT_NE(propertyList, nullptr);
    // A list for a whole property belongs to no single building and says so with -1.
    EXPECT_EQ(propertyList->getBuildingId(), -1);
    ASSERT_EQ(propertyList->searchEntities().size(), 2U);
    // The entities follow the building ids, so index 1 is building 13 and the Tower comes before
    // it.
    EXPECT_EQ(faceOf(propertyList->searchEntities()[1]),
              (SearchEntityFace{kProperty, 13, -1, 130, 1, "Annex"}));
    const auto buildingList = search->getBuildingSearchEntities(kProperty, 12);
    EXPECT_EQ(buildingList->getBuildingId(), 12);
    EXPECT_EQ(std::dynamic_pointer_cast<ContentBuildingSearchEntities>(buildingList)->searchEntities().size(),
              2U);
    // An unknown property gives an empty list object that still reports the property id it was
    // asked for.
    const auto empty = search->getBuildingSearchEntities(6, 12);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getPropertyId(), 6);
    EXPECT_TRUE(std::dynamic_pointer_cast<ContentBuildingSearchEntities>(empty)->searchEntities().empty());
}

// Each of these calls must print the pending line and give an empty answer, so a caller gets a
// usable value and the log shows why it is empty.
TEST_F(CMSManagerTest, EntriesNotYetAvailableSayTheyArePendingAndAnswerEmpty) {
    BridgeCMSManager::install();
    const auto content = VLBridgeContent::installed();
    ASSERT_NE(content, nullptr);
    struct Case {
        const char* name;
        // The call is stored rather than its result, because it has to run while stdout is being
        // captured.
        std::function<std::string()> call;
    };
    const Case cases[] = {
        {"website", [&] { return content->getPropertyWebsite(kProperty); }},
        {"phone", [&] { return content->getPropertyPhoneNumber(kProperty); }},
        {"category uid", [&] { return content->getBuildingEntityCategoryUid(12, 1201); }},
        {"category name", [&] { return content->getBuildingEntityCategoryName(12, 1201); }},
        {"full address", [] { return CMSManager::getPropertyFullAddress(kProperty); }},
        {"layer style",
         [&] {
             // Called for its log line alone. The empty string returned next only fits the call
             // into the shared signature and check.
             content->getLayerStyle();
             return std::string();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(c.call(), "");
        // Reading the output also ends the capture. Googletest allows one stdout capture at a
        // time, so this has to happen before the next round.
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("|⛏|: Still pending implementation ["), std::string::npos) << out;
    }
}

// A known property answers with its own value, even an empty one. The default or an empty result
// is for properties without a record.
TEST_F(CMSManagerTest, PropertyLookUpsGiveTheRecordsValuesOrTheirDefaults) {
    property_->setShortName("M");
    property_->setImageBaseUrl("https://img/");
    property_->setCoverImages({"c1", "c2"});
    EXPECT_EQ(CMSManager::getPropertyLongName(kProperty, "Fallback"), "Mall");
    // Property 6 has no record, so the caller's default comes back.
    EXPECT_EQ(CMSManager::getPropertyLongName(6, "Fallback"), "Fallback");
    property_->setLongName("");
    // An empty name is the record's answer, not the caller's default.
    EXPECT_EQ(CMSManager::getPropertyLongName(kProperty, "Fallback"), "");
    EXPECT_EQ(CMSManager::getPropertyShortName(kProperty), "M");
    EXPECT_EQ(CMSManager::getPropertyShortName(6), "");
    EXPECT_EQ(CMSManager::getPropertyImageBaseUrl(kProperty), "https://img/");
    EXPECT_EQ(CMSManager::getPropertyImageBaseUrl(6), "");
    EXPECT_EQ(CMSManager::getPropertyCoverImages(kProperty), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_TRUE(CMSManager::getPropertyCoverImages(6).empty());

    const auto manager = CMSManager::shared();
    EXPECT_TRUE(manager->getHoursForProperty(kProperty).empty());
    auto period = std::make_shared<VLDailyBusinessHour>();
    property_->setDailyHours(CMSEntityInfo::Periods{period});
    // Compares shared pointers, so the manager must hand out the same period object that was set.
    EXPECT_EQ(manager->getHoursForProperty(kProperty), CMSEntityInfo::Periods{period});
    EXPECT_TRUE(manager->getHoursForProperty(6).empty());

    EXPECT_EQ(manager->getEntityIdByBuildingId(kProperty, 13), 130);
    // Absent rather than -1, for an unknown building as well as for an unknown property.
    EXPECT_EQ(manager->getEntityIdByBuildingId(kProperty, 99), std::nullopt);
    EXPECT_EQ(manager->getEntityIdByBuildingId(6, 13), std::nullopt);
    EXPECT_EQ(CMSManager::getFloorNameShort(kProperty, 12, 122), "1");
    EXPECT_EQ(CMSManager::getFloorNameShort(kProperty, 12, 129), "");
    // The zone mixes building 12 with entity 130, which belongs to building 13. Both zone look-ups
    // below answer 13, so the entity id wins here too.
    const auto zone = VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(kProperty, 12, 121, 130);
    EXPECT_EQ(manager->getBuildingInfo(*zone)->buildingId(), 13);
    EXPECT_EQ(CMSManager::getEntityForProperty(*zone)->buildingId(), 13);
    EXPECT_EQ(CMSManager::getEntityForProperty(*zone, 120)->buildingId(), 12);
    // Building 999 does not exist, yet entity 130 is found: the entity id alone decides the name.
    EXPECT_EQ(CMSManager::getPropertyEntityName(kProperty, 999, 130), "Annex");
    EXPECT_EQ(CMSManager::getBuildingEntityName(kProperty, 12, 1201), "Cafe");
    // The entity comes from the argument and the building from the zone, so store 1201 is looked
    // up in building 12.
    EXPECT_EQ(CMSManager::getEntityForBuilding(*zone, 1201), store_);

    // A known and an unknown property both get the one shared categories object.
    EXPECT_EQ(CMSManager::getCategories(kProperty), CMSCategories::shared());
    EXPECT_EQ(CMSManager::getCategories(6), CMSCategories::shared());
    const auto tree = std::make_shared<CMSCategoryTree>(kProperty);
    manager->setPropertyCategoryTree(kProperty, tree);
    EXPECT_EQ(CMSManager::getCategoryTree(kProperty), tree);
    // Setting the tree of one property leaves the global slot empty.
    EXPECT_EQ(CMSManager::getCategoryTreeGlobal(), nullptr);
}

// Adding a list of categories replaces what was there, while adding a single one touches only its
// own uid. Stores behave differently: an empty list of them removes nothing.
TEST_F(CMSManagerTest, CategoriesAndIconsAreReplacedWholeOrOneByOne) {
    const auto manager = CMSManager::shared();
    // Both records have the uid "c" and differ in name only, so the pointer comparisons below show
    // which one was kept.
    const auto first = std::make_shared<CMSCategory>("c", "First");
    const auto second = std::make_shared<CMSCategory>("c", "Second");
    ::testing::internal::CaptureStdout();
    // Three records go in with the uids c, d and c, so two remain. The log line still says 3,
    // because it counts what was passed.
    manager->addPropertyCategories(kProperty, {first, std::make_shared<CMSCategory>("d"), second});
    // Property 6 has no record, so the call stores nothing and prints no line.
    manager->addPropertyCategories(6, {first});
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Property Categories: Adding 3 categories for 5"), std::string::npos) << out;
    EXPECT_EQ(out.find("categories for 6"), std::string::npos) << out;
    auto categories = manager->getCategoriesForProperty(kProperty);
    ASSERT_EQ(categories.size(), 2U);
    EXPECT_EQ(categories.at("c"), second);  // the later of one uid stays

    // Only the entry for "c" changes back to the first record; "d" stays, and the size remains 2.
    manager->addPropertyCategory(kProperty, first);
    EXPECT_EQ(manager->getCategoriesForProperty(kProperty).at("c"), first);
    EXPECT_EQ(manager->getCategoriesForProperty(kProperty).size(), 2U);
    ::testing::internal::CaptureStdout();
    // An empty list still replaces the old one, which makes it the way to clear a property's
    // categories. It is logged with a count of 0.
    manager->addPropertyCategories(kProperty, {});
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Property Categories: Adding 0 categories for 5"), std::string::npos) << out;
    EXPECT_TRUE(manager->getCategoriesForProperty(kProperty).empty());
    EXPECT_TRUE(manager->getCategoriesForProperty(6).empty());

    const auto toilet = std::make_shared<CMSDefaultIconStyle>("toilet", "https://i/");
    const auto again = std::make_shared<CMSDefaultIconStyle>("toilet", "https://j/");
    ::testing::internal::CaptureStdout();
    // The same rule holds for icons: two styles for "toilet" are logged as 2, and the later one is
    // kept.
    manager->addDefaultPropertyMapIcons(kProperty, {toilet, again});
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Property Default Icons: Adding 2 default icons for 5"), std::string::npos) << out;
    const auto icons = manager->getDefaultStyleIconsForProperty(kProperty);
    ASSERT_EQ(icons.size(), 1U);
    EXPECT_EQ(icons.at("toilet"), again);
    EXPECT_TRUE(manager->getDefaultStyleIconsForProperty(6).empty());

    // A tree set for a property without a record is still kept.
    const auto tree = std::make_shared<CMSCategoryTree>(6);
    manager->setPropertyCategoryTree(6, tree);
    EXPECT_EQ(manager->getPropertyCategoryTree(6), tree);
    // Building 99 is unknown, so its store goes nowhere. The empty list on the next line leaves
    // the Tower's stores 1201 and 1202 in place.
    manager->addStores(kProperty, 99, {std::make_shared<CMSStoreInfo>(1, kProperty, 99, -1)});
    manager->addStores(kProperty, 12, {});
    EXPECT_EQ(tower_->entityMap().size(), 2U);
}

// A group is the set of entities whose long name equals the given text, including its case.
// Without a match the answer is one shared empty entity, which callers can recognise by comparing
// pointers.
TEST_F(CMSManagerTest, GroupSearchEntitiesMatchLongNamesExactlyOrAreTheSharedEmptyOne) {
    tower_->setIconImage("tower.png");
    tower_->setImageBaseUrl("https://img/");
    // A second building with the same long name turns "Tower" into a group of two.
    property_->addBuildingInfo(building(14, 140, "Tower"));
    store_->setIconImage("cafe.png");
    store_->setImageBaseUrl("https://img/");
    const auto empty = CMSManager::velnoraSearchEntity();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->mapDataType(), 0);
    // "tower" differs from the long name only in case, and an empty group must not match things
    // that have no name.
    for (const std::string group : {"tower", "Nowhere", ""}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(CMSManager::getSearchEntityForProperty(kProperty, group), empty);
    }
    EXPECT_EQ(CMSManager::getSearchEntityForProperty(6, std::string("Tower")), empty);
    EXPECT_EQ(CMSManager::getSearchEntity(kProperty, 1), empty);
    // The case counts for stores as well: "cafe" doesn't find "Cafe".
    EXPECT_EQ(CMSManager::getSearchEntityForBuilding(kProperty, 12, std::string("cafe")), empty);
    EXPECT_EQ(CMSManager::getSearchEntityForBuilding(kProperty, 99, std::string("Cafe")), empty);

    const auto towers = std::dynamic_pointer_cast<ContentSearchEntity>(
        CMSManager::getSearchEntityForProperty(kProperty, std::string("Tower")));
    ASSERT_NE(towers, nullptr);
    EXPECT_EQ(towers->mapDataType(), 1);
    EXPECT_EQ(towers->propertyId(), kProperty);
    EXPECT_EQ(towers->name(), "Tower");
    // The group text serves both as the name and as the group id.
    EXPECT_EQ(towers->entityGroupId(), "Tower");
    ASSERT_EQ(towers->entities().size(), 2U);
    EXPECT_EQ(towers->entities().front(), tower_);
    EXPECT_EQ(towers->logoImageUid(), "https://img/tower.png");

    const auto cafes = std::dynamic_pointer_cast<ContentSearchEntity>(
        CMSManager::getSearchEntityForBuilding(kProperty, 12, std::string("Cafe")));
    ASSERT_NE(cafes, nullptr);
    EXPECT_EQ(cafes->mapDataType(), 2);
    EXPECT_EQ(cafes->buildingId(), 12);
    // Store 1202 lies in the same building but has no long name, so it stays out of the group.
    EXPECT_EQ(cafes->entities(), (std::vector<std::shared_ptr<CMSEntityInfo>>{store_}));
    EXPECT_EQ(cafes->logoImageUid(), "https://img/cafe.png");

    const auto one = std::dynamic_pointer_cast<ContentSearchEntity>(
        CMSManager::getSearchEntityForBuildingInternal(kProperty, 12, 1201));
    EXPECT_EQ(one->logoImageUid(), "https://img/cafe.png");
    // Entity 77 does not exist. The answer is still a content entity, with name and logo absent
    // rather than empty.
    const auto none = std::dynamic_pointer_cast<ContentSearchEntity>(
        CMSManager::getSearchEntityForBuildingInternal(kProperty, 12, 77));
    EXPECT_EQ(none->name(), std::nullopt);
    EXPECT_TRUE(none->entities().empty());
    EXPECT_EQ(none->logoImageUid(), std::nullopt);
}

// Each placeholder must return its stand-alone value and print the pending line exactly once, so
// one placeholder must not reach its value through another.
TEST_F(CMSManagerTest, EveryPlaceholderSaysItIsPendingAndGivesItsFixedValue) {
    struct Case {
        const char* name;
        // The result types differ, so each case compares its own value and reports only whether it
        // matched.
        std::function<bool()> givesFixedValue;
    };
    // Texts and lists are empty, ids and the status are -1, and measures are 0. The category tree
    // and the hours are objects rather than null.
    const Case cases[] = {
        {"polygon name", [] { return CMSManager::getPolygonName().empty(); }},
        {"floor delta", [] { return CMSManager::getBuildingFloorDeltaZ(12) == 0.0f; }},
        {"min z", [] { return CMSManager::getBuildingMinZ(12) == 0.0f; }},
        {"status", [] { return static_cast<int32_t>(CMSManager::getBuildingCurrentStatus(12)) == -1; }},
        {"category tree", [] { return CMSManager::getCategoryTree() != nullptr; }},
        {"children", [] { return CMSManager::getChildrenGuids().empty(); }},
        {"ordered children", [] { return CMSManager::getOrderedChildrenGuids().empty(); }},
        {"street", [] { return CMSManager::getPropertyStreetAddress(kProperty).empty(); }},
        {"postal", [] { return CMSManager::getPropertyPostalCode(kProperty).empty(); }},
        {"hours", [] { return CMSManager::getPropertyHours(kProperty) != nullptr; }},
        {"city id", [] { return CMSManager::getPropertyCityId(kProperty) == -1; }},
        {"county id", [] { return CMSManager::getPropertyCountyId(kProperty) == -1; }},
        {"province id", [] { return CMSManager::getPropertyStateProvinceId(kProperty) == -1; }},
        {"country", [] { return CMSManager::getPropertyCountryLongName(kProperty).empty(); }},
        {"category name", [] { return CMSManager::getCategoryName().empty(); }},
        {"route estimate",
         [] {
             // There is no value to compare, so this case returns true and only its log line is
             // tested.
             CMSManager::getRouteDistanceTimeEstimate();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(c.givesFixedValue());
        const std::string out = ::testing::internal::GetCapturedStdout();
        const auto first = out.find("Still pending implementation");
        EXPECT_NE(first, std::string::npos) << out;
        // Searching from one past the first hit finds a second line if there is one. Without a
        // first hit, npos plus one wraps to 0 and this check passes, leaving the check above to
        // report the failure.
        EXPECT_EQ(out.find("Still pending implementation", first + 1), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace Velnora
