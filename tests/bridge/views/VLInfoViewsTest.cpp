/*
 * Checks that property, building and floor views answer from the engine descriptions held in
 * memory. Each test installs a venue, creates views by id and compares them with the engine
 * objects or with known venue values. The recorded log lines are checked too: plain reads leave
 * none, while a failed creation leaves one at level 3. Since takeLines hands over what has
 * gathered so far, where it is called decides which calls a check covers. Further tests drop the
 * data under living views and make sure that a missing property is not fetched from the host.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bridge/data/VLBuildingInfo.h"
#include "bridge/data/VLFloorInfo.h"
#include "bridge/data/VLPropertyInfo.h"
#include "tests/bridge/views/ViewTestVenue.h"
#include "tests/support/MapDataFixture.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::HostedMapDataFixture;
using VelnoraCpp::TestSupport::installVenueDescription;
using VelnoraCpp::TestSupport::installVenueProperty;
using VelnoraCpp::TestSupport::rect;
using VelnoraCpp::TestSupport::resetMapData;
using VelnoraCpp::TestSupport::ScopedBridgeServices;
using VelnoraCpp::TestSupport::VenueBuilder;
using VelnoraCpp::TestSupport::ViewTestVenue;

constexpr int64_t kBeyondEngineRange = (int64_t{1} << 32) + 5;  // low 32 bits: property 5

class VLInfoViewsTest : public ViewTestVenue {};

TEST_F(VLInfoViewsTest, PropertyViewReadsTheHeldDescription) {
    const auto engine = installVenueDescription(venue_);
    ASSERT_NE(engine, nullptr);
    content_->websites[kProperty] = "https://example.test/venue";
    content_->phoneNumbers[kProperty] = "+1 555 0100";

    const auto view = VLPropertyInfo::initWithPropertyId(kProperty);
    ASSERT_NE(view, nullptr);
    // Compares pointers: the view has to expose the very description that was installed, not an
    // equal one.
    EXPECT_EQ(view->propertyInfo(), engine);
    EXPECT_EQ(view->propertyId(), kProperty);
    EXPECT_EQ(view->defaultName(), engine->getName());
    EXPECT_EQ(view->centroid()->x(), engine->getCentroid().getX());
    EXPECT_EQ(view->centroid()->y(), engine->getCentroid().getY());
    EXPECT_EQ(view->southWestMostPoint()->x(), -100.0);
    EXPECT_EQ(view->northEastMostPoint()->y(), 200.0);
    EXPECT_EQ(view->getRadius(), static_cast<double>(engine->getRadius()));
    EXPECT_EQ(view->mapToReal(), static_cast<double>(engine->getMapToReal()));
    EXPECT_EQ(view->getPropertyDataMaxVersion(), engine->getPropertyDataMaxVersion());
    EXPECT_EQ(view->defaultBuildingId(), engine->getDefaultBuildingId());

    const auto tiles = view->getMapTiles();
    EXPECT_EQ(tiles->filerId(), "tiles-5");
    EXPECT_EQ(tiles->fileName(), "property-5.mbtiles");

    // The extent's rectangle, edges included.
    EXPECT_TRUE(view->isPointWithinLooseBoundary(VLMercator(200.0, -100.0, 0.0)));
    EXPECT_TRUE(view->isPointWithinLooseBoundary(VLMercator(0.0, 0.0, 0.0)));
    // Half a unit past 200, the edge value that the corner above still counted as inside.
    EXPECT_FALSE(view->isPointWithinLooseBoundary(VLMercator(200.5, 0.0, 0.0)));

    EXPECT_EQ(view->website(), "https://example.test/venue");
    EXPECT_EQ(view->phoneNumber(), "+1 555 0100");

    // A new view has no hours. They come only from setHours, and the getter returns the same
    // object that was set.
    EXPECT_EQ(view->hours(), nullptr);
    const auto hours = VLHoursOfOperation::initWithArray({});
    view->setHours(hours);
    EXPECT_EQ(view->hours(), hours);
    // Covers the creation and every read above: none of them may log.
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(VLInfoViewsTest, BuildingAndFloorViewsReadTheHeldDescriptions) {
    const auto property = installVenueDescription(venue_);
    ASSERT_NE(property, nullptr);
    const auto engine = property->getBuildingInfoMap().get(kBuilding);

    const auto views = VLPropertyInfo::initWithPropertyId(kProperty)->buildingInfos();
    ASSERT_EQ(views.size(), 1U);
    const auto building = views[0];
    EXPECT_EQ(building->buildingInfo(), engine);
    EXPECT_EQ(building->buildingId(), kBuilding);
    EXPECT_EQ(building->propertyId(), kProperty);
    EXPECT_EQ(building->defaultName(), "Tower");
    EXPECT_EQ(building->defaultFloorId(), engine->getDefaultFloorId());
    EXPECT_EQ(building->centroid()->x(), 50.0);
    EXPECT_EQ(building->centroid()->y(), 30.0);
    EXPECT_EQ(building->getBuildingDataMaxVersion(), engine->getBuildingDataMaxVersion());
    // Compared as vectors, so the order counts: floor 122 has to come before 121.
    EXPECT_EQ(building->floorIds(), engine->getFloorIds());  // highest floor first
    EXPECT_EQ(building->floorIds(), (std::vector<int32_t>{122, 121}));

    // Gathered in a set because floorInfos is not held to an order here, unlike floorIds above.
    std::set<int64_t> floorIds;
    for (const auto& floor : building->floorInfos()) {
        EXPECT_EQ(floor->propertyId(), kProperty);
        EXPECT_EQ(floor->buildingId(), kBuilding);
        EXPECT_EQ(floor->height(), 0.0F);
        floorIds.insert(floor->floorId());
    }
    EXPECT_EQ(floorIds, (std::set<int64_t>{121, 122}));

    const auto upper = building->floorInfoWithFloorId(122);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->floorInfo(), engine->getFloorInfoMap().get(122));
    EXPECT_EQ(upper->floorNumber(), 2);
    EXPECT_EQ(upper->floorNameCode(), engine->getFloorInfoMap().get(122)->getShortName());
    // Looking the building up by its id alone must lead to the same engine object as going through
    // its property.
    EXPECT_EQ(VLBuildingInfo::initWithBuildingId(kBuilding)->buildingInfo(), engine);
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(VLInfoViewsTest, CreationWithoutTheEngineObjectGivesNoneAndOneLine) {
    // Property 5 has to be held for the range case to mean anything: an id cut to 32 bits would
    // then find it, and the creation would wrongly succeed.
    ASSERT_NE(installVenueDescription(venue_), nullptr);
    struct Case {
        const char* what;
        // Whether the factory returned an object. The call itself runs while the array below is
        // being built.
        bool made;
        std::string line;
    };
    // The elements of a braced list are evaluated from first to last, so the factories run, and
    // log, in the order of the rows. That is what lets lines[i] be matched with cases[i]
    // afterwards. The floor of an unknown building reports only the missing building, so it too
    // leaves a single line.
    const Case cases[] = {
        {"unknown property", VLPropertyInfo::initWithPropertyId(6) != nullptr,
         "3 -[VLPropertyInfo initWithPropertyId:] | Cannot find propertyInfo for propertyId: 6. Please "
         "deserialize first."},
        // An id beyond the engine's range is refused, not cut to the id of property 5.
        {"property id beyond 32 bits", VLPropertyInfo::initWithPropertyId(kBeyondEngineRange) != nullptr,
         "3 -[VLPropertyInfo initWithPropertyId:] | Cannot find propertyInfo for propertyId: 4294967301. "
         "Please deserialize first."},
        {"unknown building", VLBuildingInfo::initWithBuildingId(77) != nullptr,
         "3 -[VLBuildingInfo initWithBuildingId:] | Cannot find buildingInfo for Id: 77."},
        {"floor of an unknown building", VLFloorInfo::initWithBuildingId_floorId(77, 121) != nullptr,
         "3 -[VLFloorInfo initWithBuildingId:floorId:] | Cannot find buildingInfo for Id: 77."},
        {"floor the building lacks", VLFloorInfo::initWithBuildingId_floorId(kBuilding, 999) != nullptr,
         "3 -[VLFloorInfo initWithBuildingId:floorId:] | Cannot find floorInfo for buildingId: 12, floorId: "
         "999."},
    };
    const auto lines = takeLines();
    // Equal counts mean one line per failed creation, and the assertion keeps the loop from
    // indexing past the end.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_FALSE(cases[i].made);
        EXPECT_EQ(lines[i], cases[i].line);
    }
}

// The same raw mode can read differently in the two views: raw 4 gives 40 from the property but 4
// from the building, whereas raw 20 gives 20 from both.
TEST_F(VLInfoViewsTest, ValidationTypeConvertsOnlyThePropertysModeAndLogsEachCallAtDebug) {
    struct Case {
        const char* mode;
        int32_t property;
        int32_t building;
    };
    for (const Case& c : {Case{"MODE_RD_TESTING", 40, 4}, Case{"MODE_CALIBRATION", 20, 20}}) {
        SCOPED_TRACE(c.mode);
        venue_.positioningMode(c.mode);
        ASSERT_NE(installVenueDescription(venue_), nullptr);
        // Views are made anew in each round, after the venue has been installed with that round's
        // mode.
        const auto property = VLPropertyInfo::initWithPropertyId(kProperty);
        const auto building = VLBuildingInfo::initWithBuildingId(kBuilding);
        const std::string raw = std::to_string(property->propertyInfo()->getPositioningMode());
        // Ties the table to the engine: the building column is the raw mode itself, so a changed
        // mode number stops the test here.
        ASSERT_EQ(raw, std::to_string(c.building));

        EXPECT_EQ(property->getValidationType(), c.property);
        // The second call shows that the conversion starts from the raw mode each time (40 again,
        // not a converted 40) and that a repeated call logs again.
        EXPECT_EQ(property->getValidationType(), c.property);
        EXPECT_EQ(building->getValidationType(), c.building);
        // The lines carry the raw mode even where the property returns a converted one: for raw 4
        // the text says 4, not 40.
        EXPECT_EQ(takeLines(),
                  (std::vector<std::string>{
                      "1 -[VLPropertyInfo getValidationType] | Property Validation Type: " + raw + ".",
                      "1 -[VLPropertyInfo getValidationType] | Property Validation Type: " + raw + ".",
                      "1 -[VLBuildingInfo getValidationType] | BuildingInfo Validation Type: " + raw + ".",
                  }));
    }
}

// The views are created before the data is dropped, so later answers can rest only on what they
// keep alive themselves.
TEST_F(VLInfoViewsTest, ViewsKeepAnsweringAfterTheManagerDropsTheirData) {
    ASSERT_NE(installVenueProperty(venue_), nullptr);
    const auto property = VLPropertyInfo::initWithPropertyId(kProperty);
    const auto building = VLBuildingInfo::initWithBuildingId(kBuilding);
    const auto floor = VLFloorInfo::initWithBuildingId_floorId(kBuilding, kFloor);
    ASSERT_TRUE(property && building && floor);

    manager().unloadPropertyData(kProperty);
    resetMapData();
    // Proves that the manager really has let go of the property; otherwise the reads below would
    // show nothing.
    EXPECT_EQ(VLPropertyInfo::initWithPropertyId(kProperty), nullptr);
    // Throws away the line of the failed creation above, so that the last check sees only what the
    // old views log.
    takeLines();

    EXPECT_EQ(property->propertyId(), kProperty);
    // The building views are asked for after the unload, so they too must come from the
    // description the old property view holds.
    ASSERT_EQ(property->buildingInfos().size(), 1U);
    EXPECT_EQ(property->buildingInfos()[0]->defaultName(), "Tower");
    EXPECT_EQ(building->floorInfos().size(), 2U);
    EXPECT_EQ(floor->floorNumber(), 1);
    EXPECT_TRUE(takeLines().empty());
}

// Having no buildings does not stop a property view from being created. Only asking for them gives
// an empty list and a level 3 line.
TEST_F(VLInfoViewsTest, PropertyWithoutBuildingsListsNoneWithALine) {
    VenueBuilder bare(9);
    bare.boundary(rect(0.0, 0.0, 10.0, 10.0));
    ASSERT_NE(installVenueDescription(bare), nullptr);
    const auto view = VLPropertyInfo::initWithPropertyId(9);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->buildingInfos().empty());
    EXPECT_EQ(takeLines(), (std::vector<std::string>{
                               "3 -[VLPropertyInfo buildingInfos] | No buildingInfo found for property 9."}));
}

// A property that the host could supply but the manager does not hold in memory.
class VLPropertyInfoNoLoadTest : public HostedMapDataFixture {};

TEST_F(VLPropertyInfoNoLoadTest, CacheMissLoadsNothing) {
    VenueBuilder venue(5);
    venue.boundary(rect(0.0, 0.0, 10.0, 10.0));
    // The host is given the venue and lists it in its store, so a null result cannot be put down
    // to the host having nothing to offer.
    host_.serveVenue(venue, {}, 1);
    host_.setStorePropertyList({venue.descriptionJson()});
    ScopedBridgeServices services;

    EXPECT_EQ(VLPropertyInfo::initWithPropertyId(5), nullptr);
    // An empty call log shows that the miss was settled in memory, without asking the host.
    EXPECT_TRUE(host_.callLog().empty());
    // The miss is still reported once, as for any unknown property id.
    EXPECT_EQ(services->lines().size(), 1U);
}

}  // namespace
}  // namespace Velnora
