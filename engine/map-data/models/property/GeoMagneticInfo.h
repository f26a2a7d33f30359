#pragma once

namespace VelnoraCpp {

// The earth's magnetic field and the map scale at a property: the ratio of real to map length, the
// field's inclination and declination (radians) and its intensity (microtesla). A copyable value.
class GeoMagneticInfo {
  public:
    // Map-to-real ratio 1.0, angles and intensity 0.
    GeoMagneticInfo() = default;
    // The map-to-real ratio cos(latitude) (computed in double precision) at `latitude_rad`, and the field's
    // values as given.
    GeoMagneticInfo(double latitude_rad, float inclination_rad, float declination_rad, float magIntensity_uT);
    GeoMagneticInfo(const GeoMagneticInfo&) = default;
    GeoMagneticInfo& operator=(const GeoMagneticInfo&) = default;
    virtual ~GeoMagneticInfo() = default;

    // Real metres per map metre at the property.
    float getMapToReal() const { return mapToReal_; }
    // Map metres per real metre at the property: 1 / getMapToReal().
    float getRealToMap() const { return 1.0f / mapToReal_; }
    // The field's dip below the horizontal, radians.
    float getInclination_rad() const { return inclination_rad_; }
    // The angle of magnetic north east of true north, radians.
    float getDeclination_rad() const { return declination_rad_; }
    // The total field strength, microtesla.
    float getMagIntensity_uT() const { return magIntensity_uT_; }
    // The field's components along north, east and down, microtesla (single precision).
    float getMagIntensityNorth_uT() const;
    float getMagIntensityEast_uT() const;
    float getMagIntensityDown_uT() const;

  private:
    float mapToReal_ = 1.0f;
    float inclination_rad_ = 0.0f;
    float declination_rad_ = 0.0f;
    float magIntensity_uT_ = 0.0f;
};

}  // namespace VelnoraCpp
