/*
 * Turns a floor's map message into hexagon layers and answers which type of place lies at a
 * hexagon, at a point or along a segment. Reading fills three views of the same hexagons: the full
 * collection, one collection per type, and the motion models. The place table is derived from the
 * first two, so it has to be built after them and again when they change. Point and segment
 * queries use that table when it exists and otherwise go through the collections; the dense part
 * of the table fills itself as places are asked for.
 */
#include "engine/hex-processing/LevelMixedHexGrid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/LineSegment.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// z = -x - y in 64 bits; nothing when it leaves the 32-bit range (x or y at the extremes of the map data).
bool thirdIndex(int32_t x, int32_t y, int32_t* z) {
    // Widening before negating matters: x = y = 2000000000 gives -4000000000, which is refused,
    // while x = 3, y = -5 gives 2.
    const int64_t sum = -int64_t{x} - int64_t{y};
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    *z = static_cast<int32_t>(sum);
    return true;
}

// The occupancy types are 0 and 100 to 1000 in steps of 100 (see convertHexOccupancyType): one slot each.
constexpr size_t kTypeSlots = 11;

// Walkable400 goes to slot 4 and Outdoor1000 to slot 10, the last one. Only values that passed
// convertHexOccupancyType or are enumerators fit the array.
size_t typeSlot(HexOccupancyType type) { return static_cast<size_t>(type) / 100; }

}  // namespace

// Changes nothing and stops at the first bad layer set; a message without layer sets passes.
// readHexagons does not test the range itself, so this check belongs before it.
bool LevelMixedHexGrid::checkLayerNumbers(const PositioningProto::FloorMixedHexGrid& message) const {
    for (const PositioningProto::MixedHexLayerSet& layerSet : message.serializedlayersets()) {
        if (!MixedHexCube::isValidLayerNumber(layerSet.layernumber())) {
            debugLog.e("%s floor %d: layer number %d is outside 0 to %d; the floor's hex grid is rejected",
                       kLogTag, floorId_, layerSet.layernumber(), MixedHexCube::kMaxLayerNumber);
            return false;
        }
    }
    return true;
}

