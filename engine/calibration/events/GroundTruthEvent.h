#pragma once

#include <cstdint>
#include <string>

#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/core/models/interfaces/ITimestamp.h"
#include "engine/utils/data-structures/EnumHashSet.h"
#include "engine/utils/helpers/JSONBase.h"

namespace CalibrationProto {
class GroundTruthEvent;
}  // namespace CalibrationProto

namespace VelnoraCpp {

// A surveyor's mark of where the phone really is: a zone and a map point (map metres) at a time (Unix
// ms), with the phone placement, motion and level transition that changed there and a free-text note.
// A plain value without a lock; copies copy every field.
//
// JSON form, one object: "timestamp", "pId", "bId", "fId", "x", "y", "description", and the names of
// the three changes as "placementType", "motionType" and "transitionType"; z and the event-type set are
// not written.
class GroundTruthEvent : public IMercatorZone, public ITimestamp, public JSONBase {
  public:
    enum PlacementChangeType : int32_t {
        NO_PLACEMENT_CHANGE = 0,
        TO_EAR = 100,
        TO_PORTRAIT = 200,
        TO_LANDSCAPE = 300,
        TO_SWINGING = 400,
        TO_POCKET = 500,
        TO_BAG = 600,
    };
    enum MotionChangeType : int32_t {
        NO_MOTION_CHANGE = 0,
        TO_STATIONARY = 100,
        TO_WALKING_SLOW = 200,
        TO_WALKING_NORMAL = 300,
        TO_WALKING_FAST = 400,
        TO_JOGGING = 500,
        TO_RUNNING = 600,
    };
    // There is no value 200.
    enum TransitionChangeType : int32_t {
        NOT_TRANSITIONING = 0,
        GO_UP = 100,
        GO_DOWN = 300,
        TO_OUTDOOR = 400,
        TO_INDOOR = 500,
    };
    // Which kinds of change the mark carries.
    enum GroundTruthEventType : int32_t {
        NO_CHANGE = 0,
        PLACEMENT_CHANGE = 100,
        MOTION_CHANGE = 200,
        TRANSITION_CHANGE = 300,
    };

    // Time 0, identifiers -1, point (0, 0, 0), no description and no change.
    GroundTruthEvent();
    // A recorded mark: time, identifiers, x, y and description as recorded; the changes and event
    // types outside their tables read as 0 (event types 0 are dropped). z is the height of the mark's
    // floor in the map data (0 when unknown). A mark with a negative property and a positive building
    // takes the building's property from the map data (-1 when the map data lacks the building).
    explicit GroundTruthEvent(const CalibrationProto::GroundTruthEvent& record);
    GroundTruthEvent(const GroundTruthEvent&) = default;
    GroundTruthEvent& operator=(const GroundTruthEvent&) = default;
    ~GroundTruthEvent() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }
    void setPropertyId(int32_t propertyId) { propertyId_ = propertyId; }
    void setBuildingId(int32_t buildingId) { buildingId_ = buildingId; }
    void setFloorId(int32_t floorId) { floorId_ = floorId; }
    // The mark's time, Unix milliseconds.
    double getTimestamp() const override { return timestamp_; }
    void setTimestamp(double timestamp) override { timestamp_ = timestamp; }
    double getX() const override { return x_; }
    void setX(double x) override { x_ = x; }
    double getY() const override { return y_; }
    void setY(double y) override { y_ = y; }
    double getZ() const override { return z_; }
    void setZ(double z) override { z_ = z; }

    const std::string& getDescription() const { return description_; }
    void setDescription(const std::string& description) { description_ = description; }
    PlacementChangeType getPlacementType() const { return placementType_; }
    void setPlacementType(PlacementChangeType type) { placementType_ = type; }
    MotionChangeType getMotionType() const { return motionType_; }
    void setMotionType(MotionChangeType type) { motionType_ = type; }
    TransitionChangeType getTransitionType() const { return transitionType_; }
    void setTransitionType(TransitionChangeType type) { transitionType_ = type; }
    const EnumHashSet<GroundTruthEventType>& getEventTypes() const { return eventTypes_; }
    EnumHashSet<GroundTruthEventType>& getEventTypes() { return eventTypes_; }

    // Reads the JSON form: "timestamp", "pId", "bId", "fId", "x" and "y" are required; a present
    // description replaces the description, present change names are looked up (an unknown name reads
    // as 0), and each change that is not 0 adds its event type. False, with the required members
    // possibly half read, when one of them is missing or mistyped.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the JSON form as one object; false when the writer refused a value (a non-finite number).
    bool serializeToWriter(Writer* writer) const override;

    // The names of the change values; values outside the tables give "UNKNOWN_PLACEMENT_TYPE",
    // "UNKNOWN_MOTION_TYPE" and "NOT_TRANSITIONING".
    static const char* getPlacementChangeName(PlacementChangeType type);
    static const char* getMotionChangeName(MotionChangeType type);
    static const char* getTransitionChangeName(TransitionChangeType type);
    // The value whose name is exactly `name`; 0 for any other text.
    static PlacementChangeType getPlacementChangeType(const std::string& name);
    static MotionChangeType getMotionChangeType(const std::string& name);
    static TransitionChangeType getTransitionChangeType(const std::string& name);

  private:
    double timestamp_ = 0.0;
    int32_t propertyId_ = -1;
    int32_t buildingId_ = -1;
    int32_t floorId_ = -1;
    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
    std::string description_;
    PlacementChangeType placementType_ = NO_PLACEMENT_CHANGE;
    MotionChangeType motionType_ = NO_MOTION_CHANGE;
    TransitionChangeType transitionType_ = NOT_TRANSITIONING;
    EnumHashSet<GroundTruthEventType> eventTypes_;
};

}  // namespace VelnoraCpp
