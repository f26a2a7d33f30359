/*
 * Moves a hexagon between the layers of a multi-resolution grid and derives its parents,
 * descendants, neighbours and distances from that. Single steps up or down by integer arithmetic
 * are chained into conversions over several layers, and the collection-aware methods pick the
 * layers and wrap the results with their layer number. Layer numbers or differences are
 * range-checked before a conversion runs; a failed one yields null, an empty set or kNoDistance,
 * in many cases with a log line. Nothing here changes the hexagon or the collection.
 */
#include "engine/hex-processing/MixedHexCube.h"

#include <algorithm>
#include <cassert>
#include <cinttypes>
#include <optional>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCubeFloat.h"
#include "engine/hex-processing/MixedHexLayer.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

constexpr const char* kLargerMessage = "To convert to larger hexes, newLayerNumber must be > prevLayerNumber";
constexpr const char* kSmallerMessage =
    "To convert to smaller hexes, newLayerNumber must be < prevLayerNumber";

// The hexagon one layer up that contains `cube`: the fractional parent, rounded. The numerators are
// exact in 64 bits and divided in single precision.
HexCube oneLayerUp(const HexCube& cube) {
    // Widened first because 4 * x + y + 2 * z can exceed 32 bits. The formula exactly inverts
    // oneLayerDown: child (3, -1, -2) gives (12 - 1 - 4) / 7 = 1, (6 - 4 - 2) / 7 = 0 and (3 - 2 -
    // 8) / 7 = -1, its parent (1, 0, -1). Its neighbour (4, -2, -2) gives about (1.43, -0.29,
    // -1.14), which rounds to the same parent.
    const int64_t x = cube.getXIdx();
    const int64_t y = cube.getYIdx();
    const int64_t z = cube.getZIdx();
    return HexCubeFloat(static_cast<float>(4 * x + y + 2 * z) / 7.0F,
                        static_cast<float>(2 * x + 4 * y + z) / 7.0F,
                        static_cast<float>(x + 2 * y + 4 * z) / 7.0F)
        .toHexCube();
}

// The middle child one layer down, or nothing when an index would leave the rounding range, so that
// hexagons far out (from map data) can neither overflow nor leave the range their neighbours need.
std::optional<HexCube> oneLayerDown(const HexCube& cube) {
    const int64_t x = cube.getXIdx();
    const int64_t y = cube.getYIdx();
    const int64_t z = cube.getZIdx();
    // The index sum is preserved, so a cube with x + y + z = 0 has a child with sum 0: (1, 0, -1)
    // becomes (3, -1, -2).
    const int64_t cx = 2 * x - z;
    const int64_t cy = 2 * y - x;
    const int64_t cz = 2 * z - y;
    constexpr int64_t kLimit = HexCubeFloat::kMaxRoundedIndex;
    // Tested on the 64-bit values, so the casts below cannot truncate.
    if (std::max({cx, cy, cz}) > kLimit || std::min({cx, cy, cz}) < -kLimit) {
        return std::nullopt;
    }
    return HexCube(static_cast<int32_t>(cx), static_cast<int32_t>(cy), static_cast<int32_t>(cz));
}

// Callers pass the hexagon they started from, not the intermediate descendant that failed, so the
// log names the caller's input.
void logOutOfRange(const HexCube& cube) {
    debugLog.e("%s the hexagon %s is too far out to move to a smaller layer", MixedHexCube::kLogTag,
               cube.toString().c_str());
}

// Adds (layerNumber, cube) to `set` unless the cube is null.
void insertMixed(MixedHexCube::PtrSet& set, int32_t layerNumber, std::shared_ptr<HexCube> cube) {
    if (cube != nullptr) {
        set.insert(std::make_shared<MixedHexCube>(layerNumber, std::move(cube)));
    }
}

// The collection's layers with a number above `layerNumber`, in ascending order.
std::vector<std::shared_ptr<MixedHexLayer>> layersAbove(const MixedHexLayerCollection& collection,
                                                        int32_t layerNumber) {
    std::vector<std::shared_ptr<MixedHexLayer>> above;
    for (const auto& layer : collection.getLayers()) {
        if (layer != nullptr && layer->getLayerNumber() > layerNumber) {
            above.push_back(layer);
        }
    }
    // getNeighbors stops at the first layer that matches, so this order decides which larger
    // hexagon it reports. The comparator may dereference freely because null layers were filtered
    // out above.
    std::sort(above.begin(), above.end(),
              [](const auto& a, const auto& b) { return a->getLayerNumber() < b->getLayerNumber(); });
    return above;
}

}  // namespace

