#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/HexMotionModel.h"
#include "engine/hex-processing/HexMotionPattern.h"
#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/hex-processing/MixedHexLayer.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"
#include "engine/utils/data-structures/EnumHashSet.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class FloorMixedHexGrid;
}  // namespace PositioningProto

namespace VelnoraCpp {

class FloorHeatMap;
class IPoint;
class MixedHexGrid;

// The mixed (multi-resolution) hex grid of one floor: one layer collection of all its hexagons, one per
// occupancy type holding each hexagon once more under its type, and the motion models of the hexagons
// whose map data carries one. It tells where a user can be and what kind of place a hexagon is.
//
// Built once from the map data and read-only afterwards: any number of threads may query one grid at the
// same time without locks. getHexMotion is the one operation that writes, and it writes only the
// process-wide heading-weight cache of HexMotionModel, which is itself thread-safe.
//
// Map data is checked while it is read: a floor whose layer numbers leave 0 to
// MixedHexCube::kMaxLayerNumber is rejected as a whole (logged at error level, the grid stays empty:
// every location invalid), and a hexagon whose z = -x - y leaves the 32-bit range is skipped (logged once
// per floor).
class LevelMixedHexGrid {
  public:
    // A set of occupancy types, each once.
    using HexTypeSet = EnumHashSet<HexOccupancyType>;

    // The log tag, "LevelMixedHexGrid:".
    static constexpr char kLogTag[] = "LevelMixedHexGrid:";

    // Reads the floor `floorId` from its map-data message. `parent` is the building grid that owns this
    // floor (not owned, may be null); its property and building ids are copied here, so the floor grid
    // stays usable after its building grid is gone. Defined with the map data (engine/map-data/), so a
    // caller links velnora_map_data.
    LevelMixedHexGrid(const PositioningProto::FloorMixedHexGrid& message, int32_t floorId,
                      const MixedHexGrid* parent);
    LevelMixedHexGrid(const LevelMixedHexGrid&) = delete;
    LevelMixedHexGrid& operator=(const LevelMixedHexGrid&) = delete;
    virtual ~LevelMixedHexGrid() = default;

    // The parent's ids, -1 without a parent.
    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    int32_t getFloorId() const { return floorId_; }

    // The collection of every hexagon of the floor; null for a floor without hexagons.
    const std::shared_ptr<MixedHexLayerCollection>& getCollection() const { return collection_; }
    // The collection of the hexagons of `type`; null when the type does not occur.
    std::shared_ptr<MixedHexLayerCollection> getCollectionByType(HexOccupancyType type) const;
    // Layer `layerNumber` of the full collection; null when absent or without a full collection.
    std::shared_ptr<MixedHexLayer> getMixedHexLayer(int32_t layerNumber) const;
    // Layer 0 of the full collection, or null.
    std::shared_ptr<MixedHexLayer> getBaseHexLayer() const;
    // The grid parameters of layer 0; null when there is no layer 0.
    std::shared_ptr<HexGridParams> getBaseHexGridParams() const;

    // The type whose collection holds the hexagon on its layer (the first met, for a hexagon the map data
    // lists under two types); Unset when none does.
    HexOccupancyType getHexType(const MixedHexCube& mixedHex) const;
    // Whether the collection of `type` exists and holds the hexagon on its layer.
    bool isHexOfType(const MixedHexCube& mixedHex, HexOccupancyType type) const;
    // True exactly for the types 400 to 1000.
    static bool isWalkableType(HexOccupancyType type);
    // isWalkableType(getHexType(mixedHex)).
    bool isWalkableHex(const MixedHexCube& mixedHex) const;
    // The invalid types {0, 100, 200, 300}: one immutable set for the whole process, built on first use.
    static const HexTypeSet& getInvalidHexTypes();

    // Whether a user can be at the map point: it lies in a grid hexagon that no invalid type's collection
    // holds. False outside the grid, for a floor without hexagons and for non-finite points.
    bool isValidHexLocation(const IPoint& point) const;
    // The types of the places of a set of smallest-layer hexagons (a segment's trace): each lifted to the
    // grid hexagon that holds its place; Unset for one outside the grid, and for all without a grid.
    HexTypeSet getHexSetTypes(const HexCube::PtrSet& hexagons) const;

    // One bit per occupancy type (bit value / 100), for callers that only ask which types occur.
    using HexTypeMask = uint32_t;
    static HexTypeMask typeBit(HexOccupancyType type) {
        return HexTypeMask{1} << (static_cast<int32_t>(type) / 100);
    }
    // The types of the segment from -> to, as a mask: exactly the types of
    // getHexSetTypes(getCollection()->getMinHexOutlineCourse(Line(from, to))), 0 when that is empty. Read
    // by value from the floor's place table, without building hexagon objects: a particle filter asks this
    // once per particle move.
    HexTypeMask getSegmentTypeMask(const IPoint& from, const IPoint& to) const;
    // The type of the grid hexagon holding the map point: getHexType of
    // getCollection()->convertPointToMixedHexCube(point), Unset when that is null. Read by value likewise.
    HexOccupancyType getPointType(const IPoint& point) const;
    // How many places the dense look-up table behind the two queries above holds: 0 when the grid has
    // none (the queries then climb the layers; same answers, slower). For tests and diagnostics.
    size_t getDenseTableSize() const { return denseSize_; }
    // Whether the grid hexagons mix outdoor (type 1000) and indoor (any type but 0 and 1000) places.
    bool isOutdoorIndoorHexLine(const MixedHexCube::PtrSet& mixedHexes) const;
    // The heading weights of the hexagon's motion model (shared, never changed), computed on the first
    // request for its pattern and rotation; null without a motion model or for a pattern without weights.
    // Thread-safe.
    std::shared_ptr<const HexMotionModel::HeadingWeights> getHexMotion(const MixedHexCube& mixedHex);

