/*
 * Checks what a map entity answers about itself once it is joined with the venue's content: names,
 * style, icon address, label anchors and descriptions, and how entities are created from ids. The
 * tests first hand content to the shared manager, then make an entity from the installed map data
 * or from a bare message, and then ask the extension. The first successful lookup attaches the
 * record to the entity, and the other answers are read from that record. For this reason the
 * content has to be in place first, and a test that changes it takes a new entity to see the
 * change.
 */
#include "sdk/extensions/VLMapEntityExtension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/data/VLMapEntity.h"
#include "bridge/data/VLSearchEntity.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/proto/PositioningProto.pb.h"
#include "sdk/content/CMSManager.h"
#include "sdk/content/ContentSearchEntity.h"
#include "tests/sdk/extensions/MapEntityContentVenue.h"

namespace Velnora {
namespace {

// The sphere radius of Web Mercator, in which x is the radius times the longitude in radians.
constexpr double kEarthRadius_m = 6378137.0;

// An entity made straight from a message, outside any map data: no geometry, so no centroid.
std::shared_ptr<VLMapEntity> bareEntity(int32_t dataType, int32_t propertyId, int32_t buildingId,
                                        int32_t floorId, int32_t entityId) {
    PositioningProto::Entity message;
    message.set_datatype(static_cast<PositioningProto::MapDataType>(dataType));
    message.set_buildingid(buildingId);
    message.set_floorid(floorId);
    // The message carries only the data type, building and floor; the property and entity ids are
    // given beside it.
    return std::make_shared<VLMapEntity>(std::make_shared<VelnoraCpp::Entity>(message, propertyId, entityId));
}

void expectZone(const std::shared_ptr<VLMercatorZone>& zone, int64_t propertyId, int64_t buildingId,
                int64_t floorId, double x, double y) {
    // A failed ASSERT leaves only this helper, not the test that called it; here it keeps a null
    // zone from being read below.
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->propertyId(), propertyId);
    EXPECT_EQ(zone->buildingId(), buildingId);
    EXPECT_EQ(zone->floorId(), floorId);
    EXPECT_NEAR(zone->x(), x, 1e-6);
    EXPECT_NEAR(zone->y(), y, 1e-6);
    EXPECT_EQ(zone->z(), 0.0);
}

// The venue's content as the tests hand it in: property record 50, a building record for building 12
// filed under the outdoor point's entity id, and, when a test asks, a store for the room.
class VLMapEntityExtensionTest : public MapEntityContentVenue {
  protected:
    static constexpr int64_t kContentFloor = 122;

