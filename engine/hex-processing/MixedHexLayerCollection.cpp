/*
 * Resolves map points and segments to the hexagons of a multi-layer grid. Loading goes through
 * addOrUpdate or layerForAdding, which append layers in order of arrival; syncLayerOrder must then
 * run before any query, because point and segment queries start on the front layer and take it for
 * the finest. They turn the geometry into hexagons of that layer, and climbFrom lifts each one
 * through the larger layers until a layer's set holds it. The list and the number-to-position
 * index describe the same layers and have to change together.
 */
#include "engine/hex-processing/MixedHexLayerCollection.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/LineSegment.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

// Goes through the index instead of scanning the list. The position is tested for a negative value
// before the cast to size_t, which would turn it into a huge number.
std::shared_ptr<MixedHexLayer> MixedHexLayerCollection::getLayer(int32_t layerNumber) const {
    const auto it = layerIndex_.find(layerNumber);
    if (it == layerIndex_.end() || it->second < 0 || static_cast<size_t>(it->second) >= layers_.size()) {
        return nullptr;
    }
    const std::shared_ptr<MixedHexLayer>& layer = layers_[static_cast<size_t>(it->second)];
    // The list may have been changed by hand since the index was built.
    return layer != nullptr && layer->getLayerNumber() == layerNumber ? layer : nullptr;
}

// A result of 0 does not prove that a layer 0 exists. Before syncLayerOrder this is the number of
// the layer added first, not necessarily the smallest.
int32_t MixedHexLayerCollection::getMinLayerNumber() const {
    return layers_.empty() || layers_.front() == nullptr ? 0 : layers_.front()->getLayerNumber();
}

bool MixedHexLayerCollection::addOrUpdate(int32_t layerNumber,
                                          const std::shared_ptr<HexGridParams>& gridParams,
                                          const std::shared_ptr<HexCube>& cube) {
    if (!MixedHexCube::isValidLayerNumber(layerNumber)) {
        logInvalidLayer(layerNumber);
        return false;
    }
    // Tested before the layer is looked up, so that a null cube does not leave a new, empty layer
    // behind.
    if (cube == nullptr) {
        return false;
    }
    // The pointer can be used unchecked: layerForAdding gives null only for an invalid number, and
    // that was rejected above.
    layerForAdding(layerNumber, gridParams)->insertCube(cube);
    return true;
}

MixedHexLayer* MixedHexLayerCollection::layerForAdding(int32_t layerNumber,
                                                       const std::shared_ptr<HexGridParams>& gridParams) {
    if (!MixedHexCube::isValidLayerNumber(layerNumber)) {
        logInvalidLayer(layerNumber);
        return nullptr;
    }
    // One look-up: the index entry is created together with the layer when the number is new.
    const auto [it, added] = layerIndex_.try_emplace(layerNumber, static_cast<int32_t>(layers_.size()));
    if (!added) {
        const size_t position = static_cast<size_t>(it->second);
        MixedHexLayer* layer =
            it->second >= 0 && position < layers_.size() ? layers_[position].get() : nullptr;
        // The list may have been changed by hand since the index was built; a stale entry then names a
        // new layer, as when the number was absent.
        if (layer != nullptr && layer->getLayerNumber() == layerNumber) {
            return layer;
        }
        it->second = static_cast<int32_t>(layers_.size());
    }
    layers_.push_back(std::make_shared<MixedHexLayer>(layerNumber, gridParams));
    // The list holds pointers, so growing it moves those and not the layers; the returned address
    // survives later additions.
    return layers_.back().get();
}

void MixedHexLayerCollection::logInvalidLayer(int32_t layerNumber) {
    debugLog.e("%s layer number %d is outside 0 to %d, hexagon dropped", kLogTag, layerNumber,
               MixedHexCube::kMaxLayerNumber);
}

void MixedHexLayerCollection::syncLayerOrder() {
    // Null layers sort last and never compare smaller than anything.
    std::sort(layers_.begin(), layers_.end(), [](const auto& a, const auto& b) {
        return a != nullptr && (b == nullptr || a->getLayerNumber() < b->getLayerNumber());
    });
    // Positions from before the sort are worthless, so the index is rebuilt from nothing; null
    // layers get no entry.
    layerIndex_.clear();
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i] != nullptr) {
            layerIndex_[layers_[i]->getLayerNumber()] = static_cast<int32_t>(i);
        }
    }
}

