#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"

namespace CalibrationProto {
class HexGridParams;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// One single-precision value per hexagon of one hex grid: a sparse field such as a floor's calibration
// scores. A hexagon belongs to the layer when it has an entry; an absent hexagon reads as 0 and is
// skipped by the smoothings. Each smoothing returns a new layer with exactly this layer's hexagons, on
// a copy of its grid parameters, and leaves this layer unchanged.
//
// A plain value without a lock: the smoothings only read and may run concurrently on one layer; writes
// (setValue, and changes through getValues or getGridParams) need the caller's exclusion. Iteration
// follows the hash map, so sums may differ in their last bits between runs of different builds.
class HexLayer {
  public:
    // The hexagons and their values.
    using Values = std::unordered_map<HexCube, float, HexCube::Hash, HexCube::Compare>;

    // An empty layer on the grid `gridParams` (copied).
    explicit HexLayer(const HexGridParams& gridParams);
    // An empty layer on the grid of a calibration message.
    explicit HexLayer(const CalibrationProto::HexGridParams& gridParams);
    HexLayer(const HexLayer&) = default;
    HexLayer& operator=(const HexLayer&) = default;
    virtual ~HexLayer() = default;

    // The layer's grid parameters.
    HexGridParams& getGridParams() { return gridParams_; }
    const HexGridParams& getGridParams() const { return gridParams_; }

    // Whether the hexagon has an entry.
    bool contains(const HexCube& cube) const;
    // The hexagon's value; 0 when it has no entry.
    float getValue(const HexCube& cube) const;
    // Inserts the hexagon or overwrites its value.
    void setValue(const HexCube& cube, float value);
    // The hexagon-to-value map.
    Values& getValues() { return values_; }
    const Values& getValues() const { return values_; }

    // The mean of the present hexagons within `radius` steps of each hexagon (the hexagon included);
    // a negative radius gives 0 everywhere.
    HexLayer meanConvolution(int32_t radius) const;
    // At each hexagon h, the sum over the kernel's offsets k whose neighbour h + k is present of
    // value(h + k) x kernel(k), without rescaling. The kernel's grid parameters play no part.
    HexLayer kernelConvolution(const HexLayer& kernel) const;
    // As kernelConvolution, but with the weight missing at each hexagon (absent neighbours, or a kernel
    // total below 1) shared out equally among the present neighbours, so the weights sum to 1 and a
    // constant layer stays constant, also at its edges.
    HexLayer kernelConvolutionNormalized(const HexLayer& kernel) const;
    // kernelConvolutionNormalized with a Gaussian kernel over the spiral of `radius` around (0, 0, 0):
    // the normal density of each offset's centre distance in metres on this grid, for `variance`
    // (square metres, not a standard deviation; it must be positive), adjusted to sum to 1.
    HexLayer gaussianConvolution(int32_t radius, float variance) const;

  private:
    // The value at `cube` when present.
    const float* find(const HexCube& cube) const;

    HexGridParams gridParams_;
    Values values_;
};

}  // namespace VelnoraCpp
