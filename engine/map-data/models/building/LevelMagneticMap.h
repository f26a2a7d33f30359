#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/map-data/models/general/MagneticRefHex.h"

namespace PositioningProto {
class FloorMagneticMap;
}  // namespace PositioningProto

namespace VelnoraCpp {

class BuildingMagneticMap;

// One floor's magnetic map: the placement of its hex grid (one resolution) and the reference values of
// the surveyed hexagons, looked up by hexagon value.
//
// Built once with its building map and read-only afterwards, so positioning threads may query it at the
// same time. The parent building map is not owned and must outlive it.
class LevelMagneticMap {
  public:
    // The reference map, keyed by hexagon value (HexCube::Hash and HexCube::Compare).
    using MagneticRefMap = std::unordered_map<std::shared_ptr<HexCube>, std::shared_ptr<MagneticRefHex>,
                                              HexCube::Hash, HexCube::Compare>;

    // "LevelMagneticMap:".
    static constexpr char kLogTag[] = "LevelMagneticMap:";

    // Reads `message` for floor `floorId` of `parent` (may be null). Each entry's hexagon is (x, y, -x - y)
    // from the key's x and y (its z is not read); the first entry of a hexagon wins. An entry whose -x - y
    // lies outside the 32-bit range names no hexagon: it is dropped and logged.
    LevelMagneticMap(const PositioningProto::FloorMagneticMap& message, int32_t floorId,
                     const BuildingMagneticMap* parent);
    LevelMagneticMap(const LevelMagneticMap&) = delete;
    LevelMagneticMap& operator=(const LevelMagneticMap&) = delete;
    virtual ~LevelMagneticMap() = default;

    // The parent's ids, -1 each without a parent.
    int32_t getPropertyId() const;
    int32_t getBuildingId() const;
    // Whether the per-hexagon standard deviations of the survey are valid for matching: the parent's flag,
    // false without a parent.
    bool getIsSDValidInRawData() const;
    // The floor this map belongs to.
    int32_t getFloorId() const { return floorId_; }
    // The placement of the floor's magnetic hex grid.
    std::shared_ptr<HexGridParams> getHexGridParams() const { return hexGridParams_; }
    // Every reference by hexagon.
    const MagneticRefMap& getMagneticRefMap() const { return magneticRefMap_; }
    // The reference of the hexagon equal to `hex`; null for a null hexagon or one without a reference.
    std::shared_ptr<MagneticRefHex> getMagneticRefHex(const std::shared_ptr<HexCube>& hex) const;
    // Every hexagon of the map (the map's own key objects).
    HexCube::PtrSet getHexes() const;

  private:
    int32_t floorId_;
    const BuildingMagneticMap* parent_;
    std::shared_ptr<HexGridParams> hexGridParams_;
    MagneticRefMap magneticRefMap_;
};

}  // namespace VelnoraCpp
