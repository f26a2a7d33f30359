/*
 * Hands out a host-given fixed position, checked against the engine's own user estimate when
 * verification is on. The position and the flag are guarded separately, so a getPosition
 * overlapping both setters may see one change without the other.
 */
#include "engine/core/KioskManager.h"

#include "engine/core/Current.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {
namespace {

// Whether the user estimate confirms that the device stands at `kiosk` (see getPosition).
bool userConfirmsKiosk(const Position& kiosk, double distanceThreshold) {
    // One copy serves all checks, so ids and distance come from the same estimate.
    const std::optional<Position> user = Current::user_position.get();
    if (!user) return false;
    if (user->getPropertyId() != kiosk.getPropertyId() || user->getBuildingId() != kiosk.getBuildingId() ||
        user->getFloorId() != kiosk.getFloorId()) {
        return false;
    }
    // The ids are equal here, so testing the kiosk's covers the user's; without this, two unset
    // floors (-1 and -1) would count as a match.
    if (kiosk.getBuildingId() < 0 || kiosk.getFloorId() < 0) return false;
    // With a scale of 0.8, 18 map metres give 14.4 and pass; 20 give 16 and fail.
    const double distance_m = static_cast<double>(MathCalc::distance(*user, kiosk)) *
                              static_cast<double>(Current::map_to_real_scf.load());
    // A distance that is not a number (a corrupt estimate) fails this comparison too.
    return distance_m <= distanceThreshold;
}

}  // namespace

KioskManager::KioskManager() = default;

void KioskManager::setPosition(const Position& position) { kioskPosition_.set(position); }

void KioskManager::setVerifyPosition(bool verifyPosition) { verifyPosition_.store(verifyPosition); }

bool KioskManager::isVerifyPosition() const { return verifyPosition_.load(); }

void KioskManager::startKioskMode() {}

void KioskManager::stopKioskMode() {}

std::shared_ptr<IPosition> KioskManager::getPosition() const {
    debugLog.d("KioskManager -> Get Position Requested");
    const std::optional<Position> kiosk = kioskPosition_.get();
    if (!kiosk) return nullptr;
    // Checks the same local copy that is returned, even if setPosition runs meanwhile.
    if (verifyPosition_.load() && !userConfirmsKiosk(*kiosk, distanceThreshold_)) return nullptr;
    return std::make_shared<Position>(*kiosk);
}

}  // namespace VelnoraCpp
