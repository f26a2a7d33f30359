/*
 * Turns a floor's outlines into two hexagon maps: a multi-layer occupancy grid and a single-layer
 * magnetic reference grid. Both take a range of cube coordinates covering the floor, classify
 * hexagon centres against the prepared outlines, and write the surviving hexagons to a protobuf
 * message. The occupancy grid starts at the coarsest layer and splits a hexagon into seven
 * children wherever its layer-0 descendants disagree, so large even regions cost few entries. Type
 * 0 stands throughout for a place that belongs to no hexagon.
 */
#include "tools/synthetic/VenueHexGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "tools/synthetic/VenueGeometry.h"

namespace VelnoraCpp::Synthetic {

namespace {

// Only x and y are stored; z is derived, so x + y + z = 0 cannot be broken.
struct Cube {
    int x;
    int y;
    int z() const { return -x - y; }
};

// Steps in x and y to the six neighbours; z follows from the sum being zero.
constexpr std::array<std::pair<int, int>, 6> kDirections = {
    {{1, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}}};

// The middle child one layer down: (2x - z, 2y - x, 2z - y).
Cube middleChild(Cube c) { return {2 * c.x - c.z(), 2 * c.y - c.x}; }

// The seven children one layer down: the middle child and its six neighbours.
std::vector<Cube> children(Cube c) {
    // The middle child goes first, and baseDescendants keeps that order. For (1, 0, -1) it is (3,
    // -1, -2). The groups of seven tile the lower layer without overlap, so no hexagon has two
    // parents.
    const Cube m = middleChild(c);
    std::vector<Cube> out{m};
    for (const auto& [dx, dy] : kDirections) out.push_back({m.x + dx, m.y + dy});
    return out;
}

// Every layer-0 descendant of a hexagon of layer `layer`.
std::vector<Cube> baseDescendants(Cube c, int layer) {
    // Each pass replaces the list by its children, so the result holds 7 to the power of layer
    // cells: 1 for layer 0, 49 for layer 2. The front element is the middle child of each step.
    std::vector<Cube> current{c};
    for (int i = 0; i < layer; ++i) {
        std::vector<Cube> next;
        for (const Cube& cube : current) {
            const std::vector<Cube> kids = children(cube);
            next.insert(next.end(), kids.begin(), kids.end());
        }
        current = std::move(next);
    }
    return current;
}

XY centreOf(Cube c, const HexGridParams& params) {
    const Mercator m = HexCube(c.x, c.y, c.z()).toMercator(params);
    return {m.getX(), m.getY()};
}

// The ranges of cube x and y that cover the box, with a margin of two hexagons.
std::pair<Cube, Cube> cubeRange(const Ring& box, const HexGridParams& params) {
    Cube low{0, 0};
    Cube high{0, 0};
    bool first = true;
    // All four corners are needed because the grid may be turned against the map axes, so the
    // extremes of cube x or y can fall on any of them. The box must hold the low corner first and
    // the high corner second.
    for (const XY& corner : {box[0], box[1], XY{box[0].x, box[1].y}, XY{box[1].x, box[0].y}}) {
        const HexCube h = Mercator(corner.x, corner.y).toHexCube(params);
        if (first) {
            low = high = {h.getXIdx(), h.getYIdx()};
            first = false;
        }
        low.x = std::min(low.x, h.getXIdx());
        low.y = std::min(low.y, h.getYIdx());
        high.x = std::max(high.x, h.getXIdx());
        high.y = std::max(high.y, h.getYIdx());
    }
    // Cube x and y are linear in the map point, so the corners bound them up to the rounding; two more
    // hexagons also take in the hexagons whose descendants reach into the box.
    const int margin = 2;
    return {{low.x - margin, low.y - margin}, {high.x + margin, high.y + margin}};
}

// The box around the floor boundary and the outdoor areas.
Ring gridBox(const FloorBuilder& floor) {
    // Outdoor areas may lie outside the boundary, and their hexagons would be missed if the range
    // covered the boundary alone.
    Ring all = floor.boundaryRing();
    for (const Ring& r : floor.outdoorAreas()) all.insert(all.end(), r.begin(), r.end());
    return VenueGeometry::boundingBox(all);
}

PositioningProto::HexGridParams toMessage(const HexGridParams& params) {
    PositioningProto::HexGridParams m;
    m.mutable_origin()->set_x(params.getOrigin().getX());
    m.mutable_origin()->set_y(params.getOrigin().getY());
    m.set_size(static_cast<double>(params.getSize()));
    m.set_angle(static_cast<double>(params.getAngle()));
    return m;
}

// Distance from `p` to the outline's edges, 0 inside it.
double distanceToRing(const Ring& ring, XY p) {
    if (VenueGeometry::contains(ring, p)) return 0.0;
    // Stays infinite for an empty ring, so such a ring is never within any finite reach.
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < ring.size(); ++i) {
        const XY& a = ring[i];
        const XY& b = ring[(i + 1) % ring.size()];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double lengthSq = dx * dx + dy * dy;
        // Position of the nearest point along the edge, as a fraction. For the edge (0,0) to (4,0)
        // and p = (7,4) it is 28 / 16 = 1.75, which clamps to 1 and gives the distance 5 to the
        // end point. A zero-length edge uses its start point.
        double t = lengthSq > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, VenueGeometry::distance(p, {a.x + t * dx, a.y + t * dy}));
    }
    return best;
}

