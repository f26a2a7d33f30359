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
#include "engine/map-data/models/building/LevelMagneticMap.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

using Params = AlgorithmParams::MagneticProcessingParams;

bool isValidPoint(const ParticleScoringData& point) {
    return point.status_ == ParticleScoringDataStatus::ValidMapReference;
}

// The forward candidates of a particle in `current` that came from `previous`: the neighbours of the
// current hex that are not neighbours of the previous one, then the current hex itself, each with a
// reference in the map, at most `limit` of them. Hexes are looked up by value, so no set is built.
void addForwardInputs(const std::shared_ptr<HexCube>& current, const HexCube& previous,
                      const LevelMagneticMap& map, int32_t limit,
                      std::vector<DissimilarityScoreInput>& inputs) {
    const LevelMagneticMap::MagneticRefMap& references = map.getMagneticRefMap();
    int32_t added = 0;
    const auto add = [&](const std::shared_ptr<HexCube>& hex, const MagneticRefHex& reference) {
        inputs.emplace_back(DissimilarityScorePerturbationStatus::Forward, reference.magnitude, reference.sd,
                            hex);
        ++added;
    };
    for (const HexCube& neighbour : current->neighbors()) {
        if (added >= limit) return;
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
    const auto& points = history.getPtHistory();
    if (points.empty()) return nullptr;
    auto scoring = std::make_shared<std::vector<ParticleScoringData>>();
    scoring->reserve(points.size());
    const LevelMagneticMap::MagneticRefMap& references = levelMagneticMap.getMagneticRefMap();
    for (const ParticleHistoryPoint& point : points) {
        const std::shared_ptr<HexCube>& hex = point.getHexCubePtr();
        if (!hex) {
            debugLog.v("%s PROBLEM!! function genParticleScoringData failed.", kLogTag);
            return nullptr;
        }
        const auto entry = references.find(*hex);
        const MagneticRefHex* reference = entry == references.end() ? nullptr : entry->second.get();
        if (reference != nullptr && reference->isValid()) {
            scoring->emplace_back(point.getTimestamp(), reference->magnitude, reference->sd, hex,
                                  ParticleScoringDataStatus::ValidMapReference);
        } else {
            scoring->emplace_back(point.getTimestamp(), std::nullopt, std::nullopt, hex,
                                  ParticleScoringDataStatus::NoValidMapReference);
        }
    }
    return scoring;
}

void MagFieldMatching::processMagneticScores(ThreadSafe<DissimilarityScoreProcData>& procData,
                                             const std::shared_ptr<BaseParticle>& particle,
                                             const LevelMagneticMap& levelMagneticMap,
                                             const std::vector<std::shared_ptr<MagneticData>>& magneticData) {
    if (!particle) return;
    const bool accountForMapUncertainty =
        Params::score_type.load() == DissimilarityScoreType::VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY &&
        levelMagneticMap.getIsSDValidInRawData();
    const int32_t perturbationLevel = Params::perturbation_level.load();
    const auto particleId = static_cast<int32_t>(particle->getParticleId());

    const auto* history = dynamic_cast<const BaseParticleHistory*>(particle.get());
    if (history == nullptr) return;
    const auto scoring = genParticleScoringData(*history, levelMagneticMap);
    if (!scoring) {
        debugLog.v("%s Particle %d: no particle_scoring_datas available", kLogTag, particleId);
        return;
    }
    const std::shared_ptr<HexCube> current = scoring->back().hex_;
    if (!current) return;
    const bool lastValid = isValidPoint(scoring->back());
    const auto numSteps =
        static_cast<int32_t>(std::min<std::size_t>(magneticData.size(), scoring->size() - 1));
    const bool enough = numSteps >= Params::min_history.load();

    LogProb cumulative(0.0F);
    const auto* maxProb = dynamic_cast<const ParticleMaxProb*>(particle.get());
    const std::optional<LogProb> held =
        maxProb ? maxProb->getLogProbByProbType(ParticleProbType::MagneticRelative) : std::nullopt;
    if (held) {
        cumulative = *held;
    } else {
        debugLog.v("%s LogProb for kMagneticRelative not available -> setting to uniform distribution",
                   kLogTag);
    }
    // Everything the particle adds to the collector goes in under one hold of its lock, at the end: the
    // particle always enters the distribution, with the scores it got.
    std::shared_ptr<std::vector<DissimilarityScoreOutput>> outputs;
    const auto enter = [&] {
        procData.sync([&] {
            DissimilarityScoreProcData& data = procData.getMutable();
            data.addParticleInfo(particleId, current, cumulative);
            if (!outputs) return;
            for (const DissimilarityScoreOutput& output : *outputs) {
                data.addScoreInfo(output.score_, output.num_pts_, output.hex_);
            }
        });
    };
    if (!lastValid || !enough) {
        enter();
        return;
    }
    std::vector<DissimilarityScoreInput> inputs;
    inputs.emplace_back(DissimilarityScorePerturbationStatus::None, std::nullopt, std::nullopt, current);
    if (perturbationLevel != 0) {
        if (scoring->size() >= 2) {
            const ParticleScoringData& previous = (*scoring)[scoring->size() - 2];
            if (previous.hex_ && isValidPoint(previous)) {
                inputs.emplace_back(DissimilarityScorePerturbationStatus::Backward, std::nullopt,
                                    std::nullopt, previous.hex_);
            }
        }
        // The hex the particle came from, compared by coordinates: each history point holds its own hex
        // object, so a particle that stayed in one hex has equal hexes that are different objects.
        const auto from =
            std::find_if(scoring->rbegin(), scoring->rend(),
                         [&](const ParticleScoringData& point) { return !(*point.hex_ == *current); });
        if (from != scoring->rend()) {
            addForwardInputs(current, *from->hex_, levelMagneticMap, perturbationLevel + 1, inputs);
        }
    }
    outputs = StepBasedVarianceDissimilarityScore::calculateAll(particleId, magneticData, *scoring, numSteps,
                                                                inputs, accountForMapUncertainty);
    enter();
}

}  // namespace VelnoraCpp
