/*
 * Turns a recorded track and its optional truth into SVG text, one picture per floor.
 * `writeSvgPlots` works out which floors need a picture, then hands each of them the whole track
 * to `floorSvg`, which writes nothing to disk. `floorSvg` first scans the rows to find the view
 * and the symbols in use, then sizes the text column from them, and only then emits SVG in
 * painting order. The scan and the drawing loops repeat the same conditions, so a change to one
 * needs the same change in the other, or the legend no longer matches the drawing.
 */
#include "tools/velnora/SvgPlot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>

#include "tools/velnora/InputFiles.h"

namespace Velnora::Tools {
namespace {

// Pixels per map metre and the margin around the drawing.
constexpr double kScale = 8.0;
// The text column uses this margin too, on both of its sides.
constexpr double kMargin_px = 24.0;
// The column beside the drawing: font sizes, the height of a legend line, the indent of legend texts.
constexpr double kTitleFont = 14.0;
constexpr double kLegendFont = 12.0;
constexpr double kLine_px = 20.0;
// Symbols are centred 10 px into the column and the widest, the truth's dash, reaches 9 px to each
// side: it ends at 19 px, which leaves 9 px before the text.
constexpr double kTextIndent_px = 28.0;
// The ground around the track that the view keeps, metres.
constexpr double kCrop_m = 20.0;
// The longest scale bar, pixels.
constexpr double kMaxBar_px = 160.0;
// The marks of the track's first and last positions, drawn around (0, 0).
constexpr char kStartMark[] =
    "<path d=\"M0,-7 L6,5 L-6,5 Z\" fill=\"none\" stroke=\"black\" stroke-width=\"2\"/>";
constexpr char kEndMark[] =
    "<rect x=\"-5\" y=\"-5\" width=\"10\" height=\"10\" fill=\"none\" stroke=\"black\" stroke-width=\"2\"/>";

// An extent that starts inside out (minimum +infinity, maximum -infinity), so the first point
// added sets all four sides without a special case.
struct Bounds {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    void add(double x, double y) {
        // One NaN or infinite coordinate would otherwise spoil the picture's size and every
        // position computed from it.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // A single point gives minX == maxX and is not empty. Testing x is enough, since `add` updates
    // both axes or neither.
    bool empty() const { return !(minX <= maxX); }
};

// The track's colour for an error: green under 2 m, amber under 5 m, red beyond; blue without a truth.
const char* errorColour(const std::optional<double>& error_m) {
    if (!error_m || !std::isfinite(*error_m)) return "#1f6feb";
    // The limits belong to the worse class: exactly 2.0 m is amber and exactly 5.0 m is red.
    if (*error_m < 2.0) return "#2da44e";
    if (*error_m < 5.0) return "#d29922";
    return "#cf222e";
}

// The floor a row is drawn on. Its floor id counts only inside a building; with a building id of 0
// or less the row goes to -1, the outdoor drawing, whatever floor id it carries.
int32_t floorOf(const TrackRow& row) { return row.buildingId > 0 ? row.floorId : -1; }

// Makes text fit for SVG content. Each input character is replaced once, so the "&" of an inserted
// entity is not escaped again: "a<b & c" becomes "a&lt;b &amp; c".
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

// For example "truth" at 12 px is given 0.65 * 12 * 5 = 39 px.
double textWidth_px(const std::string& text, double fontSize) {
    // Characters, not bytes; no character of a sans-serif font but "M", "W" and "m" is wider than
    // 0.65 em, and the texts here are mostly lower case and digits.
    size_t characters = 0;
    for (const char c : text) {
        // In UTF-8 the second and later bytes of a character have the form 10xxxxxx; skipping them
        // counts "é", two bytes, once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    }
    return 0.65 * fontSize * static_cast<double>(characters);
}

// Takes the rows of all floors, in time order, not just this floor's: a change of floor shows only
// by comparing a row with the one before it, and the truth line is broken where rows of other
// floors lie between.
std::string floorSvg(const FloorDrawing& floor, const std::vector<TrackRow>& rows,
                     const std::vector<TruthRow>& truth, double mapToReal) {
    // Written as a negation so that NaN is caught as well. The scale is a divisor below; the
    // fallback treats a map metre as a ground metre.
    if (!(mapToReal > 0.0) || !std::isfinite(mapToReal)) mapToReal = 1.0;
    Bounds floorBounds;
    for (const auto& polygon : floor.polygons)
        for (const auto& [x, y] : polygon) floorBounds.add(x, y);
    // What stands on this floor, which the legend lists: only the symbols drawn.
    Bounds trackBounds;
    std::set<std::string> colours;
    bool ring = false;
    // Stands for "no row yet". -1 cannot serve, being the outdoor floor, and the track's first row
    // must not count as a change.
    int32_t previousOf = std::numeric_limits<int32_t>::min();
    for (const TrackRow& r : rows) {
        const int32_t f = floorOf(r);
        if (f == floor.floorId) {
            trackBounds.add(r.x, r.y);
            colours.insert(errorColour(r.error_m));
            ring = ring || (previousOf != std::numeric_limits<int32_t>::min() && previousOf != f);
        }
        // Updated on rows of other floors too. For the floors 1, 2, 1 this makes the third row a
        // change on floor 1's picture.
        previousOf = f;
    }
    bool truthDrawn = false;
    for (const TruthRow& t : truth) {
        if (t.floorId != floor.floorId) continue;
        trackBounds.add(t.x, t.y);
        truthDrawn = true;
    }
    // The view: the track and the truth with kCrop_m of ground around them, within the floor's extent (a
    // large venue's floor would leave the track a speck); the whole floor when nothing stands on it.
    Bounds bounds = floorBounds;
    if (!trackBounds.empty()) {
        // The crop is in ground metres and the bounds in map metres: at 0.5 ground metres per map
        // metre, 20 m become 40 map metres.
        const double crop = kCrop_m / mapToReal;
        bounds = trackBounds;
        bounds.minX -= crop, bounds.minY -= crop, bounds.maxX += crop, bounds.maxY += crop;
        if (!floorBounds.empty()) {
            // The inner `max` stops the added ground at the floor's edge, the outer `min` keeps
            // the track in view where it leaves the floor. With a floor from 0 and a crop of 20, a
            // track from 5 gives -15, then 0; a track from -3 gives -23, then 0, then -3.
            bounds.minX = std::min(trackBounds.minX, std::max(bounds.minX, floorBounds.minX));
            bounds.minY = std::min(trackBounds.minY, std::max(bounds.minY, floorBounds.minY));
            bounds.maxX = std::max(trackBounds.maxX, std::min(bounds.maxX, floorBounds.maxX));
            bounds.maxY = std::max(trackBounds.maxY, std::min(bounds.maxY, floorBounds.maxY));
        }
    }
    // With neither polygons nor points, a single point at the origin keeps the size finite: a
    // drawing of 48 by 48 px, margins only.
    if (bounds.empty()) bounds.add(0, 0);
    const double drawingWidth = (bounds.maxX - bounds.minX) * kScale + 2 * kMargin_px;
    const double drawingHeight = (bounds.maxY - bounds.minY) * kScale + 2 * kMargin_px;
    // Map y grows northwards, SVG y downwards.
    const auto px = [&](double x) { return kMargin_px + (x - bounds.minX) * kScale; };
    const auto py = [&](double y) { return kMargin_px + (bounds.maxY - y) * kScale; };

    // The column: title, legend lines (a symbol and its text), scale bar.
    struct LegendLine {
        std::string symbol;  // SVG drawn around (0, 0)
        std::string text;
    };
    std::vector<LegendLine> legend;
    const auto dot = [](const char* colour) {
        return std::string("<circle r=\"3.5\" fill=\"") + colour + "\"/>";
    };
    // One sample error for each class of `errorColour`, which supplies the colour. The texts
    // repeat its limits by hand, so both have to change together. Dots with a non-finite error
    // share the blue of "position".
    const std::pair<std::optional<double>, const char*> classes[] = {{std::nullopt, "position"},
                                                                     {0.0, "position, error under 2 m"},
                                                                     {3.0, "position, error 2 to 5 m"},
                                                                     {9.0, "position, error 5 m or more"}};
    for (const auto& [error_m, text] : classes) {
        if (colours.contains(errorColour(error_m))) legend.push_back({dot(errorColour(error_m)), text});
    }
    if (truthDrawn)
        legend.push_back(
            {"<line x1=\"-9\" y1=\"0\" x2=\"9\" y2=\"0\" stroke=\"#57606a\" stroke-width=\"2\" "
             "stroke-dasharray=\"6 3\"/>",
             "truth"});
    if (ring)
        legend.push_back(
            {"<circle r=\"7\" fill=\"none\" stroke=\"black\" stroke-width=\"2\"/>", "the dot changed floor"});
    if (!rows.empty() && floorOf(rows.front()) == floor.floorId)
        legend.push_back({kStartMark, "start of the track"});
    if (!rows.empty() && floorOf(rows.back()) == floor.floorId)
        legend.push_back({kEndMark, "end of the track"});
    // The scale bar: the longest round length of ground metres that fits.
    double bar_m = 1.0;
    // The lengths ascend, so the last one that fits wins. At a scale of 1, 20 m takes exactly 160
    // px and is kept, while 50 m would take 400. If not even 1 m fits, the bar stays at 1 m and is
    // longer than the limit.
    for (const double metres :
         {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0}) {
        if (metres / mapToReal * kScale <= kMaxBar_px) bar_m = metres;
    }
    const double bar_px = bar_m / mapToReal * kScale;
    char label[32];
    std::snprintf(label, sizeof label, "%.0f m", bar_m);

    const double columnX = drawingWidth;
    double columnWidth = textWidth_px(floor.title, kTitleFont);
    for (const LegendLine& line : legend)
        columnWidth = std::max(columnWidth, kTextIndent_px + textWidth_px(line.text, kLegendFont));
    // The widest of title, legend lines and bar with its label decides; the margins are added
    // after that comparison so that they count once.
    columnWidth = std::max(columnWidth, bar_px + 8.0 + textWidth_px(label, kLegendFont)) + 2 * kMargin_px;
    // SVG places text by its baseline, so the font size is added to keep the title's top below the
    // margin. The title then sits at 38, the first legend line at 58, and the bar after three
    // lines at 58 + 60 + 10 = 128.
    const double titleY = kMargin_px + kTitleFont;
    const double legendY = titleY + kLine_px;
    const double barY = legendY + kLine_px * static_cast<double>(legend.size()) + kLine_px / 2;
    const double width = drawingWidth + columnWidth;
    // The column can be taller than a small drawing, and must not be cut off then.
    const double height = std::max(drawingHeight, barY + kMargin_px);

    std::string svg;
    // Holds only numbers and short strings defined in this file. The title and the legend texts
    // are appended to `svg` directly, so this size does not limit them.
    char buffer[320];
    // Rounded up first, because "%.0f" alone would turn 448.3 into 448 and cut off the edge.
    std::snprintf(buffer, sizeof buffer,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                  "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\">\n"
                  "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                  std::ceil(width), std::ceil(height), std::ceil(width), std::ceil(height));
    svg += buffer;
    std::snprintf(buffer, sizeof buffer,
                  "<text x=\"%.1f\" y=\"%.1f\" font-size=\"%.0f\" font-weight=\"bold\">",
                  columnX + kMargin_px, titleY, kTitleFont);
    svg += buffer + escape(floor.title) + "</text>\n";
    for (size_t i = 0; i < legend.size(); ++i) {
        const double y = legendY + kLine_px * static_cast<double>(i);
        // The symbol is centred 4 px above the baseline, about the middle of the text's height.
        std::snprintf(buffer, sizeof buffer, "<g transform=\"translate(%.1f,%.1f)\">",
                      columnX + kMargin_px + 10, y - 4);
        svg += buffer + legend[i].symbol + "</g>\n";
        std::snprintf(buffer, sizeof buffer, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"%.0f\">",
                      columnX + kMargin_px + kTextIndent_px, y, kLegendFont);
        svg += buffer + escape(legend[i].text) + "</text>\n";
    }
    const double barX = columnX + kMargin_px;
    std::snprintf(
        buffer, sizeof buffer,
        "<path d=\"M%.1f,%.1f V%.1f H%.1f V%.1f\" fill=\"none\" stroke=\"black\" stroke-width=\"2\"/>\n"
        "<text x=\"%.1f\" y=\"%.1f\" font-size=\"%.0f\">%s</text>\n",
        barX, barY - 5, barY, barX + bar_px, barY - 5, barX + bar_px + 8, barY, kLegendFont, label);
    svg += buffer;

    // The drawing in a viewport of its own, which clips what lies beyond the view.
    std::snprintf(buffer, sizeof buffer, "<svg x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\">\n",
                  std::ceil(drawingWidth), std::ceil(drawingHeight));
    svg += buffer;
    // SVG paints later elements over earlier ones, so the order from here on matters: polygons,
    // truth, rings and dots, then the start and end marks.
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
    // Ends the current run of truth points. With nothing gathered it emits nothing, so it may be
    // called for each row on another floor.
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
    // The last run has no row of another floor after it to end it.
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
    // The start and end marks, over the dots, on the floor where each stands.
    const auto mark = [&](const TrackRow& r, const char* name, const char* symbol) {
        if (floorOf(r) != floor.floorId) return;
        std::snprintf(buffer, sizeof buffer,
                      "<g transform=\"translate(%.1f,%.1f)\"><title>%s, %.0f ms</title>%s</g>\n", px(r.x),
                      py(r.y), name, r.time_ms, symbol);
        svg += buffer;
    };
    if (!rows.empty()) {
        mark(rows.front(), "start", kStartMark);
        mark(rows.back(), "end", kEndMark);
    }
    svg += "</svg>\n</svg>\n";
    return svg;
}

// Gathers the drawings by floor id, adds bare ones for floors known only from the rows or the
// truth, then writes them in ascending order of id, the outdoor one ahead of floors 0 and up.
std::vector<std::string> writeSvgPlots(const std::string& path, const std::vector<FloorDrawing>& floors,
                                       const std::vector<TrackRow>& rows, const std::vector<TruthRow>& truth,
                                       double mapToReal, std::string& error) {
    std::map<int32_t, FloorDrawing> drawings;
    // When a floor id occurs twice in `floors`, the later entry replaces the earlier.
    for (const FloorDrawing& f : floors) drawings[f.floorId] = f;
    const auto addFloor = [&drawings](int32_t id) {
        // A floor that the caller supplied keeps its title and polygons.
        if (drawings.contains(id)) return;
        drawings[id].floorId = id;
        drawings[id].title = id < 0 ? "outside the buildings" : "floor " + std::to_string(id);
    };
    for (const TrackRow& r : rows) addFloor(floorOf(r));
    for (const TruthRow& t : truth) addFloor(t.floorId);
    const std::filesystem::path base(path);
    std::vector<std::string> written;
    for (const auto& [id, drawing] : drawings) {
        std::filesystem::path file = base;
        // Only the last path component changes: "out/track.svg" becomes "out/track-11.svg" for
        // floor 11.
        file.replace_filename(base.stem().string() + "-" +
                              (id < 0 ? std::string("outdoor") : std::to_string(id)) +
                              base.extension().string());
        // Drops a value left by earlier calls, so that an errno seen after the write was set since
        // this point.
        errno = 0;
        std::ofstream out(file, std::ios::trunc);
        out << floorSvg(drawing, rows, truth, mapToReal);
        // Closed before the test because buffered text may reach the disk only now, and a full
        // disk would show only here. The stream keeps its failed state, so the one test covers
        // opening, writing and closing.
        out.close();
        if (!out) {
            error = writeFailure(file.string());
            // Files finished before the failure stay on disk and are returned; the failed one is
            // not in the list.
            return written;
        }
        written.push_back(file.string());
    }
    return written;
}

}  // namespace Velnora::Tools
