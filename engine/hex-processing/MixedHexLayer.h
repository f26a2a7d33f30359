#pragma once

#include <cstdint>
#include <memory>

#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"

namespace VelnoraCpp {

class IPoint;
class MixedHexCube;

// One layer of a mixed hex grid: its layer number, its own placement on the map (may be null) and the
// set of its hexagons that belong to the grid. Filled while a grid is read, read-only afterwards; any
// number of threads may then read it without locks.
class MixedHexLayer {
  public:
    // An empty layer `layerNumber` placed by `gridParams` (shared; may be null).
    MixedHexLayer(int32_t layerNumber, std::shared_ptr<HexGridParams> gridParams);
    MixedHexLayer(const MixedHexLayer&) = default;
    MixedHexLayer& operator=(const MixedHexLayer&) = default;
    virtual ~MixedHexLayer() = default;

    int32_t getLayerNumber() const { return layerNumber_; }
    // The layer's grid parameters (may be null).
    const std::shared_ptr<HexGridParams>& getGridParams() const { return gridParams_; }
    // The layer's hexagons, compared by value.
    HexCube::PtrSet& getCubes() { return cubes_; }
    const HexCube::PtrSet& getCubes() const { return cubes_; }

    // Adds a hexagon unless an equal one is present; a null pointer is ignored.
    void insertCube(const std::shared_ptr<HexCube>& cube);

    // The hexagon of this layer's grid that contains the map point, labelled with this layer's number,
    // whether or not the layer holds it; null when the layer has no grid parameters.
    std::shared_ptr<MixedHexCube> convertPointToMixedHexCube(const IPoint& point) const;

  private:
    int32_t layerNumber_;
    std::shared_ptr<HexGridParams> gridParams_;
    HexCube::PtrSet cubes_;
};

}  // namespace VelnoraCpp
