#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"

namespace VelnoraCpp {

AlgorithmInitializationEvent::AlgorithmInitializationEvent(int32_t propertyId, int32_t buildingId,
                                                           int32_t floorId, DataSources source,
                                                           const IPointAccuracy& accuracy, double time,
                                                           bool isReset, float minAccuracy, float maxAccuracy)
    : zone(propertyId, buildingId, floorId),
      source(source),
      accuracy(PointAccuracy::clone(accuracy)),
      time(time),
      isReset(isReset) {
    if (!isAccuracyClamped(source)) return;
    const float radius = this->accuracy.getAccuracy();
    if (radius > maxAccuracy) this->accuracy.setAccuracy(maxAccuracy);
    if (radius < minAccuracy) this->accuracy.setAccuracy(minAccuracy);
}

bool AlgorithmInitializationEvent::isAccuracyClamped(DataSources source) {
    switch (source) {
        case BAROMETER:
        case BUILDING_TO_BUILDING:
        case INDOOR_TO_OUTDOOR:
        case OUTDOOR_TO_INDOOR:
        case USER_INPUT:
        case USER_INPUT_INIT_NOT_RELIABLE:
            return false;
        default:
            return true;
    }
}

}  // namespace VelnoraCpp