    // A new developer heat map of the floor: every hexagon of each coloured occupancy type as one item
    // (its outline and centre, value 0, the type's colour), by ascending type, layer and cube. Defined
    // with the map data, as the constructor is.
    std::shared_ptr<FloorHeatMap> getFloorHeatMap() const;

    // The occupancy type of a message value: 100, 200, ..., 1000 map to themselves, any other to Unset.
    static HexOccupancyType convertHexOccupancyType(int32_t messageValue);
    // The motion pattern of a message value: 10, 20, 30, 40, 50 map to themselves, any other to None.
    static HexMotionPattern convertHexPattern(int32_t messageValue);

  private:
    using MixedHexValueSet = std::unordered_set<MixedHexCube, MixedHexCube::Hash, MixedHexCube::Compare>;
    using MotionModels = std::unordered_map<MixedHexCube, std::shared_ptr<HexMotionModel>, MixedHexCube::Hash,
                                            MixedHexCube::Compare>;

    // Steps of the constructor: checks every layer number (false, logged, when one is invalid), then
    // reads the hexagons.
    bool checkLayerNumbers(const PositioningProto::FloorMixedHexGrid& message) const;
    void readHexagons(const PositioningProto::FloorMixedHexGrid& message);
    // Fills placeSteps_ from the full collection after the layers are sorted (called by the constructor).
    void buildPlaceTable();
    // Fills the dense table from placeSteps_ (called by buildPlaceTable).
    void buildDenseTable(const std::vector<const MixedHexLayer*>& layers);
    // The type of the grid hexagon holding the place of the first-layer hexagon `probe` (getHexType of
    // the climb's result), Unset when no layer holds it: from the dense table inside its box, else by the
    // climb through placeSteps_. Requires a filled place table.
    HexOccupancyType placeType(const HexCube& probe) const;
    HexOccupancyType climbPlaceType(HexCube probe) const;
    // Whether `collection` holds the hexagon on its layer.
    static bool holds(const MixedHexLayerCollection& collection, const MixedHexCube& mixedHex);

    int32_t floorId_;
    int32_t propertyId_;
    int32_t buildingId_;
    std::shared_ptr<MixedHexLayerCollection> collection_;
    HashMap<HexOccupancyType, MixedHexLayerCollection> typeCollections_;
    MotionModels motionModels_;
    // Every hexagon that an invalid type's collection holds (on its layer), so that the location test,
    // a hot path of positioning, needs one look-up after finding the point's hexagon.
    MixedHexValueSet invalidHexes_;

    // The place table: the layers the climb of MixedHexLayerCollection::climbFrom visits, in its order,
    // each with the number of layers climbed to reach it and its hexagons keyed by value (x and y packed,
    // z compared) with their getHexType, computed once here. Empty (callers then take the hexagon-object
    // path) without a first layer with grid parameters, or when a hexagon breaks x + y + z = 0, for which
    // the (x, y) key would not be unique. Built by the constructor, read-only afterwards.
    struct Place {
        int32_t z;
        HexOccupancyType type;
    };
    struct PlaceKeyHash {
        size_t operator()(uint64_t key) const { return static_cast<size_t>(mixHashKey(key)); }
    };
    struct PlaceStep {
        int32_t layerNumber;
        int32_t climbedLayers;
        std::unordered_map<uint64_t, Place, PlaceKeyHash> places;
    };
    std::vector<PlaceStep> placeSteps_;
    // The dense table: climbPlaceType's answer (type / 100 + 1) for each first-layer hexagon (x, y, -x - y)
    // with x in [denseMinX_, denseMinX_ + denseWidth_) and y in [denseMinY_, denseMinY_ + denseHeight_),
    // a box around the grid's hexagons, row by row in y: one byte per place, so that the per-move
    // look-ups stay in the cache. A place is climbed on its first look-up and 0 until then, so a load pays
    // only for the zeroed box, and a floor's positioning only for the places its particles reach. Any
    // thread may fill a place: they all write the same value. Null when the box would be too large.
    std::unique_ptr<std::atomic<uint8_t>[]> denseTypes_;
    size_t denseSize_ = 0;
    int64_t denseMinX_ = 0;
    int64_t denseMinY_ = 0;
    int64_t denseWidth_ = 0;
    int64_t denseHeight_ = 0;
    // The first layer's grid parameters while placeSteps_ is filled (owned by the collection).
    const HexGridParams* firstGridParams_ = nullptr;
};

}  // namespace VelnoraCpp
