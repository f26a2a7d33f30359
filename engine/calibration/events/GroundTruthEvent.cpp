/*
 * Holds one ground-truth mark and moves it between three forms: the recorded protobuf message,
 * JSON and the object itself. Three name tables tie each placement, motion and transition change
 * to its text and serve lookups in both directions, as well as the check of recorded numbers. A
 * mark read from a record takes its event types from the record's list, while one read from JSON
 * derives them from the changes it names. Reading a record also consults the map data for the
 * floor's height and a missing property.
 */
#include "engine/calibration/events/GroundTruthEvent.h"

#include <memory>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/helpers/JsonMember.h"

namespace VelnoraCpp {

namespace {

// One row of a change's name table.
template <typename E>
struct NamedValue {
    E value;
    // Points to a string literal, so a name returned from a table stays valid for the whole run.
    const char* name;
};

// The value for no change has no row in any of the three tables, so it takes the fallback path of
// the lookups below. A new change type needs a row here, or it is lost both in JSON and when a
// recording is read.
constexpr NamedValue<GroundTruthEvent::PlacementChangeType> kPlacementNames[] = {
    {GroundTruthEvent::TO_EAR, "TO_EAR"},
    {GroundTruthEvent::TO_PORTRAIT, "TO_PORTRAIT"},
    {GroundTruthEvent::TO_LANDSCAPE, "TO_LANDSCAPE"},
    {GroundTruthEvent::TO_SWINGING, "TO_SWINGING"},
    {GroundTruthEvent::TO_POCKET, "TO_POCKET"},
    {GroundTruthEvent::TO_BAG, "TO_BAG"},
};
constexpr NamedValue<GroundTruthEvent::MotionChangeType> kMotionNames[] = {
    {GroundTruthEvent::TO_STATIONARY, "TO_STATIONARY"},
    {GroundTruthEvent::TO_WALKING_SLOW, "TO_WALKING_SLOW"},
    {GroundTruthEvent::TO_WALKING_NORMAL, "TO_WALKING_NORMAL"},
    {GroundTruthEvent::TO_WALKING_FAST, "TO_WALKING_FAST"},
    {GroundTruthEvent::TO_JOGGING, "TO_JOGGING"},
    {GroundTruthEvent::TO_RUNNING, "TO_RUNNING"},
};
constexpr NamedValue<GroundTruthEvent::TransitionChangeType> kTransitionNames[] = {
    {GroundTruthEvent::GO_UP, "GO_UP"},
    {GroundTruthEvent::GO_DOWN, "GO_DOWN"},
    {GroundTruthEvent::TO_OUTDOOR, "TO_OUTDOOR"},
    {GroundTruthEvent::TO_INDOOR, "TO_INDOOR"},
};

// Returns the text of the matching row, or `otherwise` when there is none: TO_BAG gives "TO_BAG",
// while NO_MOTION_CHANGE gives the caller's fallback.
template <typename E, size_t N>
const char* nameOf(const NamedValue<E> (&table)[N], E value, const char* otherwise) {
    for (const NamedValue<E>& row : table) {
        if (row.value == value) return row.name;
    }
    return otherwise;
}

// The match is exact, including case: "TO_BAG" finds its row, "to_bag" yields 0. The fallback
// names written by serialization have no row either, so they also read back as 0.
template <typename E, size_t N>
E valueOf(const NamedValue<E> (&table)[N], const std::string& name) {
    for (const NamedValue<E>& row : table) {
        if (name == row.name) return row.value;
    }
    return static_cast<E>(0);
}

// The recorded value when the table holds it, else 0: a recording may carry values this engine does
// not know.
template <typename E, size_t N>
E knownValue(const NamedValue<E> (&table)[N], int32_t value) {
    for (const NamedValue<E>& row : table) {
        // Compared as integers, so a number outside the table is not cast to the enum.
        if (static_cast<int32_t>(row.value) == value) return row.value;
    }
    return static_cast<E>(0);
}

// Reads the optional change name `key` of `obj` through `lookUp`; `target` keeps its value when the
// member is absent or not a string.
template <typename E, typename LookUp>
void readChangeName(const rapidjson::Value& obj, const char* key, LookUp lookUp, E* target) {
    std::string name;
    // A string that is present but unknown still overwrites the target, with 0; just a missing or
    // non-string member leaves it alone.
    if (JsonMember::readString(obj, key, &name)) *target = lookUp(name);
}

}  // namespace

GroundTruthEvent::GroundTruthEvent() = default;

GroundTruthEvent::GroundTruthEvent(const CalibrationProto::GroundTruthEvent& record)
    : timestamp_(record.systemtime_ms()),
      propertyId_(record.propertyid()),
      buildingId_(record.buildingid()),
      floorId_(record.floorid()),
      x_(record.x()),
      y_(record.y()),
      description_(record.description()),
      placementType_(knownValue(kPlacementNames, record.placementtype())),
      motionType_(knownValue(kMotionNames, record.motiontype())),
      transitionType_(knownValue(kTransitionNames, record.transitiontype())) {
    MapDataManager* const mapData = MapDataManager::getInstance();
    // The height is taken from the floor in the map data, not from the record; z_ keeps its
    // initial value when the floor is not found.
    if (const std::shared_ptr<FloorInfo> floor = mapData->getFloorInfo(floorId_)) z_ = floor->getZ();
    for (const int type : record.eventtypes()) {
        // Numbers other than these three are skipped, so the cast below yields a named event type.
        if (type == PLACEMENT_CHANGE || type == MOTION_CHANGE || type == TRANSITION_CHANGE) {
            eventTypes_.insert(static_cast<GroundTruthEventType>(type));
        }
    }
    // Fills in a property the record left negative: with property -1 and building 12, the property
    // of building 12 is looked up. A property of 0 or more is kept as recorded.
    if (propertyId_ < 0 && buildingId_ > 0) propertyId_ = mapData->getPropertyIdByBuildingId(buildingId_);
}

// Time, zone ids and point are required, and the first that fails ends the read. The description
// and the changes are optional. After false the object may be partly filled, so the caller should
// not use it.
bool GroundTruthEvent::deserializeFromObj(const rapidjson::Value& obj) {
    if (!obj.IsObject()) return false;
    if (!ITimestamp::deserializeFromObj(*this, obj)) return false;
    if (!IZone::deserializeIds(obj, &propertyId_, &buildingId_, &floorId_)) return false;
    if (!IPoint::deserializeFromObj(*this, obj)) return false;
    JsonMember::readString(obj, "description", &description_);
    readChangeName(obj, "placementType", getPlacementChangeType, &placementType_);
    readChangeName(obj, "motionType", getMotionChangeType, &motionType_);
    readChangeName(obj, "transitionType", getTransitionChangeType, &transitionType_);
    // JSON input carries no list of event types here, so they follow from the changes: a mark with
    // motionType "TO_RUNNING" gains MOTION_CHANGE. This must come after the names are read. Types
    // are added, not removed, so a reused object keeps its earlier ones.
    if (placementType_ != NO_PLACEMENT_CHANGE) eventTypes_.insert(PLACEMENT_CHANGE);
    if (motionType_ != NO_MOTION_CHANGE) eventTypes_.insert(MOTION_CHANGE);
    if (transitionType_ != NOT_TRANSITIONING) eventTypes_.insert(TRANSITION_CHANGE);
    return true;
}

// The chain stops at the first write that fails and returns false, leaving the JSON object
// unfinished. Event types are not written as such, since reading derives them again from the
// change names.
bool GroundTruthEvent::serializeToWriter(Writer* writer) const {
    return writer->StartObject() && ITimestamp::appendSerialize(*this, writer) &&
           IZone::appendSerialize(*this, writer) && IPoint::appendSerialize(*this, writer) &&
           writer->Key("description") && writer->String(description_.c_str()) &&
           writer->Key("placementType") && writer->String(getPlacementChangeName(placementType_)) &&
           writer->Key("motionType") && writer->String(getMotionChangeName(motionType_)) &&
           writer->Key("transitionType") && writer->String(getTransitionChangeName(transitionType_)) &&
           writer->EndObject();
}

const char* GroundTruthEvent::getPlacementChangeName(PlacementChangeType type) {
    return nameOf(kPlacementNames, type, "UNKNOWN_PLACEMENT_TYPE");
}

const char* GroundTruthEvent::getMotionChangeName(MotionChangeType type) {
    return nameOf(kMotionNames, type, "UNKNOWN_MOTION_TYPE");
}

// Unlike the other two, the fallback is the name of the no-change state itself, and it is written
// for any value without a row.
const char* GroundTruthEvent::getTransitionChangeName(TransitionChangeType type) {
    return nameOf(kTransitionNames, type, "NOT_TRANSITIONING");
}

// This and the two lookups below are also what deserializeFromObj passes to readChangeName, so
// their handling of unknown names applies to JSON input too.
GroundTruthEvent::PlacementChangeType GroundTruthEvent::getPlacementChangeType(const std::string& name) {
    return valueOf(kPlacementNames, name);
}

GroundTruthEvent::MotionChangeType GroundTruthEvent::getMotionChangeType(const std::string& name) {
    return valueOf(kMotionNames, name);
}

GroundTruthEvent::TransitionChangeType GroundTruthEvent::getTransitionChangeType(const std::string& name) {
    return valueOf(kTransitionNames, name);
}

}  // namespace VelnoraCpp
