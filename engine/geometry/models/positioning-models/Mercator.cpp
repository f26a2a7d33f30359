#include "engine/geometry/models/positioning-models/Mercator.h"

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

Mercator::Mercator() : x_(0.0), y_(0.0), z_(0.0) {}

Mercator::Mercator(double x, double y) : x_(x), y_(y), z_(0.0) {}

Mercator::Mercator(double x, double y, double z) : x_(x), y_(y), z_(z) {}

Mercator::Mercator(const PositioningProto::Mercator& message) : x_(message.x()), y_(message.y()), z_(0.0) {}

Mercator::Mercator(const Mercator& other)
    : IPoint(other), IMercator(other), JSONBase(other), x_(other.x_), y_(other.y_), z_(other.z_) {}

Mercator& Mercator::operator=(const Mercator& other) {
    x_ = other.x_;
    y_ = other.y_;
    z_ = other.z_;
    return *this;
}

bool Mercator::deserializeFromObj(const rapidjson::Value& obj) {
    return IPoint::deserializeFromObj(*this, obj);
}

bool Mercator::serializeToWriter(Writer* writer) const {
    if (writer == nullptr) {
        return false;
    }
    bool ok = writer->StartObject();
    ok = IPoint::appendSerialize(*this, writer) && ok;
    ok = writer->EndObject() && ok;
    return ok;
}

Mercator Mercator::clone(const IMercator& point) {
    return Mercator(point.getX(), point.getY(), point.getZ());
}

std::shared_ptr<Mercator> Mercator::clonePtr(const std::shared_ptr<const IMercator>& point) {
    if (point == nullptr) {
        return nullptr;
    }
    return std::make_shared<Mercator>(point->getX(), point->getY(), point->getZ());
}

}  // namespace VelnoraCpp
