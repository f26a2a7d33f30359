#include "engine/data-processing/wireless-rss/WirelessRssCalcPerFloor_GC.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "engine/data-processing/wireless-rss/RssCalcTerms.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorRssClusterIndex.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// One transmitter's term in a cluster that recorded it with `recorded` (null: never saw it): the Gaussian
// scaled to peak 1 at the cluster's mean, with the variance raised to the type's minimum and scaled;
// -1e20 when the result is not a number.
float gcTerm(const RssCalcTerms::ActiveRss& active, const RssCalcTerms::Recorded* recorded,
             float varianceScale) {
    const float mean = recorded != nullptr ? recorded->rssMean : active.params->missing_ap_rss_mean;
    float variance = recorded != nullptr ? recorded->rssVar : active.params->missing_ap_rss_var;
    // std::max keeps a NaN variance (first argument), so that it reaches the NaN check below.
    variance = std::max(variance, active.params->min_rss_var);
    const float term =
        MathCalc::log_GaussianFcnNormalizedToOne(active.rssMean, mean, varianceScale * variance);
    return std::isnan(term) ? Constants::LOG_PROB_NEG_INF : term;
}

// The entries that one step of the run loops below covers together.
constexpr size_t kBlock = 8;

// Calls step(k) for every k in [0, count): in whole blocks of kBlock, which the compiler turns into vector
// instructions when `step` is plain arithmetic over arrays that do not overlap, then one by one for the
// rest.
template <typename Step>
void forEachInBlocks(size_t count, const Step& step) {
    size_t k = 0;
    for (; k + kBlock <= count; k += kBlock) {
        for (size_t i = 0; i < kBlock; ++i) step(k + i);
    }
    for (; k < count; ++k) step(k);
}

// `value` where `keep` holds, else +0, with the bits of `value` kept; a select without a branch, so that
// the division computing `value` is not moved under a condition, which would keep the loop scalar.
float keptOrZero(bool keep, float value) {
    return std::bit_cast<float>(std::bit_cast<uint32_t>(value) & (0u - static_cast<uint32_t>(keep)));
}

// What a cluster heard of its strong transmitters: the sum of their squares and their count (a float, so
// that one vector addition adds both; exact up to 2^24 transmitters).
struct Heard {
    float square;
    float count;
};

// For k below `count`, of the entry with means[k] and variances[k]: terms[k] = gcTerm of a reading at
// `observed`, raised to -1e20 as LogProb::verify does when it is at most 0 (a term above 0 is left as it
// is), and, with `withSquares`, heard[k] = its FloorRssClusterIndex::strongSquare and a count of 1 when its
// mean is above WirelessRssCalcPerFloor_GC::kStrongAboveRss, else +0 and 0. Kept out of line, so that the
// compiler sees the arrays as apart and vectorizes the blocks.
template <bool withSquares>
[[gnu::noinline]] void recordedTerms(const float* __restrict means, const float* __restrict variances,
                                     size_t count, float observed, const RssConstantParams& params,
                                     float varianceScale, float* __restrict terms, Heard* __restrict heard) {
    const float minVariance = params.min_rss_var;
    const float missingRss = params.missing_ap_rss_mean;
    forEachInBlocks(count, [&](size_t k) {
        // std::max keeps a NaN variance (first argument), so that it reaches the NaN check.
        const float variance = std::max(variances[k], minVariance);
        const float term =
            MathCalc::log_GaussianFcnNormalizedToOne(observed, means[k], varianceScale * variance);
        // gcTerm's NaN check and LogProb::verify's floor in one select: a term above -1e20 is kept (one
        // above 0 too), anything else, NaN included, is -1e20.
        terms[k] = term > Constants::LOG_PROB_NEG_INF ? term : Constants::LOG_PROB_NEG_INF;
        if constexpr (withSquares) {
            const float square =
                FloorRssClusterIndex::strongSquare({0, means[k], variances[k]}, missingRss, minVariance);
            const bool strong = means[k] > WirelessRssCalcPerFloor_GC::kStrongAboveRss;
            heard[k].square = keptOrZero(strong, square);
            heard[k].count = keptOrZero(strong, 1.0f);
        }
    });
}

