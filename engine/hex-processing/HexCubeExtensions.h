#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexCubeFloat.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

// Static hex-grid operations: map point to hexagon, and the six neighbour directions. No state.
class HexCubeExtensions {
  public:
    HexCubeExtensions() = delete;

    // The hexagon of the grid `params` that contains the map point `point` (any point type; the same
    // result as IPoint::toHexCube, with the grid's axes taken from the parameters' cache).
    static HexCube toHexCube(const IPoint& point, const HexGridParams& params) {
        return fractionalCube(point.getX(), point.getY(), params).toHexCube();
    }
    // The same for the map point (x, y) given by its coordinates.
    static HexCube toHexCube(double x, double y, const HexGridParams& params) {
        return fractionalCube(x, y, params).toHexCube();
    }
    // The hexagons of `count` map points (xs[i], ys[i]) at once: (xIdx[i], yIdx[i], zIdx[i]) is the
    // hexagon toHexCube(xs[i], ys[i], params) gives, bit for bit. The same arithmetic runs eight points
    // at a time in vector registers where the processor has them (AVX2), with the rounding's choice of
    // component made without branches: on a cloud of points it cannot be predicted.
    static void toHexCubeIndices(const double* xs, const double* ys, size_t count,
                                 const HexGridParams& params, int32_t* xIdx, int32_t* yIdx, int32_t* zIdx);
    // The same hexagon in a new object; never null.
    static std::shared_ptr<HexCube> toHexCubePtr(const IPoint& point, const HexGridParams& params);
    // The six neighbour offsets, built fresh on each call, clockwise from north-east at angle 0:
    // (1, 0, -1), (1, -1, 0), (0, -1, 1), (-1, 0, 1), (-1, 1, 0), (0, 1, -1).
    static std::vector<HexCube> getNeighborDirections();

  private:
    friend class IPoint;

    // The fractional cube of a map point: the offset from the origin (subtracted in double, narrowed
    // to float) projected on the grid's three axes in units of 1.5 x size, all in single precision,
    // with the axes' cosines and sines and the unit taken from the parameters' cache.
    static HexCubeFloat fractionalCube(const IPoint& point, const HexGridParams& params) {
        return fractionalCube(point.getX(), point.getY(), params);
    }
    static HexCubeFloat fractionalCube(double x, double y, const HexGridParams& params) {
        const float dx = narrowToFloat(x - params.origin_.getX());
        const float dy = narrowToFloat(y - params.origin_.getY());
        const float k = params.step_;
        return HexCubeFloat((dx * params.cos1_ + dy * params.sin1_) / k,
                            (dx * params.cos2_ + dy * params.sin2_) / k,
                            (dx * params.cos3_ + dy * params.sin3_) / k);
    }
};

}  // namespace VelnoraCpp
