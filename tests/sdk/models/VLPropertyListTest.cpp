// The property list and its entries: what decodes, what fails, and that encoding then decoding gives the
// same list (the backup copy relies on it).

#include "sdk/models/VLPropertyList.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace Velnora {
namespace {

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
    EXPECT_EQ(mall.maxRootVersions->at("MODE_POSITIONING"), 7);
    EXPECT_EQ(mall.inclination_Deg, 0.1f);
    EXPECT_EQ(mall.mapTiles->getFileName(), std::optional<std::string>(""));
    EXPECT_FALSE(list.baseMapTiles->getFileName().has_value());
    EXPECT_EQ(list.baseMapTiles->getFilerId(), "tiles-1");
    const BuildingInfoResponse& north = mall.buildingInfoMap->at(-4);
    EXPECT_EQ(north.buildingId, 5);  // the key, not the member, names the building
    EXPECT_EQ(north.floorInfoMap->size(), 2u);
    EXPECT_FALSE(list.propertyMap->at(13).name.has_value());

    std::optional<std::string> text = JsonEncoder::encode(list);
    ASSERT_TRUE(text.has_value());
    const nlohmann::json written = nlohmann::json::parse(*text);
    EXPECT_FALSE(written.contains("ignored"));
    EXPECT_TRUE(written["propertyMap"].contains("13"));
    EXPECT_FALSE(written["propertyMap"]["12"].contains("inclination_deg"));
    EXPECT_FALSE(written["baseMapTiles"].contains("fileName"));
    EXPECT_EQ(written["propertyMap"]["13"], nlohmann::json::object());

    EXPECT_EQ(decodeOrFail(*text), list);
}

TEST(VLPropertyListTest, EmptyAndAbsentDiffer) {
    VLPropertyList empty = decodeOrFail("{}");
    EXPECT_FALSE(empty.licenceId || empty.baseMapStyle || empty.baseMapTiles || empty.propertyMap);
    EXPECT_EQ(JsonEncoder::encode(empty), "{}");

    VLPropertyList emptyMap = decodeOrFail(R"({"propertyMap":{},"licenceId":null})");
    ASSERT_TRUE(emptyMap.propertyMap.has_value());
    EXPECT_TRUE(emptyMap.propertyMap->empty());
    EXPECT_FALSE(emptyMap.licenceId.has_value());
    EXPECT_EQ(JsonEncoder::encode(emptyMap), R"({"propertyMap":{}})");

    VLPropertyList emptyFiler = decodeOrFail(R"({"baseMapStyle":{"filerId":""}})");
    EXPECT_EQ(emptyFiler.baseMapStyle->getFilerId(), "");
}

TEST(VLPropertyListTest, AnyBadMemberFailsTheWholeList) {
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

TEST(VLPropertyListTest, AMapStyleInitialisedByTheHostHasItsFileName) {
    VenueMapTiles tiles;
    EXPECT_EQ(tiles.getFilerId(), "");
    EXPECT_FALSE(tiles.getFileName().has_value());
    tiles.initialize("f", "n");
    EXPECT_EQ(JsonEncoder::encode(tiles), R"({"fileName":"n","filerId":"f"})");
}

}  // namespace
}  // namespace Velnora
