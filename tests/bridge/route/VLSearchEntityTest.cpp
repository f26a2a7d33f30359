/*
 * Checks the bridge's search types against map data in memory and a test search content. The
 * initialisers that take ids look up the property or building first and answer null with a log
 * line when it is not loaded. The fixture therefore only describes the venue, and a test that
 * needs the data calls install() before making any entity, list or filter. Log lines go to a
 * recording service, which lets the tests check the exact text as well as the null result.
 */
#include "bridge/data/VLSearchEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLBuildingData.h"
#include "bridge/data/VLBuildingSearchEntities.h"
#include "bridge/data/VLPropertyData.h"
#include "bridge/data/VLPropertySearchEntities.h"
#include "bridge/data/VLPropertySearchFilters.h"
#include "tests/bridge/route/RouteTestDoubles.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/RecordingBridgeServices.h"
#include "tests/support/VenueBuilder.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::PlainSearchEntity;
using VelnoraCpp::TestSupport::RecordingBridgeServices;
using VelnoraCpp::TestSupport::ScopedSearchContent;

constexpr int kProperty = 5;
constexpr int kBuilding = 12;
constexpr int kFloor = 121;

// Property 5 with an outdoor point, and building 12 whose floor 121 holds a room (a polygon) and a point
// of interest (no polygon).
class VLSearchEntityTest : public VelnoraCpp::TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        // The recorder is installed for the whole process, and the fixture keeps a reference so
        // that messages() can read the lines back.
        services_ = std::make_shared<RecordingBridgeServices>();
        VLBridgeServices::install(services_);
        venue_.boundary(VelnoraCpp::TestSupport::rect(-100.0, -100.0, 200.0, 200.0));
        venue_.outdoorPoint({-50.0, -40.0}, "Fountain");
        // lastEntityId() gives the entity added last, so each id has to be read before the next
        // entity is added.
        fountain_ = venue_.lastEntityId();
        auto& floor = venue_.building(kBuilding)
                          .name("Tower")
                          .outline(VelnoraCpp::TestSupport::rect(0, 0, 100, 60))
                          .floor(1);
        floor.pathway(VelnoraCpp::TestSupport::rect(0.0, 0.0, 100.0, 60.0), {{5.0, 50.0}, {95.0, 50.0}});
        // The room's polygon has its centre at (25, 25), while its separate point is at (25, 45).
        // The differing y shows which of the two a lookup used.
        floor.room(VelnoraCpp::TestSupport::rect(10.0, 10.0, 40.0, 40.0), "Room",
                   VelnoraCpp::TestSupport::XY{25.0, 45.0});
        room_ = floor.lastEntityId();
        floor.pointOfInterest({70.0, 20.0}, "Kiosk");
        kiosk_ = floor.lastEntityId();
    }
    void TearDown() override {
        // Bridge services are shared beyond this fixture, so the recorder is taken out before the
        // map data is torn down.
        VLBridgeServices::install(nullptr);
        MapDataFixture::TearDown();
    }
    // Loads the described venue into memory. It returns void because ASSERT_NE can only be used in
    // such a function.
    void install() { ASSERT_NE(VelnoraCpp::TestSupport::installVenueBuilding(venue_, kBuilding), nullptr); }
    // Joins function and message with one space, which is the form of every expected line in these
    // tests.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& line : services_->lines()) texts.push_back(line.function + " " + line.message);
        return texts;
    }

    std::shared_ptr<RecordingBridgeServices> services_;
    VelnoraCpp::TestSupport::VenueBuilder venue_{kProperty};
    int fountain_ = 0;
    int room_ = 0;
    int kiosk_ = 0;
};

