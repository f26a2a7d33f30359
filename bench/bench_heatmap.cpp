// The developer magnetic heat map of a floor with 10k hexes (a 100 x 100 block of the grid, scores spread
// over the colour scheme's bins):
//   Heatmap: `generateHeatmap` (the colour of each hex's score and its hexagon) followed by the plot's
//     `serialize`, against a bare RapidJSON write of 10k six-point polygons with their colours, made in
//     advance, in the same JSON form.
#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/dev-tools/visualization/MagFieldPlotting.h"
#include "engine/hex-processing/HexGridParams.h"

namespace {

using namespace VelnoraCpp;

// Times the making of a floor's heat map and its JSON text against a plain writer that gets the
// finished hexagons and colours. Both start from the same score map, grid, floor id and alpha. The
// reference calls the engine's generator once before its loop and copies the result into flat
// arrays, so its timed part is writing alone. Each side reports the size of its text as a counter,
// which lets the two outputs be compared.
constexpr int kSide = 100;
constexpr int32_t kFloorId = 3;
constexpr float kAlpha = 0.8F;

std::shared_ptr<const MagFieldPlotting::HexValues> hexValues() {
    auto values = std::make_shared<MagFieldPlotting::HexValues>();
    // Read once, so one threshold scales the whole map.
    const float threshold = AlgorithmParams::MagneticProcessingParams::score_threshold.load();
    for (int q = 0; q < kSide; ++q) {
        for (int r = 0; r < kSide; ++r) {
            // The remainder runs from 0 to 100, so the share runs from 0 to 1 and the score from 0
            // to the threshold. For q = 2, r = 3 it is 107 % 101 = 6, a share of 0.06.
            const float share = static_cast<float>((q * 37 + r * 11) % 101) / 100.0F;
            (*values)[std::make_shared<HexCube>(q, r)] = share * threshold;
        }
    }
    return values;
}

// Origin at zero, size 1 and no rotation.
const HexGridParams kGrid{Mercator(0.0, 0.0), 1.0F, 0.0F};

void Heatmap_Ours(benchmark::State& state) {
    const auto values = hexValues();
    size_t bytes = 0;
    for (auto _ : state) {
        const HeatMapPlot plot =
            MagFieldPlotting::generateHeatmap(kAlpha, kFloorId, MagneticVisualization::SCORE, values, kGrid);
        const std::string text = plot.serialize();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["json_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(Heatmap_Ours)->Unit(benchmark::kMillisecond);

struct Polygon {
    // Corner i has its x at 2 * i and its y at 2 * i + 1.
    std::array<double, 12> xy;
    std::array<int32_t, 4> rgba;
};

void Heatmap_RefRapidJsonPolygons(benchmark::State& state) {
    // The same hexagons and colours as ours makes, computed before the timing starts.
    const HeatMapPlot plot =
        MagFieldPlotting::generateHeatmap(kAlpha, kFloorId, MagneticVisualization::SCORE, hexValues(), kGrid);
    std::vector<Polygon> polygons;
    for (const HeatMapPlotItem& item : plot.getItems()) {
        Polygon polygon{};
        // Stops at six corners or at the end of a shorter boundary; the value-initialised array
        // leaves the remaining corners at zero.
        for (size_t i = 0; i < 6 && i < item.getBoundary().size(); ++i) {
            polygon.xy[2 * i] = item.getBoundary()[i].getX();
            polygon.xy[2 * i + 1] = item.getBoundary()[i].getY();
        }
        const Colour& c = item.getColour();
        polygon.rgba = {c.getR(), c.getG(), c.getB(), c.getA()};
        polygons.push_back(polygon);
    }
    size_t bytes = 0;
    for (auto _ : state) {
        // A new buffer in each iteration, so its growth from empty is part of the measured time.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        writer.Key("fId");
        writer.Int(kFloorId);
        writer.Key("items");
        writer.StartArray();
        for (const Polygon& polygon : polygons) {
            writer.StartObject();
            writer.Key("boundary");
            writer.StartArray();
            for (size_t i = 0; i < 6; ++i) {
                writer.StartObject();
                writer.Key("x");
                writer.Double(polygon.xy[2 * i]);
                writer.Key("y");
                writer.Double(polygon.xy[2 * i + 1]);
                writer.EndObject();
            }
            writer.EndArray();
            writer.Key("colour");
            writer.StartObject();
            // The order has to match the one in which rgba was filled, since both are read with
            // the same index.
            static const char* const kChannels[] = {"r", "g", "b", "a"};
            for (size_t i = 0; i < 4; ++i) {
                writer.Key(kChannels[i]);
                writer.Int(polygon.rgba[i]);
            }
            writer.EndObject();
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
        // Copies the text into a string of its own, so this side also ends with a std::string as
        // serialize does.
        const std::string text(buffer.GetString(), buffer.GetSize());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["json_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(Heatmap_RefRapidJsonPolygons)->Unit(benchmark::kMillisecond);

}  // namespace
