#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/dev-tools/visualization/models/HeatMapPlot.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class HexGridParams;
class LevelMagneticMap;

// What the values of a magnetic heat map are.
enum class MagneticVisualization : int32_t {
    // A hex's magnetic dissimilarity score.
    SCORE = 0,
    // A hex's normalised instantaneous probability weight.
    INS_PROB = 1,
};

// The developer view of magnetic matching on a floor: a heat map of per-hex values sent under the key
// "mag_field_heatmap" through the developer manager three times, at once with opacity 0.8, after 3 s with
// 0.4 and after 6 s with 0.2, so that the newest distribution shows strongly and older ones fade. A new
// call restarts the three sends with its values.
//
// Threads: plotMagField is called from its owner's thread, one call at a time (it alone touches the
// timers' list); the timers fire on their own threads and only post a task; heat maps are built and
// handed on on the plotting queue, in posting order. The value map and grid are shared read-only.
class MagFieldPlotting {
  public:
    // Hex (by coordinates) to its value.
    using HexValues = std::unordered_map<std::shared_ptr<HexCube>, float, HexCube::Hash, HexCube::Compare>;

    static constexpr char kLogTag[] = "MagFieldPlotting:";
    // The opacity of the first send; the later sends halve it.
    static constexpr float kBaseAlpha = 0.8F;

    // One delayed send: its timer, delay and opacity. A copy gets a fresh idle timer.
    class AlphaTimer {
      public:
        AlphaTimer(int32_t delay_ms, float alpha) : delay_ms(delay_ms), alpha(alpha) {}
        AlphaTimer(const AlphaTimer& other) : delay_ms(other.delay_ms), alpha(other.alpha) {}
        AlphaTimer& operator=(const AlphaTimer&) = delete;
        // Stops the timer.
        virtual ~AlphaTimer() { timer.stop(); }

        CallbackTimer timer;
        const int32_t delay_ms;
        const float alpha;
    };

    // The queue and the three idle timers; sends nothing.
    MagFieldPlotting();
    MagFieldPlotting(const MagFieldPlotting&) = delete;
    MagFieldPlotting& operator=(const MagFieldPlotting&) = delete;
    // Discards the waiting sends, stops the timers, then the queue.
    virtual ~MagFieldPlotting();

    // Schedules the three sends of `values` (not to be changed afterwards) on the floor's grid of `map`,
    // dropping the sends of an earlier call that have not fired yet. Nothing (and earlier sends go on)
    // when `values` or the map's grid is null. Never blocks on the host.
    void plotMagField(int32_t floorId, MagneticVisualization visualization,
                      std::shared_ptr<const HexValues> values, const LevelMagneticMap& map);

    // One heat map of `values`: each hex's corners coloured from the magnetic scheme by its value against
    // the reference (the score threshold for SCORE, the largest value for INS_PROB); a plot without items
    // when there are no values or no usable reference. Hexes without a pointer or with a negative value
    // are left out.
    static HeatMapPlot generateHeatmap(float alpha, int32_t floorId, MagneticVisualization visualization,
                                       const std::shared_ptr<const HexValues>& values,
                                       const HexGridParams& params);

    // "SCORE", "INS_PROB", or "UNKNOWN" for any other value.
    static std::string getMagneticVisualizationName(MagneticVisualization visualization);

  private:
    SerialExecutionQueue queue_{kLogTag};
    float alpha_ = kBaseAlpha;
    std::vector<AlphaTimer> alpha_timers;
};

}  // namespace VelnoraCpp
