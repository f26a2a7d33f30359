#include "engine/core/params/AlgorithmConfigParams.h"

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/params/BuildingParams.h"

namespace VelnoraCpp {

namespace {

AlgorithmConfigParams::ValidPositioningAreas validAreasForDevice(
    const PositioningProto::AlgorithmConfigParams& message) {
    for (const auto& pair : message.validpositioningareas()) {
        if (Common::convertDeviceType(pair.key()) == Current::device_type) {
            return AlgorithmConfigParams::convertValidPositioningAreas(pair.value());
        }
    }
    return Current::device_type == Common::DEVICE_IOS ? AlgorithmConfigParams::PATHWAYS_ONLY
                                                      : AlgorithmConfigParams::CALIBRATED_AREAS_AND_PATHWAYS;
}

}  // namespace

AlgorithmConfigParams::AlgorithmConfigParams(const PositioningProto::AlgorithmConfigParams& message)
    : processGps_(BuildingParams::doesOsProcessingTypeMatch(message.processgps())),
      processWifiConnectivity_(BuildingParams::doesOsProcessingTypeMatch(message.processwificonnectivity())),
      processApHandOff_(BuildingParams::doesOsProcessingTypeMatch(message.processaphandoff())),
      processBleAdHoc_(BuildingParams::doesOsProcessingTypeMatch(message.processbleadhoc())),
      process_imdf_(!message.has_processimdfifavailable() ||
                    BuildingParams::doesOsProcessingTypeMatch(message.processimdfifavailable())),
      validPositioningAreas_(validAreasForDevice(message)),
      predictedPath_(message.predictedpathconfig()),
      motionModel_(message.motionmodelconfig()),
      dataFusion_(message.datafusionconfig()),
      // An absent sub-message reads as the empty message, which gives the defaults.
      relativeMagField_(message.relativemagfieldconfig()),
      injection_(message.injectionconfig()) {}

AlgorithmConfigParams::ValidPositioningAreas AlgorithmConfigParams::convertValidPositioningAreas(
    PositioningProto::ValidPositioningAreas areas) {
    switch (areas) {
        case PositioningProto::VALID_POSITIONING_AREAS_10:
            return PATHWAYS_ONLY;
        case PositioningProto::VALID_POSITIONING_AREAS_30:
            return ACCESSIBLE_AREAS;
        default:
            return CALIBRATED_AREAS_AND_PATHWAYS;
    }
}

}  // namespace VelnoraCpp
