#include "engine/data-fusion/positioning-indoor/particle-filter/MagFieldMatching.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreInput.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/StepBasedVarianceDissimilarityScore.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/map-data/models/building/LevelMagneticMap.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

using Params = AlgorithmParams::MagneticProcessingParams;
using Score = StepBasedVarianceDissimilarityScore;

// What one thread reuses from particle to particle: the particle's path as the scores read it with the
// hexes of its points (pointers to the history's own, which outlive the call), the hypotheses and the
// scores' buffers.
struct ScoringBuffers {
    std::vector<Score::PathPoint> points;
    std::vector<const std::shared_ptr<HexCube>*> hexes;
    std::vector<Score::Hypothesis> hypotheses;
    Score::Workspace workspace;
};

// The hex's reference when the map holds a valid one; else null.
const MagneticRefHex* validReference(const LevelMagneticMap::MagneticRefMap& references, const HexCube& hex) {
    const auto entry = references.find(hex);
    const MagneticRefHex* reference = entry == references.end() ? nullptr : entry->second.get();
    return reference != nullptr && reference->isValid() ? reference : nullptr;
}

// One path point per point of the history, oldest first, with the map's values where the point's hex has
// a valid reference, and the points' hexes; false for an empty history or a point without a hex.
bool collectPath(const BaseParticleHistory& history, const LevelMagneticMap& levelMagneticMap,
                 std::vector<Score::PathPoint>& points, std::vector<const std::shared_ptr<HexCube>*>& hexes) {
    points.clear();
    hexes.clear();
    const auto& pathPoints = history.getPtHistory();
    if (pathPoints.empty()) return false;
    const LevelMagneticMap::MagneticRefMap& references = levelMagneticMap.getMagneticRefMap();
    // A particle often stays in one hex for several points: the previous point's look-up serves again.
    const HexCube* previous = nullptr;
    const MagneticRefHex* reference = nullptr;
    for (const ParticleHistoryPoint& point : pathPoints) {
        const std::shared_ptr<HexCube>& hex = point.getHexCubePtr();
        if (!hex) {
            debugLog.v("%s PROBLEM!! function genParticleScoringData failed.", MagFieldMatching::kLogTag);
            return false;
        }
        if (previous == nullptr || !(*hex == *previous)) reference = validReference(references, *hex);
        previous = hex.get();
        if (reference != nullptr) {
            points.push_back({point.getTimestamp(), reference->magnitude, reference->sd, true});
        } else {
            points.push_back({point.getTimestamp(), 0.0F, 0.0F, false});
        }
        hexes.push_back(&hex);
    }
    return true;
}

// The forward candidates of a particle in `current` that came from `previous`: the neighbours of the
// current hex that are not neighbours of the previous one, then the current hex itself, each with a
// reference in the map, at most `limit` of them. Hexes are looked up by value, so no set is built.
void addForwardHypotheses(const std::shared_ptr<HexCube>& current, const HexCube& previous,
                          const LevelMagneticMap& map, int32_t limit,
                          std::vector<Score::Hypothesis>& hypotheses) {
    static const std::vector<HexCube> kDirections = HexCubeExtensions::getNeighborDirections();
    const LevelMagneticMap::MagneticRefMap& references = map.getMagneticRefMap();
    int32_t added = 0;
    const auto add = [&](const std::shared_ptr<HexCube>& hex, const MagneticRefHex& reference) {
        hypotheses.push_back(
            {DissimilarityScorePerturbationStatus::Forward, reference.magnitude, reference.sd, &hex});
        ++added;
    };
    // The neighbours in the order of HexCube::neighbors.
    for (const HexCube& direction : kDirections) {
        if (added >= limit) return;
        const HexCube neighbour = *current + direction;
        if (neighbour.distanceFrom(previous) == 1) continue;
        const auto reference = references.find(neighbour);
        if (reference != references.end() && reference->second) add(reference->first, *reference->second);
    }
    if (added >= limit) return;
    const auto reference = references.find(*current);
    if (reference != references.end() && reference->second) add(current, *reference->second);
}

}  // namespace

std::shared_ptr<std::vector<ParticleScoringData>> MagFieldMatching::genParticleScoringData(
    const BaseParticleHistory& history, const LevelMagneticMap& levelMagneticMap) {
    std::vector<Score::PathPoint> points;
    std::vector<const std::shared_ptr<HexCube>*> hexes;
    if (!collectPath(history, levelMagneticMap, points, hexes)) return nullptr;
    auto scoring = std::make_shared<std::vector<ParticleScoringData>>();
    scoring->reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Score::PathPoint& point = points[i];
        if (point.valid) {
            scoring->emplace_back(point.timestamp, point.mag, point.sd, *hexes[i],
                                  ParticleScoringDataStatus::ValidMapReference);
        } else {
            scoring->emplace_back(point.timestamp, std::nullopt, std::nullopt, *hexes[i],
                                  ParticleScoringDataStatus::NoValidMapReference);
        }
    }
    return scoring;
}

