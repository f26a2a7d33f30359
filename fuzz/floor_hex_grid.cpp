// A floor's mixed hex grid built from arbitrary bytes read as its map-data message (the floor entry of
// the building hex-grid item, code 1301), inside a building grid, then queried with extreme points (NaN,
// infinities, huge values) and with points of its own hexagons: location tests, hexagon types, motion
// weights, the types along short segments and the developer heat map. Besides the sanitizers' checks,
// the results must keep the grid's promises: a non-finite point is never a valid location, a valid
// location lies in a walkable hexagon, and the heat-map text is either empty or valid JSON.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-data/models/building/FloorHeatMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "floor_hex_grid: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

const double kExtremes[] = {0.0,   -0.0,   1.0,  -1.0,  1e6,   -1e6, 1e12,  -1e15,
                            1e300, -1e300, kMax, -kMax, kTiny, kInf, -kInf, kNaN};

// Points of the grid's own hexagons (centres and a little off them) on each layer, a few per layer.
std::vector<Mercator> gridPoints(const LevelMixedHexGrid& grid) {
    std::vector<Mercator> points;
    if (grid.getCollection() == nullptr) return points;
    for (const auto& layer : grid.getCollection()->getLayers()) {
        if (layer == nullptr || layer->getGridParams() == nullptr) continue;
        int taken = 0;
        for (const auto& cube : layer->getCubes()) {
            if (++taken > 4) break;
            const Mercator centre = cube->toMercator(*layer->getGridParams());
            points.push_back(centre);
            points.emplace_back(centre.getX() + 0.3 * layer->getGridParams()->getSize(), centre.getY());
        }
    }
    return points;
}

void query(LevelMixedHexGrid& grid, const Mercator& point) {
    const bool valid = grid.isValidHexLocation(point);
    if (!std::isfinite(point.getX()) || !std::isfinite(point.getY())) check(!valid);
    if (grid.getCollection() == nullptr) {
        check(!valid);
        return;
    }
    const std::shared_ptr<MixedHexCube> hex = grid.getCollection()->convertPointToMixedHexCube(point);
    if (hex == nullptr) return;
    check(hex->getCube() != nullptr);
    check(MixedHexCube::isValidLayerNumber(hex->getLayerNumber()));
    if (valid) check(grid.isWalkableHex(*hex));
    (void)grid.getHexMotion(*hex);
    (void)grid.isHexOfType(*hex, HexOccupancyType::Outdoor1000);
}

// The types along a segment between two points, when the segment is short on the smallest layer's grid.
void segment(const LevelMixedHexGrid& grid, const Mercator& a, const Mercator& b) {
    const auto& collection = grid.getCollection();
    if (collection == nullptr || collection->getLayers().empty() || collection->getLayers()[0] == nullptr)
        return;
    const auto& params = collection->getLayers()[0]->getGridParams();
    if (params == nullptr || !std::isfinite(params->getSize()) || params->getSize() < 1e-3F) return;
    const double dx = a.getX() - b.getX();
    const double dy = a.getY() - b.getY();
    if (!(std::sqrt(dx * dx + dy * dy) < 64.0 * params->getSize())) return;
    const Line line(a, b);
    const LevelMixedHexGrid::HexTypeSet types = grid.getHexSetTypes(collection->getMinHexOutlineCourse(line));
    (void)types;
    (void)grid.isOutdoorIndoorHexLine(collection->getHexOutlineCourse(line));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PositioningProto::BuildingMixedHexGrid building;
    building.set_propertyid(1);
    building.set_buildingid(2);
    PositioningProto::KeyValuePair_Int32_FloorMixedHexGrid* entry = building.add_floormixedhexgridmap();
    entry->set_key(20);
    if (!fuzz::parseMessage(*entry->mutable_value(), fuzz::Bytes(data, size))) return 0;

    const MixedHexGrid buildingGrid(building);
    const std::shared_ptr<LevelMixedHexGrid> grid = buildingGrid.getLevelMixedHexGrid(20);
    check(grid != nullptr);
    check(grid->getPropertyId() == 1 && grid->getBuildingId() == 2 && grid->getFloorId() == 20);

    for (double x : kExtremes) {
        for (double y : {0.0, kNaN, 1e300, -kInf, 3.0}) {
            query(*grid, Mercator(x, y));
        }
    }
    const std::vector<Mercator> own = gridPoints(*grid);
    for (const Mercator& point : own) query(*grid, point);
    for (size_t i = 1; i < own.size(); ++i) segment(*grid, own[i - 1], own[i]);

    const std::string text = buildingGrid.serialize();
    if (!text.empty()) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        check(!document.HasParseError() && document.IsObject());
    }
    return 0;
}
