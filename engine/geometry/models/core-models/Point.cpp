/*
 * Stores three coordinates and leaves the JSON members to IPoint, adding only the enclosing
 * object.
 */
#include "engine/geometry/models/core-models/Point.h"

namespace VelnoraCpp {

Point::Point(double x, double y) : x_(x), y_(y), z_(0.0) {}

Point::Point(double x, double y, double z) : x_(x), y_(y), z_(z) {}

bool Point::deserializeFromObj(const rapidjson::Value& obj) { return IPoint::deserializeFromObj(*this, obj); }

bool Point::serializeToWriter(Writer* writer) const {
    if (writer == nullptr) {
        return false;
    }
    bool ok = writer->StartObject();
    // The call stands before && so that a refused value still lets EndObject run.
    ok = IPoint::appendSerialize(*this, writer) && ok;
    ok = writer->EndObject() && ok;
    return ok;
}

}  // namespace VelnoraCpp
