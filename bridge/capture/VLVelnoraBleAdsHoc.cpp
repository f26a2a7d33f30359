#include "bridge/capture/VLVelnoraBleAdsHoc.h"

namespace Velnora {

void VLVelnoraBleAdsHoc::startListeningBleAdHoc() {
    wanted_ = true;
    scanning_ = true;
}

void VLVelnoraBleAdsHoc::stopListeningBleAdHoc() {
    wanted_ = false;
    scanning_ = false;
}

void VLVelnoraBleAdsHoc::onScanInterrupted() { scanning_ = false; }

void VLVelnoraBleAdsHoc::resumeListeningIfNeeded() {
    if (wanted_) scanning_ = true;
}

}  // namespace Velnora
