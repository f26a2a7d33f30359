#pragma once

#include <cstdint>
#include <vector>

#include <rapidjson/document.h>

#include "engine/dev-tools/visualization/models/Colour.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// One coloured polygon of a developer heat-map plot: its corners in order (map metres) and its colour,
// both held by value. JSON form {"boundary":[{"x","y"}...],"colour":{"r","g","b","a"}}. A plain value
// without a lock.
class HeatMapPlotItem : public JSONBase {
  public:
    // Copies the corners and the colour.
    HeatMapPlotItem(std::vector<Mercator> boundary, const Colour& colour);
    HeatMapPlotItem(const HeatMapPlotItem&) = default;
    HeatMapPlotItem& operator=(const HeatMapPlotItem&) = default;
    virtual ~HeatMapPlotItem() = default;

    const std::vector<Mercator>& getBoundary() const { return boundary_; }
    const Colour& getColour() const { return colour_; }

    // Reads "boundary" (an array; its object elements are read as points) and the nested "colour". False,
    // and the item unchanged, when either is missing or mistyped.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes one object: "boundary", then "colour". False when a corner is not finite.
    bool serializeToWriter(Writer* writer) const override;

  private:
    std::vector<Mercator> boundary_;
    Colour colour_;
};

// A developer heat-map plot of one floor: a list of coloured polygons, in the order they were added. JSON
// form {"fId":n,"items":[...]}. Built on one thread and then only written out; no lock.
class HeatMapPlot : public JSONBase {
  public:
    // An empty plot of the floor.
    explicit HeatMapPlot(int32_t floorId);
    HeatMapPlot(const HeatMapPlot&) = default;
    HeatMapPlot& operator=(const HeatMapPlot&) = default;
    virtual ~HeatMapPlot() = default;

    int32_t getFloorId() const { return floorId_; }
    const std::vector<HeatMapPlotItem>& getItems() const { return items_; }
    // Appends a polygon with its colour (both copied).
    void addItem(std::vector<Mercator> boundary, const Colour& colour);

    // Reads only "fId" (the items stay as they are); false, and nothing changed, when it is missing or
    // not a 32-bit integer.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes one object: "fId", then "items" with every item in list order.
    bool serializeToWriter(Writer* writer) const override;

  private:
    int32_t floorId_;
    std::vector<HeatMapPlotItem> items_;
};

}  // namespace VelnoraCpp