// The occupancy type of places of one floor, with the outlines prepared once.
class Classifier {
  public:
    // Copies the outlines but keeps only a reference to the types, which must therefore outlive
    // the classifier.
    Classifier(const FloorBuilder& floor, const HexTypes& types, double wallReach)
        : types_(types),
          wallReach_(wallReach),
          boundary_(floor.boundaryRing()),
          outdoor_(floor.outdoorAreas()) {
        // Order of precedence where areas overlap: the outer loop fills areas_ type by type, and
        // typeAt returns the first hit, so a wall beats a store. Areas with a type not listed here
        // are left out and read as open floor.
        const int priority[] = {types.wall,     types.obstacle, types.floorOpening, types.transition,
                                types.entrance, types.store,    types.room,         types.pathway};
        for (const int type : priority) {
            for (const MapArea& area : floor.areas()) {
                if (area.hexType != type || area.ring.empty()) continue;
                Ring box = VenueGeometry::boundingBox(area.ring);
                // Walls also match points near them, so their box must grow by the same reach;
                // otherwise the quick box test would reject points that the distance test accepts.
                const double reach = type == types.wall ? wallReach : 0.0;
                box[0].x -= reach;
                box[0].y -= reach;
                box[1].x += reach;
                box[1].y += reach;
                areas_.push_back({type, area.ring, box});
            }
        }
    }

    int typeAt(XY p) const {
        // The boundary decides first: outside it only outdoor areas count, and indoor areas
        // reaching past it are ignored. Inside it, outdoor areas have no effect.
        if (!VenueGeometry::contains(boundary_, p)) {
            for (const Ring& r : outdoor_) {
                if (VenueGeometry::contains(r, p)) return types_.outdoor;
            }
            return 0;
        }
        for (const Prepared& a : areas_) {
            // Cheap rejection before the walk over all edges.
            if (p.x < a.box[0].x || p.x > a.box[1].x || p.y < a.box[0].y || p.y > a.box[1].y) continue;
            const bool hit = a.type == types_.wall ? distanceToRing(a.ring, p) <= wallReach_
                                                   : VenueGeometry::contains(a.ring, p);
            if (hit) return a.type;
        }
        return types_.open;
    }

  private:
    struct Prepared {
        int type;
        Ring ring;
        Ring box;
    };
    const HexTypes& types_;
    double wallReach_;
    Ring boundary_;
    std::vector<Ring> outdoor_;
    std::vector<Prepared> areas_;
};

}  // namespace