// Hashes the index values and layer number, not the pointer, so separately allocated hexagons with
// the same values share a hash. Mixing the second packed word before the XOR keeps the two words
// from being interchangeable.
uint64_t MixedHexCube::Hash::operator()(const MixedHexCube& cube) const {
    const std::shared_ptr<HexCube>& hex = cube.getCube();
    if (hex == nullptr) {
        return 0;
    }
    return mixHashKey(packHashKey(hex->getXIdx(), hex->getYIdx()) ^
                      mixHashKey(packHashKey(cube.getLayerNumber(), hex->getZIdx()) + 1));
}

MixedHexCube::MixedHexCube(int32_t layerNumber, std::shared_ptr<HexCube> cube)
    : layerNumber_(layerNumber), cube_(std::move(cube)) {}

// A hexagon with a null cube equals nothing, not even itself, so operator!= is true for it in
// every comparison.
bool MixedHexCube::operator==(const MixedHexCube& other) const {
    return layerNumber_ == other.layerNumber_ && cube_ != nullptr && other.cube_ != nullptr &&
           *cube_ == *other.cube_;
}

bool MixedHexCube::operator!=(const MixedHexCube& other) const { return !(*this == other); }

// Takes 64 bits so that a wider value can be tested before it is narrowed.
bool MixedHexCube::isValidLayerNumber(int64_t layerNumber) {
    return layerNumber >= 0 && layerNumber <= kMaxLayerNumber;
}

// A difference of 0 passes; the conversion then takes no step and yields a copy of the input.
bool MixedHexCube::checkLargerLayerDiff(int64_t layerDiff) {
    if (layerDiff < 0) {
        debugLog.e("%s %s (layer difference %" PRId64 ")", kLogTag, kLargerMessage, layerDiff);
        return false;
    }
    if (layerDiff > kMaxLayerNumber) {
        debugLog.e("%s layer difference %" PRId64 " exceeds %d", kLogTag, layerDiff, kMaxLayerNumber);
        return false;
    }
    return true;
}

bool MixedHexCube::checkSmallerLayerDiff(int64_t layerDiff) {
    if (layerDiff > 0) {
        debugLog.e("%s %s (layer difference %" PRId64 ")", kLogTag, kSmallerMessage, layerDiff);
        return false;
    }
    if (layerDiff < -kMaxLayerNumber) {
        debugLog.e("%s layer difference %" PRId64 " exceeds %d", kLogTag, layerDiff, kMaxLayerNumber);
        return false;
    }
    return true;
}

// With assertions enabled a negative difference stops here; with NDEBUG it is logged and gives
// null instead.
std::shared_ptr<HexCube> MixedHexCube::toLargerMixedHexCube(const HexCube& cube, int32_t layerDiff) {
    assert(layerDiff >= 0 && "To convert to larger hexes, newLayerNumber must be > prevLayerNumber");
    if (!checkLargerLayerDiff(layerDiff)) {
        return nullptr;
    }
    return std::make_shared<HexCube>(climb(cube, layerDiff));
}

// Rounds after each layer instead of dividing once by a power of 7, so the result is the ancestor
// whose stepwise descendants include this hexagon. Nothing is checked or logged: a zero or
// negative layerDiff returns the cube unchanged, and callers must bound large ones themselves.
HexCube MixedHexCube::climb(const HexCube& cube, int32_t layerDiff) {
    HexCube current = cube;
    for (int32_t step = 0; step < layerDiff; ++step) {
        current = oneLayerUp(current);
    }
    return current;
}

// Follows only the middle child at each step, so climbing the same number of layers leads back to
// the starting hexagon.
std::shared_ptr<HexCube> MixedHexCube::toSmallerMiddleMixedHexCube(const HexCube& cube, int32_t layerDiff) {
    assert(layerDiff <= 0 && "To convert to smaller hexes, newLayerNumber must be < prevLayerNumber");
    if (!checkSmallerLayerDiff(layerDiff)) {
        return nullptr;
    }
    HexCube current = cube;
    for (int32_t step = 0; step < -layerDiff; ++step) {
        const std::optional<HexCube> child = oneLayerDown(current);
        if (!child) {
            logOutOfRange(cube);
            return nullptr;
        }
        current = *child;
    }
    return std::make_shared<HexCube>(current);
}

