/*
 * Turns per-hex magnetic values into heat maps and sends each distribution three times with
 * falling opacity. `plotMagField` arms one timer per opacity, a timer that fires posts a task to
 * the plotting queue, and the task builds the plot with `generateHeatmap` and hands its JSON to
 * the developer manager. Values and grid travel along as shared pointers, so they stay alive until
 * the last send even if the caller drops them.
 */
#include "engine/dev-tools/visualization/MagFieldPlotting.h"

#include <algorithm>
#include <limits>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/visualization/HeatMapHelper.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/map-data/models/building/LevelMagneticMap.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

constexpr char kPlotKey[] = "mag_field_heatmap";
constexpr float kNoReference = std::numeric_limits<float>::max();

}  // namespace

MagFieldPlotting::MagFieldPlotting() {
    // Growing the vector would copy its elements, and a copied `AlphaTimer` gets a new timer;
    // reserving room builds the three in place.
    alpha_timers.reserve(3);
    alpha_timers.emplace_back(0, alpha_);
    alpha_timers.emplace_back(3000, alpha_ / 2.0F);
    alpha_timers.emplace_back(6000, alpha_ / 4.0F);
}

MagFieldPlotting::~MagFieldPlotting() {
    queue_.stopAndEmptyQueue(false);
    // Destroying an `AlphaTimer` stops its timer. The timer callbacks use `this` and `queue_`, so
    // the timers must be gone before the queue member is destroyed.
    alpha_timers.clear();
}

std::string MagFieldPlotting::getMagneticVisualizationName(MagneticVisualization visualization) {
    switch (visualization) {
        case MagneticVisualization::SCORE:
            return "SCORE";
        case MagneticVisualization::INS_PROB:
            return "INS_PROB";
    }
    return "UNKNOWN";
}

void MagFieldPlotting::plotMagField(int32_t floorId, MagneticVisualization visualization,
                                    std::shared_ptr<const HexValues> values, const LevelMagneticMap& map) {
    std::shared_ptr<const HexGridParams> params = map.getHexGridParams();
    if (!params || !values) return;
    for (AlphaTimer& alphaTimer : alpha_timers) {
        // Cancels only a send whose timer is still waiting. A task already posted to the queue
        // keeps its own values and is not withdrawn here.
        alphaTimer.timer.stop();
        const float alpha = alphaTimer.alpha;
        const int32_t delay_ms = alphaTimer.delay_ms;
        alphaTimer.timer.startSingleTimer(delay_ms, [this, alpha, delay_ms, floorId, visualization, values,
                                                     params] {
            // The task captures no `this`: all it calls on this class is static, and everything
            // else it needs is copied in.
            queue_.enqueueWork(
                "plot_mag_field",
                [alpha, delay_ms, floorId, visualization, values, params] {
                    debugLog.v(
                        "%s Magnetic visual = %s, fId = %d, Num hexes in distribution = %d, delay_ms: %d, "
                        "alpha: %.2f",
                        kLogTag, getMagneticVisualizationName(visualization).c_str(), floorId,
                        static_cast<int>(values->size()), delay_ms, alpha);
                    const HeatMapPlot plot = generateHeatmap(alpha, floorId, visualization, values, *params);
                    DeveloperManager::getInstance()->update(kPlotKey, plot.serialize());
                },
                SerialExecutionQueue::CRITICAL);
        });
    }
}

HeatMapPlot MagFieldPlotting::generateHeatmap(float alpha, int32_t floorId,
                                              MagneticVisualization visualization,
                                              const std::shared_ptr<const HexValues>& values,
                                              const HexGridParams& params) {
    HeatMapPlot plot(floorId);
    if (!values || values->empty()) return plot;
    float reference = kNoReference;
    if (visualization == MagneticVisualization::SCORE) {
        reference = AlgorithmParams::MagneticProcessingParams::score_threshold.load();
    } else if (visualization == MagneticVisualization::INS_PROB) {
        float largest = 0.0F;
        for (const auto& [hex, value] : *values) largest = std::max(largest, value);
        // If all weights are zero the reference stays unset and the plot comes back empty, which
        // avoids dividing by zero below.
        if (largest > 0.0F) reference = largest;
    }
    // The negated comparison also turns away a threshold that is zero, negative or NaN.
    if (reference == kNoReference || !(reference > 0.0F)) return plot;
    for (const auto& [hex, value] : *values) {
        if (!hex || value < 0.0F) continue;
        const float share = std::min(value, reference) / reference;
        // A low dissimilarity is a good match, so SCORE is inverted to give good matches the dark
        // end. With a threshold of 4, a value of 1 has share 0.25 and score 0.75, while 4 or more
        // gives score 0, the lightest colour. For INS_PROB with a largest weight of 0.2, a weight
        // of 0.1 scores 0.5.
        const float score = visualization == MagneticVisualization::SCORE ? 1.0F - share : share;
        const std::shared_ptr<const Colour> colour =
            HeatMapHelper::getColourFromScore(HeatMapHelper::MagFieldRegion, score, alpha);
        if (!colour) continue;
        plot.addItem(hex->toPolygon(params), *colour);
    }
    return plot;
}

}  // namespace VelnoraCpp
