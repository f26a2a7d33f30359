#include "engine/calibration/models/BuildingCalibrationHexs.h"

#include "engine/proto/CalibrationProto.pb.h"

namespace VelnoraCpp {

BuildingCalibrationHexs::BuildingCalibrationHexs(int32_t propertyId,
                                                 const CalibrationProto::BuildingCalibrationHexes& message)
    : propertyId_(propertyId), buildingId_(message.buildingid()) {
    for (const CalibrationProto::KeyValuePair_Int32_FloorCalibrationHexes& entry : message.floorhexes()) {
        floors_.set(entry.key(), std::make_shared<FloorCalibrationHexs>(entry.key(), entry.value()));
    }
}

}  // namespace VelnoraCpp
