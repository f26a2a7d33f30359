/*
 * Represents a position that also carries a weight, with ways to build it from zones, points,
 * timed points and other positions. Apart from the default constructor, the constructors here
 * delegate to the nine-value one, which stores the values and converts the accuracy radius into
 * variances. JSON reading works on a copy that replaces this object only when everything has been
 * read. The builder's setters change one shared object and return the builder so that calls chain.
 */
#include "engine/core/models/PositionWeight.h"

namespace VelnoraCpp {

// Initialises the members directly and leaves out setAccuracy, so no radius conversion takes place
// for an empty value.
PositionWeight::PositionWeight()
    : propertyId_(-1),
      buildingId_(-1),
      floorId_(-1),
      x_(0.0),
      y_(0.0),
      z_(0.0),
      varX_(0.0f),
      varY_(0.0f),
      covXY_(0.0f),
      timestamp_(0.0),
      weight_(0.0f) {}

PositionWeight::PositionWeight(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y,
                               float accuracy, double timestamp, float weight)
    : PositionWeight(propertyId, buildingId, floorId, x, y, 0.0, accuracy, timestamp, weight) {}

PositionWeight::PositionWeight(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y,
                               double z, float accuracy, double timestamp, float weight)
    : propertyId_(propertyId),
      buildingId_(buildingId),
      floorId_(floorId),
      x_(x),
      y_(y),
      z_(z),
      varX_(0.0f),
      varY_(0.0f),
      covXY_(0.0f),
      timestamp_(timestamp),
      weight_(weight) {
    // Needs the members to be initialised first, hence the zero variances above, which this call
    // then replaces with those of the radius.
    setAccuracy(accuracy);
}

// Takes x and y but not the timed point's z, which ends up as 0. Position's matching constructor
// keeps it.
PositionWeight::PositionWeight(int32_t propertyId, int32_t buildingId, int32_t floorId,
                               const IMercatorTime& mercatorTime, float weight)
    : PositionWeight(propertyId, buildingId, floorId, mercatorTime.getX(), mercatorTime.getY(),
                     mercatorTime.getAccuracy(), mercatorTime.getTimestamp(), weight) {}

// Only the radius from getAccuracy() is handed on, not the separate variances or the covariance,
// and z becomes 0. A position at (3, 4, 5) is therefore stored at (3, 4, 0).
PositionWeight::PositionWeight(const IPosition& position, float weight)
    : PositionWeight(position.getPropertyId(), position.getBuildingId(), position.getFloorId(),
                     position.getX(), position.getY(), position.getAccuracy(), position.getTimestamp(),
                     weight) {}

PositionWeight::PositionWeight(const IZone& zone, double x, double y, float accuracy, double timestamp,
                               float weight)
    : PositionWeight(zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), x, y, accuracy, timestamp,
                     weight) {}

// Only the number of arguments separates this from the form without z, as the numeric types
// convert silently. Calling it with (zone, 1, 2, 5, 3, 1000), one value short, selects the other
// overload and gives accuracy 5, timestamp 3 and weight 1000.
PositionWeight::PositionWeight(const IZone& zone, double x, double y, double z, float accuracy,
                               double timestamp, float weight)
    : PositionWeight(zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), x, y, z, accuracy,
                     timestamp, weight) {}

// The point supplies x and y only; to keep a z, pass the coordinates singly to the overload that
// takes one.
PositionWeight::PositionWeight(const IZone& zone, const IPoint& point, float accuracy, double timestamp,
                               float weight)
    : PositionWeight(zone, point.getX(), point.getY(), accuracy, timestamp, weight) {}

PositionWeight::PositionWeight(const IZone& zone, const IPoint& point, const IAccuracyTime& accuracyTime,
                               float weight)
    : PositionWeight(zone, point.getX(), point.getY(), accuracyTime.getAccuracy(),
                     accuracyTime.getTimestamp(), weight) {}

// One object serves as both the source of the identifiers and the point, while accuracy and time
// come from the second argument.
PositionWeight::PositionWeight(const IMercatorZone& zone, const IAccuracyTime& accuracyTime, float weight)
    : PositionWeight(zone, zone.getX(), zone.getY(), accuracyTime.getAccuracy(), accuracyTime.getTimestamp(),
                     weight) {}

PositionWeight::PositionWeight(const IZone& zone, const IMercatorTime& mercatorTime, float weight)
    : PositionWeight(zone, mercatorTime.getX(), mercatorTime.getY(), mercatorTime.getAccuracy(),
                     mercatorTime.getTimestamp(), weight) {}

bool PositionWeight::deserializeFromObj(const rapidjson::Value& obj) {
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    // Identifiers are checked first, before the copy is made, so an object without them is turned
    // down early.
    if (!IZone::deserializeIds(obj, &propertyId, &buildingId, &floorId)) return false;
    // The timed point and the weight are read into a copy first, so a rejected object changes nothing.
    PositionWeight read(*this);
    // Two reads write into the same target, and the first can succeed before the second fails, for
    // instance when only the weight is missing. Reading into this object directly would then leave
    // a new point beside the old weight.
    if (!IMercatorTime::deserializeFromObj(read, obj) || !IWeight::deserializeFromObj(read, obj))
        return false;
    // The identifiers go into the copy as well, so the single assignment below brings in the whole
    // new state at once. As the copy began as this object, whatever the JSON does not supply keeps
    // its former value.
    read.setPropertyId(propertyId);
    read.setBuildingId(buildingId);
    read.setFloorId(floorId);
    *this = read;
    return true;
}

bool PositionWeight::serializeToWriter(JSONBase::Writer* writer) const {
    // Stops at the first failing step; on false the JSON object may be left open in the writer.
    return writer->StartObject() && IPositionWeight::appendSerialize(*this, writer) && writer->EndObject();
}

// Starts from the default values, so an identifier that is not set stays -1.
PositionWeight::Builder::Builder() : position_(std::make_shared<PositionWeight>()) {}

PositionWeight::Builder& PositionWeight::Builder::setPropertyId(int32_t propertyId) {
    position_->setPropertyId(propertyId);
    return *this;
}

PositionWeight::Builder& PositionWeight::Builder::setBuildingId(int32_t buildingId) {
    position_->setBuildingId(buildingId);
    return *this;
}

PositionWeight::Builder& PositionWeight::Builder::setFloorId(int32_t floorId) {
    position_->setFloorId(floorId);
    return *this;
}

PositionWeight::Builder& PositionWeight::Builder::setX(double x) {
    position_->setX(x);
    return *this;
}

PositionWeight::Builder& PositionWeight::Builder::setY(double y) {
    position_->setY(y);
    return *this;
}

// Stores the variance as given, with no conversion from a radius in metres; setVarY and setCovXY
// do the same.
PositionWeight::Builder& PositionWeight::Builder::setVarX(float varX) {
    position_->setVarX(varX);
    return *this;
}

PositionWeight::Builder& PositionWeight::Builder::setVarY(float varY) {
    position_->setVarY(varY);
    return *this;
}

PositionWeight::Builder& PositionWeight::Builder::setCovXY(float covXY) {
    position_->setCovXY(covXY);
    return *this;
}

PositionWeight::Builder& PositionWeight::Builder::setTimestamp(double timestamp) {
    position_->setTimestamp(timestamp);
    return *this;
}

PositionWeight::Builder& PositionWeight::Builder::setWeight(float weight) {
    position_->setWeight(weight);
    return *this;
}

}  // namespace VelnoraCpp
