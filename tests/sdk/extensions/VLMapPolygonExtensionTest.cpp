/*
 * Checks which text VLMapPolygonExtension gives as a polygon's name: the short name of its
 * entity's content record, then the long name, then nothing, and the entity id as text when there
 * is no entity. The fixture publishes a building with one store through the shared CMSManager. The
 * store carries the room's id, the same id the polygon and entity are created with, and that links
 * them.
 */
#include "sdk/extensions/VLMapPolygonExtension.h"

#include <gtest/gtest.h>

#include <memory>

#include "bridge/data/VLMapEntity.h"
#include "bridge/data/VLMapPolygon.h"
#include "sdk/content/CMSManager.h"
#include "sdk/extensions/VLMapEntityExtension.h"
#include "tests/sdk/extensions/MapEntityContentVenue.h"

namespace Velnora {
namespace {

class VLMapPolygonExtensionTest : public MapEntityContentVenue {
  protected:
    // Hands in content for building 12 with a store for the room, named as given.
    void nameRoom(const std::string& shortName, const std::string& longName) {
        auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
        auto building = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
        auto store = std::make_shared<CMSStoreInfo>(room_, kProperty, kBuilding, kFloor);
        store->setShortName(shortName);
        store->setLongName(longName);
        building->addStoreInfo(store);
        property->addBuildingInfo(building);
        CMSManager::shared()->addProperty(property);
    }
};

TEST_F(VLMapPolygonExtensionTest, APolygonIsNamedByItsEntitysContent) {
    const auto room = VLMapPolygon::initWithBuildingId_floorId_polygonId(kBuilding, kFloor, room_);
    ASSERT_NE(room, nullptr);
    const struct {
        const char* shortName;
        const char* longName;
        const char* name;
    } cases[] = {{"Rm 1", "Room One", "Rm 1"}, {"", "Room One", "Room One"}, {"", "", ""}};
    // One polygon serves all the cases while the content under it is replaced, so its name has to
    // follow the current content. In the last case a record with two empty names gives an empty
    // name, not the id.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nameRoom(c.shortName, c.longName);
        EXPECT_EQ(VLMapPolygonExtension::name(*room), c.name);
    }
    // The entity remains when the content is gone, so the name is empty and does not fall back to
    // the id.
    CMSManager::resetSharedForTesting();
    EXPECT_EQ(VLMapPolygonExtension::name(*room), "");
}

TEST_F(VLMapPolygonExtensionTest, APolygonWithoutEntityIsNamedByItsEntityId) {
    // A polygon built empty belongs to no map-data level, so it has no entity.
    const VLMapPolygon bare(std::make_shared<VelnoraCpp::MapPolygon>(*building_->getBuildingPolygons()));
    ASSERT_EQ(bare.entity(), nullptr);
    EXPECT_EQ(VLMapPolygonExtension::name(bare), std::to_string(bare.entityId()));
}

TEST_F(VLMapPolygonExtensionTest, AnAttachedContentRecordIsPreferred) {
    nameRoom("Rm 1", "Room One");
    const auto entity = VLMapEntity::initWithBuildingId_entityId(kBuilding, room_);
    ASSERT_NE(entity, nullptr);
    // Only the long name is set here, while the published record has the short name "Rm 1".
    // Getting "Attached" shows that the published names are not mixed into those of the attached
    // record.
    auto attached = std::make_shared<CMSStoreInfo>(room_, kProperty, kBuilding, kFloor);
    attached->setLongName("Attached");
    entity->setCMSEntityInfo(attached);
    EXPECT_EQ(VLMapEntityExtension::entityInfo(*entity), attached);
    EXPECT_EQ(VLMapEntityExtension::name(*entity), "Attached");
}

}  // namespace
}  // namespace Velnora
