/*
 * Writes plot records as JSON through a streaming writer. `serializeList` opens one array and has
 * `serializeToWriter` add an object per record, which in turn writes the nested records that are
 * set and leaves locations and string lists to two local helpers. Results are gathered in an `ok`
 * flag with the writer call to the left of `&& ok`, so after a failed write the later steps still
 * run and the failure is kept until the return.
 */
#include "engine/triggers/models/PlotTrigger.h"

#include "engine/geometry/models/core-models/IPoint.h"

namespace VelnoraCpp {

namespace {

// Writes `key` and its list as one member of the object the caller has open. An empty list still
// gives the key with `[]`, so a reader can tell "no values" from a criterion that is absent.
bool writeStrings(JSONBase::Writer* writer, const char* key, const std::vector<std::string>& values) {
    bool ok = writer->Key(key) && writer->StartArray();
    // The length is passed along, so a string holding a zero character is written whole instead of
    // ending there.
    for (const auto& value : values)
        ok = writer->String(value.c_str(), static_cast<rapidjson::SizeType>(value.size())) && ok;
    return writer->EndArray() && ok;
}

bool writeLocation(JSONBase::Writer* writer, const PlotTrigger::PlotLocationCriteria& location) {
    bool ok = writer->Key("locationCriteria") && writer->StartObject();
    // The zone's own members go into the object just opened, so this has to stay between
    // `StartObject` and `EndObject`.
    ok = IZone::appendSerialize(location, writer) && ok;
    if (location.outerGeofence) {
        const auto& circle = *location.outerGeofence;
        ok = writer->Key("outerGeofence") && writer->StartObject() && ok;
        ok = writer->Key("x") && writer->Double(circle.x) && ok;
        ok = writer->Key("y") && writer->Double(circle.y) && ok;
        // The widening is exact but shows the float's rounding: a radius of 0.1F becomes
        // 0.10000000149011612, not 0.1.
        ok = writer->Key("radius") && writer->Double(static_cast<double>(circle.radius)) && ok;
        ok = writer->EndObject() && ok;
    }
    if (location.innerGeofence) {
        ok = writer->Key("innerGeofence") && writer->StartObject() && ok;
        ok = writer->Key("points") && writer->StartArray() && ok;
        for (const auto& point : location.innerGeofence->points) {
            // One object per point: two points give an array of two objects, and a polygon without
            // points gives an empty `points` array.
            ok = writer->StartObject() && IPoint::appendSerialize(point, writer) && writer->EndObject() && ok;
        }
        ok = writer->EndArray() && writer->EndObject() && ok;
    }
    ok = writer->Key("triggered") && writer->Bool(location.triggered) && ok;
    ok = writer->Key("recentChange") && writer->Bool(location.recentChange) && ok;
    return writer->EndObject() && ok;
}

}  // namespace

bool PlotTrigger::serializeToWriter(Writer* writer) const {
    bool ok = writer->StartObject();
    ok = writer->Key("triggerId") &&
         writer->String(triggerId.c_str(), static_cast<rapidjson::SizeType>(triggerId.size())) && ok;
    ok = writer->Key("triggered") && writer->Bool(triggered) && ok;
    if (locationCriteria) ok = writeLocation(writer, *locationCriteria) && ok;
    if (demographicCriteria) {
        const auto& demographic = *demographicCriteria;
        ok = writer->Key("demographicCriteria") && writer->StartObject() && ok;
        // Unset limits are not left out: a record with default ages writes -1 for both.
        ok = writer->Key("minAge") && writer->Int(demographic.minAge) && ok;
        ok = writer->Key("maxAge") && writer->Int(demographic.maxAge) && ok;
        ok = writeStrings(writer, "genders", demographic.genders) && ok;
        ok = writeStrings(writer, "devices", demographic.devices) && ok;
        ok = writer->EndObject() && ok;
    }
    if (behaviourCriteria) {
        const auto& behaviour = *behaviourCriteria;
        ok = writer->Key("behaviourCriteria") && writer->StartObject() && ok;
        ok = writeStrings(writer, "keywords", behaviour.keywords) && ok;
        ok = writeStrings(writer, "foundKeywords", behaviour.foundKeywords) && ok;
        ok = writer->Key("minKeywords") && writer->Int(behaviour.minKeywords) && ok;
        ok = writer->Key("minSessionTimeSec") &&
             writer->Double(static_cast<double>(behaviour.minSessionTimeSec)) && ok;
        ok = writer->Key("minVisit") && writer->Int(behaviour.minVisit) && ok;
        ok = writer->Key("maxVisit") && writer->Int(behaviour.maxVisit) && ok;
        ok = writer->EndObject() && ok;
    }
    return writer->EndObject() && ok;
}

bool PlotTrigger::deserializeFromObj(const rapidjson::Value& /*obj*/) { return false; }

std::string PlotTrigger::serializeList(const std::vector<PlotTrigger>& plots) {
    // The lambda refers to the caller's vector and must run before this method returns. An empty
    // vector gives an empty array.
    return serializeObj([&plots](Writer* writer) {
        bool ok = writer->StartArray();
        for (const auto& plot : plots) ok = plot.serializeToWriter(writer) && ok;
        return writer->EndArray() && ok;
    });
}

}  // namespace VelnoraCpp
