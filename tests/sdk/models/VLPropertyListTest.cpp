// The property list and its entries: what decodes, what fails, and that encoding then decoding gives the
// same list (the backup copy relies on it).

#include "sdk/models/VLPropertyList.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <string>

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

// Mixes the shapes a reader could trip over: an unknown member, two names that differ only in case
// (inclination_Deg and inclination_deg), centres with one or no coordinate, an empty floor, a
// building whose key -4 disagrees with its buildingId 5, and a property key spelt "+013".
constexpr char kFullList[] = R"({
  "licenceId": "key-1",
  "baseMapStyle": {"filerId": "style-1", "fileName": "style.zip"},
  "baseMapTiles": {"filerId": "tiles-1"},
  "ignored": [1, 2],
  "propertyMap": {
    "12": {
      "propertyId": 12, "name": "Mall", "mapTiles": {"filerId": "venue-12", "fileName": ""},
      "positioningMode": "MODE_POSITIONING", "maxRootVersions": {"MODE_POSITIONING": 7.0, "MODE_ODD": 2},
      "inclination_Deg": 0.1, "declination_Deg": -3.25, "magIntensity_uT": 48.5,
      "inclination_deg": 99,
      "centroid": {"x": 1.5, "y": -2.5}, "southWestMostPoint": {"x": 1}, "northEastMostPoint": {"y": 2},
      "buildingInfoMap": {
        "-4": {"buildingId": 5, "name": "North", "defaultFloorId": 3, "positioningMode": "X",
               "maxRootVersions": {}, "centroid": {},
               "floorInfoMap": {"2": {"floorId": 2, "floorNumber": 1, "imdfOrdinal": 0, "floorNameShort": "G"},
                                "1": {}}}
      }
    },
    "+013": {"name": null}
  }
})";

// Decodes a list for tests that expect success. A failure is recorded with EXPECT, because the
// fatal ASSERT macros need a function that returns void, and the caller then gets an empty list.
VLPropertyList decodeOrFail(const std::string& json) {
    DecodeResult<VLPropertyList> result = JsonDecoder::decode<VLPropertyList>(json);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().description());
    return result.ok() ? std::move(result).value() : VLPropertyList{};
}

TEST(VLPropertyListTest, AFullListSurvivesEncodingAndDecodingAgain) {
    VLPropertyList list = decodeOrFail(kFullList);
    ASSERT_TRUE(list.propertyMap.has_value());
    ASSERT_EQ(list.propertyMap->size(), 2u);
    const PropertyInfoResponse& mall = list.propertyMap->at(12);
    // The input says 7.0; a whole number written with a fraction is accepted in an integer field.
    EXPECT_EQ(mall.maxRootVersions->at("MODE_POSITIONING"), 7);
    // Compared with the float 0.1f on purpose: the double 0.1 is a different number, so the
    // comparison would fail against it. The differently cased member with 99 must not overwrite
    // this value.
    EXPECT_EQ(mall.inclination_Deg, 0.1f);
    // An empty file name is kept as a value, while the base map tiles, which have no such member,
    // report none.
    EXPECT_EQ(mall.mapTiles->getFileName(), std::optional<std::string>(""));
    EXPECT_FALSE(list.baseMapTiles->getFileName().has_value());
    EXPECT_EQ(list.baseMapTiles->getFilerId(), "tiles-1");
    const BuildingInfoResponse& north = mall.buildingInfoMap->at(-4);
    EXPECT_EQ(north.buildingId, 5);  // the key, not the member, names the building
    EXPECT_EQ(north.floorInfoMap->size(), 2u);
    // The key "+013" is read as the number 13, and a null name counts as absent.
    EXPECT_FALSE(list.propertyMap->at(13).name.has_value());

    std::optional<std::string> text = JsonEncoder::encode(list);
    ASSERT_TRUE(text.has_value());
    // The written text is parsed again so that single keys can be checked without depending on
    // their order.
    const nlohmann::json written = nlohmann::json::parse(*text);
    EXPECT_FALSE(written.contains("ignored"));
    // Keys are written from the number, so the sign and the leading zero of "+013" are gone.
    EXPECT_TRUE(written["propertyMap"].contains("13"));
    EXPECT_FALSE(written["propertyMap"]["12"].contains("inclination_deg"));
    EXPECT_FALSE(written["baseMapTiles"].contains("fileName"));
    // With its null name left out, property 13 has nothing to write and becomes an empty object,
    // but its key must remain.
    EXPECT_EQ(written["propertyMap"]["13"], nlohmann::json::object());

    // Equality with the first list closes the round trip, after the unknown members were dropped
    // and the key was respelt.
    EXPECT_EQ(decodeOrFail(*text), list);
}

