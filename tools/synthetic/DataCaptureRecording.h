#pragma once

// A data-capture package recorded from a generated walk, as a phone's recorder would write it: every
// motion and barometer sample as a sensor event (accuracy high), every Wi-Fi and BLE scan and satellite
// fix as a signal event, in time order, on an Android device with OS version "33".

#include <cstdint>
#include <vector>

#include "engine/proto/CalibrationProto.pb.h"
#include "tools/synthetic/SyntheticGps.h"
#include "tools/synthetic/SyntheticWalk.h"

namespace VelnoraCpp::Synthetic {

CalibrationProto::DataCapturePackage recordDataCapture(const SyntheticWalk& walk,
                                                       const std::vector<GpsFix>& fixes, int32_t propertyId);

}  // namespace VelnoraCpp::Synthetic
