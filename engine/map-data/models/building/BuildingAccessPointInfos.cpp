#include "engine/map-data/models/building/BuildingAccessPointInfos.h"

#include <memory>

#include "engine/map-data/models/general/InitAccessPointInfo.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

// The floor probabilities of `pairs` under their floor ids. Prob accepts only [0, 1]; a value the map data
// gets wrong (missing, NaN, out of range) is read as 0, as a transmitter's own floor probability is.
void readFloorProbs(
    const google::protobuf::RepeatedPtrField<PositioningProto::KeyValuePair_Int32_Single>& pairs,
    HashMap<int32_t, Prob>* probs) {
    for (const auto& pair : pairs) {
        const float value = pair.value();
        const bool valid = pair.has_value() && value >= 0.0f && value <= 1.0f;
        probs->set(pair.key(), std::make_shared<Prob>(valid ? static_cast<double>(value) : 0.0));
    }
}

}  // namespace

BuildingAccessPointInfos::BuildingAccessPointInfos(const PositioningProto::BuildingAccessPointInfos& message)
    : propertyId_(message.propertyid()),
      buildingId_(message.buildingid()),
      xOffset_(message.xoffset()),
      yOffset_(message.yoffset()) {
    for (const auto& pair : message.accesspointinfomap()) {
        accessPointInfoMap_.set(pair.key(),
                                std::make_shared<InitAccessPointInfo>(pair.value(), this, pair.key()));
    }
    readFloorProbs(message.aggregatefloorprobwifi(), &aggregateFloorProbsWifi_);
    readFloorProbs(message.aggregatefloorprobble(), &aggregateFloorProbsBle_);
}

}  // namespace VelnoraCpp
