#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticleHistory.h"

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

namespace {

// The process-wide history origin.
ThreadSafe<Mercator>& historyOrigin() {
    static ThreadSafe<Mercator> origin{Mercator(0.0, 0.0)};
    return origin;
}

}  // namespace

ParticleHistoryPoint::ParticleHistoryPoint(double timestamp, const IMercator& position)
    : ParticleHistoryPoint(timestamp, position, nullptr) {}

ParticleHistoryPoint::ParticleHistoryPoint(double timestamp, const IMercator& position,
                                           std::shared_ptr<HexCube> hexCube)
    : timestamp_(timestamp), hexCube_(std::move(hexCube)) {
    const Mercator origin = historyOrigin().get();
    dx_ = static_cast<float>(position.getX() - origin.getX());
    dy_ = static_cast<float>(position.getY() - origin.getY());
}

void ParticleHistoryPoint::initializeProperty(const PropertyInfo& property) {
    historyOrigin().set(property.getCentroid());
}

BaseParticleHistory::BaseParticleHistory()
    : capacity_(AlgorithmParams::MagneticProcessingParams::history.load(std::memory_order_relaxed)) {}

const BaseParticleHistory::History& BaseParticleHistory::getPtHistory() const {
    if (ptHistory_) return *ptHistory_;
    static const History empty(0);
    return empty;
}

void BaseParticleHistory::addHistoryPoint(const ParticleHistoryPoint& point) {
    if (!ptHistory_) {
        ptHistory_ = std::make_shared<History>(capacity_);
    } else if (ptHistory_.use_count() > 1) {
        ptHistory_ = std::make_shared<History>(*ptHistory_);
    }
    ptHistory_->add(point);
}

std::shared_ptr<HexCube> BaseParticleHistory::getCurrentHexCubePtr() const {
    if (!ptHistory_ || ptHistory_->empty()) return nullptr;
    return ptHistory_->back().getHexCubePtr();
}

namespace {

// Appends a point at `time` to the history of every particle that keeps one, with its hexagon of `grid`
// when a grid is given.
void appendToHistories(const std::vector<std::shared_ptr<BaseParticle>>& particles, double time,
                       const HexGridParams* grid) {
    for (const auto& particle : particles) {
        auto* history = dynamic_cast<BaseParticleHistory*>(particle.get());
        if (history == nullptr) continue;
        history->addHistoryPoint(grid != nullptr
                                     ? ParticleHistoryPoint(time, *particle, particle->toHexCubePtr(*grid))
                                     : ParticleHistoryPoint(time, *particle));
    }
}

}  // namespace

void BaseParticleHistory::updateHistory(const std::vector<std::shared_ptr<BaseParticle>>& particles,
                                        double time, const HexGridParams& grid) {
    appendToHistories(particles, time, &grid);
}

void BaseParticleHistory::updateHistory(const std::vector<std::shared_ptr<BaseParticle>>& particles,
                                        double time) {
    appendToHistories(particles, time, nullptr);
}

void BaseParticleHistory::clearHistory(const std::vector<std::shared_ptr<BaseParticle>>& particles,
                                       const PropertyInfo& property) {
    debugLog.v("BaseParticleHistory: clearHistory");
    for (const auto& particle : particles) {
        auto* history = dynamic_cast<BaseParticleHistory*>(particle.get());
        if (history != nullptr) history->clear();
    }
    ParticleHistoryPoint::initializeProperty(property);
}

}  // namespace VelnoraCpp
