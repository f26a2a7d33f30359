#pragma once

// One building of a building file-lists request: its identifier, stored version and positioning mode.

#include <cstdint>

#include <nlohmann/json.hpp>

namespace Velnora {

class BuildingVersion {
  public:
    BuildingVersion(int64_t id, int64_t version, int64_t type) : id_(id), version_(version), type_(type) {}

    int64_t id() const { return id_; }
    int64_t version() const { return version_; }
    int64_t type() const { return type_; }

    // {"Id", "Version", "PositioningMode"}, plus "data": "uat" in content staging.
    nlohmann::json toDict() const;

  private:
    int64_t id_;
    int64_t version_;
    int64_t type_;
};

}  // namespace Velnora
