/*
 * Forwards the engine's peer-listening calls to a scanner that exists only if the setting was on
 * at construction; each call tests the pointer, so with the setting off it does nothing.
 */
#include "bridge/capture/VLVelnoraBleAdsHoc.h"

#include <utility>

#include "platform/UserDefaults.h"

namespace Velnora {

namespace {

// The setting as the SDK registers it: on unless a value says otherwise.
bool adHocScanningEnabled() {
    const UserDefaults& defaults = UserDefaults::standard();
    // Presence is tested first so that an unset key counts as on; only a stored value is read as a
    // switch.
    if (!defaults.objectForKey(VLVelnoraBleAdsHoc::kScanningSettingKey)) return true;
    return defaults.boolForKey(VLVelnoraBleAdsHoc::kScanningSettingKey);
}

}  // namespace

VLVelnoraBleAdsHoc::VLVelnoraBleAdsHoc(const BleCentral::Factory& makeCentral,
                                       std::shared_ptr<VLVelnoraBleAdsHocCore::PeerIntake> intake) {
    if (adHocScanningEnabled()) scanner_ = VLVelnoraBleAdsHocCore::create(makeCentral, std::move(intake));
}

VLVelnoraBleAdsHoc::~VLVelnoraBleAdsHoc() { scanner_.reset(); }

void VLVelnoraBleAdsHoc::startListeningBleAdHoc() {
    if (scanner_) scanner_->scan();
}

void VLVelnoraBleAdsHoc::stopListeningBleAdHoc() {
    if (scanner_) scanner_->stopScan();
}

void VLVelnoraBleAdsHoc::resumeListeningIfNeeded() {
    if (scanner_) scanner_->resumeListeningIfNeeded();
}

}  // namespace Velnora
