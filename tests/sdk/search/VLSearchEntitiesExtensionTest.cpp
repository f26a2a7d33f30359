/*
 * Checks the way from the bridge's property and building lists to search entities, the content
 * records attached to them and the groups made from them by name. The fixture puts a test venue in
 * the engine's memory and the content manager behind static bridge hooks; a list is then made by
 * id and passed to VLSearchEntitiesExtension, which reads the content at call time. Entities made
 * for a whole list must agree with those looked up by id, so one test compares them field by
 * field. Tests that need other content add a new property 5, which replaces the fixture's.
 */
#include "sdk/search/VLSearchEntitiesExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/support/BridgeCMSManagerSearch.h"
#include "bridge/support/VLBridgeContent.h"
#include "sdk/content/BridgeCMSManager.h"
#include "sdk/content/CMSManager.h"
#include "sdk/content/ContentSearchEntity.h"
#include "sdk/search/VLSearchEntityExtension.h"
#include "tests/bridge/data/BridgeTestVenue.h"
#include "tests/support/RecordingBridgeServices.h"

namespace Velnora {
namespace {

// The test venue in the engine's memory and the content manager as the bridge's content layer, with
// content for property 5: buildings 12 (entity 120, stores 1201 and 1202) and 13 (entity 130).
class VLSearchEntitiesExtensionTest : public VelnoraCpp::TestSupport::BridgeTestVenue {
  protected:
    // The stores made here have no names, so the tests that group by name bring content of their
    // own.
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
    // The hooks are cleared before the content manager behind them is reset, and the venue goes
    // last, in the reverse of the order in SetUp().
    void TearDown() override {
        VLBridgeContent::install(nullptr);
        BridgeCMSManagerSearch::install(nullptr);
        CMSManager::resetSharedForTesting();
        BridgeTestVenue::TearDown();
    }

    // Keeps the order of the list, so comparing the result checks the order as well. Entries must
    // not be null.
    static std::vector<int64_t> idsOf(const VLSearchEntitiesExtension::SearchEntities& entities) {
        std::vector<int64_t> ids;
        for (const auto& e : entities) ids.push_back(e->searchEntityId());
        return ids;
    }

