#pragma once

#include <cstdint>
#include <vector>

#include "engine/map-routing/models/IPath.h"

namespace VelnoraCpp {

// The plain path that the path estimators build: a zone, a type and the points, fixed at construction.
// Shared as a shared pointer to a constant IPath; safe to read from any thread.
class Path : public IPath, public JSONBase {
  public:
    Path(int propertyId, int buildingId, int floorId, IPath::Type type, std::vector<Mercator> points);
    ~Path() override = default;

    int32_t getPropertyId() const override { return property_id_; }
    int32_t getBuildingId() const override { return building_id_; }
    int32_t getFloorId() const override { return floor_id_; }
    const std::vector<Mercator>& getPath() const override { return points_; }
    IPath::Type getPathType() const override { return path_type_; }

    // A path is never built from JSON: returns false and leaves the path as it is.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the path as one object (see IPath::appendSerialize); false, with nothing usable written, when
    // a point is not finite.
    bool serializeToWriter(Writer* writer) const override;

  private:
    int property_id_;
    int building_id_;
    int floor_id_;
    IPath::Type path_type_;
    std::vector<Mercator> points_;
};

}  // namespace VelnoraCpp
