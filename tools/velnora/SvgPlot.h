#pragma once

// The picture of a track: one SVG file per floor with the floor's polygons, the ground truth (when
// given), the blue-dot positions coloured by their error, and the places where the dot changed floor.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/velnora/Track.h"

namespace Velnora::Tools {

// What is drawn under the track of one floor: its polygons in map metres. Floor id -1 is the area outside
// every building (drawn with the buildings' outlines).
struct FloorDrawing {
    int32_t floorId = -1;
    std::string title;
    std::vector<std::vector<std::pair<double, double>>> polygons;
};

// Writes one file per floor that has a drawing, a position or a truth row: `path` with "-<floor id>"
// before its extension ("track.svg" gives "track-11.svg"). Returns the paths written; on a write
// failure stops with `error` set.
std::vector<std::string> writeSvgPlots(const std::string& path, const std::vector<FloorDrawing>& floors,
                                       const std::vector<TrackRow>& rows, const std::vector<TruthRow>& truth,
                                       std::string& error);

// The SVG text of one floor (exposed for tests).
std::string floorSvg(const FloorDrawing& floor, const std::vector<TrackRow>& rows,
                     const std::vector<TruthRow>& truth);

}  // namespace Velnora::Tools
