#pragma once

// The venue content's search entity, as the bridge sees it: the ids of one searchable place and its
// level of map data. The content layer implements it; the bridge only reads the ids and asks for copies.
// Implementations are read from any thread and must not change once handed out.

#include <cstdint>
#include <memory>

#include "platform/PlatformObject.h"

namespace Velnora {

class VelnoraSearchEntity : public PlatformObject {
  public:
    ~VelnoraSearchEntity() override = default;

    virtual int64_t propertyId() const = 0;
    virtual int64_t buildingId() const = 0;
    virtual int64_t floorId() const = 0;
    virtual int64_t entityId() const = 0;
    // 1 property level, 2 building level, 0 none.
    virtual int64_t mapDataType() const = 0;
    // A new search entity of the same level with the same four ids and nothing else; one of neither level
    // copies into a bare one of map data type 0 with only the floor id. Never null.
    virtual std::shared_ptr<VelnoraSearchEntity> copy() const = 0;

  protected:
    VelnoraSearchEntity() = default;
};

// The content's list of one property's search entities. The content layer implements it.
class PropertySearchEntities : public PlatformObject {
  public:
    ~PropertySearchEntities() override = default;

  protected:
    PropertySearchEntities() = default;
};

// The content's list of one building's search entities. The content layer implements it.
class BuildingSearchEntities : public PlatformObject {
  public:
    ~BuildingSearchEntities() override = default;

    virtual int64_t getPropertyId() const = 0;
    virtual int64_t getBuildingId() const = 0;

  protected:
    BuildingSearchEntities() = default;
};

}  // namespace Velnora
