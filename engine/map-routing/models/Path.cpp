/*
 * Holds a fixed polyline with its zone and type, and wraps the members written by
 * IPath::appendSerialize in one JSON object.
 */
#include "engine/map-routing/models/Path.h"

#include <utility>

namespace VelnoraCpp {

Path::Path(int propertyId, int buildingId, int floorId, IPath::Type type, std::vector<Mercator> points)
    : property_id_(propertyId),
      building_id_(buildingId),
      floor_id_(floorId),
      path_type_(type),
      points_(std::move(points)) {}

bool Path::deserializeFromObj(const rapidjson::Value& /*obj*/) { return false; }

bool Path::serializeToWriter(Writer* writer) const {
    if (writer == nullptr) {
        return false;
    }
    // Stops at the first failure, so after false the object may still be open and the output is
    // incomplete.
    return writer->StartObject() && IPath::appendSerialize(*this, writer) && writer->EndObject();
}

}  // namespace VelnoraCpp
