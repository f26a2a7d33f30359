/*
 * Fills the predicted-path settings either with fixed defaults or from a message. The two
 * constructors do not mix: the defaults of the first are no fallback for the second.
 */
#include "engine/core/params/PredictedPathParams.h"

#include "engine/core/params/BuildingParams.h"

namespace VelnoraCpp {

PredictedPathParams::PredictedPathParams()
    : enabled_(false),
      maxLineOfSightSearchDistance_(20.0f),
      minLineOfSightSearchDistance_(5.0f),
      lineOfSightBufferToObstacle_(1.0f),
      recalcByPercentTravelled_(0.7f),
      recalcByPositionDistance_(15.0f) {}

// There are no presence checks here, so an absent distance or share takes whatever default the
// message type defines.
PredictedPathParams::PredictedPathParams(const PositioningProto::PredictedPathParams& message)
    : enabled_(BuildingParams::doesOsProcessingTypeMatch(message.predictedpathprocessingtype())),
      maxLineOfSightSearchDistance_(message.maxlineofsightsearchdistance()),
      minLineOfSightSearchDistance_(message.minlineofsightsearchdistance()),
      lineOfSightBufferToObstacle_(message.lineofsightbuffertoobstacle()),
      recalcByPercentTravelled_(message.recalcbypercenttravelled()),
      recalcByPositionDistance_(message.recalcbypositiondistance()) {}

}  // namespace VelnoraCpp