// For r below `rows`: out[r] = the score of a row whose terms add up to sums[r], charged for the strong
// transmitters of its cluster (strong[r]: their squares and count) beyond those heard there (heard[r]):
// nothing when all were heard, else 0.3 times the rest of their squares, scaled as a term; -1e20 when the
// score is not a number. Kept out of line, so that the compiler sees the arrays as apart and vectorizes
// the blocks.
[[gnu::noinline]] void chargedScores(const float* __restrict sums, const Heard* __restrict heard,
                                     const Heard* __restrict strong, size_t rows, float varianceScale,
                                     float* __restrict out) {
    const uint32_t negInf = std::bit_cast<uint32_t>(Constants::LOG_PROB_NEG_INF);
    forEachInBlocks(rows, [&](size_t r) {
        // As `count == strong count ? 0 : std::max(0.0f, rest)`, by selects without a branch.
        const float rest = strong[r].square - heard[r].square;
        const float unheard = keptOrZero(heard[r].count != strong[r].count, keptOrZero(rest > 0.0f, rest));
        const float score =
            sums[r] - 0.5f * WirelessRssCalcPerFloor_GC::kUnheardWeight * unheard / varianceScale;
        const uint32_t bad = 0u - static_cast<uint32_t>(std::isnan(score));
        out[r] = std::bit_cast<float>((std::bit_cast<uint32_t>(score) & ~bad) | (negInf & bad));
    });
}

// The largest of `scores`, as a left-to-right std::max from -1e20 gives it: running maxima of interleaved
// blocks side by side, which the processor overlaps, unless the largest is a zero, whose sign that walk
// takes from the first zero met; then that walk.
float bestOf(std::span<const LogProb> scores) {
    std::array<float, kBlock> lanes;
    lanes.fill(Constants::LOG_PROB_NEG_INF);
    size_t k = 0;
    for (; k + kBlock <= scores.size(); k += kBlock) {
        for (size_t i = 0; i < kBlock; ++i) lanes[i] = std::max(lanes[i], scores[k + i].get());
    }
    float best = Constants::LOG_PROB_NEG_INF;
    for (const float lane : lanes) best = std::max(best, lane);
    for (; k < scores.size(); ++k) best = std::max(best, scores[k].get());
    if (best != 0.0f) return best;
    best = Constants::LOG_PROB_NEG_INF;
    for (const LogProb& score : scores) best = std::max(best, score.get());
    return best;
}

}  // namespace