TEST(VLPropertyListTest, EmptyAndAbsentDiffer) {
    VLPropertyList empty = decodeOrFail("{}");
    // None of the four members is required, so an empty object decodes, and it is written back as
    // an empty object.
    EXPECT_FALSE(empty.licenceId || empty.baseMapStyle || empty.baseMapTiles || empty.propertyMap);
    EXPECT_EQ(JsonEncoder::encode(empty), "{}");

    // An empty map is a value and is written back as {}, while a null licence is treated as absent
    // and disappears from the text.
    VLPropertyList emptyMap = decodeOrFail(R"({"propertyMap":{},"licenceId":null})");
    ASSERT_TRUE(emptyMap.propertyMap.has_value());
    EXPECT_TRUE(emptyMap.propertyMap->empty());
    EXPECT_FALSE(emptyMap.licenceId.has_value());
    EXPECT_EQ(JsonEncoder::encode(emptyMap), R"({"propertyMap":{}})");

    VLPropertyList emptyFiler = decodeOrFail(R"({"baseMapStyle":{"filerId":""}})");
    // An empty filerId is accepted; a missing or null one fails, as the next test shows.
    EXPECT_EQ(emptyFiler.baseMapStyle->getFilerId(), "");
}

TEST(VLPropertyListTest, AnyBadMemberFailsTheWholeList) {
    // Errors at different depths, from a wrong type at the top to the floor key "x" three maps
    // down. 1e40 is a valid double but exceeds the float range, which ends near 3.4e38, so it
    // fails instead of becoming infinity.
    const char* cases[] = {
        R"({"baseMapStyle":{}})",
        R"({"baseMapTiles":{"filerId":null}})",
        R"({"licenceId":5})",
        R"({"propertyMap":{"abc":{}}})",
        R"({"propertyMap":{"1":{"maxRootVersions":{"MODE_INFO":"7"}}}})",
        R"({"propertyMap":{"1":{"maxRootVersions":{"MODE_INFO":7.5}}}})",
        R"({"propertyMap":{"1":{"inclination_Deg":1e40}}})",
        R"({"propertyMap":{"1":{"buildingInfoMap":{"2":{"floorInfoMap":{"x":{}}}}}}})",
        R"({"propertyMap":[]})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(JsonDecoder::decode<VLPropertyList>(std::string(json)).ok());
    }
}

