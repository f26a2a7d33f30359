/*
 * Checks how PropertyInfo turns a JSON description of a property, with its buildings and floors,
 * into objects, and what it logs and keeps when a part is bad. Most tests start from one complete
 * description, change it as text through `edited` or `replaced`, and pass it to the fixture's
 * `read`, which returns both the result of deserialize and the captured log. Expected values
 * therefore depend on the numbers in that shared description, and changing one there affects many
 * tests. Two pieces of global state matter as well: the testing-mode flag in Current and the data
 * held by MapDataManager, which decides how the default building is chosen.
 */
#include "engine/map-data/models/property/PropertyInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/core/Current.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
#include "engine/map-data/models/property/InitPropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

// The map y of latitude 60 degrees, written with every digit.
std::string latitude60Y() {
    // 17 significant digits are enough to reproduce a double exactly, so the y read back stays
    // that of latitude 60 and the scale checks can expect 0.5 and 2.0. A sign, the point and an
    // exponent bring the text to about 24 characters, well within the buffer.
    char text[64];
    std::snprintf(text, sizeof(text), "%.17g", MapCalc::toMercator(LatLng(60.0, 0.0)).getY());
    return text;
}

// A complete description: property 5 "Mall" with the extent (0, 0)-(100, 100), its centroid at latitude
// 60 degrees, and building 7 "North" with the floors 70 (number 0), 72 (number 2) and 69 (number -1).
std::string fullDescription() {
    // The centroid and the extent serve separate checks: the centroid's y sets the map scale, the
    // two corner points set the radius and the boundary, so the centroid need not lie inside the
    // extent. The floors are deliberately not in numeric order, and floor 72 has an imdfOrdinal
    // that differs from its floorNumber so that the two can be told apart.
    return R"({"propertyId":5,"name":"Mall",
        "positioningMode":"MODE_POSITIONING","maxRootVersions":{"MODE_POSITIONING":7,"MODE_INFO":0},
        "centroid":{"x":50,"y":)" +
           latitude60Y() + R"(},
        "southWestMostPoint":{"x":0,"y":0},"northEastMostPoint":{"x":100,"y":100},
        "inclination_Deg":60.0,"declination_Deg":-5.0,"magIntensity_uT":50.0,
        "mapTiles":{"filerId":"tiles-1","filename":"style.zip"},
        "buildingInfoMap":{"7":{"name":"North","positioningMode":"MODE_WAYFINDING",
            "maxRootVersions":{"MODE_WAYFINDING":3},"centroid":{"x":40.5,"y":60.25},"defaultFloorId":70,
            "floorInfoMap":{"70":{"floorNumber":0,"floorNameShort":"G"},"72":{"floorNumber":2,"imdfOrdinal":3},
                            "69":{"floorNumber":-1}}}}})";
}

// `text` with the member at the JSON pointer `pointer` set to the JSON value `value`, or erased when
// `value` is null.
std::string edited(const std::string& text, const char* pointer, const char* value) {
    // The text is parsed anew on each call, so edits can be chained by passing one result into the
    // next call. The output is compact JSON without the line breaks of the input.
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    if (value == nullptr) {
        // Erase returns false when the pointer leads nowhere, so a mistyped path fails the test
        // instead of leaving the description unchanged.
        EXPECT_TRUE(rapidjson::Pointer(pointer).Erase(document)) << pointer;
    } else {
        // `value` is JSON text, not a plain string: a string value needs its own quotes, as in
        // "\"5\"". Unlike erasing, setting creates members that are missing, so a mistyped path
        // here adds a new member without any failure.
        rapidjson::Document replacement;
        replacement.Parse(value);
        EXPECT_FALSE(replacement.HasParseError()) << value;
        // The replacement is copied with the allocator of `document`, because `replacement` and
        // the memory it owns are gone at the end of this block, before the document is written
        // out.
        rapidjson::Pointer(pointer).Set(document, rapidjson::Value(replacement, document.GetAllocator()));
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// `text` with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again: "a" to "aa" ends after one pass. `from` must not be empty, because an empty string is
    // found at every position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Fixture that keeps the global testing-mode flag off at the start and end of each test. A test
// that turns it on, or stops early at a failed ASSERT while it is on, thus cannot change the modes
// chosen in a later test.
class PropertyInfoTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        Current::enable_testing_positioning_mode = false;
    }
    void TearDown() override {
        MapDataFixture::TearDown();
        Current::enable_testing_positioning_mode = false;
    }

    // Reads `text` into `info`, capturing the log lines into `log`.
    static bool read(PropertyInfo& info, const std::string& text, std::string* log) {
        ::testing::internal::CaptureStdout();
        // Only one stdout capture can be active at a time in GoogleTest, so `read` must not be
        // called between a test's own CaptureStdout and GetCapturedStdout. The log is assigned,
        // not appended, so it holds the lines of the latest read only.
        const bool ok = info.deserialize(text);
        *log = ::testing::internal::GetCapturedStdout();
        return ok;
    }
};

