#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class CalibrationCallback;
class GroundTruthEvent;
class Position;

// The recorder of one calibration session, made by the calibration manager at each successful start. It
// listens to the manager's intake from its construction and records into its own package; the manager
// takes the package back through `processData`. The manager calls the operations on its queue thread.
class ICalibrationMode {
  public:
    virtual ~ICalibrationMode() = default;

    // Starts recording the session of `propertyId`. `callback` is not used: the package goes back as the
    // result of `processData`.
    virtual void start(int32_t propertyId, CalibrationCallback* callback) = 0;
    // Stops listening; what was recorded is kept.
    virtual void stopRecording() = 0;
    // Stamps the end time and returns the serialised package keyed by its calibration type, then empties
    // the recording until the next start.
    virtual HashMap<int32_t, ByteArray> processData() = 0;
    // The surveyor's marks, a note, a path to walk, a tag and the device's MAC address; a mode that has no
    // use for one ignores it.
    virtual void setGroundTruth(const std::vector<std::shared_ptr<GroundTruthEvent>>& /*events*/) {}
    virtual void addDescription(const std::string& /*description*/) {}
    virtual void setPath(const std::vector<std::shared_ptr<Position>>& /*positions*/) {}
    virtual void setTagId(const std::string& /*tagId*/) {}
    virtual void setDeviceMacAddress(const std::string& /*macAddress*/) {}
};

}  // namespace VelnoraCpp
