#pragma once

#include <vector>

#include "engine/hex-processing/HexGridParams.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tools/synthetic/VenueBuilder.h"

namespace VelnoraCpp::Synthetic {

// The hex-based data of a synthetic floor: the mixed multi-resolution hex grid and the magnetic map.
//
// Mixed grid: layer 0 has the building's base hex size, each layer above merges seven hexagons of the
// layer below (size times sqrt(7), turned so that a hexagon's centre is the centre of its middle child).
// A hexagon of the top layer is kept whole when all its layer-0 descendants lie in the grid and have the
// same occupancy type; otherwise it is split into its seven children, down to layer 0, where each
// hexagon whose centre lies in the grid is kept. Types are those of the layer-0 centres, except that a
// wall also takes the layer-0 hexagons whose inscribed circle it reaches (walls are thinner than a hex). A
// place is in the grid when it lies inside the floor boundary or in one of the floor's outdoor areas. Its
// type is that of the first area containing it in the order wall, furniture, floor opening, transition,
// entrance, store, room, pathway; inside the floor boundary but in no area it is HexTypes::open, in an
// outdoor area HexTypes::outdoor. Pathway hexagons carry the motion pattern "balanced" and entrance hexagons
// "unidirectional", rotation 0.
//
// Magnetic map: one hexagon of the building's magnetic hex size per walkable place of the floor (not
// walls, furniture or floor openings, not outdoors), with a smooth synthetic magnitude.
class VenueHexGrid {
  public:
    VenueHexGrid() = delete;

    // The grid placement of each layer, layer 0 first: origin `origin`, circumradius `baseSize` on
    // layer 0, angle 0 on layer 0.
    static std::vector<HexGridParams> layerParams(XY origin, double baseSize, int layers);
    // The occupancy type of a place of the floor, 0 when it is not part of the grid. A wall counts for
    // every place within `wallReach` metres of it.
    static int classify(const FloorBuilder& floor, const HexTypes& types, XY p, double wallReach = 0.0);
    // The synthetic magnetic magnitude (microtesla) at `p` on the floor numbered `floorNumber`.
    static float magneticMagnitude(XY p, int floorNumber);
    // The status a magnetic hexagon gets: 0 (no usable reference) for one hexagon in ten, 2 for another
    // one in ten, 1 otherwise, chosen by the cube coordinates.
    static int magneticStatus(int x, int y);

    static PositioningProto::FloorMixedHexGrid mixedGrid(const BuildingBuilder& building,
                                                         const FloorBuilder& floor, const HexTypes& types);
    static PositioningProto::FloorMagneticMap magneticMap(const BuildingBuilder& building,
                                                          const FloorBuilder& floor, const HexTypes& types);
};

}  // namespace VelnoraCpp::Synthetic