// Builds one set of parameters per layer, finest first, all sharing one origin. Each layer depends
// on the one before it, since size and angle accumulate. A count below 1 still yields the base
// layer.
std::vector<HexGridParams> VenueHexGrid::layerParams(XY origin, double baseSize, int layers) {
    std::vector<HexGridParams> params;
    params.emplace_back(Mercator(origin.x, origin.y), static_cast<float>(baseSize), 0.0f);
    for (int layer = 1; layer < layers; ++layer) {
        const HexGridParams& below = params.back();
        // The centre of (1, 0, -1) one layer up is the centre of its middle child (3, -1, -2) below.
        const Mercator v0 = HexCube(1, 0, -1).getShiftedMercatorPt(below);
        const Mercator v1 = HexCube(3, -1, -2).getShiftedMercatorPt(below);
        // Signed angle from v0 to v1, from their cross and dot products. On a hexagonal lattice
        // these two directions lie about 19.1 degrees apart, and the second is the square root of
        // 7 times as long, which is the size factor below: sizes run 1, 2.646, 7.
        const double turn = std::atan2(v0.getX() * v1.getY() - v0.getY() * v1.getX(),
                                       v0.getX() * v1.getX() + v0.getY() * v1.getY());
        params.emplace_back(Mercator(origin.x, origin.y),
                            static_cast<float>(static_cast<double>(below.getSize()) * std::sqrt(7.0)),
                            static_cast<float>(static_cast<double>(below.getAngle()) + turn));
    }
    return params;
}

// Prepares all outlines again for each call; callers testing many points of a floor, as the two
// grid builders do, hold one Classifier instead.
int VenueHexGrid::classify(const FloorBuilder& floor, const HexTypes& types, XY p, double wallReach) {
    return Classifier(floor, types, wallReach).typeAt(p);
}

// Depends only on position and floor number, so repeated runs agree. On floor 0 the value stays
// between 39 and 51, and each floor adds 1.5.
float VenueHexGrid::magneticMagnitude(XY p, int floorNumber) {
    return static_cast<float>(45.0 + 6.0 * std::sin(p.x / 3.0) * std::cos(p.y / 4.0) + 1.5 * floorNumber);
}

int VenueHexGrid::magneticStatus(int x, int y) {
    // The remainder of a negative number is negative in C++, so 10 is added before the second
    // remainder: x = -1, y = 0 gives -7, then 3. Along a row, ten successive x values hit each
    // bucket once, giving one status 0, one status 2 and eight of status 1.
    const int bucket = ((7 * x + 3 * y) % 10 + 10) % 10;
    if (bucket == 0) return 0;
    return bucket == 5 ? 2 : 1;
}

