/*
 * Builds a shared outline, moving the list parameter in rather than copying it again.
 */
#include "bridge/calc/VLMercatorBoundary.h"

namespace Velnora {

std::shared_ptr<VLMercatorBoundary> VLMercatorBoundary::initWithMercators(Mercators mercators) {
    return std::make_shared<VLMercatorBoundary>(std::move(mercators));
}

}  // namespace Velnora
