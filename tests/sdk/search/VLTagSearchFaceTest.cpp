/*
 * Checks the search face laid over a tag: what it takes from the tag, what it fixes itself, and
 * the building and floor names it looks up. Names come from the content manager when it has the
 * building, and from the engine's venue description when the content is gone. The fixture
 * therefore fills both sources with different names, so that a result shows which one was used.
 * The face shares its tag, so a match word set on the face can be read from the tag.
 */
#include "sdk/search/VLTagSearchFace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformBundle.h"
#include "sdk/content/CMSManager.h"
#include "sdk/search/VLTagExtension.h"
#include "tests/bridge/views/ViewTestVenue.h"
#include "tests/platform/ImageBytes.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::installVenueDescription;
using VelnoraCpp::TestSupport::ViewTestVenue;

// The test venue (property 5, building 12 "Tower" with floors 121 and 122) in the engine's memory, with
// content naming the building "Tower Block" and its floor 121 "G".
class VLTagSearchFaceTest : public ViewTestVenue {
  protected:
    void SetUp() override {
        // The base set-up runs first and its tear-down last, so whatever it prepares is there for
        // the whole of this fixture's own work.
        ViewTestVenue::SetUp();
        CMSManager::resetSharedForTesting();
        // A fatal failure here leaves SetUp, and GoogleTest then skips the test body but still
        // runs TearDown.
        ASSERT_NE(installVenueDescription(venue_), nullptr);
        auto property = std::make_shared<CMSPropertyInfo>(50, kProperty);
        auto building = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
        building->setLongName("Tower Block");
        // Of the two names given, the short "G" is the one expected as the floor name, not "Ground
        // Floor".
        building->addFloorInfo({kProperty, kBuilding, kFloor, "Ground Floor", "G", 0});
        property->addBuildingInfo(building);
        CMSManager::shared()->addProperty(property);
    }
    void TearDown() override {
        CMSManager::resetSharedForTesting();
        ViewTestVenue::TearDown();
    }

    // The ids are taken as given, so a test can place a tag in a building or on a floor that the
    // venue doesn't have.
    static std::shared_ptr<VLTag> tagAt(int64_t propertyId, int64_t buildingId, int64_t floorId) {
        return VLTag::initWithName_tagId_position(
            "Desk", 12,
            VLPosition::initWithZone_loc(
                VLZone::initWithPropertyId_buildingId_floorId(propertyId, buildingId, floorId),
                VLMercator::initWithX_y_z(10.0, 20.0, 3.0)));
    }
};

TEST_F(VLTagSearchFaceTest, TheCategoryNamesTheTagsBuildingAndFloor) {
    // The separator stays when a name is missing: an unknown floor gives "Tower Block | " and an
    // unknown building " | ". With building 77 the floor is empty too, although 121 exists in
    // building 12, because a floor is looked up within its building.
    const struct {
        const char* what;
        int64_t propertyId, buildingId, floorId;
        const char* building;
        const char* floor;
    } cases[] = {
        {"building and floor", kProperty, kBuilding, kFloor, "Tower Block", "G"},
        {"a floor the building lacks", kProperty, kBuilding, 999, "Tower Block", ""},
        {"a building the property lacks", kProperty, 77, kFloor, "", ""},
        {"a property the engine has not loaded", 6, kBuilding, kFloor, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto tag = tagAt(c.propertyId, c.buildingId, c.floorId);
        const VLTagSearchFace face(tag);
        EXPECT_EQ(VLTagExtension::buildingName(*tag), c.building);
        EXPECT_EQ(VLTagExtension::floorName(*tag), c.floor);
        EXPECT_EQ(face.buildingName(), c.building);
        EXPECT_EQ(face.categoryName(), std::string(c.building) + " | " + c.floor);
        EXPECT_EQ(tag->categoryName(), "");  // the tag's own reading for routes stays empty
    }
    // Without content the engine's names serve, read anew by the next reading.
    CMSManager::resetSharedForTesting();
    // With the content gone both parts change source, so "Tower Block | G" becomes "Tower | L1".
    EXPECT_EQ(VLTagSearchFace(tagAt(kProperty, kBuilding, kFloor)).categoryName(), "Tower | L1");
}

TEST_F(VLTagSearchFaceTest, APositionedTagIsFoundAtItsPoint) {
    const auto tag = tagAt(kProperty, kBuilding, kFloor);
    const VLTagSearchFace face(tag);
    EXPECT_EQ(face.propertyId(), kProperty);
    EXPECT_EQ(face.buildingId(), kBuilding);
    EXPECT_EQ(face.floorId(), kFloor);
    // The tag's own id, 12, is not passed off as an entity id.
    EXPECT_EQ(face.entityId(), -1);
    EXPECT_EQ(face.displayName(), "Desk");
    const auto locations = face.locations();
    // Fatal on purpose, as the lines below index the first element.
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations[0]->floorId(), kFloor);
    EXPECT_DOUBLE_EQ(locations[0]->y(), 20.0);
    const auto point = VLTagExtension::location(*tag);
    // Compares addresses: the helper hands out another object than the tag's own point, with the
    // same coordinates.
    EXPECT_NE(point, tag->location());
    EXPECT_DOUBLE_EQ(point->x(), 10.0);
    EXPECT_DOUBLE_EQ(point->z(), 3.0);
}

