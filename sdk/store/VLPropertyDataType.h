#pragma once

// Data-type codes of the files the map-data store keeps under a property. Positive codes are the map-data
// file kinds the server lists and the engine reads; negative codes are kinds of the SDK side. A file list
// may carry a code not named here: the store keeps it and hands it on unchanged.

#include <cstdint>

namespace Velnora {

class VLPropertyDataType {
  public:
    VLPropertyDataType() = delete;

    // The global category tree, kept in the row of property 1.
    static constexpr int64_t CategoryTree = -3000;
    static constexpr int64_t PropertyDataVersion = -2000;
    // The property's description as JSON text; never handed to the engine as a file.
    static constexpr int64_t PropertyInfo = -1000;
    // The property's map-style archive reference.
    static constexpr int64_t PropertyCartoCssZipFile = 120;
    static constexpr int64_t PropertyEntities = 200;
    static constexpr int64_t PropertyNodes = 400;
    static constexpr int64_t PropertyPoints = 500;
    static constexpr int64_t PropertyPolygons = 600;
    static constexpr int64_t PropertyPolylines = 700;
    static constexpr int64_t PropertySpatialGrid = 1050;
    static constexpr int64_t PropertyTransitions = 1100;
};

}  // namespace Velnora
