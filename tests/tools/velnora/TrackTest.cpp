#include "tools/velnora/Track.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/models/Position.h"
#include "engine/utils/tools/EngineClock.h"
#include "tools/velnora/FacadeIntake.h"
#include "tools/velnora/SvgPlot.h"

namespace Velnora::Tools {
namespace {

namespace fs = std::filesystem;

fs::path tempFile(const std::string& name, const std::string& text) {
    const fs::path path = fs::temp_directory_path() / ("velnora-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path) << text;
    return path;
}

TrackRow row(double t, double x, double y, int32_t building, int32_t floor) {
    TrackRow r;
    r.time_ms = t;
    r.x = x;
    r.y = y;
    r.buildingId = building;
    r.floorId = floor;
    return r;
}

TEST(TrackTest, TruthFilesAreReadStrictlyWithLineNumbers) {
    const fs::path good = tempFile("truth-good", "# time,x,y,floor\n0,0,0,10\r\n\n1000,10,0,11\n");
    std::string error;
    const auto truth = loadTruth(good.string(), error);
    ASSERT_TRUE(truth) << error;
    ASSERT_EQ(truth->size(), 2u);
    EXPECT_EQ((*truth)[1].floorId, 11);

    const std::pair<const char*, const char*> bad[] = {
        {"0,0,0\n", ":1: expected"},
        {"0,0,0,10\n5,a,0,10\n", ":2: expected"},
        {"0,0,0,10.5\n", ":1: expected"},
        {"10,0,0,10\n5,0,0,10\n", ":2: time goes backwards"},
        {"# only a comment\n", "no truth rows"},
        {"0,nan,0,10\n", ":1: expected"},
    };
    for (const auto& [text, expected] : bad) {
        const fs::path path = tempFile("truth-bad", text);
        EXPECT_FALSE(loadTruth(path.string(), error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
    }
    EXPECT_FALSE(loadTruth("/nonexistent/truth.csv", error));
    fs::remove(good);
}

TEST(TrackTest, TruthIsInterpolatedAndTheSummaryCountsFromTheFirstIndoorFix) {
    const std::vector<TruthRow> truth = {{0, 0, 0, -1}, {1000, 10, 0, 10}, {2000, 10, 10, 11}};
    const TruthRow mid = truthAt(truth, 500);
    EXPECT_DOUBLE_EQ(mid.x, 5.0);
    EXPECT_EQ(mid.floorId, -1);  // the floor of the row before
    EXPECT_DOUBLE_EQ(truthAt(truth, -5).x, 0.0);
    EXPECT_DOUBLE_EQ(truthAt(truth, 9000).y, 10.0);

    std::vector<TrackRow> rows = {
        row(0, 3, 4, -1, -1),      // outdoors, before the first indoor fix: not counted
        row(1000, 10, 1, 1, 10),   // error 1, right floor
        row(1500, 10, 5, 1, 10),   // error 0, truth floor 10: right
        row(2000, 13, 14, 1, 11),  // error 5, floor change, right floor
        row(2000, 10, 10, 2, 20),  // error 0, building change, wrong floor
    };
    const Summary s = compareWithTruth(rows, truth, 2.0);  // two ground metres per map metre
    EXPECT_EQ(s.positions, 5u);
    EXPECT_EQ(s.counted, 4u);
    EXPECT_DOUBLE_EQ(*rows[0].error_m, 10.0);
    EXPECT_DOUBLE_EQ(s.median_m, 2.0);  // errors 0, 0, 2, 10
    EXPECT_DOUBLE_EQ(s.mean_m, 3.0);
    EXPECT_DOUBLE_EQ(s.p90_m, 10.0);
    // Truth samples at 1000 and 2000: the dot shown at 2000 is the last callback, in building 2.
    EXPECT_DOUBLE_EQ(s.rightFloorShare, 0.5);
    EXPECT_EQ(s.floorChanges, 1u);
    EXPECT_EQ(s.buildingChanges, 1u);
}

TEST(TrackTest, TheRightFloorShareIsAShareOfTimeWhateverTheRateOfTheCallbacks) {
    std::vector<TruthRow> truth;
    for (int t = 0; t <= 10000; t += 100) truth.push_back({static_cast<double>(t), 0, 0, 10});
    // One callback on the right floor for nine seconds, then ten a second on the wrong one.
    std::vector<TrackRow> rows = {row(0, 0, 0, 1, 10)};
    for (int t = 9000; t < 10000; t += 100) rows.push_back(row(t, 0, 0, 1, 11));
    EXPECT_NEAR(compareWithTruth(rows, truth, 1.0).rightFloorShare, 90.0 / 100.0, 1e-12);

    // A single callback has no span of time: the share of the callbacks stands.
    std::vector<TrackRow> one = {row(50, 0, 0, 1, 11)};
    EXPECT_DOUBLE_EQ(compareWithTruth(one, truth, 1.0).rightFloorShare, 0.0);
}

TEST(TrackTest, TheTrackCsvHasOneLinePerCallbackAndTheErrorOnlyWithATruth) {
    std::vector<TrackRow> rows = {row(1500, 1.25, 2.5, 1, 10)};
    rows[0].shown = true;
    rows[0].error_m = 0.5;
    std::ostringstream without, with;
    writeTrackCsv(without, rows, false);
    writeTrackCsv(with, rows, true);
    EXPECT_EQ(without.str(),
              "time_ms,x,y,latitude,longitude,floor_id,building_id,accuracy_m,heading_rad,shown\n"
              "1500,1.250,2.500,0.00000000,0.00000000,10,1,0.00,0.0000,1\n");
    EXPECT_NE(with.str().find(",error_m\n"), std::string::npos);
    EXPECT_NE(with.str().find(",1,0.500\n"), std::string::npos);
}

// Every text of a plot lies inside it: the x of each <text> element plus the room its text takes; the
// plot has `count` texts (its title, each legend line and the scale bar's label).
void expectTextsInside(const std::string& svg, size_t count) {
    const std::regex size(R"re(<svg [^>]*width="(\d+)")re");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(svg, match, size));
    const double width = std::stod(match[1]);
    const std::regex text(R"re(<text x="([\d.]+)" y="[\d.]+" font-size="(\d+)"[^>]*>([^<]*)</text>)re");
    size_t texts = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        std::string shown = m[3];  // as a viewer shows it: one character per entity
        for (const char* entity : {"&lt;", "&gt;", "&amp;", "&quot;"}) {
            for (size_t at = shown.find(entity); at != std::string::npos; at = shown.find(entity))
                shown.replace(at, std::string(entity).size(), "x");
        }
        EXPECT_LE(std::stod(m[1]) + textWidth_px(shown, std::stod(m[2])), width) << shown;
        ++texts;
    }
    EXPECT_EQ(texts, count);
}

TEST(TrackTest, OnePlotPerFloorOfTheVenueWithItsPolygonsLegendScaleAndMarks) {
    const fs::path base = fs::temp_directory_path() / ("velnora-plot-" + std::to_string(::getpid()) + ".svg");
    FloorDrawing floor;
    floor.floorId = 10;
    floor.title = "building 1 <ground>";
    floor.polygons = {{{0, 0}, {10, 0}, {10, 10}}};
    FloorDrawing upper;
    upper.floorId = 12;
    upper.title = "building 1, floor 12";
    FloorDrawing outdoor;
    outdoor.floorId = -1;
    outdoor.title = "outside the buildings";
    std::vector<TrackRow> rows = {row(0, 1, 1, -1, -1), row(1, 2, 2, 1, 10), row(2, 3, 3, 1, 11)};
    std::string error;
    const std::vector<std::string> files =
        writeSvgPlots(base.string(), {floor, upper, outdoor}, rows, {}, 1.0, error);
    EXPECT_TRUE(error.empty()) << error;
    // Every floor drawn, the one no position stands on (12) too, and the floor only a position names (11).
    const auto named = [&](const std::string& suffix) {
        return (fs::path(base).replace_filename(base.stem().string() + suffix)).string();
    };
    EXPECT_EQ(files, (std::vector<std::string>{named("-outdoor.svg"), named("-10.svg"), named("-11.svg"),
                                               named("-12.svg")}));
    for (const std::string& file : files) fs::remove(file);

    const std::string svg = floorSvg(floor, rows, {}, 1.0);
    EXPECT_NE(svg.find("<polygon"), std::string::npos);
    EXPECT_NE(svg.find("&lt;ground&gt;"), std::string::npos);  // titles are escaped
    EXPECT_NE(svg.find("from floor -1"), std::string::npos);   // the dot came in from outdoors
    EXPECT_EQ(svg.find("<title>start"), std::string::npos);    // the track starts outdoors
    expectTextsInside(svg, 4);  // the title, a position, the floor change and the scale
    const std::string outside = floorSvg(outdoor, rows, {}, 1.0);
    EXPECT_NE(outside.find("<title>start, 0 ms</title>"), std::string::npos);
    EXPECT_NE(floorSvg(FloorDrawing{11, "floor 11", {}}, rows, {}, 1.0).find("<title>end, 2 ms</title>"),
              std::string::npos);

    // The legend names the error colours of the positions drawn once there is a truth; every text fits
    // whatever the title.
    floor.title = std::string(60, 'w');
    rows[1].error_m = 7.0;
    const std::string withTruth = floorSvg(floor, rows, {TruthRow{0, 1, 1, 10}, TruthRow{2, 3, 3, 10}}, 1.0);
    EXPECT_NE(withTruth.find("error 5 m or more"), std::string::npos);
    EXPECT_NE(withTruth.find(">truth</text>"), std::string::npos);
    expectTextsInside(withTruth, 5);
}

// The legend lists only the symbols drawn on the floor, and the view of a floor much larger than the
// track keeps the track and 20 m of ground around it; a small floor is drawn whole.
TEST(TrackTest, APlotsLegendListsOnlyItsSymbolsAndALargeFloorIsCroppedToTheTrack) {
    const FloorDrawing mall{10, "mall", {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}}};
    const FloorDrawing shop{11, "shop", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}};
    const std::vector<TrackRow> rows = {row(0, 500, 500, 1, 10), row(1, 510, 505, 1, 10), row(2, 5, 5, 1, 11),
                                        row(3, 6, 6, 1, 11)};
    const auto viewport = [](const std::string& svg) {
        const std::regex inner(R"re(<svg x="0" y="0" width="(\d+)" height="(\d+)">)re");
        std::smatch m;
        EXPECT_TRUE(std::regex_search(svg, m, inner)) << svg;
        return std::make_pair(std::stoi(m[1]), std::stoi(m[2]));
    };
    const struct {
        const FloorDrawing* floor;
        std::pair<int, int> viewport;  // 8 px per metre and a 24 px margin
        std::vector<std::string> legend, notInLegend;
        size_t texts;
    } cases[] = {
        {&mall,
         {50 * 8 + 48, 45 * 8 + 48},
         {">position</text>", "start of the track"},
         {"end of the track", "the dot changed floor", "truth", "error"},
         4},
        {&shop,
         {10 * 8 + 48, 10 * 8 + 48},
         {">position</text>", "the dot changed floor", "end of the track"},
         {"start of the track", "truth", "error"},
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.floor->title);
        const std::string svg = floorSvg(*c.floor, rows, {}, 1.0);
        EXPECT_EQ(viewport(svg), c.viewport);
        for (const std::string& text : c.legend) EXPECT_NE(svg.find(text), std::string::npos) << text;
        for (const std::string& text : c.notInLegend) EXPECT_EQ(svg.find(text), std::string::npos) << text;
        expectTextsInside(svg, c.texts);
    }
}

// The scale bar is the longest round length of ground metres up to 160 px, at 8 px per map metre.
TEST(TrackTest, TheScaleBarIsARoundLengthOfGroundMetres) {
    const auto bar = [](double mapToReal) {
        const std::string svg =
            floorSvg(FloorDrawing{10, "floor", {{{0, 0}, {40, 0}, {40, 30}}}}, {}, {}, mapToReal);
        const std::regex path(
            R"re(<path d="M([\d.]+),[\d.]+ V[\d.]+ H([\d.]+) V[\d.]+"[^>]*/>\n<text[^>]*>(\d+ m)<)re");
        std::smatch m;
        EXPECT_TRUE(std::regex_search(svg, m, path)) << svg;
        return std::make_pair(std::stod(m[2]) - std::stod(m[1]), std::string(m[3]));
    };
    const struct {
        double mapToReal;  // ground metres per map metre
        double length_px;
        const char* label;
    } cases[] = {{1.0, 160.0, "20 m"},
                 {0.5, 160.0, "10 m"},
                 {3.0, 50.0 / 3.0 * 8.0, "50 m"},
                 {0.8632, 10.0 / 0.8632 * 8.0, "10 m"},
                 {0.0, 160.0, "20 m"}};  // 0: unknown, map metres
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapToReal);
        const auto [length, label] = bar(c.mapToReal);
        EXPECT_NEAR(length, c.length_px, 0.11);
        EXPECT_EQ(label, c.label);
    }
}

