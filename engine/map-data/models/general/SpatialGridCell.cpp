#include "engine/map-data/models/general/SpatialGridCell.h"

namespace VelnoraCpp {

void SpatialGridCell::unionWith(const SpatialGridCell& other) {
    cluster_ids_.unionWith(other.cluster_ids_);
    node_ids_.unionWith(other.node_ids_);
    polygon_ids_.unionWith(other.polygon_ids_);
    entrance_ids_.unionWith(other.entrance_ids_);
}

}  // namespace VelnoraCpp
