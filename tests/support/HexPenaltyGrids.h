#pragma once

// Small hand-made floor hex grids for the distance penalty tests and benchmark: a building-data query
// object that holds only a mixed hex grid of one floor, and helpers to lay out unit hexagons and places.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/map-data/models/building/BuildingDataUtils.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp::TestSupport {

constexpr int32_t kFloor = 10;
constexpr int32_t kOtherFloor = 11;

// Occupancy codes the tests give their hexagons; what they cost is up to each test's table.
constexpr int32_t kWall = 300;
constexpr int32_t kOpen = 400;
constexpr int32_t kAisle = 500;
constexpr int32_t kCheap = 600;

// Building data whose only collection is a mixed hex grid with the one floor kFloor.
class GridBuilding : public BuildingDataUtils {
  public:
    explicit GridBuilding(const PositioningProto::FloorMixedHexGrid& floor);

    std::shared_ptr<BuildingInfo> getBuildingInfo() const override { return nullptr; }
    std::shared_ptr<BuildingEntrances> getBuildingEntrances() const override { return nullptr; }
    std::shared_ptr<BuildingEntities> getBuildingEntities() const override { return nullptr; }
    std::shared_ptr<MixedHexGrid> getMixedHexGrid() const override { return grid_; }
    std::shared_ptr<BuildingPolygons> getBuildingPolygons() const override { return nullptr; }
    std::shared_ptr<BuildingSpatialGrid> getBuildingSpatialGrid() const override { return nullptr; }
    std::shared_ptr<BuildingNodes> getBuildingNodes() const override { return nullptr; }
    std::shared_ptr<BuildingTransitions> getBuildingTransitions() const override { return nullptr; }

  private:
    std::shared_ptr<MixedHexGrid> grid_;
};

// A hexagon of layer 0 with its occupancy code.
struct Hex {
    int32_t x;
    int32_t y;
    int32_t type;
};

// The placement of layer 0: unit circumradius, no turn, origin (0, 0).
HexGridParams unitParams();

// A floor whose layer 0 (unit hexagons) holds `hexes`.
PositioningProto::FloorMixedHexGrid unitFloor(const std::vector<Hex>& hexes);

// A place at the centre of the layer-0 hexagon (x, y).
MercatorZone placeAt(int32_t x, int32_t y, int32_t floorId = kFloor);

// `runs` runs of two hexagons along the x axis, (3i, 0) of type kWall and (3i + 1, 0) of type kOpen,
// parted by one missing hexagon, with the two hexagons beside both, (3i, 1) and (3i + 1, -1), of type
// kAisle: every run can be passed on either side, so the ways through double with each run.
std::vector<Hex> passableRuns(int32_t runs);

}  // namespace VelnoraCpp::TestSupport
