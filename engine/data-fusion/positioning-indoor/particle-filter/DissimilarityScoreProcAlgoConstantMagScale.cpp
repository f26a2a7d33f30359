/*
 * Applies a scale fixed at construction: processData only checks that the scale and the data are
 * usable, then leaves the work to the base class's assignLogProbs.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgoConstantMagScale.h"

#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"

namespace VelnoraCpp {

DissimilarityScoreProcAlgoConstantMagScale::DissimilarityScoreProcAlgoConstantMagScale(float magneticScale) {
    if (magneticScale > 0.0F) magnetic_scale_ = magneticScale;
    debugLog.v("%s Parameters: (magnetic_scale = %.4f)", kLogTag, magnetic_scale_);
}

std::string DissimilarityScoreProcAlgoConstantMagScale::DissimilarityScoreProcAlgoTypeName() const {
    return "Constant magnetic scale:";
}

bool DissimilarityScoreProcAlgoConstantMagScale::processData(const DissimilarityScoreProcData& data) {
    const EngineClock::time_point started = EngineClock::now();
    // A rejected constructor argument left the base class's lowest float here, so this test
    // refuses every update.
    if (!(magnetic_scale_ > 0.0F)) return false;
    const auto particleToHex = data.getParticleToHexMapping();
    const auto hexScores = data.getDissimilarityScoreHexDistribution();
    if (!particleToHex || particleToHex->empty() || !hexScores || hexScores->empty()) return false;
    // Without a median, assignLogProbs would give particles on unscored hexes probability 0, so
    // the update is refused first.
    if (!data.calculateMissingScore()) return false;
    assignLogProbs(data, magnetic_scale_, started);
    return true;
}

}  // namespace VelnoraCpp
