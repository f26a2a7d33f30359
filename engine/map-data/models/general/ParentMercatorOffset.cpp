/*
 * Copies the three ids and two offsets into the record as given, with no range check and no unit
 * conversion.
 */
#include "engine/map-data/models/general/ParentMercatorOffset.h"

namespace VelnoraCpp {

ParentMercatorOffset::ParentMercatorOffset(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                           double xOffset, double yOffset)
    : propertyId_(propertyId),
      buildingId_(buildingId),
      floorId_(floorId),
      xOffset_(xOffset),
      yOffset_(yOffset) {}

}  // namespace VelnoraCpp