// Each step replaces a hexagon by its middle child and that child's six neighbours, so away from
// the index limit the set grows by a factor of 7: differences 0, -1 and -2 give 1, 7 and 49
// hexagons.
HexCube::PtrSet MixedHexCube::toSmallerMixedHexCubes(const HexCube& cube, int32_t layerDiff) {
    assert(layerDiff <= 0 && "To convert to smaller hexes, newLayerNumber must be < prevLayerNumber");
    HexCube::PtrSet current;
    if (!checkSmallerLayerDiff(layerDiff)) {
        return current;
    }
    current.insert(std::make_shared<HexCube>(cube));
    for (int32_t step = 0; step < -layerDiff; ++step) {
        HexCube::PtrSet next;
        for (const auto& member : current) {
            const std::optional<HexCube> child = oneLayerDown(*member);
            if (!child) {
                logOutOfRange(cube);
                // One member out of range discards the whole result, so a caller gets the full set
                // of descendants or an empty one.
                return {};
            }
            next.unionWith(child->neighborsPtrSet());
            next.insert(std::make_shared<HexCube>(*child));
        }
        current = std::move(next);
    }
    return current;
}

std::shared_ptr<Mercator> MixedHexCube::toMercator(const MixedHexLayerCollection& collection) const {
    if (cube_ == nullptr) {
        return nullptr;
    }
    // The indices name a place only together with their own layer's grid parameters, so a layer
    // missing from the collection gives null.
    const std::shared_ptr<MixedHexLayer> layer = collection.getLayer(layerNumber_);
    if (layer == nullptr || layer->getGridParams() == nullptr) {
        return nullptr;
    }
    return cube_->toMercatorPtr(*layer->getGridParams());
}

std::shared_ptr<MixedHexCube> MixedHexCube::toSmallestMiddleMixedHexCube(
    const MixedHexLayerCollection& collection) const {
    const auto& layers = collection.getLayers();
    if (cube_ == nullptr || layers.empty() || layers.front() == nullptr) {
        return nullptr;
    }
    // Relies on the collection keeping its layers in ascending order, with the smallest at the
    // front.
    const int32_t smallest = layers.front()->getLayerNumber();
    if (layerNumber_ == smallest) {
        return std::make_shared<MixedHexCube>(*this);
    }
    // Bounding both numbers also keeps the subtraction below from overflowing.
    if (!isValidLayerNumber(layerNumber_) || !isValidLayerNumber(smallest)) {
        debugLog.e("%s layer number %d or %d is outside 0 to %d", kLogTag, layerNumber_, smallest,
                   kMaxLayerNumber);
        return nullptr;
    }
    if (layerNumber_ < smallest) {
        // No layer of the collection lies below this hexagon's own layer.
        return nullptr;
    }
    std::shared_ptr<HexCube> middle = toSmallerMiddleMixedHexCube(*cube_, smallest - layerNumber_);
    return middle == nullptr ? nullptr : std::make_shared<MixedHexCube>(smallest, std::move(middle));
}

// The target layer must exist in the collection, but the results are purely geometric: they are
// not looked up in that layer and may be hexagons it does not hold.
MixedHexCube::PtrSet MixedHexCube::toLayerNumberMixedHexCubes(const MixedHexLayerCollection& collection,
                                                              int32_t layerNumber) const {
    PtrSet result;
    if (cube_ == nullptr || collection.getLayer(layerNumber) == nullptr) {
        return result;
    }
    if (!isValidLayerNumber(layerNumber_) || !isValidLayerNumber(layerNumber)) {
        debugLog.e("%s cannot convert from layer %d to layer %d: layer numbers run from 0 to %d", kLogTag,
                   layerNumber_, layerNumber, kMaxLayerNumber);
        return result;
    }
    // Both numbers lie in 0 to kMaxLayerNumber here, so the difference passes the range checks of
    // the conversions. From layer 2 to 0 it is -2 and selects the descendants; from 0 to 2 it is 2
    // and selects the single ancestor.
    const int32_t diff = layerNumber - layerNumber_;
    if (diff < 0) {
        for (const auto& descendant : toSmallerMixedHexCubes(*cube_, diff)) {
            insertMixed(result, layerNumber, descendant);
        }
    } else if (diff == 0) {
        result.insert(std::make_shared<MixedHexCube>(*this));
    } else {
        insertMixed(result, layerNumber, toLargerMixedHexCube(*cube_, diff));
    }
    return result;
}

MixedHexCube::PtrSet MixedHexCube::toSmallestMixedHexCubes(const MixedHexLayerCollection& collection) const {
    const auto& layers = collection.getLayers();
    if (cube_ == nullptr || layers.empty() || layers.front() == nullptr) {
        return {};
    }
    // Unlike toSmallestMiddleMixedHexCube, a hexagon below the smallest layer is not refused here:
    // it climbs to that layer.
    return toLayerNumberMixedHexCubes(collection, layers.front()->getLayerNumber());
}