void MagFieldMatching::ParticleScores::enterInto(DissimilarityScoreProcData& data) const {
    if (!entered) return;
    data.addParticleInfo(particleId, *current, cumulative);
    for (const Score::HypothesisScore& score : scores)
        data.addScoreInfo(score.score, score.numPts, *score.hex);
}

void MagFieldMatching::processMagneticScores(ThreadSafe<DissimilarityScoreProcData>& procData,
                                             const std::shared_ptr<BaseParticle>& particle,
                                             const LevelMagneticMap& levelMagneticMap,
                                             const std::vector<std::shared_ptr<MagneticData>>& magneticData) {
    if (!particle) return;
    // The particle's part is made in a buffer of this thread, reused by its next particle, and goes in
    // under one hold of the collector's lock.
    thread_local ParticleScores part;
    scoreParticle(part, *particle, levelMagneticMap, magneticData);
    if (!part.entered) return;
    procData.sync([&] { part.enterInto(procData.getMutable()); });
}

void MagFieldMatching::scoreParticle(ParticleScores& out, const BaseParticle& particle,
                                     const LevelMagneticMap& levelMagneticMap,
                                     const std::vector<std::shared_ptr<MagneticData>>& magneticData) {
    out.entered = false;
    out.scores.clear();
    const bool accountForMapUncertainty =
        Params::score_type.load() == DissimilarityScoreType::VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY &&
        levelMagneticMap.getIsSDValidInRawData();
    const int32_t perturbationLevel = Params::perturbation_level.load();
    const auto particleId = static_cast<int32_t>(particle.getParticleId());

    const auto* history = dynamic_cast<const BaseParticleHistory*>(&particle);
    if (history == nullptr) return;
    // The path and the hypotheses live in buffers of this thread, reused by its next particle; the
    // hexes they point to are the history's and the map's, which outlive the call.
    thread_local ScoringBuffers buffers;
    std::vector<Score::PathPoint>& points = buffers.points;
    std::vector<const std::shared_ptr<HexCube>*>& hexes = buffers.hexes;
    if (!collectPath(*history, levelMagneticMap, points, hexes)) {
        debugLog.v("%s Particle %d: no particle_scoring_datas available", kLogTag, particleId);
        return;
    }
    const std::shared_ptr<HexCube>& current = *hexes.back();
    if (!current) return;
    const bool lastValid = points.back().valid;
    const auto numSteps = static_cast<int32_t>(std::min<std::size_t>(magneticData.size(), points.size() - 1));
    const bool enough = numSteps >= Params::min_history.load();

    LogProb cumulative(0.0F);
    const auto* maxProb = dynamic_cast<const ParticleMaxProb*>(&particle);
    const std::optional<LogProb> held =
        maxProb ? maxProb->getLogProbByProbType(ParticleProbType::MagneticRelative) : std::nullopt;
    if (held) {
        cumulative = *held;
    } else {
        debugLog.v("%s LogProb for kMagneticRelative not available -> setting to uniform distribution",
                   kLogTag);
    }
    // From here on the particle always enters the distribution, with the scores it got.
    out.entered = true;
    out.particleId = particleId;
    out.current = &current;
    out.cumulative = cumulative;
    if (!lastValid || !enough) return;
    std::vector<Score::Hypothesis>& hypotheses = buffers.hypotheses;
    hypotheses.clear();
    hypotheses.push_back({DissimilarityScorePerturbationStatus::None, std::nullopt, std::nullopt, &current});
    if (perturbationLevel != 0) {
        if (points.size() >= 2) {
            const std::size_t previous = points.size() - 2;
            if (*hexes[previous] && points[previous].valid) {
                hypotheses.push_back({DissimilarityScorePerturbationStatus::Backward, std::nullopt,
                                      std::nullopt, hexes[previous]});
            }
        }
        // The hex the particle came from, compared by coordinates: each history point holds its own hex
        // object, so a particle that stayed in one hex has equal hexes that are different objects.
        const auto from =
            std::find_if(hexes.rbegin(), hexes.rend(),
                         [&](const std::shared_ptr<HexCube>* hex) { return !(**hex == *current); });
        if (from != hexes.rend()) {
            addForwardHypotheses(current, ***from, levelMagneticMap, perturbationLevel + 1, hypotheses);
        }
    }
    Score::scoreInto(particleId, magneticData, points, numSteps, hypotheses, accountForMapUncertainty,
                     buffers.workspace, out.scores);
}

}  // namespace VelnoraCpp
