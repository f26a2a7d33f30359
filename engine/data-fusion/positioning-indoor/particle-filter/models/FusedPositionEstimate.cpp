#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"

#include <algorithm>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

FusedPositionEstimate::FusedPositionEstimate(std::vector<std::shared_ptr<PositionWeight>> weightedPositions,
                                             uint64_t curPeakIndex, std::optional<float> heading)
    : weightedPositions(std::move(weightedPositions)), curPeakIndex(curPeakIndex), heading(heading) {}

std::shared_ptr<PositionWeight> FusedPositionEstimate::getCurPeak() const {
    if (curPeakIndex >= weightedPositions.size()) return nullptr;
    return weightedPositions[curPeakIndex];
}

std::shared_ptr<PositionWeight> FusedPositionEstimate::getMaxPeak() const {
    if (weightedPositions.empty()) return nullptr;
    return weightedPositions.front();
}

std::shared_ptr<Position> FusedPositionEstimate::getFusedPosition() const {
    const std::shared_ptr<PositionWeight> peak = getCurPeak();
    if (!peak) return nullptr;
    auto position = std::make_shared<Position>(Position::clone(*peak));
    position->setAccuracy(calculateAccuracy(*peak));
    return position;
}

float FusedPositionEstimate::calculateAccuracy(const IPosition& position) const {
    const float mapToReal = Current::map_to_real_scf.load(std::memory_order_relaxed);
    float maxDistance = 0.0F;
    float maxAccuracy = 0.0F;
    for (const auto& entry : weightedPositions) {
        if (!entry) continue;
        maxDistance = std::max(maxDistance, position.distance(*entry) * mapToReal);
        maxAccuracy = std::max(maxAccuracy, entry->getAccuracy());
    }
    const float accuracy = (maxDistance + maxAccuracy) * 0.68F / 0.95F;
    debugLog.v("%s calculateAccuracy origFusedAcc: %.1f, NumPeaks: %d => newFusedAcc: %.1f", kLogTag,
               static_cast<double>(position.getAccuracy()), static_cast<int>(weightedPositions.size()),
               static_cast<double>(accuracy));
    return accuracy;
}

}  // namespace VelnoraCpp
