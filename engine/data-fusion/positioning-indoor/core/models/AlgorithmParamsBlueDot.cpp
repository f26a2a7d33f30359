// AlgorithmParams's setting and evaluation of the blue-dot criteria. The criteria and their defaults belong
// to the blue dot, so the evaluation is defined here with them; the core only holds the criteria in force.
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/ValidBlueDotErrorType.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/models/BlueDotCriteria.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

void AlgorithmParams::setBlueDotCriteria(std::shared_ptr<BlueDotCriteria> criteria) {
    // Criteria come from the host: a contradiction must neither stop the process nor replace sound ones.
    if (criteria != nullptr && criteria->enableAlways() && criteria->disableAlways()) {
        debugLog.e(
            "%s setBlueDotCriteria rejected: enable_always and disable_always are both set; the "
            "criteria in force are kept",
            BlueDotCriteria::kLogTag);
        return;
    }
    blue_dot_criteria.store(std::move(criteria));
}

ValidBlueDotErrorType AlgorithmParams::getValidBlueDotErrorType() {
    std::shared_ptr<BlueDotCriteria> criteria = blue_dot_criteria.load();
    if (criteria == nullptr) {
        // Installs the default unless another thread set criteria meanwhile; either way `criteria` ends
        // up holding the ones in force.
        std::shared_ptr<BlueDotCriteria> fallback = BlueDotCriteria::getDefault();
        if (blue_dot_criteria.compare_exchange_strong(criteria, fallback)) criteria = std::move(fallback);
    }
    if (criteria->enableAlways()) return BLUE_DOT_NO_ERROR;
    if (criteria->disableAlways()) return BLUE_DOT_ALWAYS_DISABLE;
    if (criteria->ifMissingInertialSensors() && !isInertialProcessingValid()) {
        return BLUE_DOT_MISSING_INERTIAL_SENSORS;
    }
    if (criteria->ifMissingBarometer() && !Current::has_barometer) return BLUE_DOT_MISSING_BAROMETER;
    const std::optional<bool> unreliable = Current::isReceivingUnreliableData();
    if (criteria->ifUnreliableData() && unreliable.value_or(false)) return BLUE_DOT_UNRELIABLE_DATA;
    return BLUE_DOT_NO_ERROR;
}

}  // namespace VelnoraCpp