TEST_F(VLSearchEntityTest, MadeFromAContentEntity) {
    EXPECT_EQ(VLSearchEntity::initWithSearchEntity(nullptr), nullptr);
    ScopedSearchContent content;
    // The last part of idString() is the content's identifier, not the search entity id: the
    // result ends in 17 although the entity was made with 9.
    content->identifier = 17;
    const auto entity =
        VLSearchEntity::initWithSearchEntity(std::make_shared<PlainSearchEntity>(3, 40, 401, 9, 2));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->entityLocation(), nullptr);
    EXPECT_EQ(entity->idString(), "3:40:401:17");
    EXPECT_EQ(entity->searchEntityId(), 9);
    EXPECT_EQ(entity->dataType(), 2);
    EXPECT_TRUE(entity->isSearchEntity());
    EXPECT_EQ(entity->categoryName(), "Shops");

    const auto clone = entity->uniqueSearchEntityClone(12345);
    ASSERT_NE(clone, nullptr);
    // The clone wraps another engine object but keeps the ids. Its search entity id stays 9 and
    // does not become the 12345 passed in.
    EXPECT_NE(clone->searchEntity(), entity->searchEntity());
    EXPECT_EQ(clone->propertyId(), 3);
    EXPECT_EQ(clone->buildingId(), 40);
    EXPECT_EQ(clone->floorId(), 401);
    EXPECT_EQ(clone->searchEntityId(), 9);

    // An empty keyword and an absent one are different states, and both have to survive the
    // setter.
    entity->setSearchkeyword(std::string());
    EXPECT_EQ(entity->searchkeyword(), std::string());
    entity->setSearchkeyword(std::nullopt);
    EXPECT_FALSE(entity->searchkeyword().has_value());
}

TEST_F(VLSearchEntityTest, IdInitialisersNeedTheMapDataInMemory) {
    ScopedSearchContent content;
    // The venue has been described but not loaded, so all five initialisers fail on the missing
    // data, although the entity ids themselves exist.
    EXPECT_EQ(VLSearchEntity::initWithPropertyId_searchEntityId(kProperty, fountain_), nullptr);
    EXPECT_EQ(VLSearchEntity::initWithBuildingId_searchEntityId(kBuilding, room_), nullptr);
    EXPECT_EQ(VLPropertySearchEntities::initWithPropertyId(kProperty), nullptr);
    EXPECT_EQ(VLBuildingSearchEntities::initWithBuildingId(kBuilding), nullptr);
    EXPECT_EQ(VLPropertySearchFilters::initWithPropertyId(kProperty), nullptr);
    const std::vector<std::string> expected = {
        "-[VLSearchEntity initWithPropertyId:searchEntityId:] propertyId: 5, do not have propertyData. Have "
        "you "
        "deserialized property data first?",
        "-[VLSearchEntity initWithBuildingId:searchEntityId:] buildingId: 12, do not have buildingData. Have "
        "you "
        "deserialized building data first?",
        "-[VLPropertySearchEntities initWithPropertyId:] PropertyId: 5, do not have PropertyData. Have you "
        "deserialized Property data first?",
        "-[VLBuildingSearchEntities initWithBuildingId:] buildingId: 12, do not have buildingData. Have you "
        "deserialized building data first?",
        "-[VLPropertySearchFilters initWithPropertyId:] propertyId: 5, do not have propertyData. Have you "
        "deserialized property data first?",
    };
    // Comparing the whole list also fixes the order and the number of lines: one for each failed
    // initialiser.
    EXPECT_EQ(messages(), expected);
    for (const auto& line : services_->lines()) EXPECT_EQ(line.level, 3);
}

