#pragma once

#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {

class MercatorTime;
class Position;

// Conversions between latitude/longitude and the spherical Web Mercator plane (earth radius 6378137 m),
// the real-to-map scale factor and ground distances. Static operations without state; any thread.
// Extreme input follows the formulas: latitude +-90 degrees gives an infinite y.
class MapCalc {
  public:
    MapCalc() = delete;

    // The map point of `latLng` (z 0).
    static Mercator toMercator(const LatLng& latLng);
    // The latitude of a map point, degrees.
    static double getLatitude_deg(const IMercator& point);
    // The longitude of a map point, degrees, folded into [-180, 180).
    static double getLongitude_deg(const IMercator& point);
    // The latitude and longitude of a map point.
    static LatLng toLatLng(const IMercator& point);

    // Map metres per ground metre at the latitude of `latLng`: 1 / cos(latitude).
    static float realToMapScaleFactor(const LatLng& latLng);
    // Map metres per ground metre for the stretch between `a` and `b` (Simpson's rule over the end
    // factors and their mean).
    static float realToMapScaleFactor(const LatLng& a, const LatLng& b);
    // Ground metres per map metre between `a` and `b`.
    static float mapToRealScaleFactor(const LatLng& a, const LatLng& b);

    // Ground distance in metres between two map points.
    static float getDistance(const IMercator& a, const IMercator& b);
    // Ground distance in metres between two geographic positions.
    static float getDistance(const LatLng& a, const LatLng& b);

    // Engine values made from a GPS or cellular fix, defined with the core's models (engine/core/), so a
    // caller links velnora_core.
    // A new position of a fix at `latLng` in the given zone: the fix's map point, the variances of its
    // accuracy radius (real metres) at the real-to-map factor of the fix's latitude, and its timestamp
    // (Unix milliseconds).
    static std::shared_ptr<Position> toPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                const LatLng& latLng, float accuracy, double timestamp);
    // The timed map point of a fix at `latLng`: its map point, the variances of its accuracy radius (real
    // metres) at the real-to-map factor of the fix's latitude, and its timestamp (Unix milliseconds).
    static MercatorTime toMercatorTime(const LatLng& latLng, float accuracy, double timestamp);
    // (end of engine values made from a fix)
};

}  // namespace VelnoraCpp
