/*
 * Forwards developer visualisation events to a weakly held host object. Each event method wraps
 * its delegate call in a lambda and gives it to `relay` with a signature label and its own line
 * number; `relay` alone chooses between making the call and logging a warning. Nothing is queued,
 * so an event that arrives before `setDelegate` is lost.
 */
#include "sdk/api/delegates/VLTestingModuleDelegateManager.h"

#include "sdk/utility/VLPrint.h"

namespace Velnora {

std::shared_ptr<VLTestingModuleDelegate> VLTestingModuleDelegateManager::delegate() const {
    return delegate_.get();
}

// A null `delegate` clears the registration, and later events take the warning path.
void VLTestingModuleDelegateManager::setDelegate(const std::shared_ptr<VLTestingModuleDelegate>& delegate) {
    delegate_.set(delegate);
}

// Defined in the source file because only the event methods below use it; a use from another file
// would not link.
template <typename Call>
void VLTestingModuleDelegateManager::relay(const char* function, int64_t line, Call&& call) const {
    // One strong copy serves both the test and the call, so the host may drop or replace its
    // delegate meanwhile.
    if (const std::shared_ptr<VLTestingModuleDelegate> target = delegate()) {
        call(*target);
        return;
    }
    // `function` and `line` come from the event method; `__LINE__` here would give the same line
    // for every event.
    VLPrint::p(VLPrint::Level::warning, __FILE__, function, line, "%s",
               "get testing events, please register testing module delegate to catch this event");
}

void VLTestingModuleDelegateManager::onTrajectoryUpdate(const std::shared_ptr<VLTrajectory>& trajectory,
                                                        VLDeveloperCommonTags tag) const {
    // Capturing by reference works because `relay` runs the lambda before it returns; if it were
    // stored or queued, the references would dangle.
    relay("onTrajectoryUpdate(trajectory:tag:)", __LINE__,
          [&](VLTestingModuleDelegate& d) { d.onTrajectoryUpdate(trajectory, tag); });
}

void VLTestingModuleDelegateManager::onListOfTrajectoryUpdate(
    const std::vector<std::shared_ptr<VLTrajectory>>& trajectory, VLDeveloperCommonTags tag) const {
    // An empty list is still passed on: `relay` tests the delegate, not the event's contents.
    relay("onListOfTrajectoryUpdate(trajectory:tag:)", __LINE__,
          [&](VLTestingModuleDelegate& d) { d.onListOfTrajectoryUpdate(trajectory, tag); });
}

void VLTestingModuleDelegateManager::onPolygonHighlight(
    const std::shared_ptr<VLPolygonHighlight>& polygonHighlight, VLDeveloperCommonTags tag) const {
    relay("onPolygonHighlight(polygonHighlight:tag:)", __LINE__,
          [&](VLTestingModuleDelegate& d) { d.onPolygonHighlight(polygonHighlight, tag); });
}

void VLTestingModuleDelegateManager::onDisplayPoints(const std::shared_ptr<VLTrajectory>& points,
                                                     VLDeveloperCommonTags tag) const {
    relay("onDisplayPoints(points:tag:)", __LINE__,
          [&](VLTestingModuleDelegate& d) { d.onDisplayPoints(points, tag); });
}

void VLTestingModuleDelegateManager::onToastMessage(const std::string& msg) const {
    // With no delegate alive the warning names `onToastMessage(msg:)` but leaves out the text of
    // `msg`.
    relay("onToastMessage(msg:)", __LINE__, [&](VLTestingModuleDelegate& d) { d.onToastMessage(msg); });
}

void VLTestingModuleDelegateManager::onMercatorLocUpdate(const std::shared_ptr<VLMercatorLoc>& mercatorLoc,
                                                         VLDeveloperCommonTags tag) const {
    relay("onMercatorLocUpdate(mercatorLoc:tag:)", __LINE__,
          [&](VLTestingModuleDelegate& d) { d.onMercatorLocUpdate(mercatorLoc, tag); });
}

void VLTestingModuleDelegateManager::onListOfMercatorLoc(
    int64_t floorId, const std::vector<std::shared_ptr<VLMercatorLoc>>& mercatorLocs,
    VLDeveloperCommonTags tag) const {
    relay("onListOfMercatorLoc(floorId:mercatorLocs:tag:)", __LINE__,
          [&](VLTestingModuleDelegate& d) { d.onListOfMercatorLoc(floorId, mercatorLocs, tag); });
}

void VLTestingModuleDelegateManager::onInertialTrajectoryUpdate(
    const std::shared_ptr<VLTrajectory>& trajectory) const {
    // The label is plain text that the compiler does not check, so renaming the method means
    // changing it too.
    relay("onInertialTrajectoryUpdate(trajectory:)", __LINE__,
          [&](VLTestingModuleDelegate& d) { d.onInertialTrajectoryUpdate(trajectory); });
}

void VLTestingModuleDelegateManager::onMagFieldTrajectoryUpdate(
    const std::shared_ptr<VLTrajectory>& trajectory) const {
    relay("onMagFieldTrajectoryUpdate(trajectory:)", __LINE__,
          [&](VLTestingModuleDelegate& d) { d.onMagFieldTrajectoryUpdate(trajectory); });
}

void VLTestingModuleDelegateManager::onTestGpsUpdate(
    const std::shared_ptr<VLMercatorLoc>& mercatorLoc) const {
    relay("onTestGpsUpdate(mercatorLoc:)", __LINE__,
          [&](VLTestingModuleDelegate& d) { d.onTestGpsUpdate(mercatorLoc); });
}

}  // namespace Velnora
