/*
 * Builds, copies, reads and writes position estimates. The constructors form two groups: the
 * ten-value one stores variances and covariance as given, while those taking a radius pass through
 * the eight-value one, which converts it with setAccuracy. Copies use the first group so that the
 * accuracy is not altered. JSON reading sets the identifiers last, after the steps that can fail.
 * The builder edits one shared Position throughout.
 */
#include "engine/core/models/Position.h"

namespace VelnoraCpp {

// Goes straight to the ten-value constructor, so a default position is made without converting a
// radius and does not depend on the property's scale factor.
Position::Position() : Position(-1, -1, -1, 0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0) {}

Position::Position(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, double z,
                   float varX, float varY, float covXY, double timestamp)
    : propertyId_(propertyId),
      buildingId_(buildingId),
      floorId_(floorId),
      x_(x),
      y_(y),
      z_(z),
      varX_(varX),
      varY_(varY),
      covXY_(covXY),
      timestamp_(timestamp) {}

Position::Position(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y,
                   float accuracy, double timestamp)
    : Position(propertyId, buildingId, floorId, x, y, 0.0, accuracy, timestamp) {}

Position::Position(int32_t propertyId, int32_t buildingId, int32_t floorId, double x, double y, double z,
                   float accuracy, double timestamp)
    : Position(propertyId, buildingId, floorId, x, y, z, 0.0f, 0.0f, 0.0f, timestamp) {
    // Runs in the body because the members must be initialised before the radius is turned into
    // variances; the zeros passed above are only placeholders. With a radius of 4 and a factor of
    // 1.5, both variances become 16 · 2.25 / 2 = 18.
    setAccuracy(accuracy);
}

Position::Position(const IZone& zone, double x, double y, float accuracy, double timestamp)
    : Position(zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), x, y, 0.0, accuracy,
               timestamp) {}

Position::Position(const IZone& zone, double x, double y, double z, float accuracy, double timestamp)
    : Position(zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), x, y, z, accuracy, timestamp) {}

Position::Position(const IZone& zone, const IPoint& point, float accuracy, double timestamp)
    : Position(zone, point.getX(), point.getY(), point.getZ(), accuracy, timestamp) {}

Position::Position(const IZone& zone, const IPoint& point, const IAccuracyTime& accuracyTime)
    : Position(zone, point, accuracyTime.getAccuracy(), accuracyTime.getTimestamp()) {}

// The same object is passed twice, first as the source of the identifiers and then as the point,
// so its z is kept too.
Position::Position(const IMercatorZone& zone, const IAccuracyTime& accuracyTime)
    : Position(zone, zone, accuracyTime.getAccuracy(), accuracyTime.getTimestamp()) {}

Position::Position(const IMercatorZone& zone, float accuracy, double timestamp)
    : Position(zone, zone, accuracy, timestamp) {}

Position::Position(const IZone& zone, const IMercatorTime& mercatorTime)
    : Position(zone, mercatorTime, mercatorTime.getAccuracy(), mercatorTime.getTimestamp()) {}

Position::Position(int32_t propertyId, int32_t buildingId, int32_t floorId, const IMercatorTime& mercatorTime)
    : Position(propertyId, buildingId, floorId, mercatorTime.getX(), mercatorTime.getY(), mercatorTime.getZ(),
               mercatorTime.getAccuracy(), mercatorTime.getTimestamp()) {}

bool Position::deserializeFromObj(const rapidjson::Value& obj) {
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t floorId = 0;
    if (!IZone::deserializeIds(obj, &propertyId, &buildingId, &floorId)) return false;
    // Writes straight into this position, so it has to be the last step that can fail. The
    // identifiers wait in locals until it succeeds; setting them earlier would leave new
    // identifiers beside an old point when, say, the timestamp is missing.
    if (!IMercatorTime::deserializeFromObj(*this, obj)) return false;
    setPropertyId(propertyId);
    setBuildingId(buildingId);
    setFloorId(floorId);
    return true;
}

bool Position::serializeToWriter(JSONBase::Writer* writer) const {
    return writer->StartObject() && IPosition::appendSerialize(*this, writer) && writer->EndObject();
}

// The one shared-from-this base is the zone's: a second one for Position itself would make both
// ambiguous to std::shared_ptr, which would then initialise neither.
std::shared_ptr<Position> Position::shared_from_this() {
    // The cast has no run-time check and needs none, as the object is this very Position. The
    // result shares ownership with the existing pointers instead of starting a second owner, which
    // would delete the object twice.
    return std::static_pointer_cast<Position>(IMercatorZone::shared_from_this());
}

std::shared_ptr<const Position> Position::shared_from_this() const {
    return std::static_pointer_cast<const Position>(IMercatorZone::shared_from_this());
}

// Uses the ten-value constructor on purpose: a radius constructor would turn variances 4 and 1
// with covariance 0.5 into two equal variances and covariance 0.
Position Position::clone(const IPosition& position) {
    return Position(position.getPropertyId(), position.getBuildingId(), position.getFloorId(),
                    position.getX(), position.getY(), position.getZ(), position.getVarX(), position.getVarY(),
                    position.getCovXY(), position.getTimestamp());
}

std::shared_ptr<Position> Position::clone(const std::shared_ptr<const IPosition>& position) {
    return position == nullptr ? nullptr : clonePtr(*position);
}

std::shared_ptr<Position> Position::clonePtr(const IPosition& position) {
    // The new object has its own ownership; pointers to the source neither keep it alive nor see
    // its changes.
    return std::make_shared<Position>(clone(position));
}

Position::Builder::Builder() : position_(std::make_shared<Position>()) {}

Position::Builder& Position::Builder::setPropertyId(int32_t propertyId) {
    position_->setPropertyId(propertyId);
    return *this;
}

Position::Builder& Position::Builder::setBuildingId(int32_t buildingId) {
    position_->setBuildingId(buildingId);
    return *this;
}

Position::Builder& Position::Builder::setFloorId(int32_t floorId) {
    position_->setFloorId(floorId);
    return *this;
}

Position::Builder& Position::Builder::setMercator(const IPoint& point) {
    position_->setX(point.getX());
    position_->setY(point.getY());
    position_->setZ(point.getZ());
    return *this;
}

// Replaces all three accuracy values without scaling, so they must already be in map units. The
// radius overload writes the same state, and whichever is called last wins.
Position::Builder& Position::Builder::setAccuracy(const IAccuracy& accuracy) {
    position_->setVarX(accuracy.getVarX());
    position_->setVarY(accuracy.getVarY());
    position_->setCovXY(accuracy.getCovXY());
    return *this;
}

Position::Builder& Position::Builder::setAccuracy(float accuracy) {
    // The qualified name selects IAccuracy's own conversion and bypasses virtual dispatch.
    position_->IAccuracy::setAccuracy(accuracy);
    return *this;
}

Position::Builder& Position::Builder::setTimestamp(double timestamp) {
    position_->setTimestamp(timestamp);
    return *this;
}

}  // namespace VelnoraCpp