std::shared_ptr<MixedHexCube> MixedHexLayerCollection::convertPointToMixedHexCube(const IPoint& point) const {
    if (layers_.empty() || layers_.front() == nullptr || layers_.front()->getGridParams() == nullptr) {
        return nullptr;
    }
    // The same result as converting on the first layer and lifting the result, with one hexagon
    // allocated for all look-ups of the climb (this runs per particle).
    const MixedHexLayer& first = *layers_.front();
    return climbFrom(first,
                     std::make_shared<HexCube>(HexCubeExtensions::toHexCube(point, *first.getGridParams())));
}

std::shared_ptr<MixedHexCube> MixedHexLayerCollection::findLargestMixedCubeFromSmallestMixedCube(
    const std::shared_ptr<MixedHexCube>& smallestCube) const {
    if (layers_.empty() || layers_.front() == nullptr || smallestCube == nullptr ||
        smallestCube->getCube() == nullptr) {
        return nullptr;
    }
    const MixedHexLayer& first = *layers_.front();
    assert(smallestCube->getLayerNumber() == first.getLayerNumber() && "Supplied cube must be on minLayer");
    // Indices mean something only on their own layer: looked up in the first layer's set, those of
    // another layer could match an unrelated hexagon.
    if (smallestCube->getLayerNumber() != first.getLayerNumber()) {
        debugLog.e("%s Supplied cube must be on minLayer (layer %d given, %d is the smallest)", kLogTag,
                   smallestCube->getLayerNumber(), first.getLayerNumber());
        return nullptr;
    }
    // A copy is needed because climbFrom overwrites its probe while climbing. Passing the caller's
    // cube would change a hexagon that other holders share, such as the traced set in liftCourse.
    return climbFrom(first, std::make_shared<HexCube>(*smallestCube->getCube()));
}

// Accepted layers lie 1 to kMaxLayerNumber above the current one, which meets the unchecked
// precondition of MixedHexCube::climb.
bool MixedHexLayerCollection::isClimbedLayer(const MixedHexLayer* layer, int32_t currentLayer) {
    // Only an ascending list of valid layers can be climbed: others are passed.
    return layer != nullptr && layer->getLayerNumber() > currentLayer &&
           MixedHexCube::isValidLayerNumber(layer->getLayerNumber()) &&
           MixedHexCube::isValidLayerNumber(currentLayer);
}

// The first layer whose set holds the probe gives the answer, and larger layers are then not
// looked at. The probe must belong to this call alone, since it is rewritten in place and finally
// handed over to the result.
std::shared_ptr<MixedHexCube> MixedHexLayerCollection::climbFrom(const MixedHexLayer& first,
                                                                 std::shared_ptr<HexCube> probe) const {
    if (first.getCubes().containsKey(probe)) {
        return std::make_shared<MixedHexCube>(first.getLayerNumber(), std::move(probe));
    }
    int32_t currentLayer = first.getLayerNumber();
    for (size_t i = 1; i < layers_.size(); ++i) {
        const MixedHexLayer* layer = layers_[i].get();
        // A passed layer leaves currentLayer and the probe as they were, so the next difference
        // spans the gap. With layers 0, 2 and 3 the climb moves up by 2, then by 1.
        if (!isClimbedLayer(layer, currentLayer)) continue;
        // Each step climbs from the previous layer's hexagon, rounding once per layer.
        *probe = MixedHexCube::climb(*probe, layer->getLayerNumber() - currentLayer);
        currentLayer = layer->getLayerNumber();
        if (layer->getCubes().containsKey(probe)) {
            return std::make_shared<MixedHexCube>(currentLayer, std::move(probe));
        }
    }
    return nullptr;
}

MixedHexCube::PtrSet MixedHexLayerCollection::findLargestMixedCube(const MixedHexCube& cube) const {
    MixedHexCube::PtrSet result;
    // The work grows sevenfold per layer: a hexagon two layers above the first gives 49
    // descendants, each with its own climb. Descendants that end in the same grid hexagon leave
    // one entry.
    for (const auto& smallest : cube.toSmallestMixedHexCubes(*this)) {
        if (smallest == nullptr) {
            continue;
        }
        if (std::shared_ptr<MixedHexCube> largest = findLargestMixedCubeFromSmallestMixedCube(smallest)) {
            result.insert(std::move(largest));
        }
    }
    return result;
}

