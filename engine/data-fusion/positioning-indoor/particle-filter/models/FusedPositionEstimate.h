#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace VelnoraCpp {

class IPosition;
class Position;
class PositionWeight;

// The particle filter's output: the candidate positions of its position estimator (the maximum-density
// candidate first), which one is the current position, and the heading the filter service adds before
// publishing it.
class FusedPositionEstimate {
  public:
    static constexpr char kLogTag[] = "FusedPositionEstimate:";

    FusedPositionEstimate(std::vector<std::shared_ptr<PositionWeight>> weightedPositions,
                          uint64_t curPeakIndex, std::optional<float> heading = std::nullopt);

    // The candidate at curPeakIndex; null when the index is past the end.
    std::shared_ptr<PositionWeight> getCurPeak() const;
    // The first candidate; null when there is none.
    std::shared_ptr<PositionWeight> getMaxPeak() const;
    // A copy of the current candidate whose accuracy is calculateAccuracy of it; null without one. What
    // the blue dot shows.
    std::shared_ptr<Position> getFusedPosition() const;
    // The accuracy (real metres) of `position` widened by the spread of the candidates:
    // (the farthest candidate's distance + the largest candidate accuracy) * 0.68 / 0.95.
    float calculateAccuracy(const IPosition& position) const;

    std::vector<std::shared_ptr<PositionWeight>> weightedPositions;
    uint64_t curPeakIndex;
    // Radians; set by the filter service.
    std::optional<float> heading;
};

}  // namespace VelnoraCpp
