#include "bridge/support/VLBridgeContent.h"
#include "platform/AtomicSharedPtr.h"

namespace Velnora {

namespace {

AtomicSharedPtr<const VLBridgeContent>& slot() {
    // Never destroyed, so a call during static destruction finds an empty slot, not a destroyed one.
    static auto* const content = new AtomicSharedPtr<const VLBridgeContent>();
    return *content;
}

}  // namespace

void VLBridgeContent::install(std::shared_ptr<const VLBridgeContent> content) {
    slot().store(std::move(content));
}

std::shared_ptr<const VLBridgeContent> VLBridgeContent::installed() { return slot().load(); }

}  // namespace Velnora
