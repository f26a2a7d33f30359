#include "sdk/utility/VLCalcUtils.h"

#include <cmath>

namespace Velnora {

double VLCalcUtils::distance(VLPlanePoint a, VLPlanePoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

double VLCalcUtils::distanceFrom(VLPlanePoint propertyCentroid, double mapToReal) {
    const auto user = VLCurrentPositionProvider::currentPosition();
    if (!user) return -1.0;
    return distance(propertyCentroid, *user) * mapToReal / 1000.0;
}

}  // namespace Velnora
