#pragma once

// Plane distances for the host application: between two map points, and from the user to a property.
// No state of its own; safe on any thread.

#include "sdk/utility/VLCurrentPositionProvider.h"

namespace Velnora {

class VLCalcUtils {
  public:
    VLCalcUtils() = delete;

    // The plane distance between `a` and `b`, in their own unit (map metres); the same both ways round.
    static double distance(VLPlanePoint a, VLPlanePoint b);
    // The distance in kilometres from the user's current position (VLCurrentPositionProvider) to a
    // property whose centroid is `propertyCentroid`, with the property's factor `mapToReal` from map
    // metres to real metres; floors and buildings play no part. -1 when the user has no position.
    static double distanceFrom(VLPlanePoint propertyCentroid, double mapToReal);
};

}  // namespace Velnora