// Adds to the members as it goes, one layer set after another. The hexagon's type decides which
// per-type collection receives it, next to the full one.
void LevelMixedHexGrid::readHexagons(const PositioningProto::FloorMixedHexGrid& message) {
    int64_t rejected = 0;
    std::unordered_map<uint64_t, std::shared_ptr<HexMotionModel>> sharedModels;
    for (const PositioningProto::MixedHexLayerSet& layerSet : message.serializedlayersets()) {
        const int32_t layerNumber = layerSet.layernumber();
        const auto gridParams = std::make_shared<HexGridParams>(layerSet.gridparams());
        // The layers this layer set fills, in the full collection and per type, found when their first
        // hexagon comes (so that a layer or type without hexagons is never created) and then kept: a
        // floor has tens of thousands of hexagons but only a few layers and types.
        MixedHexLayer* fullLayer = nullptr;
        std::array<MixedHexLayer*, kTypeSlots> typeLayers{};
        for (const PositioningProto::KeyValuePair_Int32_YIndexSet& column : layerSet.xindexmap()) {
            const int32_t x = column.key();
            for (const PositioningProto::YIndexHexData& entry : column.value().yindicies()) {
                const int32_t y = entry.yidx();
                int32_t z = 0;
                if (!thirdIndex(x, y, &z)) {
                    // Counted here and logged once after the loops, so that bad data cannot
                    // produce a log line per hexagon.
                    ++rejected;
                    continue;
                }
                const HexOccupancyType type = convertHexOccupancyType(static_cast<int32_t>(entry.hextype()));
                // One object is shared by the full layer, the type layer and the motion key, so
                // its indices must stay unchanged once it is stored.
                auto cube = std::make_shared<HexCube>(x, y, z);
                if (fullLayer == nullptr) {
                    if (collection_ == nullptr) {
                        collection_ = std::make_shared<MixedHexLayerCollection>();
                    }
                    fullLayer = collection_->layerForAdding(layerNumber, gridParams);
                }
                fullLayer->insertCube(cube);
                // A reference to the slot, so that the assignment below is remembered for the next
                // hexagon of this type.
                MixedHexLayer*& typeLayer = typeLayers[typeSlot(type)];
                if (typeLayer == nullptr) {
                    std::shared_ptr<MixedHexLayerCollection> typeCollection = typeCollections_.get(type);
                    if (typeCollection == nullptr) {
                        typeCollection = std::make_shared<MixedHexLayerCollection>();
                        typeCollections_.set(type, typeCollection);
                    }
                    typeLayer = typeCollection->layerForAdding(layerNumber, gridParams);
                }
                typeLayer->insertCube(cube);

                // Both fields must be present; a hexagon with only a pattern or only a rotation
                // gets no motion model.
                if (entry.has_hexmotion() && entry.hexmotion().has_pattern() &&
                    entry.hexmotion().has_quantizedrotationrad()) {
                    // An undefined pattern value becomes None and is still stored, but its model
                    // yields no heading weights.
                    const HexMotionPattern pattern =
                        convertHexPattern(static_cast<int32_t>(entry.hexmotion().pattern()));
                    const float rotation = entry.hexmotion().quantizedrotationrad();
                    // Models are immutable values and rotations are quantised, so the hexagons of one
                    // pattern and rotation share one model (keyed by the rotation's bit pattern, as the
                    // heading-weight cache is).
                    std::shared_ptr<HexMotionModel>& model =
                        sharedModels[(uint64_t{static_cast<uint32_t>(pattern)} << 32) |
                                     std::bit_cast<uint32_t>(rotation)];
                    if (model == nullptr) {
                        model = std::make_shared<HexMotionModel>(pattern, rotation);
                    }
                    // The cube may be moved from because both layers already hold it. If a hexagon
                    // comes twice on a layer, the later motion replaces the earlier one.
                    motionModels_.insert_or_assign(MixedHexCube(layerNumber, std::move(cube)), model);
                }
            }
        }
    }
    if (rejected > 0) {
        debugLog.e("%s floor %d: %lld hexagons skipped, their z = -x - y leaves the 32-bit range", kLogTag,
                   floorId_, static_cast<long long>(rejected));
    }
}

// Null for a type without hexagons, since a type's collection is created only with its first one.
std::shared_ptr<MixedHexLayerCollection> LevelMixedHexGrid::getCollectionByType(HexOccupancyType type) const {
    return typeCollections_.get(type);
}

// Null while the floor has no hexagons at all, as the full collection does not exist then.
std::shared_ptr<MixedHexLayer> LevelMixedHexGrid::getMixedHexLayer(int32_t layerNumber) const {
    return collection_ != nullptr ? collection_->getLayer(layerNumber) : nullptr;
}

std::shared_ptr<MixedHexLayer> LevelMixedHexGrid::getBaseHexLayer() const { return getMixedHexLayer(0); }

std::shared_ptr<HexGridParams> LevelMixedHexGrid::getBaseHexGridParams() const {
    const std::shared_ptr<MixedHexLayer> base = getBaseHexLayer();
    return base != nullptr ? base->getGridParams() : nullptr;
}

// The same indices on another layer do not count: the cube is looked up only in the layer that the
// mixed hexagon names.
bool LevelMixedHexGrid::holds(const MixedHexLayerCollection& collection, const MixedHexCube& mixedHex) {
    if (mixedHex.getCube() == nullptr) {
        return false;
    }
    const std::shared_ptr<MixedHexLayer> layer = collection.getLayer(mixedHex.getLayerNumber());
    return layer != nullptr && layer->getCubes().containsKey(mixedHex.getCube());
}

// Asks the per-type collections in turn, and the first that holds the hexagon decides. Unset has
// two meanings here: the hexagon is stored with that type, or it is in no collection.
HexOccupancyType LevelMixedHexGrid::getHexType(const MixedHexCube& mixedHex) const {
    for (const auto& [type, typeCollection] : typeCollections_) {
        if (holds(*typeCollection, mixedHex)) {
            return type;
        }
    }
    return HexOccupancyType::Unset;
}