TEST_F(VLSearchEntityTest, JoinsTheEngineEntityAndFindsLocations) {
    install();
    ScopedSearchContent content;
    content->floorId = kFloor;

    const auto fountain = VLSearchEntity::initWithPropertyId_searchEntityId(kProperty, fountain_);
    ASSERT_NE(fountain, nullptr);
    // An entity made through its property has no building and reads -1 there. The last lookup in
    // this test depends on that.
    EXPECT_EQ(fountain->buildingId(), -1);
    EXPECT_EQ(fountain->dataType(), 1);
    ASSERT_NE(fountain->entityLocation(), nullptr);
    // The coordinates are those given to outdoorPoint(), so they were found through the engine's
    // entity.
    EXPECT_DOUBLE_EQ(fountain->location()->x(), -50.0);
    EXPECT_DOUBLE_EQ(fountain->location()->y(), -40.0);

    const auto room = VLSearchEntity::initWithBuildingId_searchEntityId(kBuilding, room_);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->propertyId(), kProperty);  // the building data's property
    ASSERT_NE(room->location(), nullptr);
    EXPECT_DOUBLE_EQ(room->location()->x(), 25.0);

    // An entity the engine does not hold is made all the same; its location falls back to the centroid
    // of the polygon of its identifier, which a point of interest does not have.
    const auto unknown = VLSearchEntity::initWithBuildingId_searchEntityId(kBuilding, 999999);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->entityLocation(), nullptr);
    EXPECT_EQ(unknown->location(), nullptr);
    const auto centroid = unknown->getCentroid(room_);
    ASSERT_NE(centroid, nullptr);
    // y is the middle of the polygon's 10 and 40. The room's own point would have given 45.
    EXPECT_DOUBLE_EQ(centroid->y(), 25.0);
    EXPECT_EQ(unknown->getCentroid(kiosk_), nullptr);
    const auto lines = messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "-[VLSearchEntity getCentroid:] Cannot find polygonInfo from EntityIdx: " +
                            std::to_string(kiosk_));

    // The property-level entity's building (-1) is not in memory.
    EXPECT_EQ(fountain->getCentroid(fountain_), nullptr);
    EXPECT_EQ(messages().back(),
              "-[VLSearchEntity getCentroid:] Cannot get BuildingData. Check buildingId: -1");
}

TEST_F(VLSearchEntityTest, ListsAndFilters) {
    install();
    ScopedSearchContent content;
    const auto building = VLBuildingSearchEntities::initWithBuildingId(kBuilding);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->propertyId(), kProperty);
    EXPECT_EQ(building->buildingId(), kBuilding);

    const auto property = VLPropertySearchEntities::initWithPropertyId(kProperty);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(content->propertyListFetches, 0);  // fetched on first use
    const auto list = property->propertySearchEntities();
    EXPECT_NE(list, nullptr);
    // The list is kept after the first read: the second read returns the same object and the fetch
    // count stays at 1.
    EXPECT_EQ(property->propertySearchEntities(), list);
    EXPECT_EQ(content->propertyListFetches, 1);

    const auto filters = VLPropertySearchFilters::initWithPropertyId(kProperty);
    ASSERT_NE(filters, nullptr);
    EXPECT_EQ(filters->propertyId(), kProperty);
    EXPECT_TRUE(filters->searchFilterDisplayOrder().empty());
    EXPECT_EQ(filters->dataType(), 0);
}

TEST_F(VLSearchEntityTest, DataViewsHandOutNewSearchListsOfTheirOwnIds) {
    install();
    ScopedSearchContent content;
    const auto propertyData = VLPropertyData::initWithPropertyId(kProperty);
    const auto buildingData = VLBuildingData::initWithBuildingId(kBuilding);
    ASSERT_NE(propertyData, nullptr);
    ASSERT_NE(buildingData, nullptr);

    const auto propertyList = propertyData->searchEntities();
    ASSERT_NE(propertyList, nullptr);
    EXPECT_EQ(propertyList->propertyId(), kProperty);
    // Unlike the list cached inside one VLPropertySearchEntities, the data view makes a new
    // wrapper on each call, so callers must not rely on its identity.
    EXPECT_NE(propertyData->searchEntities(), propertyList);
    const auto filters = propertyData->propertySearchFilters();
    ASSERT_NE(filters, nullptr);
    EXPECT_EQ(filters->propertyId(), kProperty);

    const auto buildingList = buildingData->searchEntities();
    ASSERT_NE(buildingList, nullptr);
    EXPECT_EQ(buildingList->buildingId(), kBuilding);
    EXPECT_EQ(buildingList->propertyId(), kProperty);
    EXPECT_NE(buildingData->searchEntities(), buildingList);

    // Views made while the data was held answer null once the manager has dropped it.
    VelnoraCpp::TestSupport::resetMapData();
    EXPECT_EQ(propertyData->searchEntities(), nullptr);
    EXPECT_EQ(buildingData->searchEntities(), nullptr);
}

}  // namespace
}  // namespace Velnora
