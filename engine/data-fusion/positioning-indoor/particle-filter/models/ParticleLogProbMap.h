#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleProbType.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// A particle's log probabilities by type: at most one entry per type, walked in type order. A flat array
// with a presence mask instead of a hash map, because every particle carries two of them and resampling
// copies them for every particle of the set.
class ParticleLogProbMap {
  public:
    bool contains(ParticleProbType type) const {
        return isKnownParticleProbType(type) && (mask_ & bit(type)) != 0;
    }
    std::optional<LogProb> find(ParticleProbType type) const {
        if (!contains(type)) return std::nullopt;
        return values_[static_cast<size_t>(type)];
    }
    // Sets the entry of a known type (creating it); unknown types are ignored.
    void set(ParticleProbType type, LogProb value) {
        if (!isKnownParticleProbType(type)) return;
        values_[static_cast<size_t>(type)] = value;
        mask_ |= bit(type);
    }
    // The entry of a present type, for changing in place; call only after contains().
    LogProb& at(ParticleProbType type) { return values_[static_cast<size_t>(type)]; }
    bool empty() const { return mask_ == 0; }
    // The present types, one bit per type value: two maps with equal masks hold the same types.
    uint16_t mask() const { return mask_; }
    void clear() { mask_ = 0; }

    // Calls f(type, logProb) for every entry, in type order. The walk visits the mask's set bits only,
    // lowest first: resampling walks every particle's maps several times.
    template <typename Function>
    void forEach(Function&& f) const {
        for (unsigned rest = mask_; rest != 0; rest &= rest - 1) {
            const auto index = static_cast<size_t>(std::countr_zero(rest));
            f(static_cast<ParticleProbType>(index), values_[index]);
        }
    }
    // The same with the entry writable.
    template <typename Function>
    void forEachMutable(Function&& f) {
        for (unsigned rest = mask_; rest != 0; rest &= rest - 1) {
            const auto index = static_cast<size_t>(std::countr_zero(rest));
            f(static_cast<ParticleProbType>(index), values_[index]);
        }
    }

  private:
    static constexpr uint16_t bit(ParticleProbType type) {
        return static_cast<uint16_t>(1U << static_cast<unsigned>(type));
    }

    std::array<LogProb, kNumParticleProbTypes> values_{};
    uint16_t mask_ = 0;
};

}  // namespace VelnoraCpp
