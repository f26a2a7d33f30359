// Link stand-ins for the controller base's two static operations, compiled into the controller tests
// only while engine/core/service/controllers/IPositioningController.cpp is not in the tree (see
// CMakeLists.txt). The tests here never depend on an initial ellipse being found.

#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/core/service/controllers/IPositioningController.h"

namespace VelnoraCpp {

std::string IPositioningController::feasibilityLabel(Feasibility feasibility) {
    switch (feasibility) {
        case FEASIBILITY_FEASIBLE:
            return "FEASIBLE";
        case FEASIBILITY_NOT_FEASIBLE:
            return "NOT_FEASIBLE";
        default:
            return "AMBIGUOUS";
    }
}

std::shared_ptr<IPointAccuracy> IPositioningController::findInitEllipseFromNearbyEntity(
    const Entity& /*entity*/) {
    return nullptr;
}

}  // namespace VelnoraCpp
