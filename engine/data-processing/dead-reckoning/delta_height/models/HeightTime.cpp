/*
 * Applies each operation to height and timestamp separately, so summing samples and dividing by
 * their count gives the mean height at the mean time. The compound forms change the object and
 * return it for chaining; the others leave both operands untouched.
 */
#include "engine/data-processing/dead-reckoning/delta_height/models/HeightTime.h"

namespace VelnoraCpp {

HeightTime HeightTime::operator+(const HeightTime& other) const {
    return HeightTime(height_ + other.height_, timestamp_ + other.timestamp_);
}

HeightTime& HeightTime::operator+=(const HeightTime& other) {
    height_ += other.height_;
    timestamp_ += other.timestamp_;
    return *this;
}

HeightTime HeightTime::operator-(const HeightTime& other) const {
    return HeightTime(height_ - other.height_, timestamp_ - other.timestamp_);
}

HeightTime& HeightTime::operator-=(const HeightTime& other) {
    height_ -= other.height_;
    timestamp_ -= other.timestamp_;
    return *this;
}

HeightTime HeightTime::operator*(const HeightTime& other) const {
    return HeightTime(height_ * other.height_, timestamp_ * other.timestamp_);
}

HeightTime HeightTime::operator*(int32_t factor) const {
    // A float holds integers exactly only up to 2^24, so a larger factor may be rounded for the
    // height but not for the timestamp.
    return HeightTime(height_ * static_cast<float>(factor), timestamp_ * static_cast<double>(factor));
}

HeightTime HeightTime::operator*(float factor) const {
    return HeightTime(height_ * factor, timestamp_ * static_cast<double>(factor));
}

HeightTime HeightTime::operator/(int32_t divisor) const {
    return HeightTime(height_ / static_cast<float>(divisor), timestamp_ / static_cast<double>(divisor));
}

HeightTime HeightTime::operator/(float divisor) const {
    return HeightTime(height_ / divisor, timestamp_ / static_cast<double>(divisor));
}

// Finishes an average in place: (2 m, 1000 ms) plus (4 m, 3000 ms) is (6, 4000), and dividing by 2
// leaves (3, 2000).
HeightTime& HeightTime::operator/=(int32_t divisor) {
    height_ /= static_cast<float>(divisor);
    timestamp_ /= static_cast<double>(divisor);
    return *this;
}

}  // namespace VelnoraCpp
