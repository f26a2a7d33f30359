#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/hex-processing/MixedHexLayer.h"

namespace VelnoraCpp {

class IPoint;
class Line;

// The multi-resolution hex grid of one floor (or of one occupancy type on it): a list of layers, each
// with its own placement and hexagons, where every covered place lies in exactly one hexagon of one
// layer. It finds which grid hexagon holds a point and which hexagons a segment crosses.
//
// Invariants: layer numbers are unique and lie in 0 to MixedHexCube::kMaxLayerNumber (addOrUpdate
// rejects others, since map data drives the layer moves); the index maps each layer number to its
// position in the list. The list is in insertion order until syncLayerOrder sorts it ascending; after
// that the first layer is the smallest. Written only while its grid is read, then read-only: any number
// of threads may query it at once. Queries log only broken preconditions and invalid layer numbers.
class MixedHexLayerCollection {
  public:
    // The log tag, "MixedHexLayerCollection:".
    static constexpr char kLogTag[] = "MixedHexLayerCollection:";

    // An empty collection.
    MixedHexLayerCollection() = default;
    MixedHexLayerCollection(const MixedHexLayerCollection&) = default;
    MixedHexLayerCollection& operator=(const MixedHexLayerCollection&) = default;
    virtual ~MixedHexLayerCollection() = default;

    // The layers, in list order (ascending after syncLayerOrder). Changing the list by hand requires a
    // syncLayerOrder afterwards.
    std::vector<std::shared_ptr<MixedHexLayer>>& getLayers() { return layers_; }
    const std::vector<std::shared_ptr<MixedHexLayer>>& getLayers() const { return layers_; }
    // The layer numbered `layerNumber`, or null.
    std::shared_ptr<MixedHexLayer> getLayer(int32_t layerNumber) const;
    // The first layer's number; 0 when the list is empty or its first element is null.
    int32_t getMinLayerNumber() const;

    // Adds one hexagon of the map data to layer `layerNumber`, creating the layer with `gridParams` when
    // it is new (the first hexagon of a layer fixes its parameters). False, and nothing added, for a null
    // cube or for a layer number outside 0 to MixedHexCube::kMaxLayerNumber (logged at error level; check
    // a layer's number once with MixedHexCube::isValidLayerNumber before adding its hexagons).
    bool addOrUpdate(int32_t layerNumber, const std::shared_ptr<HexGridParams>& gridParams,
                     const std::shared_ptr<HexCube>& cube);
    // The layer numbered `layerNumber`, created empty with `gridParams` when it is new, for a reader that
    // adds many hexagons to one layer (addOrUpdate's rules, looked up once). Null, and nothing created,
    // for a layer number outside 0 to MixedHexCube::kMaxLayerNumber (logged at error level). The layer
    // stays at its address while the collection lives.
    MixedHexLayer* layerForAdding(int32_t layerNumber, const std::shared_ptr<HexGridParams>& gridParams);
    // Sorts the layers by ascending number (null ones last) and rebuilds the index.
    void syncLayerOrder();

    // The largest valid hex holding the map point: the grid hexagon whose area contains it, or null
    // when the point lies outside the grid (or there is no first layer with grid parameters).
    std::shared_ptr<MixedHexCube> convertPointToMixedHexCube(const IPoint& point) const;
    // The grid hexagon holding the place of a hexagon of the first layer, climbing one layer at a time;
    // null when no layer holds it. A hexagon of another layer is a caller's error: it asserts in debug
    // builds; in release builds it is logged and the result is null.
    std::shared_ptr<MixedHexCube> findLargestMixedCubeFromSmallestMixedCube(
        const std::shared_ptr<MixedHexCube>& smallestCube) const;
    // The grid hexagons holding the places of all first-layer descendants of `cube`.
    MixedHexCube::PtrSet findLargestMixedCube(const MixedHexCube& cube) const;

    // The first-layer hexagons that a segment crosses (Line::getHexOutline on the first layer's grid);
    // empty without a first layer with grid parameters.
    HexCube::PtrSet getMinHexOutlineCourse(const Line& line) const;
    // The grid hexagons that the segment crosses, each once; crossed places outside the grid are
    // skipped.
    MixedHexCube::PtrSet getHexOutlineCourse(const Line& line) const;
    // As getHexOutlineCourse, but empty as soon as one crossed place lies outside the grid.
    MixedHexCube::PtrSet getValidHexOutlineCourse(const Line& line) const;
    // The grid hexagons holding ceil(length / first layer's size) evenly spaced points of the segment
    // (its two end points for a short one). Empty without a first layer with grid parameters, and when
    // the count is not a number, negative or above LineSegment::kMaxHexDistance.
    MixedHexCube::PtrSet getHexOutlineByInterpolation(const Line& line) const;
    // The neighbours of the crossed grid hexagons whose (closed) outline the segment really cuts.
    MixedHexCube::PtrSet getHexOutlinePrecise(const Line& line) const;

    // Whether the climb from a hexagon of layer `currentLayer` (layer by layer through the list, after
    // the first) goes on to `layer`: a layer of a larger, valid number, from a valid one; others are passed.
    static bool isClimbedLayer(const MixedHexLayer* layer, int32_t currentLayer);

  private:
    // The first layer when it exists and has grid parameters, else null.
    const MixedHexLayer* firstPlacedLayer() const;
    // The error line of a hexagon dropped for its layer number.
    static void logInvalidLayer(int32_t layerNumber);
    // The grid hexagon holding the place of `probe` on the first layer: `probe` itself when the first
    // layer holds it, else the climb through the larger layers; `probe` is reused for the look-ups.
    std::shared_ptr<MixedHexCube> climbFrom(const MixedHexLayer& first, std::shared_ptr<HexCube> probe) const;
    // The course of the segment lifted to grid hexagons; with `requireInside` empty as soon as a crossed
    // place lies outside the grid.
    MixedHexCube::PtrSet liftCourse(const Line& line, bool requireInside) const;

    std::vector<std::shared_ptr<MixedHexLayer>> layers_;
    std::unordered_map<int32_t, int32_t> layerIndex_;
};

}  // namespace VelnoraCpp