TEST_F(PropertyInfoTest, FullDescriptionReadsEveryKey) {
    PropertyInfo info;
    std::string log;
    ASSERT_TRUE(read(info, fullDescription(), &log)) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

    EXPECT_EQ(info.getPropertyId(), 5);
    EXPECT_EQ(info.getName(), "Mall");
    EXPECT_EQ(info.getCentroid().getX(), 50.0);
    EXPECT_EQ(info.getSouthWestMostPoint().getX(), 0.0);
    EXPECT_EQ(info.getNorthEastMostPoint().getY(), 100.0);
    EXPECT_EQ(info.getPositioningMode(), MODE_POSITIONING);
    // The version belongs to the chosen mode: 7 is the entry for MODE_POSITIONING, while the 0 of
    // MODE_INFO plays no part.
    EXPECT_EQ(info.getPropertyDataMaxVersion(), 7);
    EXPECT_EQ(info.getMapTiles().getFilerId(), "tiles-1");
    EXPECT_EQ(info.getMapTiles().getFileName(), "style.zip");

    // Latitude 60 degrees halves real lengths on the map's scale.
    EXPECT_FLOAT_EQ(info.getMapToReal(), 0.5f);
    EXPECT_FLOAT_EQ(info.getRealToMap(), 2.0f);
    const GeoMagneticInfo geo = info.getGeoMagneticInfo();
    // 60 degrees is pi / 3 = 1.0471976 radians, and -5 degrees is -0.0872665.
    EXPECT_NEAR(geo.getInclination_rad(), 1.0471976f, 1e-6);
    EXPECT_NEAR(geo.getDeclination_rad(), -0.0872665f, 1e-6);
    EXPECT_FLOAT_EQ(geo.getMagIntensity_uT(), 50.0f);
    // The inclination splits the intensity of 50 into 50 * sin 60 = 43.301 down and 50 * cos 60 =
    // 25 horizontal. The declination of -5 degrees then divides the horizontal part into 25 * cos
    // 5 = 24.905 north and about -2.179 east, negative because the angle is.
    EXPECT_NEAR(geo.getMagIntensityDown_uT(), 43.30127f, 1e-3);
    EXPECT_NEAR(geo.getMagIntensityNorth_uT(), 24.904868f, 1e-3);
    EXPECT_NEAR(geo.getMagIntensityEast_uT(), -2.178921f, 1e-3);

    // The routing values are fixed.
    EXPECT_EQ(info.getReCalculateRouteThMeters(), 20.0f);
    EXPECT_EQ(info.getReachDestinationThMeters(), 1.0f);
    EXPECT_EQ(info.getNoAStarPathPenalty(), 1e11f);
    EXPECT_EQ(info.getSecondaryEntrancePenalty(), 100.0f);

    ASSERT_EQ(info.getBuildingInfoMap().size(), 1u);
    const auto building = info.getBuildingInfoMap().get(7);
    ASSERT_NE(building, nullptr);
    // The building's JSON holds neither id: 5 is handed down from the property and 7 is the
    // building's key in buildingInfoMap. The floors get their ids the same way.
    EXPECT_EQ(building->getPropertyId(), 5);
    EXPECT_EQ(building->getBuildingId(), 7);
    EXPECT_EQ(building->getName(), "North");
    EXPECT_EQ(building->getPositioningMode(), MODE_WAYFINDING);
    EXPECT_EQ(building->getBuildingDataMaxVersion(), 3);
    EXPECT_EQ(building->getDefaultFloorId(), 70);
    EXPECT_EQ(building->getCentroid().getY(), 60.25);
    // The list runs from floor number 2 down to -1, although the JSON names floor 70 first.
    EXPECT_EQ(building->getFloorIds(), (std::vector<int32_t>{72, 70, 69}));
    const auto floor = building->getFloorInfoMap().get(72);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->getPropertyId(), 5);
    EXPECT_EQ(floor->getBuildingId(), 7);
    // Floor 72 has floorNumber 2 and imdfOrdinal 3; this getter must return the second.
    EXPECT_EQ(floor->getImdfFloorNumber(), 3);

    // Descriptions are read-only: their text form is empty.
    EXPECT_EQ(info.serialize(), "");
    EXPECT_EQ(building->serialize(), "");
    EXPECT_EQ(floor->serialize(), "");
}

