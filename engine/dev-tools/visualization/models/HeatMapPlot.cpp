/*
 * Turns the coloured polygons of a floor's plot into JSON and reads parts of that form back.
 * Writing runs top down through one shared writer: the plot opens its object and each item adds
 * its own, corners before colour. The first write that fails ends the whole chain with false,
 * leaving the JSON already written incomplete, so a caller must discard it.
 */
#include "engine/dev-tools/visualization/models/HeatMapPlot.h"

#include <utility>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/core-models/IPoint.h"

namespace VelnoraCpp {

HeatMapPlotItem::HeatMapPlotItem(std::vector<Mercator> boundary, const Colour& colour)
    : boundary_(std::move(boundary)), colour_(colour) {}

bool HeatMapPlotItem::deserializeFromObj(const rapidjson::Value& obj) {
    // RapidJSON's FindMember requires an object, so this test has to come first.
    if (!obj.IsObject()) return false;
    const auto boundary = obj.FindMember("boundary");
    const auto colour = obj.FindMember("colour");
    if (boundary == obj.MemberEnd() || !boundary->value.IsArray() || colour == obj.MemberEnd()) return false;
    // Read into a copy, because a bad corner further down can still reject the item after the
    // colour was accepted.
    Colour readColour = colour_;
    if (!readColour.deserializeFromObj(colour->value)) return false;
    std::vector<Mercator> points;
    for (const rapidjson::Value& element : boundary->value.GetArray()) {
        // Elements that are not objects are skipped, but an object that fails to read as a point
        // rejects everything: [{"x":1,"y":2},7] gives one corner. An empty array is accepted and
        // leaves no corners.
        if (!element.IsObject()) continue;
        Mercator point;
        if (!IPoint::deserializeFromObj(point, element)) return false;
        points.push_back(point);
    }
    boundary_ = std::move(points);
    colour_ = readColour;
    return true;
}

bool HeatMapPlotItem::serializeToWriter(Writer* writer) const {
    if (!writer->StartObject() || !writer->Key("boundary") || !writer->StartArray()) return false;
    for (const Mercator& point : boundary_) {
        if (!writer->StartObject() || !IPoint::appendSerialize(point, writer) || !writer->EndObject())
            return false;
    }
    return writer->EndArray() && writer->Key("colour") && colour_.serializeToWriter(writer) &&
           writer->EndObject();
}

HeatMapPlot::HeatMapPlot(int32_t floorId) : floorId_(floorId) {}

void HeatMapPlot::addItem(std::vector<Mercator> boundary, const Colour& colour) {
    items_.emplace_back(std::move(boundary), colour);
}

bool HeatMapPlot::deserializeFromObj(const rapidjson::Value& obj) {
    if (!obj.IsObject()) return false;
    return IZone::deserializeFloorId(obj, &floorId_);
}

bool HeatMapPlot::serializeToWriter(Writer* writer) const {
    if (!writer->StartObject() || !IZone::appendSerializeFloorId(floorId_, writer) || !writer->Key("items") ||
        !writer->StartArray()) {
        return false;
    }
    for (const HeatMapPlotItem& item : items_) {
        if (!item.serializeToWriter(writer)) return false;
    }
    return writer->EndArray() && writer->EndObject();
}

}  // namespace VelnoraCpp
