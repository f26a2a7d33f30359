#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseInjectableParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticleHistory.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseStepHeadingParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleLogProbMap.h"

namespace VelnoraCpp {

// A type with its (weighted) log probability.
class ProbTypeLogProb {
  public:
    ProbTypeLogProb() : probType(ParticleProbType::INIT) {}
    ProbTypeLogProb(ParticleProbType probType, LogProb logProb) : probType(probType), logProb(logProb) {}
    ProbTypeLogProb(const ProbTypeLogProb&) = default;
    ProbTypeLogProb& operator=(const ProbTypeLogProb&) = default;
    virtual ~ProbTypeLogProb() = default;

    ParticleProbType probType;
    LogProb logProb;
};

// The process-wide weight of each type in a particle's combined probability: one table shared by every
// particle of every filter. Reads come from pool threads while a strategy runs; a change is made only
// between filter operations, from the filter's queue (relaxed atomics keep both well defined).
class ParticleWeightTable {
  public:
    ParticleWeightTable();
    // The weight of a known type; empty for any other value.
    std::optional<float> get(ParticleProbType type) const;
    void set(ParticleProbType type, float weight);
    // Back to the initial weights (tests).
    void reset();

  private:
    std::array<std::atomic<float>, kNumParticleProbTypes> weights_;
};

// The particle of the filter: a step-heading particle that may be a recent injection and keeps a path
// history, with one log probability per type of evidence (absolute types in one map, the relative type
// in the other), combined by the process-wide weighting scheme (AlgorithmParams::weighting_scheme).
class ParticleMaxProb : public BaseStepHeadingParticle,
                        public BaseInjectableParticle,
                        public BaseParticleHistory {
  public:
    static constexpr char kLogTag[] = "ParticleMaxProb:";

    // One entry: `logProb` for `type` (when the type is known).
    ParticleMaxProb(double x, double y, ParticleProbType type, LogProb logProb,
                    std::optional<uint32_t> id = std::nullopt);
    // The resampling copy: position and previous heading of `source`; its maps, offset, factor, creation
    // time and history when it has them (an absolute map of INIT -> `logProb` when it is not a
    // ParticleMaxProb); never its injection record. A new id unless `id` is given.
    ParticleMaxProb(const BaseParticle& source, LogProb logProb, std::optional<uint32_t> id = std::nullopt);
    // The same for a source known to be a ParticleMaxProb, without looking up its class.
    ParticleMaxProb(const ParticleMaxProb& source, LogProb logProb, std::optional<uint32_t> id);
    // Selects the copy below.
    struct EntriesAtOne {};
    // The copy above with the id `id` and every entry of both maps at probability 1, as each particle of a
    // resampled set starts: the same as the copy followed by resetAbsoluteAndRelativeType(), in one
    // construction.
    ParticleMaxProb(const ParticleMaxProb& source, LogProb logProb, uint32_t id, EntriesAtOne);
    // The injected particle: offset (wrapped) and factor as given, no entries.
    ParticleMaxProb(double x, double y, float headingOffset, float stepLengthSCF,
                    std::optional<uint32_t> id = std::nullopt);
    // A particle at `position` with both maps copied; offset 0, factor 1, a new id.
    ParticleMaxProb(const IMercator& position, const ParticleLogProbMap& absoluteLogProbs,
                    const ParticleLogProbMap& relativeLogProbs);
    // Copies go through the resampling constructor, which gives a new id: a plain copy would duplicate the
    // source's id within a set.
    ParticleMaxProb(const ParticleMaxProb&) = delete;
    ParticleMaxProb& operator=(const ParticleMaxProb&) = delete;
    ~ParticleMaxProb() override = default;

    void update(ParticleProbType type, LogProb logProb) override;
    void initialize(ParticleProbType type, LogProb logProb) override;
    void resetAbsoluteAndRelativeType() override;
    void normalizeByProbType(ParticleProbType type, float logNormalizer) override;
    // ParticleMaxProb::normalizeByProbType(type, logNormalizer) for each (type, logNormalizer) of
    // `normalizers`, in order, with one call for all of them: the resampler normalises every particle of
    // a set by the same few constants.
    void normalizeByProbTypes(const std::vector<std::pair<ParticleProbType, float>>& normalizers);
    LogProb getLogProb() const override;

    // The entry of the absolute map, else of the relative map, else empty.
    std::optional<LogProb> getLogProbByProbType(ParticleProbType type) const;
    static std::optional<LogProb> getLogProbByProbType(const ParticleLogProbMap& map, ParticleProbType type);
    // The type that contributes most (for colouring plots); ParticleProbType::INIT when none does.
    ParticleProbType getMaxProbType() const;

    const ParticleLogProbMap& getAbsoluteLogProbs() const { return absoluteLogProbs_; }
    const ParticleLogProbMap& getRelativeLogProbs() const { return relativeLogProbs_; }

    static ParticleWeightTable& getWeights();
    // The sum of the weights of every type this particle holds (both maps).
    float getWeightSumForAllProbTypes(const ParticleWeightTable& weights) const;
    static float getWeightSumProbTypeLogProb(const ParticleLogProbMap& map,
                                             const ParticleWeightTable& weights);

    // The weighted entries of `map` (log probability plus the log of the type's weight share), best first;
    // empty when the weights sum to 0 or no entry has a positive weight.
    std::vector<ProbTypeLogProb> getSortedProbTypeLogProb(const ParticleLogProbMap& map) const;
    std::optional<ProbTypeLogProb> getMaxProbTypeLogProb(const ParticleLogProbMap& map) const;
    std::optional<LogProb> getLogProb_Max(const ParticleLogProbMap& map) const;
    std::optional<LogProb> getLogProb_5_3_1(const ParticleLogProbMap& map) const;
    std::optional<LogProb> getLogProb_DescendingBy1(const ParticleLogProbMap& map) const;

    // Change the process-wide weight of an absolute (relative) type; a negative weight is ignored.
    void updateAbsWeight(ParticleProbType type, float weight);
    void updateRelWeight(ParticleProbType type, float weight);
    // Logs the weights of the types this particle holds.
    void printWeights() const;

  private:
    // The weight sum of a particle's types and, for each of its types of positive weight, the log of
    // the type's share of that sum.
    struct WeightShares {
        float total = 0.0F;
        uint16_t weighted = 0;
        std::array<LogProb, kNumParticleProbTypes> logShares{};
    };

  public:
    // Combines many particles as getLogProb() does, with the weight sum and the logarithms of the
    // weight shares worked out once per combination of types rather than once per particle (a set's
    // particles mostly hold the same types). One thread; the weights must not change while it is used.
    class CombinedLogProbs {
      public:
        // Equal to particle.getLogProb().
        LogProb of(const ParticleMaxProb& particle);

      private:
        uint16_t absoluteMask_ = 0;
        uint16_t relativeMask_ = 0;
        bool known_ = false;
        WeightShares shares_;
    };

  private:
    // The shares of the types of `map`, added to `shares` for its total (when positive).
    static void addWeightShares(const ParticleLogProbMap& map, WeightShares& shares);
    // The shares of every type this particle holds.
    WeightShares weightShares() const;
    // The weighted entries of `map`, unsorted, into `out`; their count. 0 (with the PROBLEM line) when
    // the weights of this particle's types sum to 0 or less.
    size_t weightedEntries(const ParticleLogProbMap& map,
                           std::array<ProbTypeLogProb, kNumParticleProbTypes>& out) const;
    // The same with the shares of the particle's types.
    static size_t weightedEntries(const ParticleLogProbMap& map, const WeightShares& shares,
                                  std::array<ProbTypeLogProb, kNumParticleProbTypes>& out);
    // Calls f(type, weighted log probability) for every weighted entry of `map`, in type order; false
    // (with the PROBLEM line) when the weights of the particle's types sum to 0 or less.
    template <typename Function>
    static bool forEachWeighted(const ParticleLogProbMap& map, const WeightShares& shares, Function&& f);
    // The map's combination under the scheme in force into `out`; false when it has no weighted entries.
    // A flag and an out value rather than an optional: an optional float returned through memory is
    // reloaded before its two halves reach it, which stalls every particle's combination.
    static bool combine(const ParticleLogProbMap& map, const WeightShares& shares, LogProb& out);
    // combine() under MAX: the first of the largest weighted entries, walked in type order.
    static bool combineMax(const ParticleLogProbMap& map, const WeightShares& shares, LogProb& out);
    // getLogProb() with the shares of this particle's types.
    LogProb combined(const WeightShares& shares) const;
    // Takes the maps, corrections, creation time and history of a resampling source.
    void copyFrom(const ParticleMaxProb& source);
    // The 5-3-1 and descending-by-one means of entries sorted best first (count > 0).
    static LogProb weighted531(const ProbTypeLogProb* sorted, size_t count);
    static LogProb descendingBy1(const ProbTypeLogProb* sorted, size_t count);
    ParticleLogProbMap* mapOf(ParticleProbType type);
    // The body of normalizeByProbType(), inlined into both callers.
    inline void normalizeEntry(ParticleProbType type, float logNormalizer);
    void updateWeight(ParticleProbType type, float weight, bool absolute);

    ParticleLogProbMap absoluteLogProbs_;
    ParticleLogProbMap relativeLogProbs_;
};

}  // namespace VelnoraCpp
