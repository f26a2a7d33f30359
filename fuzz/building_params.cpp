// Building parameters arrive inside map data from a server we do not control. Arbitrary bytes are parsed
// as a building-parameters message and turned into the engine's parameters (with their debug dump) for
// an Android and an iOS device, then read floor by floor and applied to the engine-wide switches. Nothing
// may crash; the sanitizers catch any fault on the way. The dump goes to standard output: run libFuzzer
// with -close_fd_mask=1 to keep it quiet.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/proto/PositioningProto.pb.h"
#include "fuzz/FuzzInput.h"

namespace {

using VelnoraCpp::BuildingParams;

// The floors worth asking for: the building's own (-1), 0, and every floor the message names.
std::vector<int32_t> floorsOf(const PositioningProto::BuildingParams& message) {
    std::vector<int32_t> floors = {-1, 0};
    const auto& algorithm = message.algorithmconfigparams();
    for (const auto& pair : algorithm.predictedpathconfig().perfloorpredictedpath())
        floors.push_back(pair.key());
    for (const auto& pair : algorithm.motionmodelconfig().perfloormotionmodel()) floors.push_back(pair.key());
    for (const auto& pair : algorithm.injectionconfig().perfloorinjectionlevel_ios())
        floors.push_back(pair.key());
    for (const auto& pair : message.rssparamsoptimized().wifi().bayesian()) floors.push_back(pair.key());
    for (const auto& pair : message.rssparamsoptimized().ble().maximumlikelihood())
        floors.push_back(pair.key());
    for (const auto& pair : message.imdf().perfloorminaccuracy()) floors.push_back(pair.key());
    return floors;
}

void readFloors(const BuildingParams& params, const std::vector<int32_t>& floors) {
    const auto& algorithm = params.getAlgorithmConfigParams();
    const auto& rss = params.getRssParams();
    float sum = 0.0f;
    for (const int32_t floor : floors) {
        sum += algorithm.getPredictedPathParams(floor).getMaxLineOfSightSearchDistance();
        sum += algorithm.getMotionModelParams(floor).getPctDoorPassThroughCalibrated();
        sum += static_cast<float>(algorithm.getDataFusionParams(floor).getParticleWeightingScheme());
        sum += static_cast<float>(algorithm.getInjectionLevel(floor));
        sum += params.getImdfParams().getMinImdfAccuracy(floor);
        for (const auto* kind : {&rss.getWifiParams(), &rss.getBleParams()}) {
            sum += kind->getFusedProbThresholdForFloor(floor);
            sum += static_cast<float>(kind->getRssCalcAlgoOrDefaultForFloor(floor));
            sum += kind->use5GHzForFloor(floor) ? 1.0f : 0.0f;
        }
    }
    // Keeps the reads from being optimised away.
    volatile float sink = sum;
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PositioningProto::BuildingParams message;
    if (!VelnoraCpp::fuzz::parseMessage(message, VelnoraCpp::fuzz::Bytes(data, size))) return 0;
    const std::vector<int32_t> floors = floorsOf(message);
    for (const int32_t device : {VelnoraCpp::Common::DEVICE_ANDROID, VelnoraCpp::Common::DEVICE_IOS}) {
        VelnoraCpp::Current::device_type = device;
        const BuildingParams params(message);
        readFloors(params, floors);
        VelnoraCpp::AlgorithmParams::applyBuildingParams(params);
    }
    VelnoraCpp::Current::device_type = VelnoraCpp::Common::DEVICE_UNKNOWN;
    return 0;
}
