#include "tools/velnora/SvgPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>

namespace Velnora::Tools {
namespace {

// Pixels per map metre and the margin around the drawing.
constexpr double kScale = 8.0;
constexpr double kMargin_px = 24.0;

struct Bounds {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    void add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    bool empty() const { return !(minX <= maxX); }
};

// The track's colour for an error: green under 2 m, amber under 5 m, red beyond; blue without a truth.
const char* errorColour(const std::optional<double>& error_m) {
    if (!error_m || !std::isfinite(*error_m)) return "#1f6feb";
    if (*error_m < 2.0) return "#2da44e";
    if (*error_m < 5.0) return "#d29922";
    return "#cf222e";
}

int32_t floorOf(const TrackRow& row) { return row.buildingId > 0 ? row.floorId : -1; }

std::string escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string floorSvg(const FloorDrawing& floor, const std::vector<TrackRow>& rows,
                     const std::vector<TruthRow>& truth) {
    Bounds bounds;
    for (const auto& polygon : floor.polygons)
        for (const auto& [x, y] : polygon) bounds.add(x, y);
    for (const TrackRow& r : rows)
        if (floorOf(r) == floor.floorId) bounds.add(r.x, r.y);
    for (const TruthRow& t : truth)
        if (t.floorId == floor.floorId) bounds.add(t.x, t.y);
    if (bounds.empty()) bounds.add(0, 0);
    const double width = (bounds.maxX - bounds.minX) * kScale + 2 * kMargin_px;
    const double height = (bounds.maxY - bounds.minY) * kScale + 2 * kMargin_px + 20;
    // Map y grows northwards, SVG y downwards.
    const auto px = [&](double x) { return kMargin_px + (x - bounds.minX) * kScale; };
    const auto py = [&](double y) { return 20 + kMargin_px + (bounds.maxY - y) * kScale; };

    std::string svg;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                  "viewBox=\"0 0 %.0f %.0f\">\n<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                  width, height, width, height);
    svg += buffer;
    svg +=
        "<text x=\"8\" y=\"16\" font-family=\"sans-serif\" font-size=\"13\">" + escape(floor.title) +
        " (green &lt; 2 m, amber &lt; 5 m, red beyond; grey line: truth; black ring: floor change)</text>\n";
    for (const auto& polygon : floor.polygons) {
        if (polygon.size() < 2) continue;
        svg += "<polygon fill=\"#f3f4f6\" stroke=\"#8c959f\" stroke-width=\"1\" points=\"";
        for (const auto& [x, y] : polygon) {
            std::snprintf(buffer, sizeof buffer, "%.1f,%.1f ", px(x), py(y));
            svg += buffer;
        }
        svg += "\"/>\n";
    }
    // The truth as polylines, broken where it leaves this floor.
    std::string points;
    const auto flush = [&] {
        if (!points.empty())
            svg +=
                "<polyline fill=\"none\" stroke=\"#57606a\" stroke-width=\"2\" stroke-dasharray=\"6 3\" "
                "points=\"" +
                points + "\"/>\n";
        points.clear();
    };
    for (const TruthRow& t : truth) {
        if (t.floorId != floor.floorId) {
            flush();
            continue;
        }
        std::snprintf(buffer, sizeof buffer, "%.1f,%.1f ", px(t.x), py(t.y));
        points += buffer;
    }
    flush();
    int32_t previousFloor = std::numeric_limits<int32_t>::min();
    for (const TrackRow& r : rows) {
        const int32_t f = floorOf(r);
        if (f == floor.floorId) {
            if (previousFloor != std::numeric_limits<int32_t>::min() && previousFloor != f) {
                std::snprintf(buffer, sizeof buffer,
                              "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"7\" fill=\"none\" stroke=\"black\" "
                              "stroke-width=\"2\"><title>from floor %d at %.0f ms</title></circle>\n",
                              px(r.x), py(r.y), previousFloor, r.time_ms);
                svg += buffer;
            }
            std::snprintf(buffer, sizeof buffer, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2.5\" fill=\"%s\"/>\n",
                          px(r.x), py(r.y), errorColour(r.error_m));
            svg += buffer;
        }
        previousFloor = f;
    }
    svg += "</svg>\n";
    return svg;
}

std::vector<std::string> writeSvgPlots(const std::string& path, const std::vector<FloorDrawing>& floors,
                                       const std::vector<TrackRow>& rows, const std::vector<TruthRow>& truth,
                                       std::string& error) {
    std::map<int32_t, FloorDrawing> drawings;
    for (const FloorDrawing& f : floors) drawings[f.floorId] = f;
    std::set<int32_t> used;
    for (const TrackRow& r : rows) used.insert(floorOf(r));
    for (const TruthRow& t : truth) used.insert(t.floorId);
    for (const int32_t id : used) {
        if (!drawings.contains(id)) {
            drawings[id].floorId = id;
            drawings[id].title = id < 0 ? "outside the buildings" : "floor " + std::to_string(id);
        }
    }
    const std::filesystem::path base(path);
    std::vector<std::string> written;
    for (const auto& [id, drawing] : drawings) {
        if (!used.contains(id)) continue;
        std::filesystem::path file = base;
        file.replace_filename(base.stem().string() + "-" +
                              (id < 0 ? std::string("outdoor") : std::to_string(id)) +
                              base.extension().string());
        std::ofstream out(file, std::ios::trunc);
        out << floorSvg(drawing, rows, truth);
        if (!out) {
            error = file.string() + ": cannot be written";
            return written;
        }
        written.push_back(file.string());
    }
    return written;
}

}  // namespace Velnora::Tools
