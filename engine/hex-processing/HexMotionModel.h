#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/hex-processing/HeadingWeight.h"
#include "engine/hex-processing/HexMotionPattern.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

// The motion pattern of one hexagon (its shape of ways and their rotation on the floor), turned into
// four heading weights on request.
//
// Design: the heading-weight lists live in one process-wide cache, keyed by pattern and then by the
// rotation's bit pattern, so that every model with the same pattern and rotation shares one list. The
// cache is a ThreadSafe holder: look-ups take its shared lock, a first request takes the exclusive lock
// and looks again before it inserts, so concurrent first requests insert one list and all get that one.
// Stored lists are never changed. Models themselves are immutable values.
class HexMotionModel {
  public:
    // The four heading weights of a pattern and rotation, shared and never changed.
    using HeadingWeights = std::vector<HeadingWeight>;
    // Rotation (the float's bit pattern, so that every value, NaN included, is one key) to its list.
    using RotationWeights = HashMap<uint32_t, const HeadingWeights>;
    // The cache: pattern to the lists of its rotations.
    using QuantizedHexMotion = std::unordered_map<HexMotionPattern, RotationWeights>;

    // The weight of a favoured way, 1.0, and of a less favoured one, 0.25.
    static constexpr float primaryWeight = 1.0F;
    static constexpr float secondaryWeight = 0.25F;

    // A model of `pattern` turned by `quantizedRotation` radians (used unchanged as reference heading
    // and as cache key).
    HexMotionModel(HexMotionPattern pattern, float quantizedRotation);
    HexMotionModel(const HexMotionModel&) = default;
    HexMotionModel& operator=(const HexMotionModel&) = default;
    virtual ~HexMotionModel() = default;

    HexMotionPattern getPattern() const { return pattern_; }
    float getQuantizedRotation() const { return quantizedRotation_; }

    // The cached list for this pattern and rotation, computed and stored on first request; null for a
    // pattern without weights (None or any value outside 10 to 50), which stores nothing. Thread-safe.
    std::shared_ptr<const HeadingWeights> getHeadingWeights() const;

    // A new list of the four weights of `pattern` at `rotation`, headings r, r + pi, r + pi/2 and
    // r + 3pi/2 (single-precision sums, not wrapped); null for a pattern without weights.
    static std::shared_ptr<HeadingWeights> calcHeadingWeights(HexMotionPattern pattern, float rotation);
    static std::shared_ptr<HeadingWeights> calcHeadingWeights_Balanced(float rotation);
    static std::shared_ptr<HeadingWeights> calcHeadingWeights_Skewed(float rotation);
    static std::shared_ptr<HeadingWeights> calcHeadingWeights_Unidirectional(float rotation);
    static std::shared_ptr<HeadingWeights> calcHeadingWeights_Corner(float rotation);
    static std::shared_ptr<HeadingWeights> calcHeadingWeights_T_Intersection(float rotation);

    // The process-wide cache, created empty on first use and alive until the process ends. Read it
    // through the holder's locks (read / sync).
    static ThreadSafe<QuantizedHexMotion>& getQuantizedHexMotion();
    // Empties the cache; for tests, while no other thread uses it.
    static void resetQuantizedHexMotion();

  private:
    HexMotionPattern pattern_;
    float quantizedRotation_;
};

}  // namespace VelnoraCpp
