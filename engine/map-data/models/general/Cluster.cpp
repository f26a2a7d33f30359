/*
 * Converts a cluster message from floor-local values to map coordinates and answers zone, spread
 * and extent queries from the result. Coordinates are fixed at construction using the parent's
 * offsets, whereas the zone ids are read from the parent on each call, which is why the parent has
 * to stay alive.
 */
#include "engine/map-data/models/general/Cluster.h"

#include "engine/geometry/models/core-models/BoundingBoxBuilder.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

Cluster::Cluster(const PositioningProto::Cluster& message, const FloorClusters* parent, int32_t clusterId)
    : parent_(parent),
      clusterId_(clusterId),
      area_(message.areaf()),
      calibrated_(message.iscalibrated()),
      varX_(message.varx()),
      varY_(message.vary()),
      covXY_(message.covxy()) {
    const double xOffset = parent_ != nullptr ? parent_->getXOffset() : 0.0;
    const double yOffset = parent_ != nullptr ? parent_->getYOffset() : 0.0;
    const auto& centroid = message.centroidlocal();
    // The local value is widened and added in double, keeping its decimals beside a large offset:
    // offset 1000.0 and local 2.5 give 1002.5.
    centroid_ = Mercator(xOffset + static_cast<double>(centroid.x()),
                         yOffset + static_cast<double>(centroid.y()), 0.0);

    // Closing the outline repeats its first point, so a message without points gives no outline at all.
    if (message.boundarylocal_size() > 0) {
        // The extra place is for the closing point: points A, B, C are stored as A, B, C, A, four
        // in all.
        boundary_.reserve(static_cast<size_t>(message.boundarylocal_size()) + 1);
        for (const auto& point : message.boundarylocal()) {
            boundary_.emplace_back(xOffset + static_cast<double>(point.x()),
                                   yOffset + static_cast<double>(point.y()), 0.0);
        }
        const Mercator first = boundary_.front();
        boundary_.push_back(first);
    }

    for (const int32_t id : message.linkednbhdclusters()) linkedNbhdClusters_.insert(id);
    for (const int32_t id : message.notlinkednbhdclusters()) notLinkedNbhdClusters_.insert(id);
}

int32_t Cluster::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t Cluster::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

int32_t Cluster::getFloorId() const { return parent_ != nullptr ? parent_->getFloorId() : -1; }

Matrix<double> Cluster::getCovarianceMatrix() const {
    // The variances are passed first and the covariance last; swapping them would still compile,
    // as all three have the same type.
    return Matrix<double>::getCovariance2x2(static_cast<double>(varX_), static_cast<double>(varY_),
                                            static_cast<double>(covXY_));
}

// The repeated closing point does not alter the minima or maxima.
BoundingBox Cluster::getBoundingBox() const { return BoundingBoxBuilder::of(boundary_); }

}  // namespace VelnoraCpp
