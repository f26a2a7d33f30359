#pragma once

#include "engine/core/models/interfaces/IAccuracyTime.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class MercatorTime;

// A map point with an accuracy and a timestamp, without a zone: the form of GPS and cellular fixes, and
// what every position also is. All bases are virtual, so an object has one point, one accuracy and one
// timestamp.
//
// The arithmetic builds its results with MercatorTime's (x, y, accuracy, timestamp) constructor: z = 0,
// two equal variances for the radius and covariance 0. The radii ("acc") are getAccuracy(), real metres at
// the current property's scale factor. Include MercatorTime.h to use the operators that return a value.
class IMercatorTime : public virtual IAccuracyTime, public virtual IMercator, public virtual IPointAccuracy {
  public:
    ~IMercatorTime() override = default;

    // Sums of x, y and timestamp; the larger acc of the two.
    MercatorTime operator+(const IMercatorTime& other) const;
    // Differences (this minus other) of x, y and timestamp; the larger acc.
    MercatorTime operator-(const IMercatorTime& other) const;
    // Products of x, y and timestamp; the larger acc.
    MercatorTime operator*(const IMercatorTime& other) const;
    // x, y and timestamp times `factor`; this acc.
    MercatorTime operator*(double factor) const;
    // x, y and timestamp divided by `divisor` (IEEE division: 0 gives infinities); this acc.
    MercatorTime operator/(double divisor) const;
    MercatorTime operator/(int divisor) const;

    // Adds x, y and timestamp of `other` through the setters and sets the larger acc of the two; z stays.
    IMercatorTime& operator+=(const IMercatorTime& other);
    // Subtracts x, y and timestamp of `other` and sets the larger acc of the two; z stays.
    IMercatorTime& operator-=(const IMercatorTime& other);
    // Divides x, y and the timestamp by `divisor`; the accuracy and z stay.
    IMercatorTime& operator/=(int divisor);

    // Writes "x", "y", "varX", "varY", "covXY", "timestamp" into the object the writer is in.
    static bool appendSerialize(const IMercatorTime& value, JSONBase::Writer* writer);
    // Reads x, y, the accuracy members and the timestamp through the setters; z is not read. False, and
    // nothing set, when a member is missing or mistyped.
    static bool deserializeFromObj(IMercatorTime& value, const rapidjson::Value& obj);

  protected:
    IMercatorTime() = default;
    IMercatorTime(const IMercatorTime&) = default;
    IMercatorTime& operator=(const IMercatorTime&) = default;
};

}  // namespace VelnoraCpp