    // As a member it is in place from before SetUp() until after TearDown(); the test without map
    // data reads the lines it records.
    VelnoraCpp::TestSupport::ScopedBridgeServices services_;
};

TEST_F(VLSearchEntitiesExtensionTest, APropertysListGivesItsBuildingsAsSearchEntities) {
    const auto list = VLPropertySearchEntities::initWithPropertyId(kProperty);
    ASSERT_NE(list, nullptr);
    const auto entities = VLSearchEntitiesExtension::searchEntities(*list);
    EXPECT_EQ(idsOf(entities), (std::vector<int64_t>{120, 130}));
    // 1 is the property level: a building is an item of its property's list. Stores report 2.
    EXPECT_EQ(entities[0]->dataType(), 1);
    // A second call makes new objects for the same places, so entities from two calls have to be
    // compared by id, not by pointer.
    EXPECT_NE(VLSearchEntitiesExtension::searchEntities(*list)[0], entities[0]);

    const auto annex = VLSearchEntitiesExtension::searchEntity(*list, 130);
    ASSERT_NE(annex, nullptr);
    EXPECT_EQ(annex->searchEntityId(), 130);
    // 1201 has content, but it is a store of building 12 and not an item of the property's list.
    EXPECT_EQ(VLSearchEntitiesExtension::searchEntity(*list, 1201), nullptr);
}

TEST_F(VLSearchEntitiesExtensionTest, ABuildingsListGivesItsStores) {
    const auto list = VLBuildingSearchEntities::initWithBuildingId(kBuilding);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(idsOf(VLSearchEntitiesExtension::searchEntities(*list)), (std::vector<int64_t>{1201, 1202}));
    const auto store = VLSearchEntitiesExtension::searchEntity(*list, 1202);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->buildingId(), kBuilding);
    EXPECT_EQ(store->dataType(), 2);
    // The building's own entity, 120, belongs to the property's list and is not found among its
    // stores.
    EXPECT_EQ(VLSearchEntitiesExtension::searchEntity(*list, 120), nullptr);
}

TEST_F(VLSearchEntitiesExtensionTest, EachEntityOfAListCarriesTheContentRecordOfItsPlace) {
    const auto list = VLBuildingSearchEntities::initWithBuildingId(kBuilding);
    ASSERT_NE(list, nullptr);
    // `auto` copies the map, so it stays valid after the building pointer returned in this
    // expression is gone. It is keyed by entity id.
    const auto stores =
        CMSManager::shared()->getBuildingInfo(kProperty, kBuilding, std::nullopt)->entityMap();
    const auto entities = VLSearchEntitiesExtension::searchEntities(*list);
    ASSERT_EQ(entities.size(), 2u);
    for (const auto& entity : entities) {
        EXPECT_EQ(entity->getCMSEntity(), stores.at(entity->searchEntityId())) << entity->searchEntityId();
    }

    // The same for places that carry no record (copies carry ids only); an id the content does not know
    // stays without one.
    std::vector<std::shared_ptr<VLSearchEntity>> bare;
    for (const auto& entity : entities) bare.push_back(entity->uniqueSearchEntityClone(0));
    bare.push_back(VLSearchEntity::initWithSearchEntity(std::make_shared<BuildingSearchEntity>(
        ContentSearchEntity::Ids{kProperty, kBuilding, kFloor, 1299})));
    // A null entry has to be passed over, without keeping the others from getting their records.
    bare.push_back(nullptr);
    // Works in place: the vector's pointers are shared, so the records show up on the entities
    // already held here.
    VLSearchEntityExtension::attachEntityInfos(bare);
    EXPECT_EQ(bare[0]->getCMSEntity(), stores.at(1201));
    EXPECT_EQ(bare[1]->getCMSEntity(), stores.at(1202));
    EXPECT_EQ(bare[2]->getCMSEntity(), nullptr);

    // Out of id order and repeated, each still finds its own record.
    std::vector<std::shared_ptr<VLSearchEntity>> shuffled;
    // Ids that go down from 1202 to 1201 and come back later rule out a single pass in step with
    // sorted records, and the miss at 1299 must not shift the matches after it.
    for (const int64_t id : {1202, 1201, 1299, 1202, 1201})
        shuffled.push_back(VLSearchEntity::initWithSearchEntity(std::make_shared<BuildingSearchEntity>(
            ContentSearchEntity::Ids{kProperty, kBuilding, kFloor, id})));
    VLSearchEntityExtension::attachEntityInfos(shuffled);
    EXPECT_EQ(shuffled[0]->getCMSEntity(), stores.at(1202));
    EXPECT_EQ(shuffled[1]->getCMSEntity(), stores.at(1201));
    EXPECT_EQ(shuffled[2]->getCMSEntity(), nullptr);
    EXPECT_EQ(shuffled[3]->getCMSEntity(), stores.at(1202));
    EXPECT_EQ(shuffled[4]->getCMSEntity(), stores.at(1201));
}

TEST_F(VLSearchEntitiesExtensionTest, ABuildingsListMakesTheEntitiesItsIdLookUpsMake) {
    // Beside 1201 and 1202, which have no engine entity, stores of the room's and the kiosk's engine
    // ids, named, on floor 122; the kiosk has an icon.
    const auto building = CMSManager::shared()->getBuildingInfo(kProperty, kBuilding, std::nullopt);
    // Giving the content records the engine's own ids is what ties them to engine entities. The
    // ids come from the venue, so the names are built from the numbers.
    for (const int id : {room_, poi_}) {
        auto store = std::make_shared<CMSStoreInfo>(id, kProperty, kBuilding, 122);
        store->setLongName("Place " + std::to_string(id));
        store->setShortName("P");
        building->addStoreInfo(store);
    }
    // Just one of the four stores gets an icon, so the logo comparison below covers stores with
    // and without one.
    building->getStoreInfo(poi_)->setImageBaseUrl("https://img/");
    building->getStoreInfo(poi_)->setIconImage("kiosk.png");
    const auto list = VLBuildingSearchEntities::initWithBuildingId(kBuilding);
    ASSERT_NE(list, nullptr);
    const auto entities = VLSearchEntitiesExtension::searchEntities(*list);
    // The two unnamed stores from SetUp() and the two added above.
    ASSERT_EQ(entities.size(), 4u);

    using Ids = std::vector<int64_t>;
    // Hides the fixture's function of the same name within this test: this one gives six numbers
    // of a single entity instead of one id for each entity of a list.
    const auto idsOf = [](const VLSearchEntity& e) {
        return Ids{e.propertyId(),     e.buildingId(), e.floorId(),
                   e.searchEntityId(), e.dataType(),   e.identifier()};
    };
    // Zones are turned into plain numbers because comparing their pointers would say nothing about
    // what they hold. Labels are turned into text below for the same reason.
    const auto zonesOf = [](const ContentSearchEntity& c) {
        std::vector<Ids> zones;
        for (const auto& z : c.getEntityZones())
            zones.push_back(
                {z->propertyId(), z->buildingId(), z->floorId(), z->entityId(), z->mapDataType()});
        return zones;
    };
    const auto labelsOf = [](const ContentSearchEntity& c) {
        std::vector<std::string> labels;
        for (const auto& l : c.getZoneLabels())
            labels.push_back(std::to_string(l->floorId()) + ":" + l->longName() + ":" + l->shortName());
        return labels;
    };
    int located = 0;
    for (const auto& entity : entities) {
        SCOPED_TRACE(entity->searchEntityId());
        // The reference object: the same place, found by its id instead of through the list.
        const auto lookedUp =
            VLSearchEntity::initWithBuildingId_searchEntityId(kBuilding, entity->searchEntityId());
        ASSERT_NE(lookedUp, nullptr);
        // The looked-up entity goes through an explicit attach, whereas those of the list already
        // carry their records. The braced list is a temporary, but it shares the entity, so the
        // record stays on `lookedUp`.
        VLSearchEntityExtension::attachEntityInfos({lookedUp});
        EXPECT_EQ(entity->getCMSEntity(), lookedUp->getCMSEntity());
        EXPECT_EQ(idsOf(*entity), idsOf(*lookedUp));
        EXPECT_EQ(VLSearchEntityExtension::entityName(*entity),
                  VLSearchEntityExtension::entityName(*lookedUp));

        // The same engine entity: a location, at the same point, for the room and the kiosk only.
        const auto location = entity->entityLocation();
        const auto expected = lookedUp->entityLocation();
        // Either both have a location or neither has, so testing `location` alone is enough before
        // reading both points.
        ASSERT_EQ(location != nullptr, expected != nullptr);
        if (location) {
            ++located;
            // Exact equality of doubles, with no tolerance: both ways have to read the same point.
            EXPECT_EQ(std::vector<double>({location->x(), location->y(), location->z()}),
                      std::vector<double>({expected->x(), expected->y(), expected->z()}));
        }

        // The cast gives null for any other kind of search entity, so both results are asserted
        // before use.
        const auto content = std::dynamic_pointer_cast<ContentSearchEntity>(entity->searchEntity());
        const auto lookedUpContent = std::dynamic_pointer_cast<ContentSearchEntity>(lookedUp->searchEntity());
        ASSERT_NE(content, nullptr);
        ASSERT_NE(lookedUpContent, nullptr);
        EXPECT_EQ(content->mapDataType(), lookedUpContent->mapDataType());
        EXPECT_EQ(content->name(), lookedUpContent->name());
        EXPECT_EQ(content->logoImageUid(), lookedUpContent->logoImageUid());
        EXPECT_EQ(content->entityGroupId(), lookedUpContent->entityGroupId());
        EXPECT_EQ(content->entities(), lookedUpContent->entities());
        EXPECT_EQ(content->getEntityIds(), lookedUpContent->getEntityIds());
        EXPECT_EQ(zonesOf(*content), zonesOf(*lookedUpContent));
        EXPECT_EQ(labelsOf(*content), labelsOf(*lookedUpContent));
    }
    // Keeps the location check from passing idly: if no entity had a location, the comparisons in
    // the loop would be skipped and still succeed.
    EXPECT_EQ(located, 2);
}

// A building's list makes each store's search entity together with its content search entity: the content
// search entity handed out is the same one at every reading and keeps the search entity alive.
TEST_F(VLSearchEntitiesExtensionTest, TheContentSearchEntityOfAListsEntityKeepsItAlive) {
    const auto list = VLBuildingSearchEntities::initWithBuildingId(kBuilding);
    ASSERT_NE(list, nullptr);
    auto entities = VLSearchEntitiesExtension::searchEntities(*list);
    ASSERT_EQ(idsOf(entities), (std::vector<int64_t>{1201, 1202}));
    // A weak pointer does not keep the entity alive, so it can tell when the last owner lets go.
    const std::weak_ptr<VLSearchEntity> entity = entities[0];
    auto content = entities[0]->searchEntity();
    ASSERT_NE(content, nullptr);
    // Asking again gives the same object, not an equal one.
    EXPECT_EQ(content, entities[0]->searchEntity());

    // Drops the list's hold on the entities. What keeps the first one alive from here on is
    // `content`.
    entities.clear();
    ASSERT_FALSE(entity.expired());
    EXPECT_EQ(content->entityId(), 1201);
    EXPECT_EQ(content->mapDataType(), 2);
    EXPECT_EQ(content->floorId(), kFloor);
    // The last owner goes and the entity goes with it, so the two objects do not hold each other
    // in a cycle that would never be freed.
    content.reset();
    EXPECT_TRUE(entity.expired());
}

TEST_F(VLSearchEntitiesExtensionTest, AListMadeBeforeAStoreIsReplacedGivesTheReplacement) {
    const auto list = VLBuildingSearchEntities::initWithBuildingId(kBuilding);
    ASSERT_NE(list, nullptr);
    const auto building = CMSManager::shared()->getBuildingInfo(kProperty, kBuilding, std::nullopt);
    // With the same entity id as the store already there, it takes that store's place instead of
    // adding a third.
    auto replacement = std::make_shared<CMSStoreInfo>(1201, kProperty, kBuilding, kFloor);
    replacement->setLongName("Renamed");
    building->addStoreInfo(replacement);

    // The list was made while the old record was in place; the records are read here.
    const auto entities = VLSearchEntitiesExtension::searchEntities(*list);
    ASSERT_EQ(entities.size(), 2u);
    // Compared by pointer: the new record itself, not one with the same id.
    EXPECT_EQ(entities[0]->getCMSEntity(), replacement);
    EXPECT_EQ(VLSearchEntityExtension::entityName(*entities[0]), "Renamed");
}

// The names of `groups` with the entity ids of their members, as "name:id,id".
std::vector<std::string> described(const VLSearchEntitiesExtension::Groups& groups) {
    // Groups and members are written in the order they come, so the expected texts check order as
    // well as content.
    std::vector<std::string> texts;
    for (const auto& group : groups) {
        std::string text = group->groupName() + ":";
        for (const auto& member : group->entities()) {
            // Ids end in digits, so the text ends in ':' just before the first member, the one
            // that needs no comma.
            text += (text.back() == ':' ? "" : ",") + std::to_string(member->searchEntityId());
        }
        texts.push_back(text);
    }
    return texts;
}

TEST_F(VLSearchEntitiesExtensionTest, ABuildingsEntitiesGroupByExactNameAndMatchingHomeEntities) {
    // Stores of building 12: 1201 "Cafe" and 1202 "Cafe" on two floors, 1203 "cafe", 1204 "Shoes".
    auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
    auto tower = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
    // 1202 is on another floor than the rest, so a match by floor can tell it from 1201, which has
    // the same name.
    const struct {
        int64_t id;
        int64_t floor;
        const char* name;
    } stores[] = {
        {1201, kFloor, "Cafe"}, {1202, 122, "Cafe"}, {1203, kFloor, "cafe"}, {1204, kFloor, "Shoes"}};
    for (const auto& s : stores) {
        auto store = std::make_shared<CMSStoreInfo>(s.id, kProperty, kBuilding, s.floor);
        store->setLongName(s.name);
        tower->addStoreInfo(store);
    }
    property->addBuildingInfo(tower);
    // Takes the place of the fixture's content for the same property, with its two unnamed stores.
    CMSManager::shared()->addProperty(property);
    const auto list = VLBuildingSearchEntities::initWithBuildingId(kBuilding);
    ASSERT_NE(list, nullptr);

    using Homes = std::vector<HomeEntity>;
    struct Case {
        const char* what;
        // Absent means no filter and an empty list means that nothing matches: the first gives
        // three groups, the second none.
        std::optional<Homes> matching;
        std::vector<std::string> groups;
    };
    // Each home entity gives a value that plays no part in the match, then property, building,
    // floor and entity id. The filter works on single entities: with 1201 named, "Cafe" keeps 1201
    // and loses 1202. An absent id does not stand for any id; it is compared as the number for
    // none.
    const Case cases[] = {
        {"without a matching list every entity is grouped",
         std::nullopt,
         {"Cafe:1201,1202", "cafe:1203", "Shoes:1204"}},
        {"an empty matching list keeps nothing", Homes{}, {}},
        {"a home entity naming all four ids",
         Homes{{std::nullopt, kProperty, kBuilding, kFloor, 1201}},
         {"Cafe:1201"}},
        {"an absent floor id matches only floor -1",
         Homes{{std::nullopt, kProperty, kBuilding, std::nullopt, 1201}},
         {}},
        {"an absent entity id matches only entities without content",
         Homes{{std::nullopt, kProperty, kBuilding, kFloor, std::nullopt}},
         {}},
        {"any of several home entities",
         Homes{{"ignored", kProperty, kBuilding, 122, 1202},
               {std::nullopt, kProperty, kBuilding, kFloor, 1204}},
         {"Cafe:1202", "Shoes:1204"}},
        {"another property", Homes{{std::nullopt, 6, kBuilding, kFloor, 1201}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto groups = VLSearchEntitiesExtension::searchEntitiesGrouped(*list, c.matching);
        EXPECT_EQ(described(groups), c.groups);
        // The ids and the level of a group hold whatever the filter, so they are checked in each
        // case; cases without groups skip this loop.
        for (const auto& group : groups) {
            EXPECT_EQ(group->mapDataType(), VLDataType::building);
            EXPECT_EQ(group->groupPropertyId(), kProperty);
            EXPECT_EQ(group->groupBuildingId(), kBuilding);
        }
    }

    // The list reads the content at every call: once stores 1202 to 1204 are gone, only 1201 is grouped.
    auto reduced = std::make_shared<CMSPropertyInfo>(50, kProperty);
    auto rebuilt = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
    // The record of 1201 is reused in a new building. `tower` still holds all four stores but is
    // no longer what the manager gives out.
    rebuilt->addStoreInfo(tower->entityMap().at(1201));
    reduced->addBuildingInfo(rebuilt);
    CMSManager::shared()->addProperty(reduced);
    // Called without a matching list, which means no filter. The same `list` object as above now
    // gives one entity.
    EXPECT_EQ(described(VLSearchEntitiesExtension::searchEntitiesGrouped(*list)),
              (std::vector<std::string>{"Cafe:1201"}));
}

// Content for property 5 with buildings 12 ("Tower", entity 120), 13 ("Tower", entity 130) and 14
// ("Annex", entity 140).
std::shared_ptr<CMSPropertyInfo> twoTowersAndAnAnnex() {
    // Builds the content without registering it, so a caller can still add stores before handing
    // it to the manager. Two buildings share a name, which makes one group reach over both.
    auto property = std::make_shared<CMSPropertyInfo>(50, 5);
    const struct {
        int64_t entityId;
        int64_t buildingId;
        const char* name;
    } buildings[] = {{120, 12, "Tower"}, {130, 13, "Tower"}, {140, 14, "Annex"}};
    for (const auto& b : buildings) {
        auto building = std::make_shared<CMSBuildingInfo>(b.entityId, 5, b.buildingId, -1);
        building->setLongName(b.name);
        property->addBuildingInfo(building);
    }
    return property;
}

TEST_F(VLSearchEntitiesExtensionTest, APropertysGroupsTakeTheBuildingOfTheirFirstMember) {
    CMSManager::shared()->addProperty(twoTowersAndAnAnnex());
    const auto list = VLPropertySearchEntities::initWithPropertyId(kProperty);
    ASSERT_NE(list, nullptr);
    // The grouped search of the bridge's list, and the content list's own groups.
    const std::pair<const char*, VLSearchEntitiesExtension::Groups> sources[] = {
        {"grouped search", VLSearchEntitiesExtension::searchEntitiesGrouped(*list)},
        {"content list", VLSearchEntitiesExtension::getSearchEntityGroups(*list->propertySearchEntities())}};
    for (const auto& [what, groups] : sources) {
        SCOPED_TRACE(what);
        // Asserted, not just expected, because the lines below read groups[0] and groups[1].
        ASSERT_EQ(described(groups), (std::vector<std::string>{"Tower:120,130", "Annex:140"}));
        // "Tower" holds entities of buildings 12 and 13, and the group reports 12, the building of
        // its first member, 120.
        EXPECT_EQ(groups[0]->groupBuildingId(), kBuilding);
        EXPECT_EQ(groups[1]->groupBuildingId(), 14);
        for (const auto& group : groups) {
            EXPECT_EQ(group->mapDataType(), VLDataType::property);
            EXPECT_EQ(group->groupPropertyId(), kProperty);
        }
    }
}

TEST_F(VLSearchEntitiesExtensionTest, TheContentListsGroupTheirPlacesByLongName) {
    const auto property = twoTowersAndAnAnnex();
    const auto tower = property->getBuildingInfo(kBuilding);
    for (const auto& [id, name] : {std::pair{1201, "Cafe"}, {1202, "Shoes"}, {1203, "Cafe"}}) {
        auto store = std::make_shared<CMSStoreInfo>(id, kProperty, kBuilding, kFloor);
        store->setLongName(name);
        tower->addStoreInfo(store);
    }
    CMSManager::shared()->addProperty(property);
    // The content side's search, reached through the static hook and not through the bridge's list
    // types.
    const auto search = BridgeCMSManagerSearch::installed();
    const auto propertyList = search->getPropertySearchEntities(kProperty);
    const auto buildingList = search->getBuildingSearchEntities(kProperty, kBuilding);

    const auto buildingGroups = VLSearchEntitiesExtension::getSearchEntityGroups(*buildingList);
    // 1203 joins 1201 although 1202 stands between them, and the groups keep the order in which
    // their names first occur.
    EXPECT_EQ(described(buildingGroups), (std::vector<std::string>{"Cafe:1201,1203", "Shoes:1202"}));
    for (const auto& group : buildingGroups) {
        EXPECT_EQ(group->mapDataType(), VLDataType::building);
        EXPECT_EQ(group->groupBuildingId(), kBuilding);
    }

    // These maps are empty even though the lists do hold entities, so an entity has to be looked
    // up with getEntity().
    EXPECT_TRUE(propertyList->getSearchEntityMap().empty() && buildingList->getSearchEntityMap().empty());
    EXPECT_EQ(buildingList->getEntity(1203)->searchEntityId(), 1203);
    EXPECT_EQ(buildingList->getEntity(1299), nullptr);
    // An unknown property still gives a list object that can be read, with nothing in it; the same
    // goes for building 77 below.
    EXPECT_TRUE(
        VLSearchEntitiesExtension::getSearchEntityGroups(*search->getPropertySearchEntities(-5)).empty());
    EXPECT_TRUE(
        VLSearchEntitiesExtension::getSearchEntityGroups(*search->getBuildingSearchEntities(kProperty, 77))
            .empty());
}

TEST_F(VLSearchEntitiesExtensionTest, ContentListsWithoutMapDataAreEmptyAndWriteNoErrorLine) {
    // Just the engine's data goes. The content from SetUp() is still registered, so the empty
    // lists below come from the missing map data.
    VelnoraCpp::TestSupport::resetMapData();
    // Drops the lines recorded so far, so that the loop at the end sees those of the calls below.
    services_->clear();
    const auto search = BridgeCMSManagerSearch::installed();
    const auto property = search->getPropertySearchEntities(kProperty);
    const auto building = search->getBuildingSearchEntities(kProperty, kBuilding);
    EXPECT_TRUE(property->getSearchEntities().empty() && building->getSearchEntities().empty());
    EXPECT_EQ(property->getEntity(120), nullptr);
    EXPECT_EQ(building->getEntity(1201), nullptr);
    EXPECT_TRUE(VLSearchEntitiesExtension::getSearchEntityGroups(*property).empty());
    EXPECT_TRUE(VLSearchEntitiesExtension::getSearchEntityGroups(*building).empty());
    // Recording no lines at all passes too. Levels from 3 up count as errors here, and a failure
    // prints the line's text.
    for (const auto& line : services_->lines()) EXPECT_LT(line.level, 3) << line.message;
}

TEST_F(VLSearchEntitiesExtensionTest, ListsWithoutContentAreEmpty) {
    // The reverse of the test above: the venue's map data stays and the content goes.
    CMSManager::resetSharedForTesting();
    const auto property = VLPropertySearchEntities::initWithPropertyId(kProperty);
    const auto building = VLBuildingSearchEntities::initWithBuildingId(kBuilding);
    // Both lists can still be made, so getting a list does not show that there is content behind
    // it.
    ASSERT_TRUE(property && building);
    EXPECT_TRUE(VLSearchEntitiesExtension::searchEntities(*property).empty());
    EXPECT_TRUE(VLSearchEntitiesExtension::searchEntities(*building).empty());
    EXPECT_EQ(VLSearchEntitiesExtension::searchEntity(*building, 1201), nullptr);
    EXPECT_TRUE(VLSearchEntitiesExtension::searchEntitiesGrouped(*property).empty());
    EXPECT_TRUE(VLSearchEntitiesExtension::searchEntitiesGrouped(*building).empty());
}

}  // namespace
}  // namespace Velnora
