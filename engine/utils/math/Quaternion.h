#pragma once

namespace VelnoraCpp {

// The four components of a quaternion (the engine uses single precision for the phone's attitude).
// Built once and read through the getters; shared as a pointer to a constant object.
template <typename T>
class Quaternion {
  public:
    Quaternion(T w, T x, T y, T z) : w_(w), x_(x), y_(y), z_(z) {}
    virtual ~Quaternion() = default;

    T getW() const { return w_; }
    T getX() const { return x_; }
    T getY() const { return y_; }
    T getZ() const { return z_; }

  private:
    T w_;
    T x_;
    T y_;
    T z_;
};

}  // namespace VelnoraCpp