// These defaults also serve as markers elsewhere: the malformed cases recognise an unread
// geomagnetic part by the radius 1000 and the scale 1.0, so a changed default must be changed
// there too.
TEST_F(PropertyInfoTest, DefaultsBeforeReading) {
    const PropertyInfo info;
    EXPECT_EQ(info.getPropertyId(), -1);
    EXPECT_EQ(info.getRadius(), 1000.0f);
    EXPECT_EQ(info.getRealToMap(), 1.0f);
    EXPECT_EQ(info.getPositioningMode(), MODE_UNKNOWN);
    EXPECT_EQ(info.getPropertyDataMaxVersion(), -1);
    EXPECT_EQ(info.getMapTiles().getFilerId(), "");
    EXPECT_TRUE(info.getBuildingInfoMap().empty());
}

TEST_F(PropertyInfoTest, LowerCaseDegreeKeysReadLikeTheCapitalisedOnes) {
    const std::string lower = replaced(replaced(fullDescription(), "inclination_Deg", "inclination_deg"),
                                       "declination_Deg", "declination_deg");
    PropertyInfo upperInfo;
    PropertyInfo lowerInfo;
    std::string log;
    ASSERT_TRUE(read(upperInfo, fullDescription(), &log));
    ASSERT_TRUE(read(lowerInfo, lower, &log)) << log;
    // Both texts carry the same numbers and differ only in the spelling of two keys, so the
    // results can be compared exactly.
    EXPECT_EQ(lowerInfo.getGeoMagneticInfo().getInclination_rad(),
              upperInfo.getGeoMagneticInfo().getInclination_rad());
    EXPECT_EQ(lowerInfo.getGeoMagneticInfo().getDeclination_rad(),
              upperInfo.getGeoMagneticInfo().getDeclination_rad());
}