// Each callback is stamped with the engine clock's moment, in recording time. Its heading is the last one
// reported at an earlier moment: a heading of the same moment comes from another engine queue, before or
// after the position, and is left for the next callback.
TEST(TrackTest, CallbacksKeepTheirMomentAndTheHeadingOfAnEarlierMoment) {
    VelnoraCpp::ManualClock clock(1000000.0);
    TrackRecorder track;
    track.setRecordingOffset_ms(VelnoraCpp::EngineClock::unixTime_ms());
    const auto position = [] {
        // An estimate's timestamp that lies in the past: the row keeps the callback's moment.
        return std::make_shared<VelnoraCpp::Position>(1, 1, 10, 5.0, 6.0, 0.0, 3.0F, 1.0);
    };
    track.onPositionChange(position());
    track.onFusedUserHeadingChange(1.5F);
    track.onPositionChange(position());
    clock.advance(std::chrono::milliseconds(250));
    track.onFusedUserHeadingChange(2.5F);
    track.onPositionChange(position());
    const std::vector<TrackRow> rows = track.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].time_ms, 0.0);
    EXPECT_DOUBLE_EQ(rows[0].heading_rad, 0.0);
    EXPECT_DOUBLE_EQ(rows[1].heading_rad, 0.0);
    EXPECT_DOUBLE_EQ(rows[2].time_ms, 250.0);
    EXPECT_DOUBLE_EQ(rows[2].heading_rad, 1.5);
}

