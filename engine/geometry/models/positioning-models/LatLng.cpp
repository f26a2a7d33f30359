/*
 * Stores both angles in degrees as given, without range checks or wrapping.
 */
#include "engine/geometry/models/positioning-models/LatLng.h"

namespace VelnoraCpp {

LatLng::LatLng() : latitude_(0.0), longitude_(0.0) {}

LatLng::LatLng(double latitude, double longitude) : latitude_(latitude), longitude_(longitude) {}

}  // namespace VelnoraCpp
