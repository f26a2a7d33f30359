#pragma once

// Small test doubles of the map data: they fill the protected members that the map-data loading fills in
// the product, so that tests can put chosen data into the map-data manager's memory.

#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"

namespace VelnoraCpp::testing {

class TestEntity : public Entity {
  public:
    TestEntity(int32_t mapDataType, int32_t propertyId, int32_t buildingId, int32_t floorId, int32_t entityId,
               int32_t parentEntityId = -1)
        : Entity(mapDataType, propertyId, buildingId, floorId, entityId, parentEntityId) {}
};

class TestPropertyInfo : public PropertyInfo {
  public:
    TestPropertyInfo(int32_t propertyId, double latitude_rad) {
        propertyId_ = propertyId;
        geoMagneticInfo_ = GeoMagneticInfo(latitude_rad, 0.0f, 0.0f, 0.0f);
    }
};

class TestBuildingInfo : public BuildingInfo {
  public:
    TestBuildingInfo(const PropertyInfo* parent, int32_t buildingId) : BuildingInfo(parent, buildingId) {}

    // Adds a floor read from its description JSON; false when the text does not read.
    bool addFloor(int32_t floorId, const std::string& json) {
        rapidjson::Document document;
        document.Parse(json.c_str());
        auto floor = std::make_shared<FloorInfo>(this, floorId);
        if (document.HasParseError() || !floor->deserializeFromObj(document)) return false;
        floorInfoMap_.set(floorId, floor);
        return true;
    }
};

class TestPropertyData : public PropertyData {
  public:
    TestPropertyData(int32_t propertyId, std::shared_ptr<PropertyInfo> propertyInfo,
                     bool withEntityList = true)
        : PropertyData(propertyId, 1) {
        propertyInfo_ = std::move(propertyInfo);
        if (withEntityList) entityMap_ = std::make_shared<HashMap<int32_t, Entity>>();
    }

    void addEntity(std::shared_ptr<Entity> entity) {
        const int32_t entityId = entity->getEntityId();
        entityMap_->set(entityId, std::move(entity));
    }
};

class TestBuildingDataUI : public BuildingDataUI {
  public:
    TestBuildingDataUI(int32_t propertyId, int32_t buildingId, std::shared_ptr<BuildingInfo> buildingInfo,
                       bool withEntityList = true) {
        propertyId_ = propertyId;
        buildingId_ = buildingId;
        version_ = 1;
        buildingInfo_ = std::move(buildingInfo);
        if (withEntityList) entityMap_ = std::make_shared<HashMap<int32_t, Entity>>();
    }

    void addEntity(std::shared_ptr<Entity> entity) {
        const int32_t entityId = entity->getEntityId();
        entityMap_->set(entityId, std::move(entity));
    }
};

}  // namespace VelnoraCpp::testing
