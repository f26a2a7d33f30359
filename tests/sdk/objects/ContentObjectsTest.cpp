/*
 * Checks what PropertyInfo, BuildingInfo and FloorInfo answer when they join the engine's
 * description of a venue with CMS content. SetUp installs two venues in the engine; a test that
 * wants content calls addContent before make, because an object keeps the content it found when it
 * was made. Names and texts then come from the content, while geometry and floor numbers stay with
 * the engine. Clock, locale, time zone and CMSManager are shared state, so they are set before
 * each test and reset after it. Further tests cover search, opening hours, favourites and recents.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformLocale.h"
#include "sdk/content/CMSManager.h"
#include "sdk/objects/BuildingInfo.h"
#include "sdk/objects/FloorInfo.h"
#include "sdk/objects/PropertyInfo.h"
#include "tests/bridge/views/ViewTestVenue.h"
#include "tests/sdk/persistence/TemporaryContentStore.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::installVenueDescription;
using VelnoraCpp::TestSupport::rect;
using VelnoraCpp::TestSupport::VenueBuilder;
using VelnoraCpp::TestSupport::ViewTestVenue;

// The test venue (property kProperty 5, building kBuilding 12 "Tower" with floors 121 and 122) and, where a
// test gives it, content for them; property 9 with buildings 30 and 31 and no content.
constexpr int64_t kOtherProperty = 9;
constexpr int64_t kOtherBuilding = 30;
// Wednesday 1 January 2025, 10:00 UTC.
constexpr double kWednesdayTenUtc_ms = 1735725600000.0;
// Must stay the weekday of the fixed clock above, or the hours made by wednesday() would not apply
// at the test's "now".
constexpr int64_t kWednesday = 3;

// Builds one period that opens and closes on the same day, in whole hours: wednesday(9, 21) covers
// the fixed time of 10:00, wednesday(11, 12) would not.
std::shared_ptr<VLDailyBusinessHour> wednesday(int64_t hourOpens, int64_t hourCloses) {
    auto p = std::make_shared<VLDailyBusinessHour>();
    p->setDayOpens(static_cast<VLDayOfWeek>(kWednesday));
    p->setHourOpens(hourOpens);
    p->setDayCloses(static_cast<VLDayOfWeek>(kWednesday));
    p->setHourCloses(hourCloses);
    return p;
}

// The engine data is there for every test, but the content is optional, so the same ids can be
// examined with and without it.
class ContentObjectsTest : public ViewTestVenue {
  protected:
    void SetUp() override {
        ViewTestVenue::SetUp();
        // Starts from an empty manager, so content added by an earlier test cannot be picked up by
        // make.
        CMSManager::resetSharedForTesting();
        // The expected texts and hours are written for this locale and for UTC, whatever the
        // machine itself is set to.
        PlatformLocale::setCurrentIdentifier("en_US");
        PlatformLocale::setCurrentTimeZoneIdentifier("UTC");
        // With the real clock, whether a building is open would depend on when the tests run.
        VelnoraCpp::TimeHelper::setClock([] { return kWednesdayTenUtc_ms; });
        // Differs from the content's "Mall", so a test can tell which side a name came from.
        venue_.name("Mall Engine");
        ASSERT_NE(installVenueDescription(venue_), nullptr);
        VenueBuilder other(kOtherProperty);
        other.boundary(rect(0.0, 0.0, 300.0, 300.0));
        other.building(kOtherBuilding).name("North").outline(rect(0.0, 0.0, 50.0, 50.0)).floor(1);
        // The second building makes property 9 a multi-building property, in contrast to property
        // 5 with its single one.
        other.building(31).name("South").outline(rect(100.0, 0.0, 150.0, 50.0)).floor(1);
        ASSERT_NE(installVenueDescription(other), nullptr);
    }
    // Undoes the shared settings in this order: content, clock, zone, locale. An empty function
    // and nullopt take the fixed values away, and the base class tears down last.
    void TearDown() override {
        CMSManager::resetSharedForTesting();
        VelnoraCpp::TimeHelper::setClock({});
        PlatformLocale::setCurrentTimeZoneIdentifier(std::nullopt);
        PlatformLocale::setCurrentIdentifier(std::nullopt);
        ViewTestVenue::TearDown();
    }

    // Content for property 5 and building 12 (entity 120, floor 122 numbered 7 by the content).
    void addContent() {
        property_ = std::make_shared<CMSPropertyInfo>(50, kProperty);
        property_->setLongName("Mall");
        property_->setShortName("M");
        property_->setAddressCity("Toronto");
        property_->setAddressCountry("Canada");
        property_->setTimeZoneName("America/Toronto");
        property_->setIconImage("logo-5");
        property_->setCoverImages({"cover-1"});
        // Only the property gets hours here. The building has none, which is what lets the time
        // hint test see the fallback.
        property_->setDailyHours(CMSEntityInfo::Periods{wednesday(9, 21)});
        // Short name, cover images and hours are left unset, so tests can see what content with
        // gaps gives.
        building_ = std::make_shared<CMSBuildingInfo>(120, kProperty, kBuilding, -1);
        building_->setLongName("Tower");
        building_->setEnglishName("Tower EN");
        building_->setKeywords({"offices"});
        // Only floor 122 gets content; 121 stays without, to show the fallback. The number 7
        // differs from the engine's 2 on purpose of telling the two sources apart.
        building_->addFloorInfo({kProperty, kBuilding, 122, "Upper Level", "U", 7});
        // The building is attached to its property and reaches the manager through it; it is not
        // added on its own.
        property_->addBuildingInfo(building_);
        CMSManager::shared()->addProperty(property_);
    }

    // Recents and favourites go to a store of this test's own.
    TemporaryContentStore contentStore_;
    // These point to the same objects that the manager was given, so a test can change the content
    // after an info object has been made and see the effect.
    std::shared_ptr<CMSPropertyInfo> property_;
    std::shared_ptr<CMSBuildingInfo> building_;
};

// Covers the fallbacks of all three kinds of object when the manager has nothing for them. Missing
// content must give empty or absent values and must not prevent the object from being made.
TEST_F(ContentObjectsTest, WithoutContentTheEngineNameStandsAndEveryOtherTextIsEmpty) {
    const auto property = PropertyInfo::make(kProperty);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->cmsPropertyInfo(), nullptr);
    EXPECT_EQ(property->getName(), "Mall Engine");
    EXPECT_EQ(property->getName(), property->cppPropertyInfo()->defaultName());
    // The property gives these texts as plain strings, so missing content shows as "" and cannot
    // be told from an empty text.
    for (const std::string& text :
         {property->getShortName(), property->descriptionText(), property->getFullAddress(),
          property->getCityName(), property->getCityId(), property->getPhoneNumber(), property->getWebsite(),
          property->getCountryLongName(), property->getCountryShortName(), property->getImageBaseUrl(),
          property->getImageUid()}) {
        EXPECT_EQ(text, "");
    }
    // The time zone, in contrast, is an optional and is absent without content.
    EXPECT_FALSE(property->getTimeZoneName().has_value());
    EXPECT_TRUE(property->getCoverImages().empty());
    EXPECT_TRUE(property->dailyHours().empty());
    // The hours object exists even with no periods in it, so a caller tests its list and not the
    // pointer.
    ASSERT_NE(property->getBusinessHours(), nullptr);
    EXPECT_TRUE(property->getBusinessHours()->dailyHours().empty());
    // Without content there is nothing to record: the call is accepted and has no effect.
    property->addToRecents(true);
    EXPECT_FALSE(property->inRecents(true));
    EXPECT_FALSE(property->isMultiBuilding());
    EXPECT_EQ(property->textDescription(), ":- Property 5 = Mall Engine)");

    const auto building = BuildingInfo::make(kBuilding);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->getName(), "Tower");
    EXPECT_EQ(building->getEnglishName(), "Tower");
    // For a building these values are optionals and are absent here; with content that leaves them
    // unset, the next test expects them present but empty.
    for (const auto& absent : {building->getShortName(), building->getLongName(), building->getImageId(),
                               building->getImageBaseUrl()}) {
        EXPECT_FALSE(absent.has_value());
    }
    EXPECT_FALSE(building->getCoverImages().has_value());
    EXPECT_EQ(building->descriptionText(), "");
    EXPECT_EQ(building->getPhoneNumber(), "");
    EXPECT_EQ(building->getWebsite(), "");
    EXPECT_TRUE(building->getKeywords().empty());
    // The value -1 stands for no entity.
    EXPECT_EQ(building->getEntityId(), -1);
    // As with the recents above, setting a favourite without content changes nothing.
    building->setIsFavorite(true);
    EXPECT_FALSE(building->isFavorite());
    EXPECT_EQ(building->textDescription(), ":- Building 12 = Tower");

    const auto floor = building->getFloor(122);
    ASSERT_NE(floor, nullptr);
    EXPECT_FALSE(floor->cmsFloorInfo().has_value());
    // The fallback goes in two steps: the short name becomes the engine's name code, and the long
    // name then equals the short one.
    EXPECT_EQ(floor->getShortName(), floor->cppFloorInfo()->floorNameCode());
    EXPECT_EQ(floor->getLongName(), floor->getShortName());
    EXPECT_EQ(floor->getFloorNumber(), 2);
}

// Checks field by field which side answers, then changes and replaces the content to see what an
// existing object notices.
TEST_F(ContentObjectsTest, WithContentTheNamesTextsAndIdsComeFromIt) {
    addContent();
    const auto property = PropertyInfo::make(kProperty);
    ASSERT_NE(property, nullptr);
    // Compares pointers: the object holds the manager's own content, not a copy.
    EXPECT_EQ(property->cmsPropertyInfo(), property_);
    EXPECT_EQ(property->getName(), "Mall");
    EXPECT_EQ(property->textDescription(), ":- Property 5 = Mall)");
    EXPECT_EQ(property->getShortName(), "M");
    EXPECT_EQ(property->getCityName(), "Toronto");
    // The city name also serves as the city id.
    EXPECT_EQ(property->getCityId(), "Toronto");
    EXPECT_EQ(property->getCountryLongName(), "Canada");
    // The content gave only the name "Canada"; the two-letter form is derived from it.
    EXPECT_EQ(property->getCountryShortName(), "CA");
    EXPECT_EQ(property->getTimeZoneName(), "America/Toronto");
    EXPECT_EQ(property->getImageUid(), "logo-5");
    EXPECT_EQ(property->getCoverImages(), (std::vector<std::string>{"cover-1"}));
    EXPECT_EQ(property->dailyHours().size(), 1U);

    // The engine's view of the property answers the geometry.
    EXPECT_EQ(property->getCentroid()->x(), property->cppPropertyInfo()->centroid()->x());
    // The boundary comes from the engine's venue; the content set in addContent holds no geometry.
    EXPECT_EQ(property->getSouthWestMostPoint()->x(), -100.0);
    EXPECT_TRUE(property->isPointWithinLooseBoundary(VLMercator(0.0, 0.0, 0.0)));
    EXPECT_EQ(property->getMapTiles()->fileName(), "property-5.mbtiles");

    const auto buildings = property->getBuildingInfos();
    ASSERT_EQ(buildings.size(), 1U);
    const auto& building = buildings[0];
    EXPECT_EQ(building->cmsBuildingInfo(), building_);
    EXPECT_EQ(building->getEntityId(), 120);
    EXPECT_EQ(building->getName(), "Tower");
    EXPECT_EQ(building->getEnglishName(), "Tower");  // the engine's name, not the content's English one
    // Present but empty, because the building now has content whose short name is unset. Without
    // content it was absent.
    EXPECT_EQ(building->getShortName(), "");
    EXPECT_EQ(building->getKeywords(), (std::vector<std::string>{"offices"}));
    EXPECT_EQ(building->getCoverImages(), std::vector<std::string>{});
    EXPECT_TRUE(building->recents().empty());
    // The vectors are compared in order, so floor 122 has to come ahead of 121.
    EXPECT_EQ(building->getFloorIds(), (std::vector<int64_t>{122, 121}));
    const auto floors = building->getFloorInfos();
    ASSERT_EQ(floors.size(), 2U);
    EXPECT_EQ(floors.at(122)->getLongName(), "Upper Level");
    EXPECT_EQ(floors.at(122)->getShortName(), "U");
    EXPECT_EQ(floors.at(122)->getFloorNumber(), 2);  // the engine's, not the content's 7
    // This floor has no content, so its long name is still the engine's code although its
    // neighbour has a real name.
    EXPECT_EQ(floors.at(121)->getLongName(), floors.at(121)->cppFloorInfo()->floorNameCode());
    // An id that the building does not have gives null, so callers must check the result.
    EXPECT_EQ(building->getFloor(999), nullptr);

    // Empty content names are kept, not replaced by the engine's.
    building_->setLongName("");
    property_->setLongName("");
    // The change is seen at once by objects made earlier, since they share the content object with
    // the manager.
    EXPECT_EQ(building->getName(), "");
    EXPECT_EQ(building->textDescription(), ":- Building 12 = ");
    EXPECT_EQ(property->getName(), "");

    // Content handed in later is not seen by an object made before.
    CMSManager::shared()->addProperty(std::make_shared<CMSPropertyInfo>(50, kProperty));
    // The manager now holds a new content object for property 5, but this one keeps the old. Only
    // a fresh make finds the replacement, whose short name is empty.
    EXPECT_EQ(property->cmsPropertyInfo(), property_);
    EXPECT_EQ(PropertyInfo::make(kProperty)->getShortName(), "");
}

TEST_F(ContentObjectsTest, APropertyIsASearchItemOfThePropertyKind) {
    addContent();
    property_->setImageBaseUrl("https://images.example.test/");
    const auto property = PropertyInfo::make(kProperty);
    // Reads go through the base class, as search code would make them, so the overrides are what
    // is tested.
    const CMSSearchable& item = *property;
    EXPECT_EQ(item.propertyId(), kProperty);
    // A property has no building, entity or floor of its own to name, so these three ids are -1,
    // even though its content has an entity.
    EXPECT_EQ(item.buildingId(), -1);
    EXPECT_EQ(item.entityId(), -1);
    EXPECT_EQ(item.floorId(), -1);
    EXPECT_EQ(item.displayName(), "Mall");
    EXPECT_EQ(item.imageBaseUrlString(), "https://images.example.test/");
    EXPECT_EQ(item.imageIdString(), "logo-5");
    EXPECT_EQ(item.image(), nullptr);
    EXPECT_FALSE(item.isBuilding());
    EXPECT_FALSE(item.isMultiBuilding());
    EXPECT_TRUE(item.keywords().empty());
    EXPECT_TRUE(item.entities().empty());

    // The two setters have no effect on a property: the match word stays Other with empty text,
    // and the data type stays property.
    property->setMatchWord({SearchableItemType::Name, "mall"});
    property->setMapDataType(VLDataType::building);
    EXPECT_EQ(item.matchWord(), (SearchMatchWord{SearchableItemType::Other, ""}));
    EXPECT_EQ(item.mapDataType(), VLDataType::property);
    property->addToRecents(true);
    EXPECT_TRUE(item.inRecents(true));
}

// An object needs the engine's data; content alone is not enough, and a building or floor must
// belong to the parent it is asked for under.
TEST_F(ContentObjectsTest, ObjectsAreMadeOnlyForWhatTheEngineDescribes) {
    addContent();
    // Property 6 is known to the content only, since SetUp installs just 5 and 9 in the engine.
    CMSManager::shared()->addProperty(std::make_shared<CMSPropertyInfo>(60, 6));
    struct Case {
        const char* what;
        bool made;
        bool expected;
    };
    // The make calls run while this table is built; the loop only compares. Building 30 belongs to
    // property 9, so asking for it under property 5 gives null. The last row joins three results
    // with "or", so false means that all three were null.
    const Case cases[] = {
        {"property with content but no engine data", PropertyInfo::make(6) != nullptr, false},
        {"building by id", BuildingInfo::make(kOtherBuilding) != nullptr, true},
        {"building of another property", BuildingInfo::make(kProperty, kOtherBuilding) != nullptr, false},
        {"building of its property", BuildingInfo::make(kOtherProperty, kOtherBuilding) != nullptr, true},
        {"building of an unloaded property", BuildingInfo::make(6, kBuilding) != nullptr, false},
        {"unknown building", BuildingInfo::make(77) != nullptr, false},
        {"floor the building lacks", FloorInfo::make(kBuilding, 999) != nullptr, false},
        {"floor", FloorInfo::make(kBuilding, 121) != nullptr, true},
        {"null views", PropertyInfo::make(nullptr) || BuildingInfo::make(nullptr) || FloorInfo::make(nullptr),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.made, c.expected);
    }
    EXPECT_TRUE(PropertyInfo::make(kOtherProperty)->isMultiBuilding());
    const auto fromProperty = BuildingInfo::make(kProperty, kBuilding);
    ASSERT_NE(fromProperty, nullptr);
    // Making a building through its property must find the same content object as the one handed
    // to the manager.
    EXPECT_EQ(fromProperty->cmsBuildingInfo(), building_);
}

// Goes through three stages: no hours at all, hours of the property only, and hours of the
// building itself.
TEST_F(ContentObjectsTest, ABuildingsTimeHintFallsBackToItsPropertysHours) {
    const auto noContent = BuildingInfo::make(kBuilding)->getTimeHint();
    ASSERT_NE(noContent, nullptr);
    // The hint is an object even when there are no hours, so callers look at isValid and not just
    // at the pointer.
    EXPECT_FALSE(noContent->isValid);  // the property has no hours either

    addContent();
    const auto fromProperty = BuildingInfo::make(kBuilding)->getTimeHint();
    ASSERT_NE(fromProperty, nullptr);
    // Open, because 10:00 lies between 9 and 21. That is the time in UTC: in Toronto, the zone set
    // on the property, it would be 05:00 and the result would be closed.
    EXPECT_TRUE(fromProperty->isOpen);
    EXPECT_EQ(fromProperty->closingHour, 21);

    // Hours of its own, read in its own zone: 10:00 UTC is 05:00 in Toronto, before its 08:00 opening.
    building_->setDailyHours(CMSEntityInfo::Periods{wednesday(8, 12)});
    building_->setTimeZoneName("America/Toronto");
    // The building's own hours now take the place of the property's. Closed alone would not show
    // that they were found, so isValid is checked as well.
    const auto own = BuildingInfo::make(kBuilding)->getTimeHint();
    EXPECT_TRUE(own->isValid);
    EXPECT_FALSE(own->isOpen);
    EXPECT_EQ(own->openingTimeString, "8 AM");
}

// The second argument of isFavorite selects the kind of lookup: the property is found with false,
// the building with true.
TEST_F(ContentObjectsTest, FavouritesOfAPropertyGoByEntityAndOfABuildingByName) {
    addContent();
    const auto property = PropertyInfo::make(kProperty);
    const auto building = BuildingInfo::make(kBuilding);
    property->addToFavorites();
    EXPECT_TRUE(CMSManager::isFavorite(*property_, false));
    // The same property is not found by the other lookup, so the two kinds are kept apart.
    EXPECT_FALSE(CMSManager::isFavorite(*property_, true));
    property->removeFromFavorites();
    EXPECT_FALSE(CMSManager::isFavorite(*property_, false));

    // A building's favourite goes by its English name within its building.
    building->setIsFavorite(true);
    EXPECT_TRUE(building->isFavorite());
    // Has a different entity id, 555 and not 120, but the same building and English name, and
    // therefore counts as the same favourite.
    CMSStoreInfo sameName(555, kProperty, kBuilding, -1);
    sameName.setEnglishName("Tower EN");
    EXPECT_TRUE(CMSManager::isFavorite(sameName, true));
    // The same name in building 31 is not a match, so the building id is part of the comparison.
    CMSStoreInfo otherBuilding(555, kProperty, 31, -1);
    otherBuilding.setEnglishName("Tower EN");
    EXPECT_FALSE(CMSManager::isFavorite(otherBuilding, true));
    EXPECT_FALSE(CMSManager::isFavorite(*building_, false));
    building->setIsFavorite(false);
    EXPECT_FALSE(building->isFavorite());

    // Recents of both go by identifier; the whole list holds the search entries too.
    building->addToRecents(true);
    // The entry just added must be found with either argument.
    EXPECT_TRUE(building->inRecents(true));
    EXPECT_TRUE(building->inRecents(false));
    // This list stays empty even after the building itself was added to the recents.
    EXPECT_TRUE(building->recents().empty());
    // Adding the building must not mark its property; the property becomes recent only through its
    // own call.
    EXPECT_FALSE(property->inRecents(true));
    property->addToRecents(true);
    EXPECT_TRUE(property->inRecents(true));
}

}  // namespace
}  // namespace Velnora
