// The content records the extraction fills: a category's inherited icon, a tree's two kinds, opening
// periods turned into daily hours, and the content manager's language and tree hand-over.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/content/CMSBuildingInfo.h"
#include "sdk/content/CMSCategory.h"
#include "sdk/content/CMSCategoryTree.h"
#include "sdk/content/CMSManager.h"
#include "sdk/content/CMSStoreInfo.h"
#include "sdk/models/JsonDecoder.h"
#include "tests/sdk/content/ContentFixture.h"

namespace Velnora {
namespace {

TEST(CMSContentRecordsTest, ARootImageFillsOnlyAMissingIcon) {
    CMSCategory bare("c");
    EXPECT_EQ(bare.propertyId(), -1);
    EXPECT_EQ(bare.sortOrder(), -1);
    EXPECT_FALSE(bare.isRoot());
    // An absent root image is accepted and leaves the icon absent.
    bare.setRootImageId(std::nullopt);
    EXPECT_FALSE(bare.imageId().has_value());
    bare.setRootImageId("parent.png");
    EXPECT_EQ(bare.imageId(), "parent.png");

    // The own icon wins, yet the root image id is still recorded beside it, so the two getters can
    // differ.
    CMSCategory ownIcon("d", "D", "D", std::nullopt, "own.png");
    ownIcon.setRootImageId("parent.png");
    EXPECT_EQ(ownIcon.imageId(), "own.png");
    EXPECT_EQ(ownIcon.rootImageId(), "parent.png");
}

TEST(CMSContentRecordsTest, ACategorySearchesAsItsNameAloneAndKeepsItsFixedKindAndMatchWord) {
    CMSCategory category("c", "Cafés", "Cafes", "https://i/", "c.png");
    category.setChildrenUids({"b1", "b2"});
    category.setLogo(PlatformImage::make(1, 1, 1.0, std::vector<uint8_t>(4, 255)));
    // Reading through the base interface checks what search code sees, not the category's own
    // getters.
    const CMSSearchable& searchable = category;
    EXPECT_EQ(searchable.displayName(), "Cafés");
    EXPECT_EQ(searchable.categoryName(), category.name());
    EXPECT_EQ(searchable.categoryUid(), "c");
    // A category belongs to no single place, so the ids read -1 and the building name is empty.
    EXPECT_EQ(searchable.propertyId(), -1);
    EXPECT_EQ(searchable.buildingId(), -1);
    EXPECT_EQ(searchable.entityId(), -1);
    EXPECT_EQ(searchable.floorId(), -1);
    EXPECT_EQ(searchable.buildingName(), "");
    EXPECT_EQ(searchable.iconUrl(), "");
    EXPECT_TRUE(searchable.subcategoryUids().empty());  // its children are not reported here
    EXPECT_TRUE(searchable.locations().empty());
    EXPECT_TRUE(searchable.entities().empty());
    EXPECT_EQ(searchable.image(), nullptr);  // nor is its logo
    EXPECT_EQ(searchable.imageBaseUrlString(), "https://i/");
    EXPECT_EQ(searchable.imageIdString(), "c.png");
    EXPECT_FALSE(searchable.inRecents(true));
    EXPECT_FALSE(searchable.isBuilding());

    // Both setters are accepted without effect: the match word stays Other with empty text, and
    // the type stays category.
    category.setMatchWord({SearchableItemType::Category, "caf"});
    category.setMapDataType(VLDataType::building);
    EXPECT_EQ(category.matchWord(), (SearchMatchWord{SearchableItemType::Other, ""}));
    EXPECT_EQ(category.mapDataType(), VLDataType::category);
    // Pins the enumerator's number, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int64_t>(category.mapDataType()), 4);
}

TEST(CMSContentRecordsTest, GlobalAndPropertyTrees) {
    // Built without a property id, the tree is global and reports -1; giving an id makes it a
    // property tree.
    const CMSCategoryTree global;
    EXPECT_TRUE(global.global());
    EXPECT_EQ(global.propertyId(), -1);
    EXPECT_EQ(global.syncId(), "");
    EXPECT_FALSE(global.imageBaseUrl().has_value());
    const CMSCategoryTree property(9);
    EXPECT_FALSE(property.global());
    EXPECT_EQ(property.propertyId(), 9);
    EXPECT_TRUE(property.roots().empty());
}

TEST(CMSContentRecordsTest, EachServerPeriodGivesOneDailyPeriod) {
    struct Case {
        const char* period;
        int64_t dayOpens, hourOpens, minuteOpens, dayCloses, hourCloses, minuteCloses;
        bool allDay;
    };
    // Times are minutes since midnight: 540 / 60 gives 9:00, and 61 gives 1:01. Only opening at 0
    // and closing at 1439 on the same day counts as all day; 1440 gives 24:00 and a close on the
    // next day stays an ordinary period. A missing time counts as 0, and days such as 9 or -1 pass
    // through unchanged.
    const Case cases[] = {
        {R"({"open":{"day":2,"time":540},"close":{"day":2,"time":1020}})", 2, 9, 0, 2, 17, 0, false},
        {R"({"open":{"day":1,"time":0},"close":{"day":1,"time":1439}})", 1, 0, 0, 1, 23, 59, true},
        {R"({"open":{"day":1,"time":0},"close":{"day":1,"time":1440}})", 1, 0, 0, 1, 24, 0, false},
        {R"({"open":{"day":1,"time":0},"close":{"day":2,"time":1439}})", 1, 0, 0, 2, 23, 59, false},
        {R"({"open":{"day":5,"time":1320},"close":{"day":6,"time":120}})", 5, 22, 0, 6, 2, 0, false},
        {R"({"open":{"day":3},"close":{"day":3}})", 3, 0, 0, 3, 0, 0, false},
        {R"({"open":{"day":9,"time":61},"close":{"day":-1,"time":59}})", 9, 1, 1, -1, 0, 59, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        CMSStoreInfo store(1, 2, 3, 4);
        store.setBusinessHours(
            std::vector<PeriodInfo>{JsonDecoder::decode<PeriodInfo>(std::string(c.period)).value()});
        const auto daily = store.getOpeningHours();
        ASSERT_TRUE(daily && daily->size() == 1u);
        const auto& hour = *daily->front();
        // Compared as a number, since a row may hold a day outside the week.
        EXPECT_EQ(static_cast<int64_t>(hour.dayOpens()), c.dayOpens);
        EXPECT_EQ(hour.hourOpens(), c.hourOpens);
        EXPECT_EQ(hour.minuteOpens(), c.minuteOpens);
        EXPECT_EQ(static_cast<int64_t>(hour.dayCloses()), c.dayCloses);
        EXPECT_EQ(hour.hourCloses(), c.hourCloses);
        EXPECT_EQ(hour.minuteCloses(), c.minuteCloses);
        EXPECT_EQ(hour.allDay() != 0, c.allDay);
        // The open flag stays 0 in every row, even for the all-day period.
        EXPECT_EQ(hour.open(), 0);
    }
}

TEST(CMSContentRecordsTest, AbsentPeriodsLeaveTheDailyHoursAndEmptyOnesClearThem) {
    CMSStoreInfo store(1, 2, 3, 4);
    EXPECT_EQ(store.iconSize(), 5.0f);
    EXPECT_TRUE(store.freeRotation());
    EXPECT_EQ(store.textRotation(), 0.0f);
    store.setDailyHours(CMSEntityInfo::Periods{std::make_shared<VLDailyBusinessHour>()});
    // An absent list means nothing to say, so the one daily hour set above survives.
    store.setBusinessHours(std::nullopt);
    EXPECT_EQ(store.getOpeningHours()->size(), 1u);
    // An empty list is a real value: the daily hours remain present but hold no entries.
    store.setBusinessHours(std::vector<PeriodInfo>{});
    ASSERT_TRUE(store.getOpeningHours().has_value());
    EXPECT_TRUE(store.getOpeningHours()->empty());
}

using CMSManagerContentTest = ContentFixture;

TEST_F(CMSManagerContentTest, LanguageCodeComesFromTheLocale) {
    // The code is the part before the underscore, or the whole identifier when there is none; an
    // empty identifier falls back to "en".
    const std::pair<const char*, const char*> cases[] = {
        {"fr_CA", "fr"}, {"ja", "ja"}, {"", "en"}, {"en_US", "en"}};
    for (const auto& [locale, code] : cases) {
        SCOPED_TRACE(locale);
        PlatformLocale::setCurrentIdentifier(locale);
        EXPECT_EQ(CMSManager::getLanguageCode(), code);
    }
    EXPECT_EQ(CMSManager::getDefaultLanguageCode(), "en");
}

TEST_F(CMSManagerContentTest, ACategoryTreeIsKeptWithOrWithoutAPropertyRecord) {
    auto manager = CMSManager::shared();
    // No property 3 has been added yet, so the manager has to keep the tree without a record to
    // attach it to.
    auto first = std::make_shared<CMSCategoryTree>(3);
    manager->setPropertyCategoryTree(3, first);
    EXPECT_EQ(manager->getPropertyCategoryTree(3), first);

    auto property = std::make_shared<CMSPropertyInfo>(30, 3);
    manager->addProperty(property);
    auto second = std::make_shared<CMSCategoryTree>(3);
    manager->setPropertyCategoryTree(3, second);
    EXPECT_EQ(manager->getPropertyCategoryTree(3), second);
    // Once the record exists, the new tree also reaches the property itself.
    EXPECT_EQ(property->categoryTree(), second);
}

TEST_F(CMSManagerContentTest, AddStoresReplacesByEntityIdAndCopiesFreeRotation) {
    auto manager = CMSManager::shared();
    auto property = std::make_shared<CMSPropertyInfo>(30, 3);
    auto building = std::make_shared<CMSBuildingInfo>(40, 3, 4, -1);
    // Differs from a store's default of true, so a copied flag can be told from an untouched one.
    building->setFreeRotation(false);
    property->addBuildingInfo(building);
    manager->addProperty(property);

    // Both stores have entity id 8 and differ in their last argument, so they compete for one map
    // entry.
    auto first = std::make_shared<CMSStoreInfo>(8, 3, 4, 1);
    auto replacement = std::make_shared<CMSStoreInfo>(8, 3, 4, 2);
    manager->addStores(3, 99, {first});  // unknown building
    EXPECT_TRUE(building->entityMap().empty());
    // A store that finds no building is not modified either.
    EXPECT_TRUE(first->freeRotation());
    // The null entry is skipped and the later store with id 8 wins, leaving one entry.
    manager->addStores(3, 4, {first, nullptr, replacement});
    ASSERT_EQ(building->entityMap().size(), 1u);
    EXPECT_EQ(building->entityMap().at(8), replacement);
    EXPECT_FALSE(replacement->freeRotation());
}

TEST(CMSBuildingInfoTest, SnapshotsStayAsMadeAndTheNextFollowsAddedStores) {
    CMSBuildingInfo building(40, 3, 4, -1);
    // A building without stores still hands out a map, never null, so callers can read it
    // directly.
    const auto empty = building.entityMapSnapshot();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(building.getStoreInfo(8), nullptr);

    auto first = std::make_shared<CMSStoreInfo>(8, 3, 4, 1);
    building.addStoreInfo(first);
    building.addStoreInfo(std::make_shared<CMSStoreInfo>(2, 3, 4, 1));
    EXPECT_TRUE(empty->empty());  // a snapshot handed out earlier never changes
    const auto two = building.entityMapSnapshot();
    ASSERT_EQ(two->size(), 2u);
    // The map is ordered by entity id: 2 comes first although 8 was added before it.
    EXPECT_EQ(two->begin()->first, 2);
    // This compares pointers: repeated calls return the same map object until a store is added.
    EXPECT_EQ(building.entityMapSnapshot(), two);  // shared while the stores stay the same
    EXPECT_EQ(building.getStoreInfo(8), first);
    EXPECT_EQ(building.getStoreInfo(9), nullptr);

    auto replacement = std::make_shared<CMSStoreInfo>(8, 3, 4, 2);
    building.addStoreInfo(replacement);
    // A null store is ignored.
    building.addStoreInfo(nullptr);
    // The older snapshot keeps the first store alive and in place, while new snapshots and
    // look-ups give the replacement.
    EXPECT_EQ(two->at(8), first);
    EXPECT_EQ(building.entityMapSnapshot()->at(8), replacement);
    EXPECT_EQ(building.getStoreInfo(8), replacement);
    EXPECT_EQ(building.entityMap(), *building.entityMapSnapshot());
}

}  // namespace
}  // namespace Velnora
