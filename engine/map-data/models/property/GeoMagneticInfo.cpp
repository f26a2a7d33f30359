/*
 * Splits a magnetic field strength into north, east and down parts by its inclination and
 * declination, both in radians.
 */
#include "engine/map-data/models/property/GeoMagneticInfo.h"

#include <cmath>

namespace VelnoraCpp {

// The scale is the cosine of the latitude: 60 degrees (about 1.047 rad) gives 0.5.
GeoMagneticInfo::GeoMagneticInfo(double latitude_rad, float inclination_rad, float declination_rad,
                                 float magIntensity_uT)
    : mapToReal_(static_cast<float>(std::cos(latitude_rad))),
      inclination_rad_(inclination_rad),
      declination_rad_(declination_rad),
      magIntensity_uT_(magIntensity_uT) {}

// With 50 uT, inclination 60 degrees and declination 0, the parts are 25 north, 0 east and about
// 43.3 down.
float GeoMagneticInfo::getMagIntensityNorth_uT() const {
    return magIntensity_uT_ * std::cos(inclination_rad_) * std::cos(declination_rad_);
}

float GeoMagneticInfo::getMagIntensityEast_uT() const {
    return magIntensity_uT_ * std::cos(inclination_rad_) * std::sin(declination_rad_);
}

float GeoMagneticInfo::getMagIntensityDown_uT() const {
    return magIntensity_uT_ * std::sin(inclination_rad_);
}

}  // namespace VelnoraCpp