// Unlike a comparison with getHexType, asking for Unset is true only for a hexagon stored as
// Unset, not for one the grid lacks.
bool LevelMixedHexGrid::isHexOfType(const MixedHexCube& mixedHex, HexOccupancyType type) const {
    const std::shared_ptr<MixedHexLayerCollection> typeCollection = typeCollections_.get(type);
    return typeCollection != nullptr && holds(*typeCollection, mixedHex);
}

bool LevelMixedHexGrid::isWalkableType(HexOccupancyType type) {
    switch (type) {
        case HexOccupancyType::Walkable400:
        case HexOccupancyType::Walkable500:
        case HexOccupancyType::Walkable600:
        case HexOccupancyType::Walkable700:
        case HexOccupancyType::Walkable800:
        case HexOccupancyType::Walkable900:
        case HexOccupancyType::Outdoor1000:
            return true;
        default:
            return false;
    }
}

// A hexagon the grid does not hold has type Unset and is therefore not walkable.
bool LevelMixedHexGrid::isWalkableHex(const MixedHexCube& mixedHex) const {
    return isWalkableType(getHexType(mixedHex));
}

// The types here are exactly those isWalkableType refuses, so a new type has to be placed in both.
// The set is built once, on first use, and never destroyed, so the reference stays valid until the
// process ends.
const LevelMixedHexGrid::HexTypeSet& LevelMixedHexGrid::getInvalidHexTypes() {
    static const HexTypeSet* const invalidTypes = [] {
        auto* types = new HexTypeSet();
        types->insert(HexOccupancyType::Unset);
        types->insert(HexOccupancyType::Invalid100);
        types->insert(HexOccupancyType::Invalid200);
        types->insert(HexOccupancyType::Invalid300);
        return types;
    }();
    return *invalidTypes;
}

bool LevelMixedHexGrid::isValidHexLocation(const IPoint& point) const {
    // The cube rounding reads a NaN coordinate as 0, which would place such a point at the grid origin.
    if (collection_ == nullptr || !std::isfinite(point.getX()) || !std::isfinite(point.getY())) {
        return false;
    }
    const std::shared_ptr<MixedHexCube> hex = collection_->convertPointToMixedHexCube(point);
    // A point on no hexagon of the grid is not a valid location.
    if (hex == nullptr) {
        return false;
    }
    // Exactly when no invalid type's collection holds the hexagon on its layer.
    return !invalidHexes_.contains(*hex);
}

// Takes the hexagons as cells of the smallest layer and lifts each to the stored hexagon that
// covers it. Null entries and cells without such a hexagon add Unset; an empty input gives an
// empty set.
LevelMixedHexGrid::HexTypeSet LevelMixedHexGrid::getHexSetTypes(const HexCube::PtrSet& hexagons) const {
    HexTypeSet types;
    if (collection_ == nullptr) {
        if (!hexagons.empty()) {
            types.insert(HexOccupancyType::Unset);
        }
        return types;
    }
    const int32_t smallest = collection_->getMinLayerNumber();
    for (const std::shared_ptr<HexCube>& cube : hexagons) {
        const std::shared_ptr<MixedHexCube> found =
            cube != nullptr ? collection_->findLargestMixedCubeFromSmallestMixedCube(
                                  std::make_shared<MixedHexCube>(smallest, cube))
                            : nullptr;
        types.insert(found != nullptr ? getHexType(*found) : HexOccupancyType::Unset);
    }
    return types;
}

