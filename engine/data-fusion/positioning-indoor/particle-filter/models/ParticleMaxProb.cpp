/*
 * Keeps a particle's log probability for each type of evidence and turns them into one value for
 * the filter. Evidence enters through update() or initialize(), which route a type to the absolute
 * or the relative map, and normalisation and resampling later rewrite those entries in place. To
 * combine, each entry gains the log of its type's share of the weight sum over both maps, the
 * entries of a map are merged under the scheme in force, and the two results are added. The
 * weights live in one shared table, so changing one affects every particle at its next
 * combination, while a CombinedLogProbs keeps the shares it has already worked out.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"

#include <algorithm>
#include <cmath>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Indexed by the numeric value of ParticleProbType, so a change to the order or number of types
// must be matched here; a missing trailing value would silently become 0 and drop its type from
// the combination. Only the ratios count, because each weight is divided by the sum of the weights
// present: 10 and 5 give the same shares, 2/3 and 1/3, as 2 and 1 would.
constexpr std::array<float, kNumParticleProbTypes> kInitialWeights = {1.0F, 10.0F, 5.0F, 4.0F,  2.0F,
                                                                      0.5F, 3.0F,  5.0F, 10.0F, 2.0F};

// The combination of a particle's maps with `shares` (a ParticleMaxProb's weight shares), each map
// combined by `combine(map, out)`: the sum of both maps' combinations, or the one that has one, else the
// floor. Under weights of positive sum an empty map has none without a call.
template <typename Shares, typename Combine>
LogProb joined(const ParticleLogProbMap& absoluteMap, const ParticleLogProbMap& relativeMap,
               const Shares& shares, Combine&& combine) {
    // Written so that a NaN total counts as unweighted too. In that case even an empty map goes
    // through `combine`, which reports the unusable weight sum in the log.
    const bool weighted = shares.total > 0.0F;
    LogProb absolute;
    LogProb relative;
    const bool hasAbsolute = !(absoluteMap.empty() && weighted) && combine(absoluteMap, absolute);
    const bool hasRelative = !(relativeMap.empty() && weighted) && combine(relativeMap, relative);
    // Adding logs multiplies the probabilities, treating the two groups as independent evidence:
    // -0.4 and -1.1 combine to -1.5.
    if (hasAbsolute && hasRelative) return absolute + relative;
    if (hasAbsolute) return absolute;
    if (hasRelative) return relative;
    return LogProb(Constants::LOG_PROB_NEG_INF);
}

}  // namespace

ParticleWeightTable::ParticleWeightTable() { reset(); }

// Relaxed loads give an untorn value but no ordering between types, so a sum over several weights
// is consistent only while nobody is writing to the table.
std::optional<float> ParticleWeightTable::get(ParticleProbType type) const {
    if (!isKnownParticleProbType(type)) return std::nullopt;
    return weights_[static_cast<size_t>(type)].load(std::memory_order_relaxed);
}

void ParticleWeightTable::set(ParticleProbType type, float weight) {
    if (!isKnownParticleProbType(type)) return;
    weights_[static_cast<size_t>(type)].store(weight, std::memory_order_relaxed);
}

void ParticleWeightTable::reset() {
    for (size_t i = 0; i < kNumParticleProbTypes; ++i)
        weights_[i].store(kInitialWeights[i], std::memory_order_relaxed);
}

ParticleMaxProb::ParticleMaxProb(double x, double y, ParticleProbType type, LogProb logProb,
                                 std::optional<uint32_t> id)
    : BaseStepHeadingParticle(x, y, logProb, id) {
    // The entry is created at 0 and `logProb` is added, so it ends up equal to `logProb`. A type
    // that belongs to neither map leaves the particle without entries.
    update(type, logProb);
}

ParticleMaxProb::ParticleMaxProb(const BaseParticle& source, LogProb logProb, std::optional<uint32_t> id)
    : BaseStepHeadingParticle(source, logProb, id) {
    // Every particle the engine makes is a ParticleMaxProb: one cast reaches all its parts.
    if (const auto* maxProb = dynamic_cast<const ParticleMaxProb*>(&source)) {
        copyFrom(*maxProb);
        return;
    }
    // A source of another class has no entries by type, so the given value is stored under INIT to
    // give getLogProb() something to combine.
    absoluteLogProbs_.set(ParticleProbType::INIT, logProb);
    // The remaining parts are tested one by one, because a source may have some of them and lack
    // others.
    if (const auto* stepHeading = dynamic_cast<const BaseStepHeadingParticle*>(&source))
        copyStepHeading(*stepHeading);
    if (const auto* createdAt = dynamic_cast<const BaseCreatedAtParticle*>(&source))
        setCreatedAt(createdAt->getCreatedAt());
    if (const auto* history = dynamic_cast<const BaseParticleHistory*>(&source))
        BaseParticleHistory::operator=(*history);
}

// `logProb` reaches only the base class. getLogProb() works from the copied maps, so its result
// follows the source's entries and not this argument.
ParticleMaxProb::ParticleMaxProb(const ParticleMaxProb& source, LogProb logProb, std::optional<uint32_t> id)
    : BaseStepHeadingParticle(source, logProb, id) {
    copyFrom(source);
}

ParticleMaxProb::ParticleMaxProb(const ParticleMaxProb& source, LogProb logProb, uint32_t id, EntriesAtOne)
    : BaseStepHeadingParticle(source, logProb, id),
      BaseInjectableParticle(source),
      BaseParticleHistory(source),
      absoluteLogProbs_(source.absoluteLogProbs_),
      relativeLogProbs_(source.relativeLogProbs_) {
    copyStepHeading(source);
    // The types are read from the source: read back from the copy just written, the masks wait for the
    // stores of the whole maps.
    const auto toOne = [](ParticleLogProbMap& map) {
        // at() does not check presence; it is valid here because each map was just copied from the
        // source map being walked, so both hold the same types.
        return [&map](ParticleProbType type, const LogProb&) { map.at(type) = LogProb(0.0F); };
    };
    source.absoluteLogProbs_.forEach(toOne(absoluteLogProbs_));
    source.relativeLogProbs_.forEach(toOne(relativeLogProbs_));
}

// Whole maps are assigned, presence masks included, so entries the target held before do not
// survive. The injection record is left out on purpose and must stay out of this list.
void ParticleMaxProb::copyFrom(const ParticleMaxProb& source) {
    absoluteLogProbs_ = source.absoluteLogProbs_;
    relativeLogProbs_ = source.relativeLogProbs_;
    copyStepHeading(source);
    setCreatedAt(source.getCreatedAt());
    BaseParticleHistory::operator=(source);
}

// Until update() or initialize() adds an entry, getLogProb() returns the floor, since both maps
// are empty.
ParticleMaxProb::ParticleMaxProb(double x, double y, float headingOffset, float stepLengthSCF,
                                 std::optional<uint32_t> id)
    : BaseStepHeadingParticle(x, y, headingOffset, stepLengthSCF, id) {}

ParticleMaxProb::ParticleMaxProb(const IMercator& position, const ParticleLogProbMap& absoluteLogProbs,
                                 const ParticleLogProbMap& relativeLogProbs)
    : BaseStepHeadingParticle(position.getX(), position.getY(), LogProb()),
      absoluteLogProbs_(absoluteLogProbs),
      relativeLogProbs_(relativeLogProbs) {}

// update() and initialize() choose the map here, which keeps a type in the same map each time.
// Null means the type belongs to neither group, and callers then do nothing.
ParticleLogProbMap* ParticleMaxProb::mapOf(ParticleProbType type) {
    if (isAbsoluteParticleProbType(type)) return &absoluteLogProbs_;
    if (isRelativeParticleProbType(type)) return &relativeLogProbs_;
    return nullptr;
}

void ParticleMaxProb::update(ParticleProbType type, LogProb logProb) {
    ParticleLogProbMap* map = mapOf(type);
    if (map == nullptr) return;
    // A missing type starts at probability 1, the neutral factor, and is marked present before
    // at() is used. Repeated evidence then multiplies: updates of -0.5 and -1.2 leave -1.7.
    if (!map->contains(type)) map->set(type, LogProb(0.0F));
    map->at(type) += logProb;
}

// Replaces the entry, where update() accumulates into it.
void ParticleMaxProb::initialize(ParticleProbType type, LogProb logProb) {
    ParticleLogProbMap* map = mapOf(type);
    if (map != nullptr) map->set(type, logProb);
}

// The entries stay present instead of being cleared, so their types still count in the weight sum.
// With two absolute types of weights 10 and 5 both reset, MAX yields log(10/15), about -0.41, and
// not 0.
void ParticleMaxProb::resetAbsoluteAndRelativeType() {
    const auto toOne = [](ParticleProbType, LogProb& value) { value = LogProb(0.0F); };
    absoluteLogProbs_.forEachMutable(toOne);
    relativeLogProbs_.forEachMutable(toOne);
}

// Divides the entry by the normaliser, as a subtraction of logs; a type the particle does not hold
// is skipped, so one list of constants can serve particles with different types.
void ParticleMaxProb::normalizeEntry(ParticleProbType type, float logNormalizer) {
    ParticleLogProbMap* map = nullptr;
    if (absoluteLogProbs_.contains(type)) {
        map = &absoluteLogProbs_;
    } else if (relativeLogProbs_.contains(type)) {
        map = &relativeLogProbs_;
    } else {
        return;
    }
    const float a = map->at(type).get();
    if (a > logNormalizer)
        debugLog.v("PROBLEM!! Normalizing constant incorrect (?) for %s: %.2f %.2f",
                   getParticleProbTypeName(type), static_cast<double>(a), static_cast<double>(logNormalizer));
    // A NaN normaliser (a NaN sum upstream) leaves no information: probability 0 rather than NaN.
    const float normalized = a - logNormalizer;
    // An entry of -2.0 with normaliser -1.5 becomes -0.5, while -1.0 would give +0.5 and is capped
    // at 0, probability 1. NaN has to be tested first: std::min(0.0F, NaN) returns 0, which would
    // turn a lost value into full probability.
    map->at(type) =
        LogProb(std::isnan(normalized) ? Constants::LOG_PROB_NEG_INF : std::min(0.0F, normalized));
}

void ParticleMaxProb::normalizeByProbType(ParticleProbType type, float logNormalizer) {
    normalizeEntry(type, logNormalizer);
}

// Each pair is applied as it comes, so a type listed twice is normalised twice.
void ParticleMaxProb::normalizeByProbTypes(
    const std::vector<std::pair<ParticleProbType, float>>& normalizers) {
    for (const auto& [type, logNormalizer] : normalizers) normalizeEntry(type, logNormalizer);
}

std::optional<LogProb> ParticleMaxProb::getLogProbByProbType(ParticleProbType type) const {
    if (auto value = absoluteLogProbs_.find(type)) return value;
    return relativeLogProbs_.find(type);
}

std::optional<LogProb> ParticleMaxProb::getLogProbByProbType(const ParticleLogProbMap& map,
                                                             ParticleProbType type) {
    return map.find(type);
}

// Built on first use, which C++ makes safe across threads and which avoids depending on the order
// of static initialisation.
ParticleWeightTable& ParticleMaxProb::getWeights() {
    static ParticleWeightTable weights;
    return weights;
}

float ParticleMaxProb::getWeightSumProbTypeLogProb(const ParticleLogProbMap& map,
                                                   const ParticleWeightTable& weights) {
    float sum = 0.0F;
    map.forEach([&](ParticleProbType type, LogProb) { sum += weights.get(type).value_or(0.0F); });
    return sum;
}

float ParticleMaxProb::getWeightSumForAllProbTypes(const ParticleWeightTable& weights) const {
    return getWeightSumProbTypeLogProb(absoluteLogProbs_, weights) +
           getWeightSumProbTypeLogProb(relativeLogProbs_, weights);
}

// `shares.total` must already hold the sum over both maps of the particle; it is read here, not
// built up. A total that is zero, negative or NaN leaves `shares` unchanged.
void ParticleMaxProb::addWeightShares(const ParticleLogProbMap& map, WeightShares& shares) {
    if (!(shares.total > 0.0F)) return;
    const ParticleWeightTable& weights = getWeights();
    map.forEach([&](ParticleProbType type, LogProb) {
        const float weight = weights.get(type).value_or(0.0F);
        // A weight of 0 switches its type off. Leaving its bit clear keeps log(0) out of the
        // shares and makes forEachWeighted() pass over the entry.
        if (!(weight > 0.0F)) return;
        // With weights 10 and 5 the total is 15, and the stored logs are about -0.41 and -1.10.
        shares.logShares[static_cast<size_t>(type)] = LogProb(std::log(weight / shares.total));
        shares.weighted = static_cast<uint16_t>(shares.weighted | (1U << static_cast<unsigned>(type)));
    });
}

ParticleMaxProb::WeightShares ParticleMaxProb::weightShares() const {
    WeightShares shares;
    // The total spans both maps and has to come first, since both calls below divide by it.
    // Weighted entries of the two maps are therefore on the same scale.
    shares.total = getWeightSumForAllProbTypes(getWeights());
    addWeightShares(absoluteLogProbs_, shares);
    addWeightShares(relativeLogProbs_, shares);
    return shares;
}

size_t ParticleMaxProb::weightedEntries(const ParticleLogProbMap& map,
                                        std::array<ProbTypeLogProb, kNumParticleProbTypes>& out) const {
    WeightShares shares;
    // The total comes from this particle's own maps, not from `map`, so the shares are meaningful
    // only for one of its maps or one with the same types.
    shares.total = getWeightSumForAllProbTypes(getWeights());
    addWeightShares(map, shares);
    return weightedEntries(map, shares, out);
}

template <typename Function>
bool ParticleMaxProb::forEachWeighted(const ParticleLogProbMap& map, const WeightShares& shares,
                                      Function&& f) {
    if (!(shares.total > 0.0F)) {
        debugLog.v("PROBLEM!! Sum of the weights is 0.0F");
        return false;
    }
    map.forEach([&](ParticleProbType type, LogProb value) {
        if ((shares.weighted & (1U << static_cast<unsigned>(type))) == 0) return;
        f(type, value + shares.logShares[static_cast<size_t>(type)]);
    });
    // True says only that the weight sum was usable; `f` may not have run at all if the map is
    // empty or its types weigh 0.
    return true;
}

size_t ParticleMaxProb::weightedEntries(const ParticleLogProbMap& map, const WeightShares& shares,
                                        std::array<ProbTypeLogProb, kNumParticleProbTypes>& out) {
    size_t count = 0;
    forEachWeighted(map, shares, [&](ParticleProbType type, LogProb weighted) {
        // Cannot run past the array, because a map holds at most one entry per type and the array
        // has a slot for each.
        out[count++] = ProbTypeLogProb(type, weighted);
    });
    return count;
}

std::vector<ProbTypeLogProb> ParticleMaxProb::getSortedProbTypeLogProb(const ParticleLogProbMap& map) const {
    std::array<ProbTypeLogProb, kNumParticleProbTypes> entries;
    const size_t count = weightedEntries(map, entries);
    // Only the first `count` slots are filled; the default entries behind them must stay out of
    // the sort. Entries of equal probability come out in no fixed order.
    std::sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count),
              [](const ProbTypeLogProb& a, const ProbTypeLogProb& b) { return a.logProb > b.logProb; });
    return {entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::optional<ProbTypeLogProb> ParticleMaxProb::getMaxProbTypeLogProb(const ParticleLogProbMap& map) const {
    std::array<ProbTypeLogProb, kNumParticleProbTypes> entries;
    const size_t count = weightedEntries(map, entries);
    if (count == 0) return std::nullopt;
    // The strict comparison keeps the lowest type value on a tie. If entries exist but none rises
    // above the floor, the result is INIT at the floor, not an empty optional.
    ProbTypeLogProb best(ParticleProbType::INIT, LogProb(Constants::LOG_PROB_NEG_INF));
    for (size_t i = 0; i < count; ++i)
        if (entries[i].logProb > best.logProb) best = entries[i];
    return best;
}

std::optional<LogProb> ParticleMaxProb::getLogProb_Max(const ParticleLogProbMap& map) const {
    if (auto best = getMaxProbTypeLogProb(map)) return best->logProb;
    return std::nullopt;
}

// A weighted mean of the logs, which is a weighted geometric mean of the probabilities. Entries of
// -1, -2 and -4 give -(5 + 6 + 4) / 9, about -1.67. With only two entries the divisor shrinks to
// 8, and entries after the third are ignored. A count of 0 would divide 0 by 0.
LogProb ParticleMaxProb::weighted531(const ProbTypeLogProb* sorted, size_t count) {
    constexpr std::array<float, 3> kWeights = {5.0F, 3.0F, 1.0F};
    float sum = 0.0F;
    float weightSum = 0.0F;
    for (size_t i = 0; i < count && i < kWeights.size(); ++i) {
        sum = std::fma(kWeights[i], sorted[i].logProb.get(), sum);
        weightSum += kWeights[i];
    }
    return LogProb(sum / weightSum);
}

// With n entries the weights run n, n-1, down to 1 and sum to n(n+1)/2, so every entry counts. For
// -1, -2 and -4 this gives -(3 + 4 + 4) / 6, about -1.83.
LogProb ParticleMaxProb::descendingBy1(const ProbTypeLogProb* sorted, size_t count) {
    const auto n = static_cast<float>(count);
    float sum = 0.0F;
    for (size_t i = 0; i < count; ++i)
        sum = std::fma(n - static_cast<float>(i), sorted[i].logProb.get(), sum);
    return LogProb(sum / (n * (n + 1.0F) / 2.0F));
}

std::optional<LogProb> ParticleMaxProb::getLogProb_5_3_1(const ParticleLogProbMap& map) const {
    const std::vector<ProbTypeLogProb> sorted = getSortedProbTypeLogProb(map);
    if (sorted.empty()) return std::nullopt;
    return weighted531(sorted.data(), sorted.size());
}

std::optional<LogProb> ParticleMaxProb::getLogProb_DescendingBy1(const ParticleLogProbMap& map) const {
    const std::vector<ProbTypeLogProb> sorted = getSortedProbTypeLogProb(map);
    if (sorted.empty()) return std::nullopt;
    return descendingBy1(sorted.data(), sorted.size());
}

inline bool ParticleMaxProb::combineMax(const ParticleLogProbMap& map, const WeightShares& shares,
                                        LogProb& out) {
    LogProb best(Constants::LOG_PROB_NEG_INF);
    // Tracked apart from `best`, so that a map whose weighted entries are all at the floor still
    // counts as evidence and pulls the result down, where a map with none is left out. `out` is
    // written only in the first case.
    bool any = false;
    forEachWeighted(map, shares, [&](ParticleProbType, LogProb weighted) {
        any = true;
        if (weighted > best) best = weighted;
    });
    if (any) out = best;
    return any;
}

bool ParticleMaxProb::combine(const ParticleLogProbMap& map, const WeightShares& shares, LogProb& out) {
    const auto scheme = AlgorithmParams::weighting_scheme.load(std::memory_order_relaxed);
    // Any scheme value other than these two means MAX, which needs neither the array nor the sort.
    if (scheme != WEIGHTS_5_3_1 && scheme != DESCENDING_BY_1) return combineMax(map, shares, out);
    std::array<ProbTypeLogProb, kNumParticleProbTypes> entries;
    const size_t count = weightedEntries(map, shares, entries);
    if (count == 0) return false;
    std::sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count),
              [](const ProbTypeLogProb& a, const ProbTypeLogProb& b) { return a.logProb > b.logProb; });
    out = scheme == WEIGHTS_5_3_1 ? weighted531(entries.data(), count) : descendingBy1(entries.data(), count);
    return true;
}

LogProb ParticleMaxProb::getLogProb() const { return combined(weightShares()); }

LogProb ParticleMaxProb::CombinedLogProbs::of(const ParticleMaxProb& particle) {
    const uint16_t absoluteMask = particle.absoluteLogProbs_.mask();
    const uint16_t relativeMask = particle.relativeLogProbs_.mask();
    // The shares depend only on which types are present and on the weight table, not on the
    // probabilities, so equal masks can reuse them. Just the latest combination is kept: particles
    // that alternate between two sets of types are worked out anew each time. A weight change
    // leaves the masks alone and goes unnoticed.
    if (!known_ || absoluteMask != absoluteMask_ || relativeMask != relativeMask_) {
        shares_ = particle.weightShares();
        absoluteMask_ = absoluteMask;
        relativeMask_ = relativeMask;
        known_ = true;
    }
    const auto scheme = AlgorithmParams::weighting_scheme.load(std::memory_order_relaxed);
    if (scheme == WEIGHTS_5_3_1 || scheme == DESCENDING_BY_1) return particle.combined(shares_);
    // Under MAX the maps' combination is known for the whole pass: no look-up of the scheme per map.
    return joined(
        particle.absoluteLogProbs_, particle.relativeLogProbs_, shares_,
        [this](const ParticleLogProbMap& map, LogProb& out) { return combineMax(map, shares_, out); });
}

// `shares` must come from a particle with the same types in its maps; an entry whose type is not
// marked in it is silently skipped.
LogProb ParticleMaxProb::combined(const WeightShares& shares) const {
    return joined(
        absoluteLogProbs_, relativeLogProbs_, shares,
        [&shares](const ParticleLogProbMap& map, LogProb& out) { return combine(map, shares, out); });
}

// Compares the largest weighted entries whichever scheme is in force, and a tie goes to the
// absolute type. An absolute entry of -1.0 at weight 10 beats a relative one of -0.5 at weight 2:
// with the shares 10/12 and 2/12 they become about -1.18 and -2.29.
ParticleProbType ParticleMaxProb::getMaxProbType() const {
    const auto absolute = getMaxProbTypeLogProb(absoluteLogProbs_);
    const auto relative = getMaxProbTypeLogProb(relativeLogProbs_);
    if (absolute && relative)
        return absolute->logProb >= relative->logProb ? absolute->probType : relative->probType;
    if (absolute) return absolute->probType;
    if (relative) return relative->probType;
    return ParticleProbType::INIT;
}

void ParticleMaxProb::updateWeight(ParticleProbType type, float weight, bool absolute) {
    // This form rejects NaN along with negative weights. Zero is accepted and takes the type out
    // of the combination.
    if (!(weight >= 0.0F)) return;
    // The type has to belong to the group the caller named, so updateAbsWeight() cannot alter a
    // relative type, nor updateRelWeight() an absolute one.
    if (absolute ? !isAbsoluteParticleProbType(type) : !isRelativeParticleProbType(type)) return;
    ParticleWeightTable& weights = getWeights();
    const std::optional<float> old = weights.get(type);
    if (!old) return;
    debugLog.v("%s Changing weight for %s from %.2f to %.2f", kLogTag, getParticleProbTypeName(type),
               static_cast<double>(*old), static_cast<double>(weight));
    weights.set(type, weight);
}

void ParticleMaxProb::updateAbsWeight(ParticleProbType type, float weight) {
    updateWeight(type, weight, true);
}

void ParticleMaxProb::updateRelWeight(ParticleProbType type, float weight) {
    updateWeight(type, weight, false);
}

void ParticleMaxProb::printWeights() const {
    const ParticleWeightTable& weights = getWeights();
    // Walks the list of types and not the map, so the lines follow the list's order; types the
    // particle lacks are passed over.
    const auto print = [&](const std::vector<ParticleProbType>& types, const ParticleLogProbMap& map) {
        for (ParticleProbType type : types) {
            if (!map.contains(type)) continue;
            if (const std::optional<float> weight = weights.get(type)) {
                debugLog.v("%s Weight for %s = %.2f", kLogTag, getParticleProbTypeName(type),
                           static_cast<double>(*weight));
            } else {
                debugLog.v("%s PROBLEM!! Weight for %s = NA", kLogTag, getParticleProbTypeName(type));
            }
        }
    };
    print(getAbsoluteParticleProbTypes(), absoluteLogProbs_);
    print(getRelativeParticleProbTypes(), relativeLogProbs_);
}

}  // namespace VelnoraCpp
