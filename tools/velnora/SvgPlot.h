#pragma once

// The picture of a track: one SVG file per floor with the floor's polygons, the ground truth (when
// given), the blue-dot positions coloured by their error, the places where the dot changed floor, the
// track's start and end, a legend and a scale bar.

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

// Writes one file per floor of `floors` (every floor of the venue and the area outside the buildings) and
// per floor that only a position or a truth row stands on: `path` with "-<floor id>" ("-outdoor" for -1)
// before its extension ("track.svg" gives "track-11.svg"). `mapToReal` is ground metres per map metre, for
// the scale bar. Returns the paths written; on a write failure stops with `error` set.
std::vector<std::string> writeSvgPlots(const std::string& path, const std::vector<FloorDrawing>& floors,
                                       const std::vector<TrackRow>& rows, const std::vector<TruthRow>& truth,
                                       double mapToReal, std::string& error);

// The SVG text of one floor (exposed for tests): the drawing, and beside it a column with the title, the
// legend and a scale bar in metres; the track's first and last positions are marked "start" and "end".
std::string floorSvg(const FloorDrawing& floor, const std::vector<TrackRow>& rows,
                     const std::vector<TruthRow>& truth, double mapToReal);

// The width in pixels that a text of `text` takes at `fontSize` in the plots' sans-serif font, at most:
// the layout gives every text this much room.
double textWidth_px(const std::string& text, double fontSize);

}  // namespace Velnora::Tools