    // Hands the content to the content manager, replacing any earlier record of the property. The room's
    // store (when given) is filed under the room's entity id in building 12.
    std::shared_ptr<CMSPropertyInfo> addContent(std::shared_ptr<CMSStoreInfo> roomStore = nullptr) {
        auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
        property->setLongName("Mall");
        // The building record carries the outdoor point's entity id, which is how a property-level
        // entity with that id comes to find it.
        auto building = std::make_shared<CMSBuildingInfo>(outdoorPoint_, kProperty, kBuilding, -1);
        building->setShortName("Plaza");
        if (roomStore) building->addStoreInfo(std::move(roomStore));
        property->addBuildingInfo(building);
        // The new property takes the place of the old one as a whole, so calling this without a
        // store also removes a store added before.
        CMSManager::shared()->addProperty(property);
        return property;
    }
    // A store record for the room on content floor 122, so that the record's ids differ from the
    // engine's (floor 121).
    std::shared_ptr<CMSStoreInfo> roomStore() const {
        return std::make_shared<CMSStoreInfo>(room_, kProperty, kBuilding, kContentFloor);
    }
    std::shared_ptr<VLMapEntity> room() const {
        // Each call makes a new entity with no record attached, so its first question goes to the
        // current content.
        auto entity = VLMapEntity::initWithBuildingId_entityId(kBuilding, room_);
        // ASSERT cannot be used in a function that returns a value, so the callers check for null
        // themselves before using the entity.
        EXPECT_NE(entity, nullptr);
        return entity;
    }
};

TEST_F(VLMapEntityExtensionTest, AStoreEntityIsNamedByItsStoreRecord) {
    // The short name is preferred, an empty one falls back to the long name, and with neither the
    // name is "".
    const struct {
        const char* label;
        bool hasStore;
        const char* shortName;
        const char* longName;
        const char* name;
    } cases[] = {
        {"short name", true, "Rm 1", "Room One", "Rm 1"},
        {"empty short name", true, "", "Room One", "Room One"},
        {"no names", true, "", "", ""},
        {"no store record", false, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::shared_ptr<CMSStoreInfo> store;
        if (c.hasStore) {
            store = roomStore();
            store->setShortName(c.shortName);
            store->setLongName(c.longName);
        }
        addContent(store);
        const auto entity = room();
        ASSERT_NE(entity, nullptr);
        // In the last row the store is null, so this same line also checks that a missing record
        // gives null.
        EXPECT_EQ(VLMapEntityExtension::entityInfo(*entity), store);
        EXPECT_EQ(VLMapEntityExtension::name(*entity), c.name);
        EXPECT_EQ(VLMapEntityExtension::nameEnglish(*entity), c.name);
        // Having text and being searchable both come down to the name not being empty.
        EXPECT_EQ(VLMapEntityExtension::hasText(*entity), *c.name != '\0');
        EXPECT_EQ(VLMapEntityExtension::isSearchable(*entity), *c.name != '\0');
    }
}

TEST_F(VLMapEntityExtensionTest, APropertyLevelEntityFindsItsBuildingRecord) {
    addContent();
    const auto point = VLMapEntity::initWithPropertyId_entityId(kProperty, outdoorPoint_);
    ASSERT_NE(point, nullptr);
    const auto info = VLMapEntityExtension::entityInfo(*point);
    ASSERT_NE(info, nullptr);
    // The extension and the manager's own lookup for the property have to give the same record
    // object, not just an equal one.
    EXPECT_EQ(info, CMSManager::getEntityForProperty(kProperty, outdoorPoint_));
    EXPECT_EQ(VLMapEntityExtension::name(*point), "Plaza");
}

TEST_F(VLMapEntityExtensionTest, NegativeBuildingAndEntityIdsGiveThePropertysRecordAtAnyLevel) {
    const auto property = addContent(roomStore());
    for (const int32_t dataType : {0, 1, 2}) {
        SCOPED_TRACE(dataType);
        // Entity id -3 shows that being negative is what counts, not the exact value -1. The
        // negative ids lead to the property record even for data type 0, which otherwise finds no
        // content.
        const auto entity = bareEntity(dataType, kProperty, -1, -1, -3);
        EXPECT_EQ(VLMapEntityExtension::entityInfo(*entity), property);
        EXPECT_EQ(VLMapEntityExtension::name(*entity), "Mall");
    }
    // One negative id is not enough: a building-level entity with building -1 has no store record.
    EXPECT_EQ(VLMapEntityExtension::entityInfo(*bareEntity(2, kProperty, -1, kFloor, room_)), nullptr);
    // The reverse case: the entity id is negative but building 12 is not, so the property record
    // is not used.
    EXPECT_EQ(VLMapEntityExtension::entityInfo(*bareEntity(0, kProperty, kBuilding, -1, -1)), nullptr);
}

TEST_F(VLMapEntityExtensionTest, AnEntityOfNoLevelHasNoContentAndAnswersTheDefaults) {
    // The content holds a store under the entity's ids, but data type 0 asks for none.
    auto store = roomStore();
    // These settings differ from the defaults expected below, so an answer taken from this store
    // by mistake would show. Its icon rotation of 10, for example, would come out as 350 and not
    // as an empty optional.
    store->setShortName("Rm 1");
    store->setIconImage("logo.png");
    store->setImageBaseUrl("https://img.example/");
    store->setIconRotation(10.0f);
    store->setFreeRotation(false);
    addContent(store);
    const auto entity = bareEntity(0, kProperty, kBuilding, kFloor, room_);

    EXPECT_EQ(VLMapEntityExtension::entityInfo(*entity), nullptr);
    EXPECT_EQ(VLMapEntityExtension::name(*entity), "");
    EXPECT_FALSE(VLMapEntityExtension::hasText(*entity));
    EXPECT_TRUE(VLMapEntityExtension::freeRotation(*entity));
    // With no record the text rotation counts as 0, and 360 - 0 gives 360.
    EXPECT_EQ(VLMapEntityExtension::textRotation(*entity), 360.0f);
    EXPECT_EQ(VLMapEntityExtension::iconSize(*entity), 5.0f);
    // Icon rotation, icon use and text use answer with an empty optional, so a caller can tell
    // "not given" from 0 or false. The image ids answer "" instead.
    EXPECT_EQ(VLMapEntityExtension::iconRotation(*entity), std::nullopt);
    EXPECT_EQ(VLMapEntityExtension::useIcon(*entity), std::nullopt);
    EXPECT_EQ(VLMapEntityExtension::useText(*entity), std::nullopt);
    EXPECT_EQ(VLMapEntityExtension::iconImageId(*entity), "");
    EXPECT_EQ(VLMapEntityExtension::iconImageBaseUrl(*entity), "");
    EXPECT_EQ(VLMapEntityExtension::iconImageLight(*entity), "");
    EXPECT_EQ(VLMapEntityExtension::iconImageDark(*entity), "");
    EXPECT_FALSE(VLMapEntityExtension::hasIcon(*entity));
    EXPECT_EQ(VLMapEntityExtension::iconImageUrl(*entity), std::nullopt);
    EXPECT_EQ(VLMapEntityExtension::categoryUid(*entity), "");
    EXPECT_TRUE(VLMapEntityExtension::searchItemIds(*entity).empty());
}

TEST_F(VLMapEntityExtensionTest, TheContentsStyleIsPassedOn) {
    auto store = roomStore();
    store->setUseIcon(false);
    store->setUseText(true);
    store->setFreeRotation(false);
    store->setIconSize(12.5f);
    addContent(store);
    const auto entity = room();
    ASSERT_NE(entity, nullptr);
    // The answer is an optional holding false. An empty optional would not compare equal to false,
    // so this also shows that the value is present.
    EXPECT_EQ(VLMapEntityExtension::useIcon(*entity), false);
    EXPECT_EQ(VLMapEntityExtension::useText(*entity), true);
    EXPECT_FALSE(VLMapEntityExtension::freeRotation(*entity));
    EXPECT_EQ(VLMapEntityExtension::iconSize(*entity), 12.5f);
}

TEST_F(VLMapEntityExtensionTest, TheIconAddressJoinsBaseAndImageOnlyWhenBothAreThere) {
    const struct {
        const char* label;
        std::optional<std::string> baseUrl;
        std::optional<std::string> iconImage;
        std::optional<std::string> url;
        bool hasIcon;
    } cases[] = {
        {"base with slash", "https://img.example/", "logo.png", "https://img.example/logo.png", true},
        {"no separator added", "https://img.example", "logo.png", "https://img.examplelogo.png", true},
        {"empty base", "", "logo.png", std::nullopt, true},
        {"absent base", std::nullopt, "logo.png", std::nullopt, true},
        {"empty image", "https://img.example/", "", std::nullopt, false},
        {"absent image", "https://img.example/", std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto store = roomStore();
        store->setImageBaseUrl(c.baseUrl);
        store->setIconImage(c.iconImage);
        store->setIconLight("light.png");
        store->setIconDark("dark.png");
        addContent(store);
        const auto entity = room();
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(VLMapEntityExtension::iconImageUrl(*entity), c.url);
        // Whether there is an icon depends on the image id alone: with no base the answer is still
        // true although no address can be made.
        EXPECT_EQ(VLMapEntityExtension::hasIcon(*entity), c.hasIcon);
        // Absent and empty values both read as "" here, so these two getters cannot tell them
        // apart.
        EXPECT_EQ(VLMapEntityExtension::iconImageBaseUrl(*entity), c.baseUrl.value_or(""));
        EXPECT_EQ(VLMapEntityExtension::iconImageId(*entity), c.iconImage.value_or(""));
        // The light and dark icons are ids, never joined to the base.
        EXPECT_EQ(VLMapEntityExtension::iconImageLight(*entity), "light.png");
        EXPECT_EQ(VLMapEntityExtension::iconImageDark(*entity), "dark.png");
    }
}

// A rotation r becomes 360 - r and is not brought back into 0 to 360: 90 gives 270, -30 gives 390
// and 400 gives -40. An icon rotation that is absent stays absent and does not become 360.
TEST_F(VLMapEntityExtensionTest, RotationsAreSubtractedFrom360WithoutWrapping) {
    const struct {
        float textRotation;
        std::optional<float> iconRotation;
        float text;
        std::optional<float> icon;
    } cases[] = {
        {90.0f, -30.0f, 270.0f, 390.0f},
        {0.0f, 0.0f, 360.0f, 360.0f},
        {400.0f, 360.0f, -40.0f, 0.0f},
        {-90.0f, std::nullopt, 450.0f, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textRotation);
        auto store = roomStore();
        store->setTextRotation(c.textRotation);
        store->setIconRotation(c.iconRotation);
        addContent(store);
        const auto entity = room();
        ASSERT_NE(entity, nullptr);
        // Exact comparison works because these whole numbers and their differences are exact in a
        // float.
        EXPECT_EQ(VLMapEntityExtension::textRotation(*entity), c.text);
        EXPECT_EQ(VLMapEntityExtension::iconRotation(*entity), c.icon);
    }
}

TEST_F(VLMapEntityExtensionTest, AnchorsComeFromTheContentsLocationElseTheCentroid) {
    auto store = roomStore();
    // Longitude 0 and latitude 0 is a real place and must not be taken for "no location"; in that
    // case the anchor would fall back to the centroid (25, 25).
    store->setTextLocation(CMSEntityInfo::Location{0.0, 0.0});
    // Longitude first: 10 degrees east on the equator.
    store->setIconLocation(CMSEntityInfo::Location{10.0, 0.0});
    addContent(store);
    const auto located = room();
    ASSERT_NE(located, nullptr);
    // Floor 122 comes from the content record, while the map data has the room on floor 121. This
    // shows which side supplied the ids.
    expectZone(VLMapEntityExtension::textLocation(*located), kProperty, kBuilding, kContentFloor, 0.0, 0.0);
    // Ten degrees give 6378137 * 10 * pi / 180, about 1113194.9 metres for x, and latitude 0 gives
    // y = 0. Swapped coordinates would put the distance into y.
    expectZone(VLMapEntityExtension::iconLocation(*located), kProperty, kBuilding, kContentFloor,
               kEarthRadius_m * 10.0 * M_PI / 180.0, 0.0);

    // Content without locations: the engine centroid, with the record's ids.
    addContent(roomStore());
    // A new entity is needed, because the earlier one keeps the record that has locations.
    const auto unlocated = room();
    ASSERT_NE(unlocated, nullptr);
    expectZone(VLMapEntityExtension::textLocation(*unlocated), kProperty, kBuilding, kContentFloor, 25.0,
               25.0);
    expectZone(VLMapEntityExtension::iconLocation(*unlocated), kProperty, kBuilding, kContentFloor, 25.0,
               25.0);

    // No content: the centroid with the engine's ids; without a centroid, 0 and 0.
    addContent();
    const auto bare = room();
    ASSERT_NE(bare, nullptr);
    // Without a record the ids come from the map data, so the floor is 121 here and not 122.
    expectZone(VLMapEntityExtension::textLocation(*bare), kProperty, kBuilding, kFloor, 25.0, 25.0);
    // No store is filed under 4242, and a bare entity has no geometry, so both sources for the
    // position are missing.
    const auto noGeometry = bareEntity(2, kProperty, kBuilding, kFloor, 4242);
    expectZone(VLMapEntityExtension::textLocation(*noGeometry), kProperty, kBuilding, kFloor, 0.0, 0.0);
    expectZone(VLMapEntityExtension::iconLocation(*noGeometry), kProperty, kBuilding, kFloor, 0.0, 0.0);
}

TEST_F(VLMapEntityExtensionTest, ContentIdsBeyond32BitsAreNotSetInTheAnchorAndLogged) {
    // This is 4294967301. Cut down to 32 bits it would read as 5, a valid property, and the loss
    // would go unnoticed.
    const int64_t beyond = (int64_t{1} << 32) + kProperty;  // low 32 bits: property 5
    const auto entity = room();
    ASSERT_NE(entity, nullptr);
    // The record is attached directly, so no lookup in the content is involved. The negated value
    // as floor id tests the lower end of the range as well.
    entity->setCMSEntityInfo(std::make_shared<CMSStoreInfo>(room_, beyond, kBuilding, -beyond));
    ::testing::internal::CaptureStdout();
    const auto zone = VLMapEntityExtension::textLocation(*entity);
    const std::string log = ::testing::internal::GetCapturedStdout();
    // The two ids that do not fit stay at -1. Building 12 fits and is kept, and the position is
    // still the centroid, so one bad id does not spoil the rest of the anchor.
    expectZone(zone, -1, kBuilding, -1, 25.0, 25.0);
    EXPECT_NE(log.find("propertyId " + std::to_string(beyond) + " of entity " + std::to_string(room_) +
                       " is beyond 32 bits"),
              std::string::npos)
        << log;
    // Each id that does not fit is reported, the floor as well as the property.
    EXPECT_NE(log.find("floorId " + std::to_string(-beyond)), std::string::npos) << log;
}

TEST_F(VLMapEntityExtensionTest, AFoundRecordStaysAcrossAPropertyRefresh) {
    auto first = roomStore();
    first->setShortName("Old");
    addContent(first);
    const auto entity = room();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(VLMapEntityExtension::entityInfo(*entity), first);
    // The lookup has stored the record in the entity, and this is what the later calls answer
    // from.
    EXPECT_EQ(entity->getCMSEntityInfo(), first);

    auto second = roomStore();
    second->setShortName("New");
    addContent(second);
    EXPECT_EQ(VLMapEntityExtension::entityInfo(*entity), first);
    EXPECT_EQ(VLMapEntityExtension::name(*entity), "Old");
    // Only an entity made after the refresh, with nothing attached yet, finds the new record.
    EXPECT_EQ(VLMapEntityExtension::name(*room()), "New");
}

TEST_F(VLMapEntityExtensionTest, AMissingRecordIsLookedUpAgainAndAnAttachedOneWins) {
    addContent();
    const auto entity = room();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(VLMapEntityExtension::entityInfo(*entity), nullptr);
    // A failed lookup leaves nothing behind in the entity. A remembered miss would hide a store
    // that arrives later, as the one added next does.
    EXPECT_EQ(entity->getCMSEntityInfo(), nullptr);
    auto store = roomStore();
    addContent(store);
    EXPECT_EQ(VLMapEntityExtension::entityInfo(*entity), store);

    const auto attached = std::make_shared<CMSStoreInfo>(room_, kProperty, kBuilding, kFloor);
    attached->setLongName("Attached");
    const auto other = room();
    ASSERT_NE(other, nullptr);
    // The manager still holds a store for this room, but a record attached before the first
    // question is used without a lookup.
    other->setCMSEntityInfo(attached);
    EXPECT_EQ(VLMapEntityExtension::entityInfo(*other), attached);
    EXPECT_EQ(VLMapEntityExtension::name(*other), "Attached");
}

TEST_F(VLMapEntityExtensionTest, DescriptionsWriteTheEngineIds) {
    const auto entity = bareEntity(2, 5, 7, 3, 12);
    // The ids are written as entity, floor, building, whereas the text description goes property,
    // building, floor after the entity.
    EXPECT_EQ(VLMapEntityExtension::description(*entity), "[eId:12 - fId:3 - bId:7]");
    EXPECT_EQ(VLMapEntityExtension::textDescription(*entity), ":- Entity 12 = P:5, B:7, F:3");
    // The entity's own printable description is the same text.
    const PlatformObject& object = *entity;
    EXPECT_EQ(object.description(), "[eId:12 - fId:3 - bId:7]");
    // The content's ids take no part.
    entity->setCMSEntityInfo(std::make_shared<CMSStoreInfo>(99, 98, 97, 96));
    // Negative ids are written as they are, with no special text for "not set".
    EXPECT_EQ(VLMapEntityExtension::textDescription(*bareEntity(0, -1, -2, -3, -4)),
              ":- Entity -4 = P:-1, B:-2, F:-3");
    // The attached record with the ids 99, 98, 97 and 96 leaves the text unchanged.
    EXPECT_EQ(VLMapEntityExtension::description(*entity), "[eId:12 - fId:3 - bId:7]");
}

TEST_F(VLMapEntityExtensionTest, TheIdInitialiserPicksTheBridgeCreatorByDataType) {
    // Building level: the property id is not used.
    const auto store = VLMapEntityExtension::initWithDataType_propertyId_buildingId_entityId(
        VLDataType::building, 999, kBuilding, room_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->entityId(), room_);
    // The entity has property 5, taken from the map data, although 999 was asked for.
    EXPECT_EQ(store->propertyId(), kProperty);
    // Property level: the building id is not used.
    const auto point = VLMapEntityExtension::initWithDataType_propertyId_buildingId_entityId(
        VLDataType::property, kProperty, 999, outdoorPoint_);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->entityId(), outdoorPoint_);
    // Lines logged up to here are dropped, so the counts below cover only the calls that follow.
    services_->clear();
    for (const VLDataType other : {VLDataType::none, VLDataType::searchTag, VLDataType::category}) {
        EXPECT_EQ(VLMapEntityExtension::initWithDataType_propertyId_buildingId_entityId(other, kProperty,
                                                                                        kBuilding, room_),
                  nullptr);
    }
    // The other data types give null without a log line, unlike an id that the bridge itself
    // cannot find.
    EXPECT_TRUE(services_->lines().empty());
    // The bridge's refusal is passed on, with its line.
    EXPECT_EQ(VLMapEntityExtension::initWithDataType_propertyId_buildingId_entityId(
                  VLDataType::building, kProperty, kBuilding, 99999),
              nullptr);
    // Exactly one line also shows that the extension adds none of its own to the bridge's.
    EXPECT_EQ(services_->lines().size(), 1u);
}

TEST_F(VLMapEntityExtensionTest, TheSearchEntityInitialiserUsesItsContentRecordsIds) {
    addContent(roomStore());
    // These ids identify the search entity; the building and entity id used for the map entity are
    // read from the content record found through them.
    ContentSearchEntity::Ids ids{kProperty, kBuilding, kFloor, room_};
    const auto search = VLSearchEntity::initWithSearchEntity(std::make_shared<BuildingSearchEntity>(ids));
    ASSERT_NE(search, nullptr);
    // The record gives building 12 and the room's id, which is enough for a building-level entity.
    const auto entity = VLMapEntityExtension::initWithDataType_searchEntity(VLDataType::building, *search);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->entityId(), room_);
    EXPECT_EQ(VLMapEntityExtension::initWithDataType_searchEntity(VLDataType::none, *search), nullptr);

    // Without a content record the ids are -1: the bridge holds no building -1.
    ids.entityId = 4242;
    // The content has no store 4242, so this search entity is made but has no record to take ids
    // from.
    const auto unknown = VLSearchEntity::initWithSearchEntity(std::make_shared<BuildingSearchEntity>(ids));
    ASSERT_NE(unknown, nullptr);
    services_->clear();
    EXPECT_EQ(VLMapEntityExtension::initWithDataType_searchEntity(VLDataType::building, *unknown), nullptr);
    const auto lines = services_->lines();
    ASSERT_EQ(lines.size(), 1u);
    // The comma in the searched text keeps a longer number such as -12 from matching.
    EXPECT_NE(lines[0].message.find("buildingId: -1,"), std::string::npos) << lines[0].message;
}

}  // namespace
}  // namespace Velnora