TEST_F(PropertyInfoTest, ExtentGivesRadiusAndLooseBoundary) {
    PropertyInfo info;
    std::string log;
    ASSERT_TRUE(read(info, fullDescription(), &log));
    // The circle of the rectangle's area, a tenth larger.
    EXPECT_NEAR(info.getRadius(), 1.1 * std::sqrt(10000.0 / M_PI), 1e-3);
    // The rectangle has the area 100 * 100 = 10000; sqrt(10000 / pi) is 56.419, and 1.1 times that
    // is 62.061. The radius stays in map units, as the scale of 0.5 at latitude 60 is not applied
    // to it.
    EXPECT_NEAR(info.getRadius(), 62.06f, 0.01f);

    const std::vector<Mercator> boundary = info.getLooseBoundary();
    // The boundary is a closed ring: it starts at the south-west corner, runs anticlockwise, and
    // repeats the first corner as its fifth point.
    const double expected[5][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    ASSERT_EQ(boundary.size(), 5u);
    for (size_t i = 0; i < boundary.size(); ++i) {
        EXPECT_EQ(boundary[i].getX(), expected[i][0]) << i;
        EXPECT_EQ(boundary[i].getY(), expected[i][1]) << i;
    }

    // The edges belong to the area and there is no tolerance: (100, 100) is within, while 100.0001
    // and -0.001 are already outside.
    const struct {
        double x, y;
        bool within;
    } points[] = {{100, 100, true}, {0, 0, true},        {50, 50, true},
                  {101, 50, false}, {50, -0.001, false}, {100.0001, 100, false}};
    for (const auto& p : points) {
        EXPECT_EQ(info.isPointWithinLooseBoundary(Mercator(p.x, p.y)), p.within) << p.x << ", " << p.y;
    }
}

TEST_F(PropertyInfoTest, MalformedDescriptionsAreRejectedWithALoggedError) {
    // Each row breaks one member and states what must survive. A bad propertyId ends the read, so
    // nothing after it is filled in. A bad centroid, corner, angle or intensity costs the whole
    // geomagnetic part but not the buildings, and the remaining failures leave the geomagnetic
    // part intact.
    const struct {
        const char* pointer;
        // Besides wrong types, some values are valid JSON but out of range: 2147483648 is one more
        // than an int32_t can hold, and 1e300 fits a double but not a float.
        const char* value;  // null erases the member
        const char* error;
        bool geoMagneticRead;
        size_t buildings;
    } cases[] = {
        {"/propertyId", nullptr, "PropertyInfo: Failed to deserialize property_id", false, 0},
        {"/propertyId", R"("5")", "PropertyInfo: Failed to deserialize property_id", false, 0},
        {"/propertyId", "5.5", "PropertyInfo: Failed to deserialize property_id", false, 0},
        {"/propertyId", "2147483648", "PropertyInfo: Failed to deserialize property_id", false, 0},
        {"/name", "7", "PropertyInfo: Failed to deserialize name", true, 1},
        {"/positioningMode", nullptr, "PropertyInfo: Failed to deserialize positioningMode", true, 1},
        {"/positioningMode", "40", "PropertyInfo: Failed to deserialize positioningMode", true, 1},
        {"/maxRootVersions", nullptr, "PropertyInfo: Failed to deserialize maxRootVersions", true, 1},
        {"/maxRootVersions", "[7]", "PropertyInfo: Failed to deserialize maxRootVersions", true, 1},
        {"/maxRootVersions/MODE_POSITIONING", R"("7")", "PropertyInfo: Failed to deserialize maxRootVersions",
         true, 1},
        {"/maxRootVersions/MODE_POSITIONING", "7.5", "PropertyInfo: Failed to deserialize maxRootVersions",
         true, 1},
        {"/centroid", nullptr, "PropertyInfo: Failed to deserialize centroid", false, 1},
        {"/centroid/x", R"("50")", "PropertyInfo: Failed to deserialize centroid", false, 1},
        {"/centroid", "[50, 50]", "PropertyInfo: Failed to deserialize centroid", false, 1},
        {"/southWestMostPoint/y", nullptr, "PropertyInfo: Failed to deserialize southWestMostPoint", false,
         1},
        {"/northEastMostPoint", "{}", "PropertyInfo: Failed to deserialize northEastMostPoint", false, 1},
        {"/inclination_Deg", nullptr, "PropertyInfo: Failed to deserialize inclination_Deg", false, 1},
        {"/inclination_Deg", R"("60")", "PropertyInfo: Failed to deserialize inclination_Deg", false, 1},
        {"/inclination_Deg", "1e300", "PropertyInfo: Failed to deserialize inclination_Deg", false, 1},
        {"/declination_Deg", nullptr, "PropertyInfo: Failed to deserialize declination_Deg", false, 1},
        {"/magIntensity_uT", "true", "PropertyInfo: Failed to deserialize magIntensity_uT", false, 1},
        {"/mapTiles", R"("style.zip")", "PropertyInfo: Failed to deserialize mapTiles", true, 1},
        {"/mapTiles/filename", "1", "PropertyInfo: Failed to deserialize mapTiles", true, 1},
        {"/buildingInfoMap", nullptr, "PropertyInfo: Failed to deserialize buildingInfoMap", true, 0},
        {"/buildingInfoMap", "[]", "PropertyInfo: Failed to deserialize buildingInfoMap", true, 0},
        // A failing building or floor stays in its parent's map but fails the whole description.
        {"/buildingInfoMap/7", "3", "BuildingInfo: Failed to deserialize building 7", true, 1},
        {"/buildingInfoMap/7/centroid", nullptr, "BuildingInfo: Failed to deserialize centroid", true, 1},
        {"/buildingInfoMap/7/defaultFloorId", R"("70")", "BuildingInfo: Failed to deserialize defaultFloorId",
         true, 1},
        {"/buildingInfoMap/7/floorInfoMap/72/floorNumber", nullptr,
         "FloorInfo: Failed to deserialize floorNumber", true, 1},
    };
    for (const auto& c : cases) {
        // Every row starts again from the complete description, so the expected error can only
        // come from this one edit.
        const std::string text = edited(fullDescription(), c.pointer, c.value);
        PropertyInfo info;
        std::string log;
        EXPECT_FALSE(read(info, text, &log)) << c.pointer;
        EXPECT_NE(log.find(c.error), std::string::npos) << c.pointer << "\n" << log;
        EXPECT_EQ(info.getBuildingInfoMap().size(), c.buildings) << c.pointer;
        // A failed geomagnetic part leaves the defaults: scale 1.0 and radius 1000.
        EXPECT_EQ(info.getRadius() != 1000.0f, c.geoMagneticRead) << c.pointer;
        // A comparison with the default is enough because the complete description gives a radius
        // of about 62.06 and a scale of 2.0, neither of which equals its default.
        EXPECT_EQ(info.getRealToMap() != 1.0f, c.geoMagneticRead) << c.pointer;
    }

    // A floor without a number is still listed by its building.
    PropertyInfo info;
    std::string log;
    EXPECT_FALSE(read(
        info, edited(fullDescription(), "/buildingInfoMap/7/floorInfoMap/72/floorNumber", nullptr), &log));
    ASSERT_NE(info.getBuildingInfoMap().get(7), nullptr);
    EXPECT_NE(info.getBuildingInfoMap().get(7)->getFloorInfoMap().get(72), nullptr);
}

TEST_F(PropertyInfoTest, IndependentPartsAreReadAndLoggedSeparately) {
    // Two unrelated parts are broken in the same text, so finding both errors in one log shows
    // that the read goes on after the first failure.
    std::string text = edited(fullDescription(), "/positioningMode", nullptr);
    text = edited(text, "/centroid", nullptr);
    PropertyInfo info;
    std::string log;
    EXPECT_FALSE(read(info, text, &log));
    EXPECT_NE(log.find("PropertyInfo: Failed to deserialize positioningMode"), std::string::npos) << log;
    EXPECT_NE(log.find("PropertyInfo: Failed to deserialize centroid"), std::string::npos) << log;
    // The parts after the failing ones are read all the same.
    EXPECT_EQ(info.getName(), "Mall");
    EXPECT_EQ(info.getMapTiles().getFilerId(), "tiles-1");
    EXPECT_NE(info.getBuildingInfoMap().get(7), nullptr);
}

TEST_F(PropertyInfoTest, NonJsonAndNonObjectTextsAreRejected) {
    // The list mixes texts that do not parse (empty, cut off, trailing comma) with valid JSON
    // whose root is not an object (array, number, null, string).
    for (const char* text : {"", "[1]", "5", "null", R"("propertyId")", "{", "{\"propertyId\":5,}"}) {
        PropertyInfo info;
        std::string log;
        EXPECT_FALSE(read(info, text, &log)) << text;
        // The last text does contain propertyId 5, yet the id stays at -1: a syntax error anywhere
        // means that no member is taken over.
        EXPECT_EQ(info.getPropertyId(), -1) << text;
    }
}

TEST_F(PropertyInfoTest, BuildingKeysMustBePlainDecimalIdentifiers) {
    // A key counts only if the whole of it is an optional minus sign followed by digits, with a
    // value that fits int32_t. Leading zeros are allowed, so "007" becomes 7; blanks, a plus sign,
    // a fraction or a hex prefix are not. The rejected numbers include those just past both
    // limits. `id` has no meaning in rejected rows.
    const struct {
        const char* key;
        bool accepted;
        int32_t id;
    } cases[] = {
        {"12", true, 12},          {"-3", true, -3},
        {"007", true, 7},          {"", false, 0},
        {"abc", false, 0},         {" 7", false, 0},
        {"7 ", false, 0},          {"+7", false, 0},
        {"7.0", false, 0},         {"0x7", false, 0},
        {"7a", false, 0},          {"2147483648", false, 0},
        {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // The pattern includes the start of the name member so that only the building's key
        // matches. It depends on fullDescription writing these characters without blanks between
        // them.
        const std::string text =
            replaced(fullDescription(), R"("7":{"name")", "\"" + std::string(c.key) + R"(":{"name")");
        PropertyInfo info;
        std::string log;
        EXPECT_EQ(read(info, text, &log), c.accepted) << c.key << "\n" << log;
        if (c.accepted) {
            ASSERT_NE(info.getBuildingInfoMap().get(c.id), nullptr) << c.key;
            EXPECT_EQ(info.getBuildingInfoMap().get(c.id)->getBuildingId(), c.id);
        } else {
            // A building with an unusable key never enters the map, unlike one with a good key and
            // bad contents, which is kept there although the read fails.
            EXPECT_TRUE(info.getBuildingInfoMap().empty()) << c.key;
            EXPECT_NE(log.find("is not a building id"), std::string::npos) << c.key << "\n" << log;
        }
    }
}

TEST_F(PropertyInfoTest, PositioningModeFollowsTheAvailableVersions) {
    // The declared mode wins if it has a version, even against a larger one: MODE_WAYFINDING with
    // 3 beats MODE_POSITIONING with 7. Otherwise a mode that has a version takes its place, and
    // with no versions at all the result is MODE_INFO with -1. With the flag on, MODE_RD_TESTING
    // replaces the mode only if its version is strictly larger: 9 beats 7, but 7 against 7 keeps
    // the original. Mode names are case-sensitive, so "mode_positioning" is an unknown name.
    const struct {
        const char* declared;
        const char* versions;
        bool testingFlag;
        PositioningMode mode;
        int32_t version;
        const char* testingLog;  // null: no testing-mode line
    } cases[] = {
        {"MODE_WAYFINDING", R"({"MODE_POSITIONING":7})", false, MODE_POSITIONING, 7, nullptr},
        {"MODE_WAYFINDING", R"({"MODE_WAYFINDING":3,"MODE_POSITIONING":7})", false, MODE_WAYFINDING, 3,
         nullptr},
        {"MODE_POSITIONING", R"({"MODE_POSITIONING":7,"MODE_RD_TESTING":9})", true, MODE_RD_TESTING, 9,
         "curPosMode: MODE_POSITIONING (v7). rdTestingMode: (v9) => MODE_RD_TESTING (Overwritten)"},
        {"MODE_POSITIONING", R"({"MODE_POSITIONING":7,"MODE_RD_TESTING":7})", true, MODE_POSITIONING, 7,
         "curPosMode: MODE_POSITIONING (v7). rdTestingMode: (v7) => MODE_POSITIONING (Original)"},
        {"MODE_POSITIONING", R"({"MODE_POSITIONING":7,"MODE_RD_TESTING":9})", false, MODE_POSITIONING, 7,
         nullptr},
        {"MODE_POSITIONING", R"({"MODE_POSITIONING":7,"MODE_RD_TESTING":7})", false, MODE_POSITIONING, 7,
         nullptr},
        // The testing mode also takes over a declared mode without data (version -1).
        {"MODE_INFO", R"({"MODE_RD_TESTING":2})", true, MODE_RD_TESTING, 2,
         "curPosMode: MODE_INFO (v-1). rdTestingMode: (v2) => MODE_RD_TESTING (Overwritten)"},
        // Two unknown names both convert to mode 0, which keeps the larger version.
        {"MODE_OTHER", R"({"MODE_FOO":3,"MODE_BAR":5})", false, MODE_UNKNOWN, 5, nullptr},
        {"MODE_OTHER", R"({"MODE_FOO":5,"MODE_BAR":3})", false, MODE_UNKNOWN, 5, nullptr},
        {"MODE_POSITIONING", R"({})", false, MODE_INFO, -1, nullptr},
        {"mode_positioning", R"({"MODE_CALIBRATION":1,"MODE_INFO":2})", false, MODE_CALIBRATION, 1, nullptr},
    };
    for (const auto& c : cases) {
        // The flag has to be set before the read, because the mode is chosen, and its log line
        // written, during deserialize.
        Current::enable_testing_positioning_mode = c.testingFlag;
        std::string text =
            edited(fullDescription(), "/positioningMode", ("\"" + std::string(c.declared) + "\"").c_str());
        text = edited(text, "/maxRootVersions", c.versions);
        // The building gets the same mode and versions as the property, so one row checks that
        // both classes choose alike.
        text = edited(text, "/buildingInfoMap/7/positioningMode",
                      ("\"" + std::string(c.declared) + "\"").c_str());
        text = edited(text, "/buildingInfoMap/7/maxRootVersions", c.versions);
        PropertyInfo info;
        std::string log;
        // Unknown mode names and an empty version map are not errors; the read succeeds and falls
        // back to another mode.
        ASSERT_TRUE(read(info, text, &log)) << c.declared << " " << c.versions << "\n" << log;
        EXPECT_EQ(info.getPositioningMode(), c.mode) << c.declared << " " << c.versions;
        EXPECT_EQ(info.getPropertyDataMaxVersion(), c.version) << c.declared << " " << c.versions;
        const auto building = info.getBuildingInfoMap().get(7);
        ASSERT_NE(building, nullptr);
        EXPECT_EQ(building->getPositioningMode(), c.mode) << c.declared << " " << c.versions;
        EXPECT_EQ(building->getBuildingDataMaxVersion(), c.version) << c.declared << " " << c.versions;
        if (c.testingLog != nullptr) {
            // The prefix tells the two log lines apart; without it, the property's line alone
            // would satisfy both checks.
            EXPECT_NE(log.find(std::string("PropertyInfo: ") + c.testingLog), std::string::npos) << log;
            EXPECT_NE(log.find(std::string("BuildingInfo: ") + c.testingLog), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("rdTestingMode"), std::string::npos) << log;
        }
    }
}

TEST_F(PropertyInfoTest, VersionsSummaryListsModesCurrentModeAndBuildings) {
    PropertyInfo info;
    std::string log;
    // A successful read logs the summaries by itself, for the property and for each building, so
    // no extra call is needed here.
    ASSERT_TRUE(read(info, fullDescription(), &log));
    // Modes in ascending order; a version of 0 is shown as -1.
    EXPECT_NE(log.find("PropertyInfo: Versions -> Mall (5) -> \nMODE_INFO: -1\nMODE_POSITIONING: 7\n"
                       "Current Positioning Mode: MODE_POSITIONING (7)\nNumBuildings: 1\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("BuildingInfo: Versions -> North (7) -> \nMODE_WAYFINDING: 3\n"
                       "Current Positioning Mode: MODE_WAYFINDING (3)\nNumFloors: 3\n"),
              std::string::npos)
        << log;

    ::testing::internal::CaptureStdout();
    info.debugLogVersions();
    const std::string again = ::testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with the debug prefix.
    EXPECT_EQ(again.rfind("VELNORALib DEBUG:", 0), 0u) << again;
    EXPECT_NE(again.find("NumBuildings: 1"), std::string::npos) << again;
}

TEST_F(PropertyInfoTest, TextFromTheDescriptionIsLoggedAsText) {
    // A name with printf directives is logged verbatim, never used as a format.
    PropertyInfo info;
    std::string log;
    // Used as a format, %s would read and %n would write through arguments that were never passed.
    // The name has to come out in the summary character by character.
    ASSERT_TRUE(read(info, edited(fullDescription(), "/name", R"("%s%n%d")"), &log));
    EXPECT_NE(log.find("Versions -> %s%n%d (5)"), std::string::npos) << log;
}

TEST_F(PropertyInfoTest, DefaultBuildingWithoutHeldDataIsTheFirstWithAVersion) {
    // Builds one member of buildingInfoMap. It leaves out the name and has no floors, which still
    // makes a valid building, so the reads below succeed.
    const auto building = [](int id, int version) {
        return "\"" + std::to_string(id) +
               R"(":{"positioningMode":"MODE_POSITIONING","maxRootVersions":{"MODE_POSITIONING":)" +
               std::to_string(version) +
               R"(},"centroid":{"x":0,"y":0},"defaultFloorId":-1,"floorInfoMap":{}})";
    };
    // Buildings are considered by ascending id, not in JSON order, and only a version above 0
    // counts. In the first row 3 is passed over for its version 0, and 4 comes before 9 although 9
    // is written first. With no candidate the result is -1.
    const struct {
        std::string buildings;
        int32_t expected;
    } cases[] = {
        {"{" + building(9, 2) + "," + building(3, 0) + "," + building(4, 5) + "}", 4},
        {"{" + building(3, 0) + "," + building(4, -2) + "}", -1},
        {"{}", -1},
    };
    for (const auto& c : cases) {
        PropertyInfo info;
        std::string log;
        ASSERT_TRUE(read(info, edited(fullDescription(), "/buildingInfoMap", c.buildings.c_str()), &log))
            << log;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(info.getDefaultBuildingId(), c.expected) << c.buildings;
        log = ::testing::internal::GetCapturedStdout();
        // The fallback line is logged even when no building qualifies and the result is -1.
        EXPECT_NE(log.find("PropertyInfo: fallback on default building: "), std::string::npos) << log;
    }
}

TEST_F(PropertyInfoTest, DefaultBuildingWithHeldDataHasTheLargestOutline) {
    using TestSupport::rect;
    // 3 is the property's id here, and the info and the data must both be registered under it; it
    // also happens to be the id of one of the buildings.
    TestSupport::VenueBuilder venue(3);
    venue.boundary(rect(0, 0, 200, 200));
    // Building 6 is the largest but has no data version; 4 and 5 tie, so the lower id wins over 5.
    const struct {
        int id;
        double side;
        int version;
    } buildings[] = {{3, 10, 2}, {4, 20, 1}, {5, 20, 4}, {6, 30, 0}};
    double x = 0;
    for (const auto& b : buildings) {
        venue.building(b.id).outline(rect(x, 0, x + b.side, b.side)).version(b.version).floor(0);
        // The gap of 10 keeps the outlines apart: they start at x = 0, 20, 50 and 80, and the last
        // ends at 110, inside the boundary of 200.
        x += b.side + 10;
    }
    auto info = std::make_shared<PropertyInfo>();
    std::string log;
    ASSERT_TRUE(read(*info, venue.descriptionJson(), &log)) << log;
    MapDataManager::getInstance()->putPropertyInfo(3, info);

    // Without the property's data, the first building (by id) with a version.
    ::testing::internal::CaptureStdout();
    // Building 3 is chosen although its outline is the smallest, 10 * 10 = 100, since the fallback
    // looks at ids and versions and not at areas.
    EXPECT_EQ(info->getDefaultBuildingId(), 3);
    log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("PropertyInfo: fallback on default building: "), std::string::npos) << log;

    HashMap<int32_t, ByteArray> items = venue.propertyItems();
    ::testing::internal::CaptureStdout();
    MapDataManager::getInstance()->putPropertyData(3, std::make_shared<InitPropertyData>(3, items, 1));
    // The same object now answers 4 without being read again, so the choice is made on each call
    // from what MapDataManager holds at that moment and must not be kept from the first answer.
    EXPECT_EQ(info->getDefaultBuildingId(), 4);
    log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("PropertyInfo: default building: "), std::string::npos) << log;
    // Building 4 measures 20 * 20 = 400, the same as building 5; the larger 30 * 30 = 900 of
    // building 6 does not count because its version is 0.
    EXPECT_NE(log.find("(4) -> Area: 400.00"), std::string::npos) << log;
}

TEST_F(PropertyInfoTest, OneMalformedDescriptionAmongTwoIsRejectedAlone) {
    // The second text differs in its property id, 6, and in floor 69, whose number is a string
    // instead of an integer.
    const std::string texts[] = {fullDescription(),
                                 edited(replaced(fullDescription(), "\"propertyId\":5", "\"propertyId\":6"),
                                        "/buildingInfoMap/7/floorInfoMap/69", R"({"floorNumber":"B1"})")};
    PropertyInfo good;
    PropertyInfo bad;
    std::string log;
    EXPECT_TRUE(read(good, texts[0], &log));
    EXPECT_FALSE(read(bad, texts[1], &log));
    EXPECT_NE(log.find("FloorInfo: Failed to deserialize floorNumber"), std::string::npos) << log;
    EXPECT_EQ(good.getPropertyId(), 5);
    // The id is read before the buildings, so it is present even though the floor made the read
    // fail. The object keeps what was read, and only the return value tells that the description
    // is unusable.
    EXPECT_EQ(bad.getPropertyId(), 6);
}

}  // namespace
}  // namespace VelnoraCpp