MixedHexCube::PtrSet MixedHexCube::toBaseMixedHexCubes(const MixedHexLayerCollection& collection) const {
    return toLayerNumberMixedHexCubes(collection, 0);
}

// Looks for each neighbouring place on the own layer first, then on larger layers, and finally
// searches smaller layers around the hexagon. The own layer must exist, but whether it holds this
// hexagon is not checked.
MixedHexCube::PtrSet MixedHexCube::getNeighbors(const MixedHexLayerCollection& collection) const {
    PtrSet result;
    if (cube_ == nullptr) {
        return result;
    }
    const std::shared_ptr<MixedHexLayer> own = collection.getLayer(layerNumber_);
    if (own == nullptr || !isValidLayerNumber(layerNumber_)) {
        return result;
    }
    bool border = false;
    std::vector<std::shared_ptr<MixedHexLayer>> above;
    // The larger layers are gathered and sorted once, at the first neighbour missing from the own
    // layer, so a fully surrounded hexagon skips that work.
    bool aboveKnown = false;
    for (const auto& neighbor : cube_->neighborsPtrSet()) {
        // At the edge of the index range a neighbour saturates onto this hexagon itself.
        if (*neighbor == *cube_) {
            continue;
        }
        if (own->getCubes().containsKey(neighbor)) {
            insertMixed(result, layerNumber_, neighbor);
            continue;
        }
        // Set even if a larger layer turns out to hold the place, so the smaller layers are
        // searched in that case too.
        border = true;
        if (!aboveKnown) {
            above = layersAbove(collection, layerNumber_);
            aboveKnown = true;
        }
        // The first (smallest) larger layer that holds the neighbour's place wins.
        for (const auto& layer : above) {
            if (!isValidLayerNumber(layer->getLayerNumber())) {
                continue;
            }
            std::shared_ptr<HexCube> up =
                toLargerMixedHexCube(*neighbor, layer->getLayerNumber() - layerNumber_);
            if (up != nullptr && layer->getCubes().containsKey(up)) {
                insertMixed(result, layer->getLayerNumber(), std::move(up));
                break;
            }
        }
    }
    if (!border) {
        return result;
    }
    // Smaller hexagons along the border: on a layer c steps down they lie on the rings of radius 2c to
    // 2c^2 - 3c + 3 around this hexagon's middle descendant.
    for (const auto& layer : collection.getLayers()) {
        if (layer == nullptr || layer->getLayerNumber() >= layerNumber_ ||
            !isValidLayerNumber(layer->getLayerNumber())) {
            continue;
        }
        const int32_t c = layerNumber_ - layer->getLayerNumber();
        const std::shared_ptr<HexCube> middle = toSmallerMiddleMixedHexCube(*cube_, -c);
        if (middle == nullptr) {
            continue;
        }
        // For c = 1 this is radius 2 alone, for c = 2 radii 4 to 5, and for c = 3 radii 6 to 12.
        for (int32_t radius = 2 * c; radius <= 2 * c * c - 3 * c + 3; ++radius) {
            for (auto& hex : middle->getHexRingPtr(radius)) {
                // The look-up has to come before the move below, which empties the pointer.
                if (layer->getCubes().containsKey(hex)) {
                    insertMixed(result, layer->getLayerNumber(), std::move(hex));
                }
            }
        }
    }
    return result;
}

// Counts steps on the smallest layer between the two middle descendants, so hexagons of different
// layers become comparable. With layer 0 smallest, the layer 1 neighbours (0, 0, 0) and (1, 0, -1)
// have middles (0, 0, 0) and (3, -1, -2), 3 steps apart.
int32_t MixedHexCube::distanceFrom(const MixedHexCube& other,
                                   const MixedHexLayerCollection& collection) const {
    const std::shared_ptr<MixedHexCube> a = toSmallestMiddleMixedHexCube(collection);
    const std::shared_ptr<MixedHexCube> b = other.toSmallestMiddleMixedHexCube(collection);
    if (a == nullptr || b == nullptr || a->getCube() == nullptr || b->getCube() == nullptr) {
        return kNoDistance;
    }
    return a->getCube()->distanceFrom(*b->getCube());
}

int32_t MixedHexCube::distanceFromHexes(const PtrSet& cubes,
                                        const MixedHexLayerCollection& collection) const {
    // Also the result for an empty set or when no member is comparable. The minimum works only
    // while kNoDistance is no smaller than any real distance.
    int32_t best = kNoDistance;
    for (const auto& cube : cubes) {
        if (cube != nullptr) {
            best = std::min(best, distanceFrom(*cube, collection));
        }
    }
    return best;
}

}  // namespace VelnoraCpp
