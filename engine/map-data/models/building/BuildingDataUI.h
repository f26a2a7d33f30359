#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/building/BuildingDataPart.h"
#include "engine/map-data/models/building/BuildingDataUtilsUI.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class BuildingData;
class BuildingParams;
class BuildingPoints;
class BuildingPolylines;

// The display part of a building's map data: what the host's map shows and routing needs. It shares the
// building data's joint collections (the same objects, not copies) and reads the display points (code
// 1600) and polylines (code 1800) itself. Complete when built and only read afterwards, so any number of
// threads may read it; shared through shared pointers by the building data, the map-data manager and
// their callers.
class BuildingDataUI : public BuildingDataPart<BuildingDataUtilsUI> {
  public:
    static constexpr char kLogTag[] = "BuildingDataUI:";

    // Copies the ids and version of `buildingData` (each -1 when it is null) and shares its joint
    // collections, then reads codes 1600 and 1800 of `byteArrays` (null items are logged and skipped,
    // items that do not parse leave their collection null, other codes are ignored) and validates
    // itself; a valid part with the developer's version toast switched on announces the building.
    BuildingDataUI(const BuildingData* buildingData, const HashMap<int32_t, ByteArray>& byteArrays);
    ~BuildingDataUI() override = default;

    std::shared_ptr<BuildingPoints> getBuildingPoints() const override { return buildingPoints_; }
    std::shared_ptr<BuildingPolylines> getBuildingPolylines() const override { return buildingPolylines_; }

    // The building's parameters; null when absent.
    std::shared_ptr<BuildingParams> getBuildingParams() const { return buildingParams_; }
    // The filer id of the building's map-style archive; empty when the part has no archive info.
    std::string getCartoCssFilerId() const;

    // True when the entities, entrances, info, nodes, parameters, polygons, points, polylines and map-style
    // archive info are all present; otherwise logs the missing ones at error level and returns false.
    // Changes nothing.
    bool validateData() const;

  protected:
    // Identifiers and version -1, no description and no collections (for subclasses that fill the
    // members themselves).
    BuildingDataUI() = default;

    // The display collections; each is null when the data does not hold it.
    std::shared_ptr<BuildingPoints> buildingPoints_;
    std::shared_ptr<BuildingPolylines> buildingPolylines_;
};

}  // namespace VelnoraCpp