void LevelMixedHexGrid::buildPlaceTable() {
    placeSteps_.clear();
    denseTypes_.reset();
    denseSize_ = 0;
    // Cleared before the early returns: a null pointer here sends getSegmentTypeMask and
    // getPointType to the collections instead of the table.
    firstGridParams_ = nullptr;
    if (collection_ == nullptr) return;
    const std::vector<std::shared_ptr<MixedHexLayer>>& layers = collection_->getLayers();
    if (layers.empty() || layers.front() == nullptr || layers.front()->getGridParams() == nullptr) return;
    // The layers in the order, and with the skipping rules, of MixedHexLayerCollection::climbFrom.
    std::vector<const MixedHexLayer*> visited{layers.front().get()};
    // Holds the layers climbed since the previously visited one, not since the first: visiting
    // layers 0, 1 and 3 gives 0, 1 and 2.
    std::vector<int32_t> climbed{0};
    int32_t currentLayer = layers.front()->getLayerNumber();
    for (size_t i = 1; i < layers.size(); ++i) {
        const MixedHexLayer* layer = layers[i].get();
        if (!MixedHexLayerCollection::isClimbedLayer(layer, currentLayer)) continue;
        visited.push_back(layer);
        climbed.push_back(layer->getLayerNumber() - currentLayer);
        currentLayer = layer->getLayerNumber();
    }
    // Collected in a local and stored only when complete, so that a return from within the loop
    // leaves no partial table behind.
    std::vector<PlaceStep> steps;
    steps.reserve(visited.size());
    for (size_t i = 0; i < visited.size(); ++i) {
        PlaceStep step{visited[i]->getLayerNumber(), climbed[i], {}};
        step.places.reserve(visited[i]->getCubes().size());
        for (const std::shared_ptr<HexCube>& cube : visited[i]->getCubes()) {
            if (cube == nullptr) continue;
            // The key below holds only x and y, which identify a hexagon only if z = -x - y. One
            // hexagon that breaks this gives up the whole table.
            if (int64_t{cube->getXIdx()} + cube->getYIdx() + cube->getZIdx() != 0) return;
            // The type is resolved now, through the per-type collections, so that a later look-up
            // costs one hash search per layer.
            step.places.emplace(packHashKey(cube->getXIdx(), cube->getYIdx()),
                                Place{cube->getZIdx(), getHexType(MixedHexCube(step.layerNumber, cube))});
        }
        steps.push_back(std::move(step));
    }
    placeSteps_ = std::move(steps);
    // A borrowed pointer: the first layer owns the parameters, so they must outlive the table.
    firstGridParams_ = layers.front()->getGridParams().get();
    buildDenseTable(visited);
}

void LevelMixedHexGrid::buildDenseTable(const std::vector<const MixedHexLayer*>& layers) {
    // Places beyond this many would take more memory than the look-ups save; they keep the climb.
    constexpr int64_t kMaxDenseCells = int64_t{1} << 24;
    const float firstSize = firstGridParams_->getSize();
    // Written as a negation so that a NaN size is refused along with 0 and negative ones, before
    // it is used as a divisor below.
    if (!(firstSize > 0.0f)) return;
    // The first-layer box of the hexagons' centres, widened by the largest hexagon's size in first-layer
    // hexagons. Every answer in the table is climbPlaceType's own, so the box only decides how many
    // places are precomputed, never an answer.
    int64_t minX = std::numeric_limits<int64_t>::max();
    int64_t minY = std::numeric_limits<int64_t>::max();
    int64_t maxX = std::numeric_limits<int64_t>::min();
    int64_t maxY = std::numeric_limits<int64_t>::min();
    float largestRatio = 1.0f;
    // About how many first-layer hexagons the layers' hexagons cover (a hexagon's area grows with the
    // square of its size).
    double covered = 0.0;
    for (const MixedHexLayer* layer : layers) {
        const std::shared_ptr<HexGridParams>& params = layer->getGridParams();
        if (params == nullptr) continue;
        const float ratio = params->getSize() / firstSize;
        largestRatio = std::max(largestRatio, ratio);
        for (const std::shared_ptr<HexCube>& cube : layer->getCubes()) {
            if (cube == nullptr) continue;
            // A layer with hexagons twice the first layer's size has ratio 2, and each of its
            // hexagons counts as 4 cells.
            covered += static_cast<double>(ratio) * ratio;
            const HexCube centre = HexCubeExtensions::toHexCube(cube->toMercator(*params), *firstGridParams_);
            minX = std::min<int64_t>(minX, centre.getXIdx());
            maxX = std::max<int64_t>(maxX, centre.getXIdx());
            minY = std::min<int64_t>(minY, centre.getYIdx());
            maxY = std::max<int64_t>(maxY, centre.getYIdx());
        }
    }
    // The minimum still exceeds the maximum when no hexagon was seen. The limit on the ratio also
    // bounds the padding computed next.
    if (minX > maxX || !(largestRatio <= 64.0f)) return;
    // A largest ratio of 2.5 widens the box by 2 + 3 = 5 cells on each side.
    const int64_t pad = 2 + static_cast<int64_t>(std::ceil(largestRatio));
    minX -= pad;
    minY -= pad;
    maxX += pad;
    maxY += pad;
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min() / 2;
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max() / 2;
    if (minX < kLow || minY < kLow || maxX > kHigh || maxY > kHigh) return;
    const int64_t width = maxX - minX + 1;
    const int64_t height = maxY - minY + 1;
    // Dividing instead of multiplying keeps the test free of overflow, and passing it means width
    // * height is at most 2^24. The height is at least 1 here.
    if (width > kMaxDenseCells / height) return;
    // A box far larger than what the hexagons cover (hexagons strewn far apart, as only broken map data
    // has them) would cost its whole area in time and memory at every load: such grids keep the climb.
    constexpr int64_t kAlwaysDenseCells = int64_t{1} << 16;
    constexpr double kLargestBoxPerCoveredCell = 16.0;
    // A box of 65536 cells or fewer is always accepted; one of 200000 cells needs hexagons
    // covering at least 12500.
    if (width * height > kAlwaysDenseCells &&
        !(static_cast<double>(width * height) <= kLargestBoxPerCoveredCell * covered)) {
        return;
    }
    denseSize_ = static_cast<size_t>(width * height);
    // The array starts as zeros, and 0 means that the place has not been asked for yet. No types
    // are computed here; placeType fills them in.
    denseTypes_ = std::make_unique<std::atomic<uint8_t>[]>(denseSize_);
    denseMinX_ = minX;
    denseMinY_ = minY;
    denseWidth_ = width;
    denseHeight_ = height;
}