// Puts an integer field and a float field through their limits side by side. A number is read if
// its value is whole and in range, however it is spelt, and rejected otherwise.
TEST(VLPropertyListTest, NumbersKeepTheirValueOrFailTheWholeList) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* version;      // a root version: an integer field
        const char* inclination;  // a single-precision field
        bool decodes;
        std::int64_t versionRead;
    };
    // Some accepted cases depend on rounding: 3.0000000000000001 is nearer to the double 3 than to
    // any other double, so it counts as whole, and 1e-50 is too small for a float and becomes 0.
    // 3.4028234663852886e38 is the largest float. 9223372036854775808 is one above the largest
    // 64-bit integer, and -9223372036854775809 is one below the smallest.
    const Case cases[] = {
        {"7", "0.1", true, 7},
        {"7.0", "1e1", true, 7},
        {"7e0", "-0", true, 7},
        {"-0", "3.4028234663852886e38", true, 0},
        {"3.0000000000000001", "1e-50", true, 3},
        {"-9223372036854775808", "0", true, kMin},
        {"7.5", "0", false, 0},
        {R"("7")", "0", false, 0},
        {"9223372036854775808", "0", false, 0},
        {"-9223372036854775809", "0", false, 0},
        {"1e400", "0", false, 0},  // beyond every number type: the parser refuses the bytes
        {"7", "3.5e38", false, 0},
        {"7", "1e400", false, 0},
        {"7", R"("0.1")", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " / " + c.inclination);
        // Property 1 is valid in each case, so a failure must come from property 2, which holds
        // both numbers under test.
        const std::string json =
            std::string(R"({"propertyMap":{"1":{"name":"ok"},"2":{"maxRootVersions":{"M":)") + c.version +
            R"(},"inclination_Deg":)" + c.inclination + "}}}";
        DecodeResult<VLPropertyList> result = JsonDecoder::decode<VLPropertyList>(json);
        ASSERT_EQ(result.ok(), c.decodes);
        if (!c.decodes) {
            // One broken member fails the whole list, the good entry included; a number no type can
            // hold fails the bytes themselves, at the top.
            const std::string& path = result.error().codingPath;
            if (path.empty()) {
                // An empty path is accepted only if one of the two numbers is 1e400; any other
                // failure has to name the member it came from.
                EXPECT_NE((std::string(c.version) + c.inclination).find("1e400"), std::string::npos);
            } else {
                // Searching backwards from position 0 can match only at the start, which makes
                // this a prefix test.
                EXPECT_EQ(path.rfind("propertyMap.2.", 0), 0u) << path;
            }
            continue;
        }
        const PropertyInfoResponse& entry = result->propertyMap->at(2);
        EXPECT_EQ(entry.maxRootVersions->at("M"), c.versionRead);
        // The expected value is narrowed from double to float in the test, so 1e-50 is expected as
        // 0. A "-0" passes because negative and positive zero compare equal.
        EXPECT_EQ(*entry.inclination_Deg, static_cast<float>(std::stod(c.inclination)));
        EXPECT_EQ(decodeOrFail(*JsonEncoder::encode(result.value())), result.value());
    }
}

// A key repeated with the same spelling is settled by taking the first value, both for a plain
// member and for a property entry.
TEST(VLPropertyListTest, ARepeatedMemberCountsWithItsFirstValueAndARepeatedIdentifierFails) {
    VLPropertyList list = decodeOrFail(
        R"({"licenceId":"first","licenceId":"last","propertyMap":{"5":{"name":"a"},"5":{"name":"b"}}})");
    EXPECT_EQ(list.licenceId, "first");
    ASSERT_EQ(list.propertyMap->size(), 1u);
    EXPECT_EQ(list.propertyMap->at(5).name, "a");
    // A later repeat is not read at all, so its wrong type does not fail the list.
    EXPECT_EQ(decodeOrFail(R"({"licenceId":"k","licenceId":5})").licenceId, "k");

    // Two spellings of one identifier cannot both be kept: the list fails rather than pick one.
    for (const char* other : {"+5", "005", "+05"}) {
        SCOPED_TRACE(other);
        // "+5", "005" and "+05" all read as 5, the key already present, so the failure is reported
        // as corrupted data and not as a wrong type.
        DecodeResult<VLPropertyList> result = JsonDecoder::decode<VLPropertyList>(
            std::string(R"({"propertyMap":{"5":{"name":"a"},")") + other + R"(":{"name":"b"}}})");
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, DecodingErrorKind::dataCorrupted);
    }
}

class VLPropertyListPrintTest : public SdkSettingsFixture {};

