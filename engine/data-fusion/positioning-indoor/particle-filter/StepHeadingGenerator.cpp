/*
 * Holds the helpers that step generators share: reading a usable heading from a step, drawing
 * noise, and moving a point. Unusable input yields no heading, a fallback or the unmoved point, so
 * callers need no checks of their own.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/StepHeadingGenerator.h"

#include <cmath>

#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/geometry/models/core-models/IPoint.h"

namespace VelnoraCpp {
namespace {

constexpr float kHalfPi = 1.5707964F;

}  // namespace

Mercator StepHeadingGenerator::moveAlong(const IPoint& from, float distance, float heading) {
    // Written as a negated comparison so that a NaN distance is caught too.
    if (!(distance > 0.0F) || !std::isfinite(distance) || !std::isfinite(heading)) {
        return Mercator(from.getX(), from.getY());
    }
    // A heading of 0 moves along y; a distance of 2 at pi/2 adds 2 to x and almost nothing to y.
    const float dx = distance * std::sin(heading);
    const float dy = distance * std::cos(heading);
    if (!std::isfinite(dx) || !std::isfinite(dy)) return Mercator(from.getX(), from.getY());
    return Mercator(from.getX() + dx, from.getY() + dy);
}

std::optional<float> StepHeadingGenerator::finiteHeading(const Step* step) {
    if (step == nullptr || step->eskfHeading == nullptr) return std::nullopt;
    const float heading = step->eskfHeading->getHeading();
    if (!std::isfinite(heading)) return std::nullopt;
    return heading;
}

float StepHeadingGenerator::drawOr(RandVarSampler<float>* sampler, float fallback) {
    return sampler != nullptr ? sampler->sample() : fallback;
}

std::unique_ptr<RandVarSampler<float>> StepHeadingGenerator::headingSpreadSampler(
    const HeadingData& heading) {
    float spread = heading.getHeadingStd().value_or(kHalfPi);
    // value_or covers a missing deviation; this covers one that is NaN or infinite.
    if (!std::isfinite(spread)) spread = kHalfPi;
    return std::make_unique<UniformSampler<float>>(-spread, spread);
}

}  // namespace VelnoraCpp