// Takes the probe by value because each climb replaces it. The first layer in visiting order that
// holds the climbed hexagon gives the type.
HexOccupancyType LevelMixedHexGrid::climbPlaceType(HexCube probe) const {
    for (const PlaceStep& step : placeSteps_) {
        // Each step climbs from the previous layer's hexagon, rounding once per layer, as climbFrom does.
        if (step.climbedLayers > 0) probe = MixedHexCube::climb(probe, step.climbedLayers);
        const auto it = step.places.find(packHashKey(probe.getXIdx(), probe.getYIdx()));
        // The z comparison is needed because the key does not contain z: a probe whose indices do
        // not sum to 0 could otherwise match a stored hexagon.
        if (it != step.places.end() && it->second.z == probe.getZIdx()) return it->second.type;
    }
    return HexOccupancyType::Unset;
}

// Answers from the dense table inside its box and by climbing outside it, with the same result
// either way. On the first request for a place the climbed type is stored, so a const call can
// write to the table.
HexOccupancyType LevelMixedHexGrid::placeType(const HexCube& probe) const {
    // Subtracting in 64 bits keeps the offset from overflowing for probes far outside the box.
    const int64_t x = int64_t{probe.getXIdx()} - denseMinX_;
    const int64_t y = int64_t{probe.getYIdx()} - denseMinY_;
    if (x >= 0 && x < denseWidth_ && y >= 0 && y < denseHeight_ &&
        int64_t{probe.getXIdx()} + probe.getYIdx() + probe.getZIdx() == 0) {
        // Cells lie row by row: with a width of 10, offset x = 3, y = 2 is cell 23. Since z is not
        // part of the index, probes with a nonzero index sum were kept out above.
        std::atomic<uint8_t>& place = denseTypes_[static_cast<size_t>(y * denseWidth_ + x)];
        // Relaxed order is enough, as the byte stands for itself and publishes no other data. Two
        // threads that both find 0 compute the same type and store the same byte.
        const uint8_t known = place.load(std::memory_order_relaxed);
        // The byte is the type's slot plus 1, so that Unset differs from an unknown place:
        // Walkable400 is stored as 5 and read back as 100 * (5 - 1), Unset as 1.
        if (known != 0) return static_cast<HexOccupancyType>(100 * (static_cast<int32_t>(known) - 1));
        const HexOccupancyType type = climbPlaceType(probe);
        place.store(static_cast<uint8_t>(typeSlot(type) + 1), std::memory_order_relaxed);
        return type;
    }
    return climbPlaceType(probe);
}