TEST_F(VLPropertyListPrintTest, PrintDataMasksTheKeyAndNamesEveryReference) {
    struct Case {
        const char* json;
        std::vector<std::string> lines;
    };
    // Members that are absent still print their line, with nothing after the label. An absent
    // licence key prints no stars, and the property map shows each identifier with a type name
    // instead of its contents.
    const Case cases[] = {
        {"{}",
         {"VLPropertyList - licenseId: ", "VLPropertyList - baseMapStyle - getFilerId -  -- getFilerName - ",
          "VLPropertyList - baseMapTiles - getFilerId -  -- getFilerName - ",
          "VLPropertyList - propertyMap: []"}},
        {R"({"licenceId":"secret-key","baseMapStyle":{"filerId":"s1","fileName":"style.zip"},)"
         R"("baseMapTiles":{"filerId":""},"propertyMap":{"-3":{},"12":{}}})",
         {"VLPropertyList - licenseId: **********",
          "VLPropertyList - baseMapStyle - getFilerId - s1 -- getFilerName - style.zip",
          "VLPropertyList - baseMapTiles - getFilerId -  -- getFilerName - ",
          "VLPropertyList - propertyMap: [-3: VelnoraCore.PropertyInfoResponse, 12: "
          "VelnoraCore.PropertyInfoResponse]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const VLPropertyList list = decodeOrFail(c.json);
        ::testing::internal::CaptureStdout();
        list.printData();
        const std::string out = ::testing::internal::GetCapturedStdout();
        // The raw key must not appear anywhere in the output, not just be masked on its own line.
        EXPECT_EQ(out.find("secret"), std::string::npos);
        std::size_t from = 0;
        for (const std::string& line : c.lines) {
            // The text before and after each line pins both of its ends, so extra characters at
            // the end would fail. Searching starts after the previous match, so the lines must
            // also come in the listed order.
            const std::size_t at = out.find("|: " + line + " [File:", from);
            ASSERT_NE(at, std::string::npos) << line << "\n" << out;
            from = at + line.size();
        }
    }
}

// Before initialize() the identifier is empty and the file name is absent; the call sets both, and
// both are then written.
TEST(VLPropertyListTest, AMapStyleInitialisedByTheHostHasItsFileName) {
    VenueMapTiles tiles;
    EXPECT_EQ(tiles.getFilerId(), "");
    EXPECT_FALSE(tiles.getFileName().has_value());
    tiles.initialize("f", "n");
    EXPECT_EQ(JsonEncoder::encode(tiles), R"({"filerId":"f","fileName":"n"})");
}

TEST(VLPropertyListTest, StyleReferencesKeepTheirOptionalName) {
    struct Case {
        const char* json;
        bool reads;
        std::optional<std::string> fileName;
        const char* written;
    };
    // A null name reads like a missing one and is not written back, an empty name is kept, and the
    // unknown member "other" is dropped. Without a usable filerId, or with a number as the name,
    // the reference fails.
    const Case cases[] = {
        {R"({"filerId":"f"})", true, std::nullopt, R"({"filerId":"f"})"},
        {R"({"filerId":"f","fileName":null})", true, std::nullopt, R"({"filerId":"f"})"},
        {R"({"filerId":"","fileName":"","other":3})", true, "", R"({"filerId":"","fileName":""})"},
        {R"({"fileName":"n"})", false, std::nullopt, ""},
        {R"({"filerId":null})", false, std::nullopt, ""},
        {R"({"filerId":"f","fileName":4})", false, std::nullopt, ""},
        {R"(["f"])", false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const DecodeResult<BaseMapTiles> read = JsonDecoder::decode<BaseMapTiles>(std::string(c.json));
        ASSERT_EQ(read.ok(), c.reads);
        if (!c.reads) continue;
        EXPECT_EQ(read->getFileName(), c.fileName);
        EXPECT_EQ(JsonEncoder::encode(read.value()), c.written);
    }
    VenueMapTiles empty;
    // The identifier is written even when it is empty, while the name that was never set is left
    // out.
    EXPECT_EQ(JsonEncoder::encode(empty), R"({"filerId":""})");
    empty.initialize("g", "");
    ASSERT_TRUE(empty.getFileName().has_value());
    EXPECT_EQ(*empty.getFileName(), "");
    // Passing an empty name to initialize() still sets it, so it appears in the text.
    EXPECT_EQ(JsonEncoder::encode(empty), R"({"filerId":"g","fileName":""})");
}

}  // namespace
}  // namespace Velnora
