#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/dev-tools/visualization/models/Colour.h"
#include "engine/hex-processing/HexOccupancyType.h"

namespace VelnoraCpp {

// The fixed colours of the developer heat maps. The tables are process-wide constants built once on first
// use (safe against concurrent first use) and kept until the process ends; the colours are shared with
// their users and never change.
class HeatMapHelper {
  public:
    // Hex occupancy type to the colour the developer views draw it with.
    using HexTypeColours = std::unordered_map<HexOccupancyType, std::shared_ptr<const Colour>>;
    // The colours of one scheme, lowest score first, all opaque.
    using Colours = std::vector<std::shared_ptr<const Colour>>;

    // The colour schemes of the score heat maps.
    enum ColourScheme : int32_t {
        // Red through yellow to green (21 colours): calibration hexes and dead-reckoning trajectories.
        Calibration = 0,
        // Light orange to red (13): Wi-Fi signal-strength clusters.
        RssWifiRegion = 1,
        // Light to dark blue (8): BLE signal-strength clusters.
        RssBleRegion = 2,
        // Light pink to purple (9): beacon proximity.
        BeaconProximityRegion = 3,
        // Light to dark green (9): magnetic field.
        MagFieldRegion = 4,
    };

    HeatMapHelper() = delete;

    // The colours of `scheme`; empty for a value outside the enumeration.
    static const Colours& getColours(ColourScheme scheme);
    static const Colours& getCalibrationColours();
    static const Colours& getRssWifiRegionColours();
    static const Colours& getRssBleRegionColours();
    static const Colours& getBeaconProximityRegionColours();
    static const Colours& getMagFieldRegionColours();

    // The colour of `score` in `scheme` with opacity `alpha` (0 to 1): the n colours split [0, 1] into
    // bins of width 1/n, a score on a bin edge taking the lower bin; a score not above 0 (NaN included)
    // takes the first colour, one of 1 or more the last. With alpha exactly 1 the scheme's own shared
    // colour is returned, otherwise a new one. Null only when the scheme has no colours.
    static std::shared_ptr<const Colour> getColourFromScore(ColourScheme scheme, float score, float alpha);

    // The colours of the mixed hex grid's occupancy types 100 to 1000 (alpha 217); type 0 has none.
    static const HexTypeColours& getMixedHexGridColours();
    // The colour of `type` from getMixedHexGridColours, the same object on every call; null for a type
    // without a colour.
    static std::shared_ptr<const Colour> getColourByHexType(HexOccupancyType type);
};

}  // namespace VelnoraCpp
