// Mixed hex grids built from arbitrary bytes: layer numbers (huge and negative included), cube
// coordinates up to the 32-bit limits and grid parameters from arbitrary doubles, then queried with
// arbitrary points (NaN, infinities, huge values), mixed hexes on any layer, layer moves and
// conversions, neighbour searches and segment outlines. Besides the sanitizers' checks, the answers must
// keep the promises the types make: found hexagons lie on layers of the grid that hold them, no set holds
// a null cube, and no conversion builds more hexagons than the layer limit allows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/LineSegment.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;
using fuzz::FuzzInput;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "hex_layers: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

// A layer number: mostly small (valid or just beyond the limit), sometimes any 32-bit value.
int32_t layerNumber(FuzzInput& in) {
    const auto selector = in.next<uint8_t>();
    return (selector & 0x80) != 0 ? in.next<int32_t>() : static_cast<int32_t>(selector % 9);
}

// A cube: mostly near the origin, sometimes anywhere in the 32-bit range (z saturated).
std::shared_ptr<HexCube> cube(FuzzInput& in) {
    const auto selector = in.next<uint8_t>();
    if ((selector & 0x80) != 0) return std::make_shared<HexCube>(in.next<int32_t>(), in.next<int32_t>());
    return std::make_shared<HexCube>(static_cast<int32_t>(in.next<int8_t>()),
                                     static_cast<int32_t>(in.next<int8_t>()));
}

// A point: mostly within a few hundred metres of the grid, sometimes any double.
Mercator point(FuzzInput& in) {
    const auto selector = in.next<uint8_t>();
    if ((selector & 0x80) != 0) return Mercator(in.next<double>(), in.next<double>());
    return Mercator(static_cast<double>(in.next<int16_t>()) / 64.0,
                    static_cast<double>(in.next<int16_t>()) / 64.0);
}

std::shared_ptr<HexGridParams> gridParams(FuzzInput& in, int32_t layer) {
    const auto selector = in.next<uint8_t>();
    if ((selector & 0x80) != 0) {
        return std::make_shared<HexGridParams>(Mercator(in.next<double>(), in.next<double>()),
                                               in.next<float>(), in.next<float>());
    }
    if ((selector & 0x40) != 0) return nullptr;
    const int32_t k = std::clamp(layer, 0, MixedHexCube::kMaxLayerNumber);
    return std::make_shared<HexGridParams>(Mercator(0, 0),
                                           0.5F * static_cast<float>(std::pow(std::sqrt(7.0), k)),
                                           0.33F * static_cast<float>(k));
}

// Every member of a mixed-hex set has a cube and sits on a layer of the collection that holds it.
void checkHeld(const MixedHexCube::PtrSet& set, const MixedHexLayerCollection& collection) {
    for (const auto& member : set) {
        check(member != nullptr && member->getCube() != nullptr);
        const auto layer = collection.getLayer(member->getLayerNumber());
        check(layer != nullptr && layer->getCubes().containsKey(member->getCube()));
    }
}

// Segment outlines stay quick when the end cells are close on the first layer's grid.
bool quickSegment(const Line& line, const MixedHexLayerCollection& collection) {
    const auto& layers = collection.getLayers();
    if (layers.empty() || layers.front() == nullptr || layers.front()->getGridParams() == nullptr)
        return true;
    const HexGridParams& grid = *layers.front()->getGridParams();
    const auto from = LineSegment::cellOf(*line.getStartPt(), grid);
    const auto to = LineSegment::cellOf(*line.getEndPt(), grid);
    if (!from || !to) return true;
    const int32_t distance = from->distanceFrom(*to);
    return distance <= 400 || distance > LineSegment::kMaxHexDistance;
}

int64_t power7(int64_t exponent) {
    int64_t value = 1;
    for (int64_t i = 0; i < exponent; ++i) value *= 7;
    return value;
}

// A conversion to a smaller layer builds 7^d hexagons for a difference of d layers (16 807 from the top
// layer to the base). One input builds at most this many in its conversions (two conversions across four
// layers), so that an input that converts large hexagons again and again stays quick; a conversion beyond
// the rest is left out. Differences of five layers run the same code as four, seven times over.
constexpr int64_t kConversionBudget = 2 * 2401;

