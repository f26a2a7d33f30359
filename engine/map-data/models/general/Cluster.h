#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/math/Matrix.h"

namespace PositioningProto {
class Cluster;
}  // namespace PositioningProto

namespace VelnoraCpp {

class FloorClusters;

// A fingerprint cluster: a small area of one floor for which the map data carries a signal fingerprint.
// As a point it is its centroid, as an accuracy its spatial spread (map metres squared). Geometry is in
// map coordinates: the parent floor collection's offsets plus the message's local values, z 0.
//
// Built once from map data by its floor collection and read-only afterwards, so any number of threads may
// read it. The parent is not owned and must outlive the cluster; the setters change nothing (below).
class Cluster : public IZone, public virtual IPointAccuracy {
  public:
    // Builds the cluster stored under `clusterId` in `parent` (may be null: ids -1, offsets 0.0). A message
    // without boundary points gives an empty outline.
    Cluster(const PositioningProto::Cluster& message, const FloorClusters* parent, int32_t clusterId);
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;
    ~Cluster() override = default;

    // The parent's ids, -1 each without a parent.
    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override;
    int32_t getFloorId() const override;

    // The spatial spread, map metres squared, as the message gives it.
    float getVarX() const override { return varX_; }
    float getVarY() const override { return varY_; }
    float getCovXY() const override { return covXY_; }
    // The centroid's coordinates, map metres.
    double getX() const override { return centroid_.getX(); }
    double getY() const override { return centroid_.getY(); }
    double getZ() const override { return centroid_.getZ(); }

    // Clusters stay as the map data gives them (they are shared between threads without a lock): the
    // setters of the point and accuracy interfaces store nothing.
    void setVarX(float) override {}
    void setVarY(float) override {}
    void setCovXY(float) override {}
    void setX(double) override {}
    void setY(double) override {}
    void setZ(double) override {}

    // The key under which the floor collection stores the cluster.
    int32_t getClusterId() const { return clusterId_; }
    // The centroid in map coordinates, z 0.
    const Mercator& getCentroid() const { return centroid_; }
    // The closed outline in map coordinates (the last point repeats the first), z 0; empty when the
    // message has no boundary points.
    const std::vector<Mercator>& getBoundary() const { return boundary_; }
    // The message's area, square map metres, unchanged (not recomputed when 0).
    float getArea() const { return area_; }
    // Ids of the neighbouring clusters linked to this one.
    const HashSet<int32_t>& getLinkedNbhdClusters() const { return linkedNbhdClusters_; }
    // Ids of the neighbouring clusters not linked to this one.
    const HashSet<int32_t>& getNotLinkedNbhdClusters() const { return notLinkedNbhdClusters_; }
    // Whether the cluster's fingerprint comes from calibration.
    bool isCalibrated() const { return calibrated_; }

    // The 2×2 covariance matrix ((varX, covXY), (covXY, varY)) of the spatial spread.
    Matrix<double> getCovarianceMatrix() const;
    // Minimum and maximum x and y over the outline; an empty outline gives the inverted box (minima at the
    // largest finite double, maxima at its negative), which contains no point.
    BoundingBox getBoundingBox() const;
    // The finger members of the cluster: always empty, the map data carries none for clusters.
    HashSet<int32_t> getFingerMembers() const { return HashSet<int32_t>(); }

  private:
    const FloorClusters* parent_;
    int32_t clusterId_;
    Mercator centroid_;
    std::vector<Mercator> boundary_;
    float area_;
    HashSet<int32_t> linkedNbhdClusters_;
    HashSet<int32_t> notLinkedNbhdClusters_;
    bool calibrated_;
    float varX_;
    float varY_;
    float covXY_;
};

}  // namespace VelnoraCpp