const MixedHexLayer* MixedHexLayerCollection::firstPlacedLayer() const {
    if (layers_.empty() || layers_.front() == nullptr || layers_.front()->getGridParams() == nullptr) {
        return nullptr;
    }
    // A borrowed pointer: the list keeps ownership, so it must not be held across changes to the
    // collection.
    return layers_.front().get();
}

HexCube::PtrSet MixedHexLayerCollection::getMinHexOutlineCourse(const Line& line) const {
    const MixedHexLayer* first = firstPlacedLayer();
    if (first == nullptr) {
        return {};
    }
    return line.getHexOutline(*first->getGridParams());
}

MixedHexCube::PtrSet MixedHexLayerCollection::liftCourse(const Line& line, bool requireInside) const {
    MixedHexCube::PtrSet result;
    const MixedHexLayer* first = firstPlacedLayer();
    if (first == nullptr) {
        return result;
    }
    // Several traced hexagons may lift to one grid hexagon, and the set merges them: three
    // first-layer hexagons inside one layer 1 hexagon add a single entry.
    for (const auto& traced : line.getHexOutline(*first->getGridParams())) {
        if (traced == nullptr) {
            continue;
        }
        std::shared_ptr<MixedHexCube> largest = findLargestMixedCubeFromSmallestMixedCube(
            std::make_shared<MixedHexCube>(first->getLayerNumber(), traced));
        if (largest != nullptr) {
            result.insert(std::move(largest));
        } else if (requireInside) {
            // Drops what was gathered so far. A caller cannot tell this from the empty result of a
            // collection without a placed first layer.
            return {};
        }
    }
    return result;
}

MixedHexCube::PtrSet MixedHexLayerCollection::getHexOutlineCourse(const Line& line) const {
    return liftCourse(line, false);
}

MixedHexCube::PtrSet MixedHexLayerCollection::getValidHexOutlineCourse(const Line& line) const {
    return liftCourse(line, true);
}

// Samples points instead of tracing the segment, so a hexagon clipped between two neighbouring
// samples can be missed. Samples outside the grid add nothing.
MixedHexCube::PtrSet MixedHexLayerCollection::getHexOutlineByInterpolation(const Line& line) const {
    MixedHexCube::PtrSet result;
    const MixedHexLayer* first = firstPlacedLayer();
    if (first == nullptr) {
        return result;
    }
    // A length of 10 with a size of 4 gives 2.5, rounded up to 3 points.
    const float count = std::ceil(line.segmentLength() / first->getGridParams()->getSize());
    // A count that is not a number, negative or huge (a grid of size 0 or below, far-off points) would be
    // undefined as an integer or sample without end.
    if (!(count >= 0.0F && count <= static_cast<float>(LineSegment::kMaxHexDistance))) {
        return result;
    }
    for (const Mercator& point : line.populateUniformPointsOnLineSegment(static_cast<int32_t>(count))) {
        if (std::shared_ptr<MixedHexCube> largest = convertPointToMixedHexCube(point)) {
            result.insert(std::move(largest));
        }
    }
    return result;
}

MixedHexCube::PtrSet MixedHexLayerCollection::getHexOutlinePrecise(const Line& line) const {
    MixedHexCube::PtrSet result;
    const MixedHexCube::PtrSet course = getHexOutlineCourse(line);
    if (course.empty()) {
        return result;
    }
    // Gathered into one set first, so a neighbour shared by several crossed hexagons is tested
    // against the segment once.
    MixedHexCube::PtrSet candidates;
    for (const auto& hex : course) {
        // The members need no null check, as liftCourse inserts only hexagons that were found.
        candidates.unionWith(hex->getNeighbors(*this));
    }
    for (const auto& candidate : candidates) {
        if (candidate == nullptr || candidate->getCube() == nullptr) {
            continue;
        }
        // Candidates can lie on different layers, and each layer has its own placement, so the
        // corners must come from the candidate's own layer and not from the first.
        const std::shared_ptr<MixedHexLayer> layer = getLayer(candidate->getLayerNumber());
        if (layer == nullptr || layer->getGridParams() == nullptr) {
            continue;
        }
        // The outline closed with its first corner again, so that all six edges are tested.
        std::vector<Mercator> outline = candidate->getCube()->toPolygon(*layer->getGridParams());
        outline.push_back(outline.front());
        if (!line.getIntersectionPointsWithPolygon(outline).empty()) {
            result.insert(candidate);
        }
    }
    return result;
}

}  // namespace VelnoraCpp