// The engine hands over the first position and makes the dot visible right after it, at the same moment:
// that position is shown. A later change of visibility holds from the next callback on.
TEST(TrackTest, AVisibilityChangeAtTheCallbacksMomentIsTheRowsOwn) {
    VelnoraCpp::ManualClock clock(1000000.0);
    TrackRecorder track;
    const auto position = [] {
        return std::make_shared<VelnoraCpp::Position>(1, 1, 10, 5.0, 6.0, 0.0, 3.0F, 1.0);
    };
    track.onPositionChange(position());
    track.setPositionVisibility(true);
    clock.advance(std::chrono::milliseconds(500));
    track.onPositionChange(position());
    clock.advance(std::chrono::milliseconds(500));
    track.setPositionVisibility(false);
    track.onPositionChange(position());
    const std::vector<TrackRow> rows = track.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].shown);
    EXPECT_TRUE(rows[1].shown);
    EXPECT_FALSE(rows[2].shown);
}

TEST(TrackTest, BssidsAreNormalisedToTwoDigitGroups) {
    const std::pair<const char*, const char*> cases[] = {{"2:0:ab:c:de:f", "02:00:ab:0c:de:0f"},
                                                         {"aa:bb:cc", "aa:bb:cc"},
                                                         {"abc:1", "01"},
                                                         {"", ""},
                                                         {"::", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(normaliseBssid(in), out) << in;
}

}  // namespace
}  // namespace Velnora::Tools