std::shared_ptr<ClusterProbResults> WirelessRssCalcPerFloor_GC::findClusterProbs(
    const std::shared_ptr<FloorRssClusterMap>& rssMap, const std::vector<std::shared_ptr<RssData>>& activeRss,
    const std::shared_ptr<FloorClusters>& floorClusters) {
    try {
        if (rssMap == nullptr) return nullptr;
        const auto first = std::find_if(activeRss.begin(), activeRss.end(),
                                        [](const std::shared_ptr<RssData>& rss) { return rss != nullptr; });
        if (first == activeRss.end()) return nullptr;
        const Common::RssType type = (*first)->getRssType();
        const RssConstantParams params = RssConstants::getRssConstantParams(type);
        const FloorRssClusterIndex& index = rssMap->getClusterIndex();
        const std::shared_ptr<const FloorRssClusterIndex::StrongTransmitters> strong =
            index.getStrongTransmitters(type, kStrongAboveRss, params.missing_ap_rss_mean,
                                        params.min_rss_var);
        // The strong transmitters of each row's cluster that the list holds (each once, however often it is
        // listed), counted so that a cluster whose strong transmitters were all heard is charged exactly 0.
        // Kept per thread from list to list, as plain pointers so that the compiler keeps them in registers;
        // with the scoring's spare row last.
        thread_local std::vector<Heard> heardOf;
        heardOf.assign(index.getClusterCount() + 1, Heard{0.0f, 0.0f});
        Heard* const heardInRow = heardOf.data();
        const float varianceScale = variance_scale;
        const auto heard = static_cast<size_t>(std::count_if(activeRss.begin(), activeRss.end(),
                                                             [](const auto& rss) { return rss != nullptr; }));
        // The strong squares and counts of the list entry being scored, by its run's order.
        thread_local std::vector<Heard> heardOfRun;
        // Each term is a log probability in [-1e20, 0], so the running score never rises above 0 and, once
        // it would fall below -1e20, ends there: the plain sum raised to -1e20 at the end equals adding
        // every term through LogProb.
        const auto unseenTerm = [varianceScale](const RssCalcTerms::ActiveRss& active, std::nullptr_t) {
            return LogProb::verify(gcTerm(active, nullptr, varianceScale));
        };
        // The terms of a fingerprint's run are gcTerm's, computed over the run's arrays together. The
        // numerator of a term is at most 0, so a term is above 0 only with a variance scale or a minimum
        // variance that is not above 0; then each such term of a scored cluster goes through
        // LogProb::verify, in run order, to be repaired and logged as when each term went through it.
        // The entry's pairs as countHeard adds them: a later reading of a transmitter adds +0 and 0 (a
        // reading is heard once), which leave sums that start at +0 unchanged, so every pair adds alike.
        Heard* heardOfEntry = nullptr;
        const auto runTerms = [varianceScale, &heardOfEntry](
                                  const RssCalcTerms::ActiveRss& active,
                                  const FloorRssClusterIndex::ScoredCluster* scored, float* out) {
            const size_t count = active.recorded.size();
            if (heardOfRun.size() < count) heardOfRun.resize(count);
            heardOfEntry = heardOfRun.data();
            const float* const means = active.recorded.means();
            const float* const variances = active.recorded.variances();
            if (active.firstReading) {
                recordedTerms<true>(means, variances, count, active.rssMean, *active.params, varianceScale,
                                    out, heardOfEntry);
            } else {
                recordedTerms<false>(means, variances, count, active.rssMean, *active.params, varianceScale,
                                     out, nullptr);
                std::fill(heardOfEntry, heardOfEntry + count, Heard{0.0f, 0.0f});
            }
            if (varianceScale > 0.0f && active.params->min_rss_var > 0.0f) return;
            const uint32_t* const clusters = active.recorded.clusters();
            for (size_t k = 0; k < count; ++k) {
                if (out[k] > 0.0f && scored[clusters[k]].scored) out[k] = LogProb::verify(out[k]);
            }
        };
        // Counts a first reading's strong transmitter in a scored cluster (its row) as heard there, with
        // its square; a weak one adds +0 and 0.
        const auto countHeard = [heardInRow, &heardOfEntry](const RssCalcTerms::ActiveRss&, size_t k,
                                                            uint32_t row) {
            Heard& heard = heardInRow[row];
            heard.square += heardOfEntry[k].square;
            heard.count += heardOfEntry[k].count;
        };
        // Each row's cluster's strong transmitters, read into row order for chargedScores, and its scores
        // before their checks.
        thread_local std::vector<Heard> strongOfRow;
        thread_local std::vector<float> charged;
        const auto finish = [&](std::span<const float> sums, std::span<const uint32_t> clusters,
                                std::span<LogProb> scores) {
            const size_t rows = sums.size();
            strongOfRow.resize(rows);
            charged.resize(rows);
            const float* const squares = strong->squares.data();
            const uint32_t* const counts = strong->counts.data();
            Heard* const strongInRow = strongOfRow.data();
            for (size_t r = 0; r < rows; ++r)
                strongInRow[r] = {squares[clusters[r]], static_cast<float>(counts[clusters[r]])};
            chargedScores(sums.data(), heardInRow, strongInRow, rows, varianceScale, charged.data());
            for (size_t r = 0; r < rows; ++r) scores[r] = LogProb(charged[r]);
        };
        return RssCalcTerms::scoreCandidates(rssMap, activeRss, floorClusters, unseenTerm, runTerms,
                                             countHeard, finish,
                                             [&](std::span<LogProb> finished) { temper(finished, heard); });
    } catch (const std::exception& e) {
        debugLog.e("WirelessRssCalcPerFloor_GC error: %s", e.what());
        return nullptr;
    }
}

void WirelessRssCalcPerFloor_GC::temper(std::span<LogProb> scores, size_t heard) {
    if (scores.empty() || heard == 0) return;
    const float n = static_cast<float>(heard);
    const float best = bestOf(scores);
    const float misfit = std::max(0.0f, -best / n - kFairTermPerTransmitter);
    const float temperature = 1.0f + kTemperaturePerMisfit * misfit * n;
    if (!(temperature > 1.0f) || !std::isfinite(temperature)) return;
    // The best score is unchanged.
    for (LogProb& score : scores) score = LogProb(std::min(best + (score.get() - best) / temperature, 0.0f));
}

LogProb WirelessRssCalcPerFloor_GC::getLogProb(const std::shared_ptr<FloorRssClusterMap>& rssMap,
                                               const std::shared_ptr<Cluster>& cluster,
                                               const std::shared_ptr<RssData>& rss) const {
    if (rssMap == nullptr || cluster == nullptr || !cluster->isCalibrated() || rss == nullptr)
        return LogProb();
    const RssConstantParams params = RssConstants::getRssConstantParams(rss->getRssType());
    const RssCalcTerms::ActiveRss active{rss->getRssMean(), &params, {}, true};
    const auto recorded = RssCalcTerms::findRecorded(*rssMap, *rss, cluster->getClusterId());
    return LogProb(gcTerm(active, recorded ? &*recorded : nullptr, variance_scale));
}

}  // namespace VelnoraCpp
