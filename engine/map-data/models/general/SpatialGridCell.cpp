/*
 * Folds one cell's ids into another, each kind separately.
 */
#include "engine/map-data/models/general/SpatialGridCell.h"

namespace VelnoraCpp {

// A further id set needs its own line here, or merged cells lack its ids.
void SpatialGridCell::unionWith(const SpatialGridCell& other) {
    clusterIds_.unionWith(other.clusterIds_);
    nodeIds_.unionWith(other.nodeIds_);
    polygonIds_.unionWith(other.polygonIds_);
    entranceIds_.unionWith(other.entranceIds_);
}

}  // namespace VelnoraCpp