// The hexagons that converting from layer `from` to layer `to` builds at most.
int64_t conversionSize(int32_t from, int32_t to) {
    if (!MixedHexCube::isValidLayerNumber(from) || !MixedHexCube::isValidLayerNumber(to) || from <= to)
        return 1;
    return power7(from - to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    MixedHexLayerCollection collection;
    const int hexes = in.next<uint8_t>() % 64;
    for (int i = 0; i < hexes; ++i) {
        const int32_t layer = layerNumber(in);
        const auto params = gridParams(in, layer);
        const bool added = collection.addOrUpdate(layer, params, cube(in));
        check(!added || MixedHexCube::isValidLayerNumber(layer));
    }
    if ((in.next<uint8_t>() & 1) == 0) collection.syncLayerOrder();
    for (const auto& layer : collection.getLayers())
        check(MixedHexCube::isValidLayerNumber(layer->getLayerNumber()));

    const auto smallest = [&] { return collection.getLayers().empty() ? 0 : collection.getMinLayerNumber(); };
    int64_t budget = kConversionBudget;
    const auto affords = [&budget](int64_t size) {
        if (size > budget) return false;
        budget -= size;
        return true;
    };
    for (int op = 0; op < 32 && !in.done(); ++op) {
        switch (in.next<uint8_t>() % 8) {
            case 0: {
                MixedHexCube::PtrSet found;
                if (auto hex = collection.convertPointToMixedHexCube(point(in))) found.insert(std::move(hex));
                checkHeld(found, collection);
                break;
            }
            case 1: {
                const MixedHexCube hex(layerNumber(in), cube(in));
                const MixedHexCube::PtrSet neighbors = hex.getNeighbors(collection);
                checkHeld(neighbors, collection);
                for (const auto& member : neighbors) check(!(*member == hex));
                break;
            }
            case 2: {
                const MixedHexCube hex(layerNumber(in), cube(in));
                const int32_t target = layerNumber(in);
                if (!affords(conversionSize(hex.getLayerNumber(), target))) break;
                const MixedHexCube::PtrSet converted = hex.toLayerNumberMixedHexCubes(collection, target);
                check(static_cast<int64_t>(converted.size()) <= power7(MixedHexCube::kMaxLayerNumber));
                for (const auto& member : converted)
                    check(member->getLayerNumber() == target && member->getCube());
                break;
            }
            case 3: {
                const std::shared_ptr<HexCube> start = cube(in);
                // Any size of difference, of the sign each move requires.
                const auto raw = static_cast<int64_t>(in.next<int32_t>());
                const auto diff = static_cast<int32_t>(std::min<int64_t>(std::abs(raw), INT32_MAX));
                const auto up = MixedHexCube::toLargerMixedHexCube(*start, diff);
                const auto down = MixedHexCube::toSmallerMiddleMixedHexCube(*start, -diff);
                check((up != nullptr) == (diff <= MixedHexCube::kMaxLayerNumber));
                // Every rounded step gives a valid cube, also from an invalid (saturated) start.
                if (up != nullptr && diff > 0)
                    check(int64_t{up->getXIdx()} + up->getYIdx() + up->getZIdx() == 0);
                const bool small =
                    std::abs(start->getXIdx()) < (1 << 16) && std::abs(start->getYIdx()) < (1 << 16);
                if (down != nullptr && small && diff <= 3) {
                    check(*MixedHexCube::toLargerMixedHexCube(*down, diff) == *start);
                }
                if (diff <= 3 || diff > MixedHexCube::kMaxLayerNumber) {
                    const HexCube::PtrSet all = MixedHexCube::toSmallerMixedHexCubes(*start, -diff);
                    check(all.empty() || static_cast<int64_t>(all.size()) == power7(diff) || !small);
                }
                break;
            }
            case 4: {
                const MixedHexCube a(layerNumber(in), cube(in));
                const MixedHexCube b(layerNumber(in), cube(in));
                const int32_t ab = a.distanceFrom(b, collection);
                check(ab == b.distanceFrom(a, collection));
                check(ab >= 0);
                break;
            }
            case 5: {
                const auto first = std::make_shared<MixedHexCube>(smallest(), cube(in));
                if (auto largest = collection.findLargestMixedCubeFromSmallestMixedCube(first)) {
                    check(largest->getLayerNumber() >= first->getLayerNumber());
                    MixedHexCube::PtrSet one;
                    one.insert(std::move(largest));
                    checkHeld(one, collection);
                }
                // The search converts the hexagon to the smallest layer first: within the budget too.
                const MixedHexCube any(layerNumber(in), cube(in));
                if (affords(conversionSize(any.getLayerNumber(), smallest())))
                    checkHeld(collection.findLargestMixedCube(any), collection);
                break;
            }
            case 6: {
                const Mercator a = point(in);
                const Mercator b = point(in);
                const Line line(a, b);
                if (!quickSegment(line, collection)) break;
                const MixedHexCube::PtrSet course = collection.getHexOutlineCourse(line);
                const MixedHexCube::PtrSet valid = collection.getValidHexOutlineCourse(line);
                checkHeld(course, collection);
                check(valid.empty() || valid.size() == course.size());
                checkHeld(collection.getHexOutlineByInterpolation(line), collection);
                checkHeld(collection.getHexOutlinePrecise(line), collection);
                collection.getMinHexOutlineCourse(line);
                break;
            }
            default: {
                const MixedHexCube hex(layerNumber(in), cube(in));
                hex.toMercator(collection);
                const auto middle = hex.toSmallestMiddleMixedHexCube(collection);
                if (middle != nullptr) check(middle->getLayerNumber() == smallest() && middle->getCube());
                if (affords(conversionSize(hex.getLayerNumber(), smallest()))) {
                    for (const auto& member : hex.toSmallestMixedHexCubes(collection))
                        check(member->getCube() != nullptr);
                }
                if (affords(conversionSize(hex.getLayerNumber(), 0))) hex.toBaseMixedHexCubes(collection);
                break;
            }
        }
    }
    return 0;
}