TEST_F(VLTagSearchFaceTest, ATagWithoutPositionHasNoLocationAndNoNames) {
    const auto tag = VLTag::initWithName_tagId_position("Lost", 7, nullptr);
    const VLTagSearchFace face(tag);
    // The empty list lets a caller of the face tell a missing position from a tag at 0, 0. The
    // location helper below can't show that difference, since it returns a zero-filled point
    // instead of null.
    EXPECT_TRUE(face.locations().empty());
    EXPECT_EQ(tag->locations().size(), 1u);  // routes still get one zero-filled point
    const auto point = VLTagExtension::location(*tag);
    ASSERT_NE(point, nullptr);
    EXPECT_DOUBLE_EQ(point->x(), 0.0);
    EXPECT_DOUBLE_EQ(point->y(), 0.0);
    EXPECT_EQ(face.propertyId(), -1);
    EXPECT_EQ(face.categoryName(), " | ");
    // No property is asked for, so no view writes a line.
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(VLTagSearchFaceTest, TheMatchIsAlwaysByNameAndTheTypeIsTheTags) {
    const auto tag = tagAt(kProperty, kBuilding, kFloor);
    VLTagSearchFace face(tag);
    face.setMatchWord({SearchableItemType::Category, "cafe"});
    // The word is kept but the Category type given above is replaced by Name.
    EXPECT_EQ(face.matchWord(), SearchMatchWord(SearchableItemType::Name, "cafe"));
    EXPECT_EQ(tag->matchingWord(), "cafe");
    EXPECT_EQ(tag->matchWord(), "cafe");

    for (const VLDataType type : {VLDataType::none, VLDataType::property, VLDataType::building}) {
        // Setting the type has no effect on the reading, whichever value is passed in.
        face.setMapDataType(type);
        EXPECT_EQ(face.mapDataType(), VLDataType::searchTag);
    }
    // Pins the raw number too, so adding an enumerator ahead of this one would fail here.
    EXPECT_EQ(static_cast<int64_t>(face.mapDataType()), 3);
    EXPECT_FALSE(face.isBuilding());
    EXPECT_FALSE(face.isMultiBuilding());
    EXPECT_FALSE(face.inRecents(true));
    EXPECT_FALSE(face.inRecents(false));
    EXPECT_EQ(face.iconUrl(), "");
    EXPECT_EQ(face.categoryUid(), "");
    EXPECT_EQ(face.toolTipName(), "");
    EXPECT_FALSE(face.imageBaseUrlString().has_value());
    EXPECT_FALSE(face.imageIdString().has_value());
    EXPECT_TRUE(face.entityZones().empty());
    EXPECT_TRUE(face.entities().empty());
    EXPECT_TRUE(face.keywords().empty());
    EXPECT_TRUE(face.categoryTags().empty());
    EXPECT_TRUE(face.categoryTagUids().empty());
    EXPECT_TRUE(face.subcategoryUids().empty());
}

TEST_F(VLTagSearchFaceTest, ThePictureIsTheSdkBundlesGeneralTag) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of one another's folder.
    const fs::path root = fs::temp_directory_path() / ("velnora-tag-bundle-" + std::to_string(getpid()));
    fs::create_directories(root);
    PlatformBundle::setFrameworkBundlePath(root.string());
    const VLTagSearchFace face(tagAt(kProperty, kBuilding, kFloor));
    // The file doesn't exist yet, so the picture is null. The same face is asked again after the
    // file is written and must find it, so a failed load must not be remembered.
    EXPECT_EQ(face.image(), nullptr);

    const std::vector<uint8_t> png = test::pngBytes(3, 2);
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before the face reads them. A named stream could still hold them in its buffer.
    std::ofstream(root / "GeneralTag.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const auto image = face.image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 3);
    fs::remove_all(root);
}

}  // namespace
}  // namespace Velnora
