/*
 * Passes marketing events to one host delegate that is held weakly, so its lifetime stays with the
 * host.
 */
#include "sdk/api/delegates/VLMarketingDelegateManager.h"

#include "sdk/utility/VLPrint.h"

namespace Velnora {

void VLMarketingDelegateManager::setDelegate(const std::shared_ptr<VLMarketingDelegate>& delegate) {
    delegate_.set(delegate);
}

std::shared_ptr<VLMarketingDelegate> VLMarketingDelegateManager::delegate() const { return delegate_.get(); }

void VLMarketingDelegateManager::onMarketing(const std::shared_ptr<VLEvent>& event) const {
    // The holder's lock is already released here, so the host's `onMarketing` may itself call
    // `setDelegate` without deadlocking.
    if (const std::shared_ptr<VLMarketingDelegate> target = delegate()) {
        target->onMarketing(event);
        return;
    }
    VLPrint::p(VLPrint::Level::warning, __FILE__, "onMarketing(event:)", __LINE__, "%s",
               "onMarketing called. Please register marketing delegate to catch this event.");
}

}  // namespace Velnora
