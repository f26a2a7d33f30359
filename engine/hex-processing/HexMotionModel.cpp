#include "engine/hex-processing/HexMotionModel.h"

#include <bit>

namespace VelnoraCpp {

namespace {

// Single-precision pi, pi/2 and 3pi/2, added to the rotation to get the four headings.
constexpr float kPi = 3.1415927F;
constexpr float kHalfPi = 1.5707964F;
constexpr float kThreeHalvesPi = 4.712389F;

// The four headings of `rotation` with their weights, in the order r, r + pi, r + pi/2, r + 3pi/2.
std::shared_ptr<HexMotionModel::HeadingWeights> fourWays(float rotation, float ahead, float behind,
                                                         float left, float right) {
    return std::make_shared<HexMotionModel::HeadingWeights>(HexMotionModel::HeadingWeights{
        HeadingWeight(rotation, ahead), HeadingWeight(rotation + kPi, behind),
        HeadingWeight(rotation + kHalfPi, left), HeadingWeight(rotation + kThreeHalvesPi, right)});
}

constexpr float P = HexMotionModel::primaryWeight;
constexpr float S = HexMotionModel::secondaryWeight;

}  // namespace

HexMotionModel::HexMotionModel(HexMotionPattern pattern, float quantizedRotation)
    : pattern_(pattern), quantizedRotation_(quantizedRotation) {}

std::shared_ptr<const HexMotionModel::HeadingWeights> HexMotionModel::getHeadingWeights() const {
    const uint32_t key = std::bit_cast<uint32_t>(quantizedRotation_);
    ThreadSafe<QuantizedHexMotion>& cache = getQuantizedHexMotion();
    std::shared_ptr<const HeadingWeights> found;
    cache.read([&](const QuantizedHexMotion& patterns) {
        const auto it = patterns.find(pattern_);
        if (it != patterns.end()) {
            found = it->second.get(key);
        }
    });
    if (found != nullptr) {
        return found;
    }
    // First request: look again under the exclusive lock, since another thread may have stored the list
    // in the meantime, and store a new one only when there is none.
    cache.sync([&] {
        RotationWeights& rotations = cache.getMutable()[pattern_];
        found = rotations.get(key);
        if (found == nullptr) {
            std::shared_ptr<HeadingWeights> computed = calcHeadingWeights(pattern_, quantizedRotation_);
            if (computed != nullptr) {
                rotations.set(key, computed);
                found = std::move(computed);
            }
        }
    });
    return found;
}

std::shared_ptr<HexMotionModel::HeadingWeights> HexMotionModel::calcHeadingWeights(HexMotionPattern pattern,
                                                                                   float rotation) {
    switch (pattern) {
        case HexMotionPattern::Balanced:
            return calcHeadingWeights_Balanced(rotation);
        case HexMotionPattern::Skewed:
            return calcHeadingWeights_Skewed(rotation);
        case HexMotionPattern::Unidirectional:
            return calcHeadingWeights_Unidirectional(rotation);
        case HexMotionPattern::Corner:
            return calcHeadingWeights_Corner(rotation);
        case HexMotionPattern::T_Intersection:
            return calcHeadingWeights_T_Intersection(rotation);
        case HexMotionPattern::None:
            break;
    }
    return nullptr;
}

std::shared_ptr<HexMotionModel::HeadingWeights> HexMotionModel::calcHeadingWeights_Balanced(float rotation) {
    return fourWays(rotation, P, P, P, P);
}

std::shared_ptr<HexMotionModel::HeadingWeights> HexMotionModel::calcHeadingWeights_Skewed(float rotation) {
    return fourWays(rotation, P, P, S, S);
}

std::shared_ptr<HexMotionModel::HeadingWeights> HexMotionModel::calcHeadingWeights_Unidirectional(
    float rotation) {
    return fourWays(rotation, P, S, S, S);
}

std::shared_ptr<HexMotionModel::HeadingWeights> HexMotionModel::calcHeadingWeights_Corner(float rotation) {
    return fourWays(rotation, P, S, P, S);
}

std::shared_ptr<HexMotionModel::HeadingWeights> HexMotionModel::calcHeadingWeights_T_Intersection(
    float rotation) {
    return fourWays(rotation, P, S, P, P);
}

ThreadSafe<HexMotionModel::QuantizedHexMotion>& HexMotionModel::getQuantizedHexMotion() {
    // Never destroyed, so that threads still running at process exit never see a dead cache.
    static auto* const cache = new ThreadSafe<QuantizedHexMotion>();
    return *cache;
}

void HexMotionModel::resetQuantizedHexMotion() {
    ThreadSafe<QuantizedHexMotion>& cache = getQuantizedHexMotion();
    cache.sync([&] { cache.getMutable().clear(); });
}

}  // namespace VelnoraCpp
