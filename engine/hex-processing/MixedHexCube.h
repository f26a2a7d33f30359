#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexHashing.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class Mercator;
class MixedHexLayerCollection;

// One hexagon of a mixed (multi-resolution) hex grid: a layer number and the hexagon's cube on that
// layer. Layer 0 is the finest; a hexagon of layer k + 1 is made of seven of layer k (its middle child
// and the middle child's six neighbours). A null cube stands for no hexagon at all: such a value is
// never equal to anything and no set built here holds one. A plain value; nothing here has state or
// locks, and all layer moves are done in cube coordinates only.
//
// Layer numbers come from map data, so every move checks them: layer numbers must lie in
// [0, kMaxLayerNumber] and layer differences within +-kMaxLayerNumber (a move of d layers down builds
// 7^|d| hexagons). Broken checks are logged at error level and give null or an empty set. A layer
// difference of the wrong sign for a static move is a caller's programming error: it asserts in debug
// builds and is logged and rejected in release builds.
class MixedHexCube {
  public:
    // Hash of the layer number and the three indices, mixed so that (x, y) and (y, x) or neighbouring
    // hexagons fall into different buckets; 0 for a null pointer or a null cube. Transparent, as HexCube's.
    struct Hash : SharedValueHash<MixedHexCube, Hash> {
        using SharedValueHash::operator();
        uint64_t operator()(const MixedHexCube& cube) const;
    };
    // Equality of the values and pointed values (operator==); false when a pointer is null.
    struct Compare : SharedValueEqual<MixedHexCube> {};
    // A mixed-hex set: each mixed hexagon once, compared by value.
    using PtrSet = HashSet<std::shared_ptr<MixedHexCube>, Hash, Compare>;

    // The log tag, "MixedHexCube:".
    static constexpr char kLogTag[] = "MixedHexCube:";
    // The largest layer number a mixed grid may use. A hexagon of layer 5 covers 7^5 = 16,807 base
    // hexagons, more than a floor grid needs; conversions between layers build up to that many hexagons
    // (7^|difference|), so the limit also bounds the work one query can do.
    static constexpr int32_t kMaxLayerNumber = 5;
    // The distance reported when a hexagon cannot be placed on the smallest layer.
    static constexpr int32_t kNoDistance = std::numeric_limits<int32_t>::max();

    // The hexagon `cube` (shared, may be null) on layer `layerNumber`.
    MixedHexCube(int32_t layerNumber, std::shared_ptr<HexCube> cube);
    MixedHexCube(const MixedHexCube&) = default;
    MixedHexCube& operator=(const MixedHexCube&) = default;
    virtual ~MixedHexCube() = default;

    int32_t getLayerNumber() const { return layerNumber_; }
    // The cube, shared (not copied); may be null.
    const std::shared_ptr<HexCube>& getCube() const { return cube_; }

    // Equal layer numbers and equal non-null cubes; a null cube is equal to nothing, itself included.
    bool operator==(const MixedHexCube& other) const;
    bool operator!=(const MixedHexCube& other) const;

    // Whether a layer number may be used in a mixed grid: 0 to kMaxLayerNumber.
    static bool isValidLayerNumber(int64_t layerNumber);
    // Whether `layerDiff` is a valid difference for a move up (0 to kMaxLayerNumber); logs the broken
    // condition at error level otherwise. The check of toLargerMixedHexCube, without its debug assert.
    static bool checkLargerLayerDiff(int64_t layerDiff);
    // Whether `layerDiff` is a valid difference for a move down (-kMaxLayerNumber to 0); logs the
    // broken condition at error level otherwise. The check of the two moves down, without the assert.
    static bool checkSmallerLayerDiff(int64_t layerDiff);

    // The hexagon `layerDiff` layers up that contains `cube` (each layer step rounds once); a copy for
    // 0. Null for a difference outside 0 to kMaxLayerNumber (a negative one asserts in debug builds).
    static std::shared_ptr<HexCube> toLargerMixedHexCube(const HexCube& cube, int32_t layerDiff);
    // The middle descendant |layerDiff| layers down; a copy for 0. Null for a difference outside
    // -kMaxLayerNumber to 0 (a positive one asserts in debug builds) and when the descendant's indices
    // would leave +-HexCubeFloat::kMaxRoundedIndex.
    static std::shared_ptr<HexCube> toSmallerMiddleMixedHexCube(const HexCube& cube, int32_t layerDiff);
    // All 7^|layerDiff| descendants |layerDiff| layers down; {cube} for 0. Empty under the conditions
    // of toSmallerMiddleMixedHexCube.
    static HexCube::PtrSet toSmallerMixedHexCubes(const HexCube& cube, int32_t layerDiff);

    // The centre of this hexagon with the grid parameters of its layer in `collection`; null when the
    // cube is null, the collection has no such layer or the layer has no grid parameters.
    std::shared_ptr<Mercator> toMercator(const MixedHexLayerCollection& collection) const;
    // The middle descendant on the collection's smallest (first) layer: a copy when already there.
    // Null when the cube is null, the collection is empty, its first layer is null, or this hexagon's
    // layer is below the smallest layer or not a valid layer number.
    std::shared_ptr<MixedHexCube> toSmallestMiddleMixedHexCube(
        const MixedHexLayerCollection& collection) const;
    // This hexagon expressed on layer `layerNumber` of the collection: every descendant for a smaller
    // layer, a copy for the same, the single ancestor for a larger one, each labelled `layerNumber`.
    // Empty when the collection has no such layer, the cube is null or this layer number is invalid.
    PtrSet toLayerNumberMixedHexCubes(const MixedHexLayerCollection& collection, int32_t layerNumber) const;
    // toLayerNumberMixedHexCubes on the collection's smallest layer; empty for an empty collection.
    PtrSet toSmallestMixedHexCubes(const MixedHexLayerCollection& collection) const;
    // toLayerNumberMixedHexCubes on layer 0.
    PtrSet toBaseMixedHexCubes(const MixedHexLayerCollection& collection) const;

    // The grid hexagons beside this one, on its own, larger or smaller layers of the collection; never
    // this hexagon itself. Empty when the cube is null or the collection has no layer of this number.
    PtrSet getNeighbors(const MixedHexLayerCollection& collection) const;
    // The hex distance between the middle descendants of both hexagons on the smallest layer;
    // kNoDistance when either cannot be placed there.
    int32_t distanceFrom(const MixedHexCube& other, const MixedHexLayerCollection& collection) const;
    // The smallest distanceFrom to a non-null member of `cubes`; kNoDistance for an empty set.
    int32_t distanceFromHexes(const PtrSet& cubes, const MixedHexLayerCollection& collection) const;

  private:
    friend class MixedHexLayerCollection;
    friend class LevelMixedHexGrid;

    // The hexagon `layerDiff` (0 to kMaxLayerNumber, unchecked) layers up, as a value.
    static HexCube climb(const HexCube& cube, int32_t layerDiff);

    int32_t layerNumber_;
    std::shared_ptr<HexCube> cube_;
};

}  // namespace VelnoraCpp
