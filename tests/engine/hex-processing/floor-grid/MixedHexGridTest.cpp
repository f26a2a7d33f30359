#include "engine/map-data/models/MixedHexGrid.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/dev-tools/visualization/HeatMapHelper.h"
#include "engine/dev-tools/visualization/models/Colour.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/map-data/models/building/FloorHeatMap.h"
#include "engine/map-data/models/building/HeatMapItem.h"
#include "engine/map-data/models/building/InitHeatMapItem.h"
#include "engine/map-data/models/general/InitMapPolygon.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/helpers/JSONBase.h"
#include "tests/support/FloorGridMessages.h"

namespace VelnoraCpp {
namespace {

using TestSupport::addHex;
using TestSupport::addLayer;

// Adds floor `floorId` with one unit layer 0 holding the hexagon (x, y) of `type`.
PositioningProto::FloorMixedHexGrid* addFloor(PositioningProto::BuildingMixedHexGrid& building,
                                              int32_t floorId) {
    PositioningProto::KeyValuePair_Int32_FloorMixedHexGrid* entry = building.add_floormixedhexgridmap();
    entry->set_key(floorId);
    return entry->mutable_value();
}

PositioningProto::BuildingMixedHexGrid buildingMessage(int32_t propertyId, int32_t buildingId) {
    PositioningProto::BuildingMixedHexGrid message;
    message.set_propertyid(propertyId);
    message.set_buildingid(buildingId);
    return message;
}

TEST(MixedHexGrid, FloorsCarryTheBuildingIdsAndALaterEntryReplacesAnEarlierOne) {
    PositioningProto::BuildingMixedHexGrid message = buildingMessage(3, 31);
    addHex(addLayer(*addFloor(message, 310), 0), 0, 0, 400);
    addHex(addLayer(*addFloor(message, 311), 0), 0, 0, 500);
    addHex(addLayer(*addFloor(message, 310), 1, 2.0), 0, 0, 600);
    std::shared_ptr<LevelMixedHexGrid> kept;
    {
        MixedHexGrid grid(message);
        EXPECT_EQ(grid.getPropertyId(), 3);
        EXPECT_EQ(grid.getBuildingId(), 31);
        EXPECT_EQ(grid.getPerLevelMixedHexGridMap().size(), 2U);
        EXPECT_EQ(grid.getLevelMixedHexGrid(312), nullptr);
        EXPECT_EQ(grid.getMixedHexLayer(312, 0), nullptr);
        EXPECT_EQ(grid.getMixedHexLayer(310, 0), nullptr);  // the second entry for 310 has only layer 1
        ASSERT_NE(grid.getMixedHexLayer(310, 1), nullptr);
        EXPECT_EQ(
            grid.getLevelMixedHexGrid(310)->getHexType(MixedHexCube(1, std::make_shared<HexCube>(0, 0))),
            HexOccupancyType::Walkable600);
        kept = grid.getLevelMixedHexGrid(311);
        rapidjson::Document document;
        EXPECT_FALSE(grid.deserializeFromObj(document.SetObject()));
    }
    // A floor grid held beyond its building grid keeps returning its ids (they were copied, not pointed to).
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getPropertyId(), 3);
    EXPECT_EQ(kept->getBuildingId(), 31);
    EXPECT_EQ(kept->getFloorId(), 311);
    EXPECT_TRUE(kept->isValidHexLocation(Mercator(0.1, 0.1)));
}

TEST(MixedHexGrid, SerializeWritesTheFloorsHeatMapsAsGoldenText) {
    PositioningProto::BuildingMixedHexGrid message = buildingMessage(1, 7);
    EXPECT_EQ(MixedHexGrid(message).serialize(), R"({"bId":7,"floors":[]})");

    // Floor 71: one outdoor hexagon and one of type 0 (no colour, so not drawn); floor 70: empty.
    // Size 2, angle 0, origin (10, 20): the corners lie at 30 + 60 k degrees around the centre.
    PositioningProto::MixedHexLayerSet* layer = addLayer(*addFloor(message, 71), 0, 2.0, 0.0, 10.0, 20.0);
    addHex(layer, 0, 0, 1000);
    addHex(layer, 1, -1, 0);
    addFloor(message, 70);
    const std::string text = MixedHexGrid(message).serialize();
    // The corners, (10 +- sqrt(3), 21), (10, 22), (10 +- sqrt(3), 19), (10, 18), are computed in single
    // precision and written as doubles.
    EXPECT_EQ(
        text,
        R"({"bId":7,"floors":[{"fId":70,"items":[]},{"fId":71,"items":[{"boundary":[)"
        R"({"x":11.732050792998415,"y":21.000000025236785},{"x":9.99999991257722,"y":21.999999999999998},)"
        R"({"x":8.26794911957881,"y":20.999999873816085},{"x":8.267949294424375,"y":18.999999823342529},)"
        R"({"x":10.00000026226834,"y":18.000000000000019},{"x":11.732050967843952,"y":19.000000277604625}],)"
        R"("colour":{"r":192,"g":192,"b":192,"a":217}}]}]})");
}

TEST(MixedHexGrid, SerializeGivesNoTextForNonFiniteCoordinates) {
    PositioningProto::BuildingMixedHexGrid message = buildingMessage(1, 8);
    addHex(addLayer(*addFloor(message, 80), 0, 1.0, 0.0, std::numeric_limits<double>::quiet_NaN(), 0.0), 0, 0,
           400);
    const MixedHexGrid grid(message);
    EXPECT_EQ(grid.serialize(), "");
    rapidjson::StringBuffer out;
    JSONBase::Writer writer(out);
    EXPECT_FALSE(grid.serializeToWriter(&writer));
}

TEST(FloorHeatMap, ASmallFloorGivesOneItemPerColouredHexagon) {
    PositioningProto::BuildingMixedHexGrid message = buildingMessage(2, 5);
    PositioningProto::MixedHexLayerSet* base = addLayer(*addFloor(message, 50), 0, 1.0, 0.3, 5.0, -4.0);
    addHex(base, 0, 0, 400);
    addHex(base, 1, -1, 400);
    addHex(base, 0, 1, 100);
    addHex(base, -1, 1, 0);
    const MixedHexGrid grid(message);
    const std::shared_ptr<FloorHeatMap> heatMap = grid.getLevelMixedHexGrid(50)->getFloorHeatMap();
    EXPECT_EQ(heatMap->getPropertyId(), 2);
    EXPECT_EQ(heatMap->getBuildingId(), 5);
    EXPECT_EQ(heatMap->getFloorId(), 50);
    ASSERT_EQ(heatMap->getHeatMapItems().size(), 3U);

    const HexGridParams params(Mercator(5.0, -4.0), 1.0F, 0.3F);
    const struct {
        HexCube cube;
        HexOccupancyType type;
    } kExpected[] = {
        // by type, then by cube
        {HexCube(0, 1), HexOccupancyType::Invalid100},
        {HexCube(0, 0), HexOccupancyType::Walkable400},
        {HexCube(1, -1), HexOccupancyType::Walkable400},
    };
    for (size_t i = 0; i < 3; ++i) {
        const HeatMapItem& item = *heatMap->getHeatMapItems()[i];
        EXPECT_EQ(item.getColour(), HeatMapHelper::getColourByHexType(kExpected[i].type)) << i;
        EXPECT_EQ(item.getFloorId(), 50);
        EXPECT_EQ(item.getBuildingId(), 5);
        EXPECT_EQ(item.getEntityId(), -1);
        EXPECT_EQ(item.getPolygonId(), -1);
        const Mercator centre = kExpected[i].cube.toMercator(params);
        EXPECT_TRUE(item.getCentroid().isClose(centre)) << i;
        const std::vector<Mercator> corners = kExpected[i].cube.toPolygon(params);
        ASSERT_EQ(item.getBoundary().size(), corners.size());
        for (size_t k = 0; k < corners.size(); ++k) {
            EXPECT_TRUE(item.getBoundary()[k].isClose(corners[k])) << i << " corner " << k;
        }
    }
}

TEST(FloorHeatMap, AnItemWithoutPolygonOrColourIsWrittenEmpty) {
    const ParentMercatorOffset parent(1, 2, 3, 0.0, 0.0);
    const auto bare = std::make_shared<InitHeatMapItem>(parent, nullptr, nullptr, 0.5F, nullptr);
    EXPECT_FLOAT_EQ(bare->getArea(), 0.0F);
    EXPECT_TRUE(bare->getBoundary().empty());
    EXPECT_EQ(&bare->getCentroid(), &HeatMapItem::default_centroid);
    EXPECT_EQ(bare->getPropertyId(), 1);

    auto polygon = std::make_shared<InitMapPolygon>(parent);
    polygon->addBoundary({Mercator(0, 0), Mercator(1, 0), Mercator(1, 1)});
    const auto noColour = std::make_shared<InitHeatMapItem>(parent, nullptr, polygon, 0.0F, nullptr);
    EXPECT_EQ(noColour->getBoundary().size(), 3U);
    EXPECT_EQ(&noColour->getCentroid(), &polygon->getCentroid());
    const auto full =
        std::make_shared<InitHeatMapItem>(parent, std::make_shared<Mercator>(0.5, 0.25), polygon, 0.0F,
                                          HeatMapHelper::getColourByHexType(HexOccupancyType::Invalid100));
    EXPECT_DOUBLE_EQ(full->getCentroid().getY(), 0.25);

    FloorHeatMap heatMap(1, 2, 3);
    heatMap.addHeatMapItem(bare);
    heatMap.addHeatMapItem(noColour);
    heatMap.addHeatMapItem(full);
    EXPECT_EQ(
        heatMap.serialize(),
        R"({"fId":3,"items":[{},{},{"boundary":[{"x":0.0,"y":0.0},{"x":1.0,"y":0.0},{"x":1.0,"y":1.0}],)"
        R"("colour":{"r":0,"g":0,"b":0,"a":217}}]})");
    rapidjson::Document document;
    EXPECT_FALSE(heatMap.deserializeFromObj(document.SetObject()));
    EXPECT_FALSE(full->deserializeFromObj(document));
}

TEST(HeatMapHelper, HexTypeColoursFollowTheTable) {
    const struct {
        HexOccupancyType type;
        int16_t r, g, b;
    } kColours[] = {
        {HexOccupancyType::Invalid100, 0, 0, 0},        {HexOccupancyType::Invalid200, 128, 128, 128},
        {HexOccupancyType::Invalid300, 0, 128, 0},      {HexOccupancyType::Walkable400, 255, 247, 243},
        {HexOccupancyType::Walkable500, 0, 191, 255},   {HexOccupancyType::Walkable600, 178, 34, 34},
        {HexOccupancyType::Walkable700, 255, 192, 203}, {HexOccupancyType::Walkable800, 0, 0, 255},
        {HexOccupancyType::Walkable900, 188, 143, 143}, {HexOccupancyType::Outdoor1000, 192, 192, 192},
    };
    for (const auto& c : kColours) {
        const std::shared_ptr<const Colour> colour = HeatMapHelper::getColourByHexType(c.type);
        ASSERT_NE(colour, nullptr) << static_cast<int>(c.type);
        EXPECT_EQ(colour->getR(), c.r);
        EXPECT_EQ(colour->getG(), c.g);
        EXPECT_EQ(colour->getB(), c.b);
        EXPECT_EQ(colour->getA(), 217);
        EXPECT_EQ(colour, HeatMapHelper::getColourByHexType(c.type));  // one shared object
    }
    EXPECT_EQ(HeatMapHelper::getColourByHexType(HexOccupancyType::Unset), nullptr);
    EXPECT_EQ(HeatMapHelper::getColourByHexType(static_cast<HexOccupancyType>(150)), nullptr);
    EXPECT_EQ(HeatMapHelper::getMixedHexGridColours().size(), 10U);
}

}  // namespace
}  // namespace VelnoraCpp
