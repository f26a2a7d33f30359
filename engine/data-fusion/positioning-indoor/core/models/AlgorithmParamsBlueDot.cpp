// AlgorithmParams's setting and evaluation of the blue-dot criteria. The criteria and their defaults belong
// to the blue dot, so the evaluation is defined here with them; the core only holds the criteria in force.
//
// Design: `criteriaMutex()` serialises the replacement and the first-use installation of the criteria in
// force with every read of them here. The shared pointer is atomic as well, but the standard library's
// atomic shared pointer releases its internal lock after a read with relaxed order, so a read and a
// replacement on two threads are not ordered for the thread checker; the visibility update runs on two
// threads, so the lock orders them.
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/ValidBlueDotErrorType.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/models/BlueDotCriteria.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/Mutex.h"

namespace VelnoraCpp {

namespace {

Mutex& criteriaMutex() {
    static Mutex mutex;
    return mutex;
}

// The criteria in force; the default ones are installed when none are set.
std::shared_ptr<BlueDotCriteria> criteriaInForce() {
    MutexLock lock(criteriaMutex());
    std::shared_ptr<BlueDotCriteria> criteria = AlgorithmParams::blue_dot_criteria.load();
    if (criteria == nullptr) {
        criteria = BlueDotCriteria::getDefault();
        AlgorithmParams::blue_dot_criteria.store(criteria);
    }
    return criteria;
}

}  // namespace

void AlgorithmParams::setBlueDotCriteria(std::shared_ptr<BlueDotCriteria> criteria) {
    // Criteria come from the host: a contradiction must neither stop the process nor replace sound ones.
    if (criteria != nullptr && criteria->enableAlways() && criteria->disableAlways()) {
        debugLog.e(
            "%s setBlueDotCriteria rejected: enable_always and disable_always are both set; the "
            "criteria in force are kept",
            BlueDotCriteria::kLogTag);
        return;
    }
    MutexLock lock(criteriaMutex());
    blue_dot_criteria.store(std::move(criteria));
}

ValidBlueDotErrorType AlgorithmParams::getValidBlueDotErrorType() {
    const std::shared_ptr<BlueDotCriteria> criteria = criteriaInForce();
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
