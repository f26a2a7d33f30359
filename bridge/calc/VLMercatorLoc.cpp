/*
 * Builds a shared sample around the given point; a caller that keeps its pointer shares that
 * point.
 */
#include "bridge/calc/VLMercatorLoc.h"

namespace Velnora {

std::shared_ptr<VLMercatorLoc> VLMercatorLoc::initWithMercator_accuracy_timestamp(
    std::shared_ptr<VLMercator> mercator, double accuracy, double timestamp) {
    return std::make_shared<VLMercatorLoc>(std::move(mercator), accuracy, timestamp);
}

}  // namespace Velnora
