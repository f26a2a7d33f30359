#pragma once

#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/hex-processing/MixedHexCube.h"

#include "engine/data-fusion/positioning-indoor/particle-filter/PropagationFeasibilityChecker.h"

namespace VelnoraCpp {

class IPoint;

// A feasibility checker that judges a move by the occupancy types of the floor's mixed hex grid along it.
// Holds no state; the helpers only read the level they are given.
class HexPropagationFeasibilityChecker : public PropagationFeasibilityChecker {
  public:
    // Which kinds of hexagon a move crosses; all false at construction.
    struct HexTypeIntersectionInfo {
        // A hexagon of type 700 or 1000 lies on the move.
        bool crosses_700_or_1000 = false;
        // A hexagon of type 100, 200 or 300 lies on the move.
        bool crosses_100_to_300 = false;
        // A hexagon of type 400 lies on the move.
        bool crosses_400 = false;
        // A hexagon of type 500 (a doorway) lies on the move.
        bool crosses_doorway = false;
        // A hexagon of type 800 (an entrance or exit) lies on the move.
        bool crosses_entrance_exit = false;
        // A part of the move is covered by no hexagon (type 0).
        bool crosses_0 = false;

        // crosses_doorway or crosses_entrance_exit.
        bool intersectDoorwayOrEntranceExit() const { return crosses_doorway || crosses_entrance_exit; }
    };

    ~HexPropagationFeasibilityChecker() override = default;

    // The occupancy types along the straight line from -> to: the types of the smallest-layer hexagons
    // the line passes through, each lifted to the largest grid hexagon holding it (0 for one outside the
    // grid). Empty when the level has no layer collection or the line passes through no hexagon.
    static LevelMixedHexGrid::HexTypeSet getHexLineTypes(const LevelMixedHexGrid& level, const IPoint& from,
                                                         const IPoint& to);
    // The flags of a set of occupancy types.
    static HexTypeIntersectionInfo findHexLineIntersections_new(const LevelMixedHexGrid& level,
                                                                const LevelMixedHexGrid::HexTypeSet& types);

    // The grid hexagons of the line over all layers; empty without a layer collection.
    static MixedHexCube::PtrSet getHexLine(const LevelMixedHexGrid& level, const IPoint& from,
                                           const IPoint& to);
    // The grid hexagons of the line over the valid layers (empty as soon as a crossed place lies outside
    // the grid); empty without a layer collection.
    static MixedHexCube::PtrSet getHexValidLine(const LevelMixedHexGrid& level, const IPoint& from,
                                                const IPoint& to);
    // The flags of the hexagons' own types; never sets crosses_0.
    static HexTypeIntersectionInfo findHexLineIntersections(const LevelMixedHexGrid& level,
                                                            const MixedHexCube::PtrSet& hexes);

  protected:
    HexPropagationFeasibilityChecker() = default;
};

}  // namespace VelnoraCpp
