#pragma once

namespace VelnoraCpp {

// A geographic position: latitude and longitude in degrees. A value without a lock.
class LatLng {
  public:
    // Latitude and longitude 0; callers set them before use.
    LatLng();
    // The position (latitude, longitude), degrees.
    LatLng(double latitude, double longitude);
    LatLng(const LatLng&) = default;
    LatLng& operator=(const LatLng&) = default;
    virtual ~LatLng() = default;

    double getLatitude() const { return latitude_; }
    void setLatitude(double latitude) { latitude_ = latitude; }
    double getLongitude() const { return longitude_; }
    void setLongitude(double longitude) { longitude_ = longitude; }

  private:
    double latitude_;
    double longitude_;
};

}  // namespace VelnoraCpp