PositioningProto::FloorMixedHexGrid VenueHexGrid::mixedGrid(const BuildingBuilder& building,
                                                            const FloorBuilder& floor,
                                                            const HexTypes& types) {
    // Must be at least 1, because the top layer is looked up as layers - 1.
    const int layers = building.getHexLayers();
    const std::vector<HexGridParams> params =
        layerParams(building.getOrigin(), building.getHexBaseSize(), layers);
    // Kept hexagons per layer: x -> (y -> type).
    std::vector<std::map<int, std::map<int, int>>> kept(static_cast<size_t>(layers));
    // Remembers layer-0 types, zeros included, since a split hexagon has its leaves read again at
    // each lower layer and classifying a point walks the outlines.
    std::map<std::pair<int, int>, int> baseTypes;
    // A wall takes every layer-0 hexagon whose inscribed circle it reaches, so thin walls are not missed.
    const Classifier classifier(floor, types, building.getHexBaseSize() * std::sqrt(3.0) / 2.0);
    const auto typeOfBase = [&](Cube c) {
        const auto key = std::make_pair(c.x, c.y);
        const auto it = baseTypes.find(key);
        if (it != baseTypes.end()) return it->second;
        const int type = classifier.typeAt(centreOf(c, params[0]));
        baseTypes.emplace(key, type);
        return type;
    };
    // Keeps `c` of `layer` when uniform, else descends into its children.
    const auto place = [&](const auto& self, Cube c, int layer) -> void {
        const std::vector<Cube> leaves = baseDescendants(c, layer);
        const int first = typeOfBase(leaves.front());
        // Three outcomes follow: all leaves 0 drops the hexagon, one shared non-zero type keeps it
        // whole, and anything else splits it. A first leaf of 0 rules out uniform, so a hexagon
        // half outside the floor is split and its outer part dropped lower down. At layer 0 the
        // single leaf is either kept or dropped, which ends the recursion.
        bool uniform = first != 0;
        bool any = first != 0;
        for (const Cube& leaf : leaves) {
            const int type = typeOfBase(leaf);
            uniform = uniform && type == first;
            any = any || type != 0;
        }
        if (!any) return;
        if (uniform) {
            kept[static_cast<size_t>(layer)][c.x][c.y] = first;
            return;
        }
        for (const Cube& child : children(c)) self(self, child, layer - 1);
    };
    const int top = layers - 1;
    const auto [low, high] = cubeRange(gridBox(floor), params[static_cast<size_t>(top)]);
    for (int x = low.x; x <= high.x; ++x) {
        for (int y = low.y; y <= high.y; ++y) place(place, Cube{x, y}, top);
    }

    PositioningProto::FloorMixedHexGrid grid;
    for (int layer = 0; layer < layers; ++layer) {
        const auto& columns = kept[static_cast<size_t>(layer)];
        // Layers without hexagons are not written, so a set's place in the list need not match its
        // layer; the number is stored explicitly.
        if (columns.empty()) continue;
        PositioningProto::MixedHexLayerSet* set = grid.add_serializedlayersets();
        set->set_layernumber(layer);
        *set->mutable_gridparams() = toMessage(params[static_cast<size_t>(layer)]);
        // The maps iterate in ascending x, then y, so the output order does not depend on the
        // order of placement.
        for (const auto& [x, column] : columns) {
            auto* pair = set->add_xindexmap();
            pair->set_key(x);
            for (const auto& [y, type] : column) {
                PositioningProto::YIndexHexData* hex = pair->mutable_value()->add_yindicies();
                hex->set_yidx(y);
                hex->set_hextype(static_cast<PositioningProto::HexOccupancyType>(type));
                // Only pathways and entrances carry motion data; for other types the field stays
                // unset.
                if (type == types.pathway) {
                    hex->mutable_hexmotion()->set_pattern(PositioningProto::HEX_MOTION_PATTERN_BALANCED);
                    hex->mutable_hexmotion()->set_quantizedrotationrad(0.0f);
                } else if (type == types.entrance) {
                    hex->mutable_hexmotion()->set_pattern(
                        PositioningProto::HEX_MOTION_PATTERN_UNIDIRECTIONAL);
                    hex->mutable_hexmotion()->set_quantizedrotationrad(0.0f);
                }
            }
        }
    }
    return grid;
}

PositioningProto::FloorMagneticMap VenueHexGrid::magneticMap(const BuildingBuilder& building,
                                                             const FloorBuilder& floor,
                                                             const HexTypes& types) {
    const XY origin = building.getOrigin();
    const HexGridParams params(Mercator(origin.x, origin.y),
                               static_cast<float>(building.getMagneticHexSize()), 0.0f);
    PositioningProto::FloorMagneticMap map;
    *map.mutable_hexgridparams() = toMessage(params);
    // The boundary alone is enough here, as outdoor hexagons are skipped below.
    const Ring box = VenueGeometry::boundingBox(floor.boundaryRing());
    const auto [low, high] = cubeRange(box, params);
    // With no reach, a wall claims a hexagon only if its centre lies in or on the wall outline,
    // unlike in the occupancy grid.
    const Classifier classifier(floor, types, 0.0);
    for (int x = low.x; x <= high.x; ++x) {
        for (int y = low.y; y <= high.y; ++y) {
            const XY centre = centreOf(Cube{x, y}, params);
            const int type = classifier.typeAt(centre);
            // Reference values are written only for indoor places that are not blocked or open to
            // below; transitions, entrances, stores, rooms, pathways and open floor remain.
            if (type == 0 || type == types.outdoor || type == types.wall || type == types.obstacle ||
                type == types.floorOpening) {
                continue;
            }
            auto* pair = map.add_magneticrefmap();
            pair->mutable_key()->set_xidx(x);
            pair->mutable_key()->set_yidx(y);
            pair->mutable_key()->set_zidx(-x - y);
            PositioningProto::MagneticRefHex* ref = pair->mutable_value();
            ref->set_magnitude(magneticMagnitude(centre, floor.floorNumber()));
            ref->set_numpoints(12);
            ref->set_error(0.8f);
            ref->set_status(static_cast<PositioningProto::MagHexStatus>(magneticStatus(x, y)));
            ref->set_sd(1.5f);
        }
    }
    return map;
}

}  // namespace VelnoraCpp::Synthetic
