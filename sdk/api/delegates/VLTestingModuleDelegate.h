#pragma once

// The host object that receives developer visualisation: trajectories, highlighted polygons, point sets,
// toasts and location samples. The values are handed over as the engine's developer plots made them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/calc/VLMercatorLoc.h"
#include "bridge/data/VLPolygonHighlight.h"
#include "bridge/data/VLTrajectory.h"
#include "engine/dev-tools/DeveloperCommon.h"

namespace Velnora {

// The tag that says which developer plot an update belongs to.
using VLDeveloperCommonTags = VelnoraCpp::DeveloperCommon::Tags;

class VLTestingModuleDelegate {
  public:
    virtual ~VLTestingModuleDelegate() = default;

    virtual void onTrajectoryUpdate(const std::shared_ptr<VLTrajectory>& trajectory,
                                    VLDeveloperCommonTags tag) = 0;
    virtual void onListOfTrajectoryUpdate(const std::vector<std::shared_ptr<VLTrajectory>>& trajectory,
                                          VLDeveloperCommonTags tag) = 0;
    virtual void onPolygonHighlight(const std::shared_ptr<VLPolygonHighlight>& polygonHighlight,
                                    VLDeveloperCommonTags tag) = 0;
    virtual void onDisplayPoints(const std::shared_ptr<VLTrajectory>& points, VLDeveloperCommonTags tag) = 0;
    virtual void onToastMessage(const std::string& msg) = 0;
    virtual void onMercatorLocUpdate(const std::shared_ptr<VLMercatorLoc>& mercatorLoc,
                                     VLDeveloperCommonTags tag) = 0;
    virtual void onListOfMercatorLoc(int64_t floorId,
                                     const std::vector<std::shared_ptr<VLMercatorLoc>>& mercatorLocs,
                                     VLDeveloperCommonTags tag) = 0;
    virtual void onInertialTrajectoryUpdate(const std::shared_ptr<VLTrajectory>& trajectory) = 0;
    virtual void onMagFieldTrajectoryUpdate(const std::shared_ptr<VLTrajectory>& trajectory) = 0;
    virtual void onTestGpsUpdate(const std::shared_ptr<VLMercatorLoc>& mercatorLoc) = 0;
};

}  // namespace Velnora
