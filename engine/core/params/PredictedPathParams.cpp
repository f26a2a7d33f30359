#include "engine/core/params/PredictedPathParams.h"

#include "engine/core/params/BuildingParams.h"

namespace VelnoraCpp {

PredictedPathParams::PredictedPathParams()
    : enabled_(false),
      max_line_of_sight_search_distance_(20.0f),
      min_line_of_sight_search_distance_(5.0f),
      line_of_sight_buffer_to_obstacle_(1.0f),
      recalc_by_percent_travelled_(0.7f),
      recalc_by_position_distance_(15.0f) {}

PredictedPathParams::PredictedPathParams(const PositioningProto::PredictedPathParams& message)
    : enabled_(BuildingParams::doesOsProcessingTypeMatch(message.predictedpathprocessingtype())),
      max_line_of_sight_search_distance_(message.maxlineofsightsearchdistance()),
      min_line_of_sight_search_distance_(message.minlineofsightsearchdistance()),
      line_of_sight_buffer_to_obstacle_(message.lineofsightbuffertoobstacle()),
      recalc_by_percent_travelled_(message.recalcbypercenttravelled()),
      recalc_by_position_distance_(message.recalcbypositiondistance()) {}

}  // namespace VelnoraCpp
