#pragma once

// Holds the host's testing-module delegate without owning it and relays each developer visualisation
// event to it, on the caller's thread. While none is registered, or once the host has destroyed it, a
// relay logs a warning naming itself and drops the event. Any thread may use it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/api/delegates/VLTestingModuleDelegate.h"
#include "sdk/api/delegates/VLWeakDelegate.h"

namespace Velnora {

class VLTestingModuleDelegateManager final {
  public:
    // The delegate while it is alive; null otherwise.
    std::shared_ptr<VLTestingModuleDelegate> delegate() const;
    // Keeps `delegate` without owning it, in place of any earlier one.
    void setDelegate(const std::shared_ptr<VLTestingModuleDelegate>& delegate);

    // The relays: each calls the delegate's operation of the same name with the same arguments.
    void onTrajectoryUpdate(const std::shared_ptr<VLTrajectory>& trajectory, VLDeveloperCommonTags tag) const;
    void onListOfTrajectoryUpdate(const std::vector<std::shared_ptr<VLTrajectory>>& trajectory,
                                  VLDeveloperCommonTags tag) const;
    void onPolygonHighlight(const std::shared_ptr<VLPolygonHighlight>& polygonHighlight,
                            VLDeveloperCommonTags tag) const;
    void onDisplayPoints(const std::shared_ptr<VLTrajectory>& points, VLDeveloperCommonTags tag) const;
    void onToastMessage(const std::string& msg) const;
    void onMercatorLocUpdate(const std::shared_ptr<VLMercatorLoc>& mercatorLoc,
                             VLDeveloperCommonTags tag) const;
    void onListOfMercatorLoc(int64_t floorId, const std::vector<std::shared_ptr<VLMercatorLoc>>& mercatorLocs,
                             VLDeveloperCommonTags tag) const;
    void onInertialTrajectoryUpdate(const std::shared_ptr<VLTrajectory>& trajectory) const;
    void onMagFieldTrajectoryUpdate(const std::shared_ptr<VLTrajectory>& trajectory) const;
    void onTestGpsUpdate(const std::shared_ptr<VLMercatorLoc>& mercatorLoc) const;

  private:
    // Calls `call(delegate)` when the delegate is alive, else logs the warning as `function`.
    template <typename Call>
    void relay(const char* function, int64_t line, Call&& call) const;

    VLWeakDelegate<VLTestingModuleDelegate> delegate_;
};

}  // namespace Velnora
