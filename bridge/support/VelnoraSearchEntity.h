#pragma once

// The venue content's search entity, as the bridge sees it: the ids of one searchable place, its level of
// map data, and the content entities it stands for with their zones and zone labels. The content layer
// implements it; the bridge only reads it (its ids on every request) and asks for copies. Implementations
// are read from any thread, and one that lets its fields be written keeps every reading safe against them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLZoneLabel.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLSearchEntity;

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

    // The ids of the content entities the search entity stands for, their zones and their zone labels,
    // one each per content entity in the order they were added; none unless an implementation has them.
    virtual std::vector<int64_t> getEntityIds() const { return {}; }
    virtual std::vector<std::shared_ptr<VLEntityZone>> getEntityZones() const { return {}; }
    virtual std::vector<std::shared_ptr<VLZoneLabel>> getZoneLabels() const { return {}; }
    // A new point at (0, 0, 0) whatever the ids: the record knows no location of its own.
    std::shared_ptr<VLMercator> getLocation() const { return std::make_shared<VLMercator>(0.0, 0.0, 0.0); }

    // Fixed answers of the record kind, needing no record.
    static std::vector<std::string> getKeywords() { return {}; }
    // A new point with property, building and floor ids -1 at x 0, y 0.
    static std::shared_ptr<VLMercatorZone> getTextLocation() {
        return std::make_shared<VLMercatorZone>(-1, -1, -1, 0.0, 0.0, 0.0);
    }
    static std::string getName() { return "-SOON-"; }
    static std::string getNameEnglish() { return "-SOON-"; }
    static bool isSearchable() { return true; }
    static bool hasText() { return true; }
    static bool hasIcon() { return false; }
    static int64_t getEntityNameId() { return -1; }
    static std::string getIconImageId() { return {}; }
    // The record kind has no icon of its own: a point with ids -1 at the origin, of size 0.
    static std::shared_ptr<VLMercatorZone> getIconLocation() { return getTextLocation(); }
    static float getIconSize() { return 0.0F; }
    // No property, category or floor of the kind itself: -1 and "".
    static int64_t getPropertyId() { return -1; }
    static std::string getCategoryUid() { return {}; }
    static std::string getFloorName() { return {}; }

  protected:
    VelnoraSearchEntity() = default;
};

// The content's list of one property's search entities. The content layer implements it; every answer
// reads the content again and makes new search entities. The base answers as a list of nothing: ids -1,
// no records, no entities.
class PropertySearchEntities : public PlatformObject {
  public:
    ~PropertySearchEntities() override = default;

    virtual int64_t getPropertyId() const { return -1; }
    virtual int64_t getBuildingId() const { return -1; }
    // Records by entity id; empty for the content's lists, which keep no records.
    virtual std::map<int64_t, std::shared_ptr<VelnoraSearchEntity>> getSearchEntityMap() const { return {}; }
    // The search entity of each place of the list the bridge can make, in the content's order.
    virtual std::vector<std::shared_ptr<VLSearchEntity>> getSearchEntities() const { return {}; }
    // The search entity of the list's place `searchEntityId`; null when none can be made.
    virtual std::shared_ptr<VLSearchEntity> getEntity(int64_t /*searchEntityId*/) const { return nullptr; }

  protected:
    PropertySearchEntities() = default;
};

// The content's list of one building's search entities. The content layer implements it, as above.
class BuildingSearchEntities : public PlatformObject {
  public:
    ~BuildingSearchEntities() override = default;

    virtual int64_t getPropertyId() const = 0;
    virtual int64_t getBuildingId() const = 0;
    virtual std::map<int64_t, std::shared_ptr<VelnoraSearchEntity>> getSearchEntityMap() const { return {}; }
    virtual std::vector<std::shared_ptr<VLSearchEntity>> getSearchEntities() const { return {}; }
    virtual std::shared_ptr<VLSearchEntity> getEntity(int64_t /*searchEntityId*/) const { return nullptr; }

  protected:
    BuildingSearchEntities() = default;
};

}  // namespace Velnora