// Collects one bit per type met along the segment. The mask stays 0 without a collection or, on
// the table path, when either end has no cell.
LevelMixedHexGrid::HexTypeMask LevelMixedHexGrid::getSegmentTypeMask(const IPoint& from,
                                                                     const IPoint& to) const {
    HexTypeMask mask = 0;
    // Without a table, the outline is built as a set of hexagons and resolved through the
    // collections.
    if (firstGridParams_ == nullptr) {
        if (collection_ == nullptr) return mask;
        for (const HexOccupancyType type :
             getHexSetTypes(collection_->getMinHexOutlineCourse(Line(from, to))))
            mask |= typeBit(type);
        return mask;
    }
    // The cells of Line::getHexOutline on the first layer's grid, each lifted as getHexSetTypes lifts it.
    const std::optional<HexCube> startCell = LineSegment::cellOf(from, *firstGridParams_);
    const std::optional<HexCube> endCell = LineSegment::cellOf(to, *firstGridParams_);
    if (!startCell || !endCell) return mask;
    for (const HexCube& cell : LineSegment::cellsBetween(*startCell, *endCell)) {
        mask |= typeBit(placeType(cell));
    }
    return mask;
}

// With a table the point is rounded once, to its first-layer cell, and placeType does the rest.
// Without one the collection finds the hexagon, and a point on none is Unset.
HexOccupancyType LevelMixedHexGrid::getPointType(const IPoint& point) const {
    if (firstGridParams_ == nullptr) {
        const std::shared_ptr<MixedHexCube> hex =
            collection_ == nullptr ? nullptr : collection_->convertPointToMixedHexCube(point);
        return hex == nullptr ? HexOccupancyType::Unset : getHexType(*hex);
    }
    return placeType(HexCubeExtensions::toHexCube(point, *firstGridParams_));
}

// Every type other than Outdoor1000 and Unset counts as indoor, the invalid ones included. Types
// 1000, 0 and 400 give true, while 1000 and 0 alone give false. Null entries are skipped.
bool LevelMixedHexGrid::isOutdoorIndoorHexLine(const MixedHexCube::PtrSet& mixedHexes) const {
    int64_t outdoor = 0;
    int64_t indoor = 0;
    for (const std::shared_ptr<MixedHexCube>& mixedHex : mixedHexes) {
        if (mixedHex == nullptr) {
            continue;
        }
        const HexOccupancyType type = getHexType(*mixedHex);
        if (type == HexOccupancyType::Outdoor1000) {
            ++outdoor;
        } else if (type != HexOccupancyType::Unset) {
            ++indoor;
        }
    }
    return outdoor > 0 && indoor > 0;
}

// Null in three cases: no cube, no motion stored for this hexagon on this layer, or a pattern
// without weights. The list itself comes from the cache shared by all models.
std::shared_ptr<const HexMotionModel::HeadingWeights> LevelMixedHexGrid::getHexMotion(
    const MixedHexCube& mixedHex) {
    if (mixedHex.getCube() == nullptr) {
        return nullptr;
    }
    const auto it = motionModels_.find(mixedHex);
    return it != motionModels_.end() ? it->second->getHeadingWeights() : nullptr;
}

// Listing the accepted values keeps typeSlot within its array and makes its division exact: 250
// becomes Unset instead of landing in the slot of 200.
HexOccupancyType LevelMixedHexGrid::convertHexOccupancyType(int32_t messageValue) {
    switch (messageValue) {
        case 100:
        case 200:
        case 300:
        case 400:
        case 500:
        case 600:
        case 700:
        case 800:
        case 900:
        case 1000:
            return static_cast<HexOccupancyType>(messageValue);
        default:
            return HexOccupancyType::Unset;
    }
}

// Accepts only the values that have an enumerator, so a stored pattern is one that
// calcHeadingWeights handles by name.
HexMotionPattern LevelMixedHexGrid::convertHexPattern(int32_t messageValue) {
    switch (messageValue) {
        case 10:
        case 20:
        case 30:
        case 40:
        case 50:
            return static_cast<HexMotionPattern>(messageValue);
        default:
            return HexMotionPattern::None;
    }
}

}  // namespace VelnoraCpp
