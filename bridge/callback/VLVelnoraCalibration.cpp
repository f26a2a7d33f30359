/*
 * Sorts a hand-over of recordings by kind: a by-path package only leaves a warning, while the
 * data-capture package goes on to the asynchronous upload.
 */
#include "bridge/callback/VLVelnoraCalibration.h"

#include "bridge/callback/VLAnalyticsHandOver.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiAnalytics.h"
#include "bridge/support/VLBridgeServices.h"

namespace Velnora {

namespace {

constexpr int64_t kWarning = 2;

}  // namespace

VLVelnoraCalibration::~VLVelnoraCalibration() { markBeingDestroyed(); }

void VLVelnoraCalibration::sendPackage(int32_t propertyId,
                                       VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> packages) {
    // An absent or empty by-path package is normal and gives no warning.
    if (const auto byPath = packages.get(kByPathPackage); byPath && byPath->getLength() > 0) {
        VLBridgeServices::objcP(
            kWarning, "virtual void VLVelnoraCalibration::sendPackage(int, HashMap<int, ByteArray>)",
            "By-path calibration package of %llu bytes for property %d not uploaded: no "
            "upload type serves it",
            static_cast<unsigned long long>(byPath->getLength()), propertyId);
    }
    // Reached after the warning too, because one map may hold both kinds. The key selects the
    // package and is not the property id.
    VLAnalyticsHandOver::handOverAsync(packages, kDataCapturePackage, propertyId,
                                       BridgeVelnoraCoreSyncApiAnalytics::kDataCapture);
}

}  // namespace Velnora
